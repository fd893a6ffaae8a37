// A disc of the PC's audio files (audio_file_disc.h) played as the PC's CD drive plays a CD:
// the same table of contents in sectors, play to the end of the "disc", pause, stop, seek, the
// tray, one play-ended event per play; the sound goes to a PCM player (the sound card, or
// nothing in tests). Open takes the folder, playlist or cue sheet as the device.
//
// The tray: opening it takes the disc out and stops the play; closing it reads the files again.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/audio_file_disc.h"
#include "platform/pcm_player.h"
#include "platform/software_audio_cd.h"

class AudioFileCd final : public SoftwareAudioCd {
public:
    explicit AudioFileCd(IPcmPlayer& player) : m_player(player), m_stream(*this) {}
    ~AudioFileCd() override;
    AudioFileCd(const AudioFileCd&) = delete;
    AudioFileCd& operator=(const AudioFileCd&) = delete;

    int Open(const std::string& device) override;
    void Close() override;
    bool IsOpen() const override { return m_bOpen; }
    std::string Device() const override { return m_strDevice; }
    int ReadToc(AudioCdToc& out) override;
    int GetStatus(AudioCdStatus& out) override;
    int OpenTray() override;
    int CloseTray() override;
    int ReadTitles(AudioCdTitles& out) override;
    bool PlaysThroughPcm() const override { return true; }

    const AudioFileDisc& Disc() const { return m_disc; }
    // What went wrong while a play decoded its files (a file that broke off), in plain words;
    // taken once.
    std::string TakePlayProblem();

private:
    // The disc from a sector to its end, file after file, for the player.
    class Stream final : public IPcmSource {
    public:
        explicit Stream(AudioFileCd& cd) : m_cd(cd) {}
        void Begin(int track, int64_t frameInTrack);
        void End();
        PcmFormat Format() override;
        long Read(int16_t* out, long frames) override;
        std::string TakeProblem();

    private:
        // Opens the track m_nTrack at m_nPos; a file that fails is heard as silence.
        void OpenTrack();

        AudioFileCd& m_cd;
        AudioFileReader m_reader;
        int m_nTrack = 0;     // index into the disc's tracks
        int64_t m_nPos = 0;   // frames into that track
        bool m_bSilent = false;
        std::mutex m_problemLock;  // the player's thread writes it
        std::string m_strProblem;
    };

    int Check() override;
    // What the player has played; when it ran out of sound the play completed.
    int64_t PlayedMs() override { return m_player.PlayedMs(); }
    bool SoundFinished() override { return m_player.Finished(); }
    int StartSound(int sector) override;
    void StopSound() override;

    IPcmPlayer& m_player;
    Stream m_stream;
    AudioFileDisc m_disc;
    bool m_bOpen = false;
    bool m_bTrayOpen = false;
    std::string m_strDevice;
};
