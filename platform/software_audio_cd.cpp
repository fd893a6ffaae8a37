#include "platform/software_audio_cd.h"

void SoftwareAudioCd::Advance() {
    if (m_mode != AudioCdMode::Playing) return;
    if (SoundFinished() || Position() >= m_toc.nLeadOut) {
        StopSound();
        m_nCursor = m_toc.nLeadOut;
        m_mode = AudioCdMode::Stopped;
        m_ended.push_back(PlayEnd::Completed);
    }
}

int SoftwareAudioCd::Position() {
    if (m_mode != AudioCdMode::Playing) return m_nCursor;
    const int64_t pos = m_nPlayFrom + PlayedMs() * kCdFramesPerSecond / 1000;
    return pos < m_toc.nLeadOut ? static_cast<int>(pos) : m_toc.nLeadOut;
}

void SoftwareAudioCd::EndPlay(PlayEnd why) {
    m_nCursor = Position();
    StopSound();
    m_ended.push_back(why);
}

void SoftwareAudioCd::EndForTray() {
    Advance();
    if (m_mode == AudioCdMode::Playing) EndPlay(PlayEnd::Aborted);
    m_mode = AudioCdMode::Stopped;
}

void SoftwareAudioCd::FillStatus(AudioCdStatus& out) {
    out.mode = m_mode;
    out.nSector = Position();
    out.nTrack = m_toc.TrackAt(out.nSector);
    out.nInTrack = out.nTrack ? out.nSector - m_toc.Start(out.nTrack) : 0;
}

void SoftwareAudioCd::LoadToc(const AudioCdToc& toc) {
    m_toc = toc;
    m_mode = AudioCdMode::Stopped;
    m_nCursor = toc.nLastTrack > 0 ? toc.Start(toc.nFirstTrack) : 0;
}

bool SoftwareAudioCd::OnDisc(int sector) const {
    const int first = m_toc.nLastTrack > 0 ? m_toc.Start(m_toc.nFirstTrack) : 0;
    return sector >= first && sector < m_toc.nLeadOut;
}

int SoftwareAudioCd::Play(int sector) {
    if (int r = Check()) return r;
    if (!OnDisc(sector)) return Fail(kCdErrOutOfRange, "no such place on the disc");
    if (m_mode == AudioCdMode::Playing) EndPlay(PlayEnd::Superseded);
    if (int r = StartSound(sector)) {
        m_nCursor = sector;
        m_mode = AudioCdMode::Stopped;
        return r;
    }
    m_mode = AudioCdMode::Playing;
    m_nPlayFrom = sector;
    return 0;
}

int SoftwareAudioCd::Pause() {
    if (int r = Check()) return r;
    if (m_mode == AudioCdMode::Playing) EndPlay(PlayEnd::Aborted);
    m_mode = AudioCdMode::Paused;
    return 0;
}

int SoftwareAudioCd::Stop() {
    if (int r = Check()) return r;
    if (m_mode == AudioCdMode::Playing) EndPlay(PlayEnd::Aborted);
    m_mode = AudioCdMode::Stopped;
    return 0;
}

int SoftwareAudioCd::Seek(int sector) {
    if (int r = Check()) return r;
    if (!OnDisc(sector)) return Fail(kCdErrOutOfRange, "no such place on the disc");
    if (m_mode == AudioCdMode::Playing) EndPlay(PlayEnd::Aborted);
    m_mode = AudioCdMode::Stopped;
    m_nCursor = sector;
    return 0;
}

bool SoftwareAudioCd::TakePlayEnded(PlayEnd* why) {
    Advance();
    if (m_ended.empty()) return false;
    if (why) *why = m_ended.front();
    m_ended.pop_front();
    return true;
}
