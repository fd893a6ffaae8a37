// The audio-CD interface on a real drive, through libcdio: the drive found by libcdio's device
// discovery (or a device path given), its table of contents, play, pause and stop through the
// drive's analog output, the position from the Q sub-channel, the tray. A cue sheet given as the
// device opens that disc image instead: its table of contents reads, it plays nothing.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/audio_cd.h"

struct _CdIo;

class CdioAudioCd final : public IAudioCd {
public:
    CdioAudioCd();
    ~CdioAudioCd() override;
    CdioAudioCd(const CdioAudioCd&) = delete;
    CdioAudioCd& operator=(const CdioAudioCd&) = delete;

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
    // The disc's CD text (a cue sheet's TITLE and PERFORMER lines for an image), as CP932; a
    // character the code page lacks is left out and named in Problems(). kCdErrUnsupported
    // when the disc carries none.
    int ReadTitles(AudioCdTitles& out) override;
    const std::vector<std::string>& TitleProblems() const { return m_titleProblems; }

    // Whether what is open is a disc image (a cue sheet) rather than a drive.
    bool IsImage() const { return m_bImage; }
    // Whether the drive says it plays audio through an output of its own (the analog cable to
    // the sound card). A disc image has none; a drive that does not say is taken to have one.
    bool HasAnalogOutput();

private:
    enum class Drive { TrayOpen, NoDisc, NotReady, DiscIn, Failed };
    enum class Audio { Stopped, Playing, Paused };

    // What the drive holds now; a disc that left makes the table of contents stale.
    Drive DriveState();
    // 0 when a disc is in and its table of contents is read, else the error.
    int Ready();
    // Reads the sub-channel of a running play: its position, or that it has ended.
    void PollPlay();
    int Fail(int code, const std::string& reason);
    void ReleaseHandle();

    _CdIo* m_pCdio = nullptr;
    bool m_bOpen = false;
    bool m_bImage = false;  // a cue sheet, not a drive
    std::string m_strDevice;
    std::string m_strReason;
    AudioCdToc m_toc;
    bool m_bTocValid = false;
    Audio m_audio = Audio::Stopped;
    int m_nCursor = 0;  // where a stopped or paused drive stands
    std::deque<PlayEnd> m_ended;
    std::vector<std::string> m_titleProblems;
};
