#include "platform/fake_audio_cd.h"

#include "platform/clock.h"

void FakeAudioCd::InsertDisc(const std::vector<int>& trackSectors) {
    EndForTray();
    AudioCdToc toc;
    toc.nFirstTrack = 1;
    toc.nLastTrack = static_cast<int>(trackSectors.size());
    int at = 0;
    for (int len : trackSectors) {
        toc.trackStart.push_back(at);
        at += len;
    }
    toc.nLeadOut = at;
    LoadToc(toc);
    m_bDisc = !trackSectors.empty();
    m_bTrayOpen = false;
}

void FakeAudioCd::RemoveDisc() {
    EndForTray();
    m_bDisc = false;
    m_bTrayOpen = true;
    m_nCursor = 0;
}

int FakeAudioCd::Open(const std::string& device) {
    m_strDevice = device.empty() ? "/dev/sr0" : device;
    if (m_bNoDrive) return Fail(kCdErrCannotOpen, "no CD-ROM drive found");
    if (m_bInUse) return Fail(kCdErrInUse, m_strDevice + " is in use by another program");
    m_strReason.clear();
    m_bOpen = true;
    return 0;
}

void FakeAudioCd::Close() {
    Advance();
    m_bOpen = false;
}

int64_t FakeAudioCd::PlayedMs() { return TickDiff(m_nPlayTick, m_clock.TickMs()); }

int FakeAudioCd::StartSound(int /*sector*/) {
    m_nPlayTick = m_clock.TickMs();
    ++m_nPlays;
    return 0;
}

int FakeAudioCd::Check() {
    if (!m_bOpen) return kCdErrNotOpen;
    if (m_nFailNext) {
        const int code = m_nFailNext;
        m_nFailNext = 0;
        return Fail(code, "the drive refused the command");
    }
    Advance();
    if (m_bTrayOpen || !m_bDisc) return Fail(kCdErrNotReady, m_bTrayOpen ? "the tray is open" : "no disc in the drive");
    return 0;
}

int FakeAudioCd::ReadToc(AudioCdToc& out) {
    if (int r = Check()) return r;
    out = m_toc;
    return 0;
}

int FakeAudioCd::GetStatus(AudioCdStatus& out) {
    out = AudioCdStatus{};
    if (!m_bOpen) return kCdErrNotOpen;
    if (m_nFailNext) return Check();
    Advance();
    if (m_bTrayOpen) {
        out.mode = AudioCdMode::TrayOpen;
        return 0;
    }
    if (!m_bDisc) {
        out.mode = AudioCdMode::NoDisc;
        return 0;
    }
    FillStatus(out);
    return 0;
}

int FakeAudioCd::OpenTray() {
    if (!m_bOpen) return kCdErrNotOpen;
    if (m_nFailNext) return Check();
    EndForTray();
    m_bTrayOpen = true;
    return 0;
}

int FakeAudioCd::CloseTray() {
    if (!m_bOpen) return kCdErrNotOpen;
    if (m_nFailNext) return Check();
    m_bTrayOpen = false;
    m_nCursor = 0;
    return 0;
}
