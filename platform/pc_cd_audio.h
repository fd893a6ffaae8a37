// The PC's drive as the program uses it: a CD played by the drive through its analog cable, the
// same CD read digitally and played through the sound card (no cable, or none wanted), or a disc
// of the PC's own audio files. Which one is decided at each open: a folder, playlist or cue sheet
// of audio files is a disc of files; a drive (or a raw disc image) plays the way the settings
// say, and by default digitally when the drive reports no analog output of its own.
#pragma once

#include <memory>
#include <string>

#include "platform/audio_cd.h"
#include "platform/cdio_audio_cd.h"
#include "platform/pcm_player.h"

class AudioFileCd;
class CdioDigitalCd;

// The settings' choice, kept as its number.
enum class PcCdPlayback { Auto = 0, Analog = 1, Digital = 2 };

class PcCdAudio final : public IAudioCd {
public:
    PcCdAudio();
    ~PcCdAudio() override;
    PcCdAudio(const PcCdAudio&) = delete;
    PcCdAudio& operator=(const PcCdAudio&) = delete;

    // Where digital CDs and audio files are heard; given once, before they are opened.
    void SetPlayer(std::unique_ptr<IPcmPlayer> player);
    bool HasPlayer() const { return m_pPlayer != nullptr; }
    // Takes effect at the next open.
    void SetPlayback(PcCdPlayback playback) { m_playback = playback; }
    PcCdPlayback Playback() const { return m_playback; }
    // What is open: audio files, or a CD read digitally (both heard through the player).
    bool IsFiles() const;
    bool IsDigital() const;
    AudioFileCd* Files() { return IsFiles() ? m_pFiles.get() : nullptr; }
    // What went wrong while a play read its files or disc, in plain words; taken once.
    std::string TakePlayProblem();

    int Open(const std::string& device) override;
    void Close() override { Cur().Close(); }
    bool IsOpen() const override { return Cur().IsOpen(); }
    std::string Device() const override { return Cur().Device(); }
    std::string Reason() const override { return m_strReason.empty() ? Cur().Reason() : m_strReason; }
    int ReadToc(AudioCdToc& out) override { return Cur().ReadToc(out); }
    int GetStatus(AudioCdStatus& out) override { return Cur().GetStatus(out); }
    int Play(int sector) override { return Cur().Play(sector); }
    int Pause() override { return Cur().Pause(); }
    int Stop() override { return Cur().Stop(); }
    int Seek(int sector) override { return Cur().Seek(sector); }
    int OpenTray() override { return Cur().OpenTray(); }
    int CloseTray() override { return Cur().CloseTray(); }
    bool TakePlayEnded(PlayEnd* why) override { return Cur().TakePlayEnded(why); }
    int ReadTitles(AudioCdTitles& out) override { return Cur().ReadTitles(out); }
    bool PlaysThroughPcm() const override { return Cur().PlaysThroughPcm(); }

private:
    IAudioCd& Cur() { return m_pCur ? *m_pCur : static_cast<IAudioCd&>(m_cdio); }
    const IAudioCd& Cur() const { return m_pCur ? *m_pCur : static_cast<const IAudioCd&>(m_cdio); }

    PcCdPlayback m_playback = PcCdPlayback::Auto;
    // Declared before what plays through it, so that it goes last.
    std::unique_ptr<IPcmPlayer> m_pPlayer;
    CdioAudioCd m_cdio;
    std::unique_ptr<CdioDigitalCd> m_pDigital;
    std::unique_ptr<AudioFileCd> m_pFiles;
    IAudioCd* m_pCur = nullptr;
    std::string m_strReason;  // why the chosen way cannot be taken
};
