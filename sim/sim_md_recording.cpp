// The MD deck records in media time, and writes its table of contents (TOC) when a change is
// to be kept: after an edit or a title while it does not record, when a recording pauses or
// stops. The frames and their order are in sim/sim_md_deck.h.
#include <algorithm>

#include "sim/sim_md_deck.h"

namespace {

constexpr uint64_t kTocWriteTicks = 500 * kTicksPerMs;  // from a change to its new disc information
constexpr int kMaxTracks = 255;

}  // namespace

void SimMdDeck::NoteFreeTime() {
    const int free = FreeSeconds();
    if (m_nNotedFree >= 0 && free != m_nNotedFree) m_bFreeToggle = !m_bFreeToggle;
    m_nNotedFree = free;
}

void SimMdDeck::Changed(uint64_t at) {
    if (m_rec != Rec::Off) m_bTocDirty = true;
    else ScheduleToc(at);
}

void SimMdDeck::ScheduleToc(uint64_t at) {
    const int gen = ++m_nTocGen;
    m_bTocDue = true;
    Later(at + kTocWriteTicks, [this, gen](uint64_t t) {
        if (gen != m_nTocGen) return;
        if (m_rec == Rec::Recording) {
            // Recording again already: the contents go with the recording's own TOC, as new
            // disc information now would tell the program that the recording ended.
            m_bTocDue = false;
            m_bTocDirty = true;
            return;
        }
        WriteToc(t);
    });
}

void SimMdDeck::WriteToc(uint64_t at) {
    ++m_nTocGen;
    m_bTocDue = false;
    m_bTocDirty = false;
    NoteFreeTime();
    if (m_disc) Send(kUnit, 0x0460, DiscInfo(), at);
}

bool SimMdDeck::RecordingKey(uint16_t command, uint64_t at) {
    if (command == 0x0221) {
        RecordKey(at);
        return true;
    }
    if (m_rec == Rec::Off) return false;
    switch (command) {
    case 0x0201:  // play: recording pause ends
        if (m_rec == Rec::Pause) StartRecording(at);
        return true;
    case 0x0203:  // pause: one or the other
        if (m_rec == Rec::Pause) StartRecording(at);
        else PauseRecording(at);
        return true;
    case 0x0206:  // pauses a recording, never resumes one
        if (m_rec == Rec::Recording) PauseRecording(at);
        return true;
    case 0x0202:
        StopRecording(at);
        return true;
    case 0x0213:
    case 0x0214:
    case 0x0215:
    case 0x0216:
    case 0x0742:
    case 0x0743:
        Refuse(kUnit, at);  // no moving about the disc while recording
        return true;
    default:
        return false;
    }
}

void SimMdDeck::RecordKey(uint64_t at) {
    if (m_rec == Rec::Recording) {
        TrackMark(at);
        return;
    }
    if (m_rec == Rec::Pause) return;
    if (!Writable() || FreeSeconds() <= 0 || TocTracks() >= kMaxTracks) {
        Refuse(kUnit, at);
        return;
    }
    Halt();
    m_edit = {};
    // A TOC write still due goes with the recording's: new disc information during a recording
    // pause would have the program take it for the end of a recorded track.
    if (m_bTocDue) {
        ++m_nTocGen;
        m_bTocDue = false;
        m_bTocDirty = true;
    }
    m_rec = Rec::Pause;
    m_nTrack = TocTracks() + 1;
    m_nElapsed = 0;
    Send(kUnit, 0x0225, {}, at);
}

void SimMdDeck::StartRecording(uint64_t at) {
    if (!Writable() || AllTracks() >= kMaxTracks || FreeSeconds() <= 0) {
        Refuse(kUnit, at);
        return;
    }
    m_disc->tracks.emplace_back();
    m_nRecTrack = AllTracks();
    m_nTrack = m_nRecTrack;
    m_nElapsed = 0;
    m_rec = Rec::Recording;
    Send(kUnit, 0x0221, {}, at);
    NextSecond(at);
}

void SimMdDeck::NextSecond(uint64_t at) {
    const int gen = ++m_nRecGen;
    Later(at + SecondTicks(), [this, gen](uint64_t t) {
        if (gen == m_nRecGen) RecordSecond(t);
    });
}

void SimMdDeck::RecordSecond(uint64_t at) {
    if (m_rec != Rec::Recording || m_nRecTrack == 0) return;
    SimTrack& track = m_disc->tracks[static_cast<size_t>(m_nRecTrack - 1)];
    // Synchronised with the CD unit, the deck takes only the seconds it plays.
    if (!m_bSynchro || m_nInput != kMdInputOptical1 || SourcePlaying()) ++track.nSeconds;
    m_nElapsed = track.nSeconds;
    ReportTime(m_nElapsed, at);
    if (TotalSeconds() + track.nSeconds >= m_disc->nCapacitySeconds) {
        StopRecording(at);  // the disc is full
        return;
    }
    NextSecond(at);
}

void SimMdDeck::Commit() {
    if (m_nRecTrack == 0) return;
    SimTrack& track = m_disc->tracks[static_cast<size_t>(m_nRecTrack - 1)];
    track.nSeconds = std::max(1, track.nSeconds);
    m_nRecTrack = 0;
    m_bTocDirty = true;
}

void SimMdDeck::PauseRecording(uint64_t at) {
    Commit();
    ++m_nRecGen;
    m_rec = Rec::Pause;
    m_nTrack = std::min(TocTracks() + 1, kMaxTracks);
    m_nElapsed = 0;
    Send(kUnit, 0x0225, {}, at);
    ScheduleToc(at);
}

void SimMdDeck::StopRecording(uint64_t at) {
    Commit();
    ++m_nRecGen;
    m_rec = Rec::Off;
    m_nTrack = 0;
    m_nElapsed = 0;
    Send(kUnit, 0x0202, {}, at);
    if (m_bTocDirty) ScheduleToc(at);
}

void SimMdDeck::TrackMark(uint64_t at) {
    // A track that has not a second in it yet has only just begun: no mark there.
    if (m_rec != Rec::Recording || AllTracks() >= kMaxTracks) return;
    if (m_disc->tracks[static_cast<size_t>(m_nRecTrack - 1)].nSeconds < 1) return;
    Commit();
    m_disc->tracks.emplace_back();
    m_nRecTrack = AllTracks();
    m_nTrack = m_nRecTrack;
    m_nElapsed = 0;
    Send(kUnit, 0x0450, {1, m_nTrack}, at);
}

void SimMdDeck::OnSourceTrack(uint64_t at) {
    if (m_bPowered && m_nInput == kMdInputOptical1) TrackMark(at);
}
