// An audio-CD drive in memory, for tests: a disc is a list of track lengths, a play advances
// with the clock it is given, and the tray, the disc and failures are set by the test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/software_audio_cd.h"

class IClock;

class FakeAudioCd final : public SoftwareAudioCd {
public:
    explicit FakeAudioCd(IClock& clock) : m_clock(clock) {}

    // What Open finds: no drive at all, a drive another program holds, or a working one.
    void SetNoDrive(bool on) { m_bNoDrive = on; }
    void SetInUse(bool on) { m_bInUse = on; }
    // Puts a disc with tracks of the given lengths (in sectors) in and closes the tray.
    void InsertDisc(const std::vector<int>& trackSectors);
    // Opens the tray and takes the disc out.
    void RemoveDisc();
    // The next drive command (play, pause, stop, seek, tray, status, table of contents) fails
    // with code.
    void FailNext(int code) { m_nFailNext = code; }
    bool IsTrayOpen() const { return m_bTrayOpen; }
    int PlayCount() const { return m_nPlays; }

    int Open(const std::string& device) override;
    void Close() override;
    bool IsOpen() const override { return m_bOpen; }
    std::string Device() const override { return m_strDevice; }
    int ReadToc(AudioCdToc& out) override;
    int GetStatus(AudioCdStatus& out) override;
    int OpenTray() override;
    int CloseTray() override;

private:
    // 0 when a disc is ready for a command, else the error (a planned failure first).
    int Check() override;
    // A play moves with the clock.
    int64_t PlayedMs() override;
    int StartSound(int sector) override;

    IClock& m_clock;
    bool m_bNoDrive = false;
    bool m_bInUse = false;
    bool m_bOpen = false;
    std::string m_strDevice;
    bool m_bTrayOpen = false;
    bool m_bDisc = false;
    uint32_t m_nPlayTick = 0;  // clock tick when the play started
    int m_nFailNext = 0;
    int m_nPlays = 0;
};
