#include "platform/fake_audio_cd.h"

#include "platform/clock.h"

void FakeAudioCd::InsertDisc(const std::vector<int>& trackSectors) {
    Advance();
    if (m_mode == AudioCdMode::Playing) EndPlay(PlayEnd::Aborted);
    m_toc = AudioCdToc{};
    m_toc.nFirstTrack = 1;
    m_toc.nLastTrack = static_cast<int>(trackSectors.size());
    int at = 0;
    for (int len : trackSectors) {
        m_toc.trackStart.push_back(at);
        at += len;
    }
    m_toc.nLeadOut = at;
    m_bDisc = !trackSectors.empty();
    m_bTrayOpen = false;
    m_mode = AudioCdMode::Stopped;
    m_nCursor = 0;
}

void FakeAudioCd::RemoveDisc() {
    Advance();
    if (m_mode == AudioCdMode::Playing) EndPlay(PlayEnd::Aborted);
    m_bDisc = false;
    m_bTrayOpen = true;
    m_mode = AudioCdMode::Stopped;
    m_nCursor = 0;
}

int FakeAudioCd::Open(const std::string& device) {
    m_strDevice = device.empty() ? "/dev/sr0" : device;
    if (m_bNoDrive) {
        m_strReason = "no CD-ROM drive found";
        return kCdErrCannotOpen;
    }
    if (m_bInUse) {
        m_strReason = m_strDevice + " is in use by another program";
        return kCdErrInUse;
    }
    m_strReason.clear();
    m_bOpen = true;
    return 0;
}

void FakeAudioCd::Close() {
    Advance();
    m_bOpen = false;
}

void FakeAudioCd::Advance() {
    if (m_mode != AudioCdMode::Playing) return;
    if (Position() >= m_toc.nLeadOut) {
        m_nCursor = m_toc.nLeadOut;
        m_mode = AudioCdMode::Stopped;
        m_ended.push_back(PlayEnd::Completed);
    }
}

int FakeAudioCd::Position() {
    if (m_mode != AudioCdMode::Playing) return m_nCursor;
    const uint64_t ms = TickDiff(m_nPlayTick, m_clock.TickMs());
    const int pos = m_nPlayFrom + static_cast<int>(ms * kCdFramesPerSecond / 1000);
    return pos < m_toc.nLeadOut ? pos : m_toc.nLeadOut;
}

int FakeAudioCd::Check() {
    if (!m_bOpen) return kCdErrNotOpen;
    if (m_nFailNext) {
        const int code = m_nFailNext;
        m_nFailNext = 0;
        m_strReason = "the drive refused the command";
        return code;
    }
    Advance();
    if (m_bTrayOpen || !m_bDisc) {
        m_strReason = m_bTrayOpen ? "the tray is open" : "no disc in the drive";
        return kCdErrNotReady;
    }
    return 0;
}

void FakeAudioCd::EndPlay(PlayEnd why) {
    m_nCursor = Position();
    m_ended.push_back(why);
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
    out.mode = m_mode;
    out.nSector = Position();
    out.nTrack = m_toc.TrackAt(out.nSector);
    out.nInTrack = out.nTrack ? out.nSector - m_toc.Start(out.nTrack) : 0;
    return 0;
}

int FakeAudioCd::Play(int sector) {
    if (int r = Check()) return r;
    if (sector < 0 || sector >= m_toc.nLeadOut) return kCdErrOutOfRange;
    if (m_mode == AudioCdMode::Playing) EndPlay(PlayEnd::Superseded);
    m_mode = AudioCdMode::Playing;
    m_nPlayFrom = sector;
    m_nPlayTick = m_clock.TickMs();
    ++m_nPlays;
    return 0;
}

int FakeAudioCd::Pause() {
    if (int r = Check()) return r;
    if (m_mode == AudioCdMode::Playing) EndPlay(PlayEnd::Aborted);
    m_mode = AudioCdMode::Paused;
    return 0;
}

int FakeAudioCd::Stop() {
    if (int r = Check()) return r;
    if (m_mode == AudioCdMode::Playing) EndPlay(PlayEnd::Aborted);
    m_mode = AudioCdMode::Stopped;
    return 0;
}

int FakeAudioCd::Seek(int sector) {
    if (int r = Check()) return r;
    if (sector < 0 || sector >= m_toc.nLeadOut) return kCdErrOutOfRange;
    if (m_mode == AudioCdMode::Playing) EndPlay(PlayEnd::Aborted);
    m_mode = AudioCdMode::Stopped;
    m_nCursor = sector;
    return 0;
}

int FakeAudioCd::OpenTray() {
    if (!m_bOpen) return kCdErrNotOpen;
    if (m_nFailNext) return Check();
    Advance();
    if (m_mode == AudioCdMode::Playing) EndPlay(PlayEnd::Aborted);
    m_mode = AudioCdMode::Stopped;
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

bool FakeAudioCd::TakePlayEnded(PlayEnd* why) {
    Advance();
    if (m_ended.empty()) return false;
    if (why) *why = m_ended.front();
    m_ended.pop_front();
    return true;
}
