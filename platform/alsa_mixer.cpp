/*
 * Plays an audio source through ALSA in blocks of 2048 frames on a worker thread. Start opens the
 * device on the caller's thread and then hands the source to Run. Run reads blocks, writes them,
 * and reopens the device whenever the source's format changes. The heard position comes from
 * frames written minus the card's delay. The caller's thread only stops the worker through the
 * atomic m_bStop and then joins it; the reason text is shared under a mutex because both threads
 * write it.
 */
#include "platform/alsa_mixer.h"

#include <alsa/asoundlib.h>

namespace {

// ALSA reports its failures on standard error as well; Reason() says it in our words.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// The channel whose switch the line's state is: the last one the element has (the only one
// when all channels share a switch).
int LastChannel(snd_mixer_elem_t* e, bool playback) {
    const bool joined = playback ? snd_mixer_selem_has_playback_switch_joined(e)
                                 : snd_mixer_selem_has_capture_switch_joined(e);
    // A joined switch is one switch for all channels, so the mono channel reads it.
    if (joined) return SND_MIXER_SCHN_MONO;
    int last = SND_MIXER_SCHN_MONO;
    // This keeps the highest channel present. For example, front left (0) and front right (1) give
    // 1; with no channel found it stays mono.
    for (int ch = 0; ch <= SND_MIXER_SCHN_LAST; ++ch) {
        const auto c = static_cast<snd_mixer_selem_channel_id_t>(ch);
        if (playback ? snd_mixer_selem_has_playback_channel(e, c)
                     : snd_mixer_selem_has_capture_channel(e, c))
            last = ch;
    }
    return last;
}

}  // namespace

std::string AlsaMixer::CheckName(const std::string& element) {
    if (element == "PCM" || element == "Wave") return "Wave";
    if (element == "Synth" || element == "MIDI" || element == "Midi") return "Midi";
    return element;
}

void QuietAlsaLibrary() {
    // A function-local static is initialised once, even when several threads call this first.
    static const bool quiet = [] {
        snd_lib_error_set_handler(QuietAlsa);
        return true;
    }();
    (void)quiet;
}

int AlsaMixer::Open() {
    QuietAlsaLibrary();
    // Closing first means a second Open does not keep the old handle or append duplicate elements
    // to the lists.
    Close();
    m_strReason.clear();
    std::string card = m_strCard;
    if (card.empty()) {
        int index = -1;
        // Starting from -1 asks for the first card; the index stays -1 when the system has none.
        if (snd_card_next(&index) < 0 || index < 0) {
            m_strReason = "no sound card found";
            return -1;
        }
        card = "hw:" + std::to_string(index);
    }
    snd_mixer_t* mixer = nullptr;
    if (snd_mixer_open(&mixer, 0) < 0) {
        m_strReason = "the ALSA mixer cannot be opened";
        return -1;
    }
    if (snd_mixer_attach(mixer, card.c_str()) < 0 ||
        snd_mixer_selem_register(mixer, nullptr, nullptr) < 0 || snd_mixer_load(mixer) < 0) {
        // The handle is closed on a partial failure, and m_pMixer stays null, so every count still
        // reports -1.
        snd_mixer_close(mixer);
        m_strReason = "the mixer of " + card + " cannot be read";
        return -1;
    }
    m_pMixer = mixer;
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer); e; e = snd_mixer_elem_next(e)) {
        // An element with both playback and capture controls goes into both lists.
        if (snd_mixer_selem_has_playback_volume(e) || snd_mixer_selem_has_playback_switch(e))
            m_playback.push_back(e);
        if (snd_mixer_selem_has_capture_volume(e) || snd_mixer_selem_has_capture_switch(e))
            m_capture.push_back(e);
    }
    return 0;
}

void AlsaMixer::Close() {
    if (m_pMixer) snd_mixer_close(m_pMixer);
    m_pMixer = nullptr;
    m_playback.clear();
    m_capture.clear();
}

int AlsaMixer::GetDestinationCount() { return m_pMixer ? 2 : -1; }

int AlsaMixer::GetSourceCount(int destination) {
    if (!m_pMixer) return -1;
    if (destination == 0) return static_cast<int>(m_playback.size());
    if (destination == 1) return static_cast<int>(m_capture.size());
    return -1;
}

int AlsaMixer::GetSource(int destination, int source, MixerLine& out) {
    // GetSourceCount is -1 when the mixer is closed or the destination is unknown, which rejects
    // any source.
    if (GetSourceCount(destination) <= source || source < 0) return -1;
    const bool playback = destination == 0;
    snd_mixer_elem_t* e = (playback ? m_playback : m_capture)[static_cast<size_t>(source)];
    out = MixerLine{};
    out.strName = CheckName(snd_mixer_selem_get_name(e));
    out.bHasControls = true;
    out.bHasMute =
        playback ? snd_mixer_selem_has_playback_switch(e) : snd_mixer_selem_has_capture_switch(e);
    // An inactive element's switch is not read, so bMuted stays false.
    out.bMuteDisabled = !snd_mixer_selem_is_active(e);
    if (out.bHasMute && !out.bMuteDisabled) {
        const auto ch = static_cast<snd_mixer_selem_channel_id_t>(LastChannel(e, playback));
        int on = 1;
        const int r = playback ? snd_mixer_selem_get_playback_switch(e, ch, &on)
                               : snd_mixer_selem_get_capture_switch(e, ch, &on);
        // on starts at 1, so a failed read reports the line as unmuted, with bReadFailed set.
        if (r < 0) out.bReadFailed = true;
        out.bMuted = on == 0;
    }
    return 0;
}
