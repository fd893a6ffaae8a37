// The mixer check's view of a sound card through ALSA's simple mixer. Destination 0 is
// playback (every element with a playback volume or switch), destination 1 capture. A playback
// switch is the line's mute control (off = muted). The card's element names are given the
// names the check knows: "CD" stays "CD", "PCM" (or "Wave") is "Wave", "Synth", "MIDI" or "Midi"
// is "Midi"; other names pass unchanged.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/mixer.h"

struct _snd_mixer;
struct _snd_mixer_elem;

// Keeps ALSA's own messages off standard error, once for the program: its users (the mixer, the
// PCM player) say what failed in their own words.
void QuietAlsaLibrary();

class AlsaMixer final : public IMixer {
public:
    // card: an ALSA control name such as "hw:1"; empty for the first sound card.
    explicit AlsaMixer(std::string card = {}) : m_strCard(std::move(card)) {}
    ~AlsaMixer() override { Close(); }
    AlsaMixer(const AlsaMixer&) = delete;
    AlsaMixer& operator=(const AlsaMixer&) = delete;

    int Open() override;
    void Close() override;
    int GetDestinationCount() override;
    int GetSourceCount(int destination) override;
    int GetSource(int destination, int source, MixerLine& out) override;

    // Why the last Open failed, in plain words.
    const std::string& Reason() const { return m_strReason; }
    // The name the check knows an element by.
    static std::string CheckName(const std::string& element);

private:
    std::string m_strCard;
    std::string m_strReason;
    _snd_mixer* m_pMixer = nullptr;
    std::vector<_snd_mixer_elem*> m_playback;
    std::vector<_snd_mixer_elem*> m_capture;
};
