// A disc of the PC's audio files (audio_file_disc.h) played as the PC's CD drive plays a CD:
// the same table of contents in sectors, play to the end of the "disc", pause, stop, seek, the
// tray, one play-ended event per play; the sound goes to a PCM player (the sound card, or
// nothing in tests). Open takes the folder, playlist or cue sheet as the device.
//
// The tray: opening it takes the disc out and stops the play; closing it reads the files again.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "platform/audio_cd.h"
#include "platform/audio_file_disc.h"
#include "platform/pcm_player.h"

class AudioFileCd final : public IAudioCd {
public:
    explicit AudioFileCd(IPcmPlayer& player) : m_player(player), m_stream(*this) {}
    ~AudioFileCd() override;
    AudioFileCd(const AudioFileCd&) = delete;
    AudioFileCd& operator=(const AudioFileCd&) = delete;

    int Open(const std::string& device) override;
    void Close() override;
    bool IsOpen() const override { return m_bOpen; }
    std::string Device() const override { return m_strDevice; }
    std::string Reason() const override { return m_strReason; }
    int ReadToc(AudioCdToc& out) override;
    int GetStatus(AudioCdStatus& out) override;
    int Play(int sector) override;
    int Pause() override;
    int Stop() override;
    int Seek(int sector) override;
    int OpenTray() override;
    int CloseTray() override;
    bool TakePlayEnded(PlayEnd* why) override;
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

    // Moves a running play on to what the player has played; at its end the play completed.
    void Advance();
    int Position();
    int Check();
    void EndPlay(PlayEnd why);
    int Fail(int code, const std::string& reason);

    IPcmPlayer& m_player;
    Stream m_stream;
    AudioFileDisc m_disc;
    AudioCdToc m_toc;
    bool m_bOpen = false;
    bool m_bTrayOpen = false;
    std::string m_strDevice;
    std::string m_strReason;
    AudioCdMode m_mode = AudioCdMode::Stopped;
    int m_nCursor = 0;
    int m_nPlayFrom = 0;
    std::deque<PlayEnd> m_ended;
};
