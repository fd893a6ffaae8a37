// The MD deck's editing commands: rehearsals with their positions, and the executed edits.
#include <algorithm>

#include "sim/sim_md_deck.h"

namespace {

constexpr int kMaxTracks = 255;

}  // namespace

void SimMdDeck::Edited(uint64_t at) {
    m_edit = {};
    Send(kUnit, 0x048D, {}, at);
    const bool moving = m_transport != Transport::Stopped;
    Halt();
    if (moving) Send(kUnit, 0x0202, {}, at);
    Changed(at);
}

void SimMdDeck::Edit(uint16_t command, const std::vector<int>& d, uint64_t at) {
    if (command == 0x0603) {  // cancel a rehearsal; sent without waiting, never answered
        m_edit = {};
        return;
    }
    if (command == 0x0611) return;  // taken without an answer
    if (!Writable() || m_rec != Rec::Off) {
        Refuse(kUnit, at);
        return;
    }
    std::vector<SimTrack>& tracks = m_disc->tracks;
    const int count = TocTracks();
    auto valid = [count](int t) { return t >= 1 && t <= count; };
    auto at0 = [&tracks](int t) { return tracks.begin() + (t - 1); };
    const int len = TrackSeconds(m_edit.nTrack);
    // A rehearsal step: the slider's position, seconds from where the rehearsal began. The point
    // stays within the track; the answer says where it stands now.
    auto step = [&](Rehearsal kind, uint16_t reply) {
        if (m_edit.kind != kind || d.empty()) return false;
        const int lo = std::max(-128, -m_edit.nBase), hi = std::min(127, len - m_edit.nBase);
        m_edit.nOffset = std::clamp(SignedByte(d[0]), lo, std::max(lo, hi));
        Send(kUnit, reply, {m_edit.nOffset & 0xFF}, at);
        return true;
    };
    switch (command) {
    case 0x0601:  // divide: rehearse at the current position
        if (!valid(m_nTrack) || count >= kMaxTracks) break;
        m_edit = {Rehearsal::Divide, m_nTrack, m_nElapsed, 0, 0};
        Send(kUnit, 0x048B, {}, at);
        return;
    case 0x0608:
        if (step(Rehearsal::Divide, 0x048E)) return;
        break;
    case 0x0602: {  // divide: execute
        const int point = m_edit.nBase + m_edit.nOffset;
        if (m_edit.kind != Rehearsal::Divide || point <= 0 || point >= len) break;
        SimTrack second;
        second.nSeconds = len - point;
        at0(m_edit.nTrack)->nSeconds = point;
        tracks.insert(at0(m_edit.nTrack + 1), second);
        Edited(at);
        return;
    }
    case 0x0604: {  // erase a track, 0 the whole disc
        const int t = Arg(d, 0);
        if (t == 0) {
            tracks.clear();
            m_disc->strTitle.clear();
            m_disc->strKana.clear();
        } else if (valid(t)) {
            tracks.erase(at0(t));
        } else {
            break;
        }
        Edited(at);
        return;
    }
    case 0x0605: {  // move [from, to]
        const int from = Arg(d, 0), to = Arg(d, 1);
        if (!valid(from) || !valid(to)) break;
        SimTrack moved = *at0(from);
        tracks.erase(at0(from));
        tracks.insert(at0(to), moved);
        Edited(at);
        return;
    }
    case 0x0606:  // combine: rehearse [second] (with the track before it) or [first, second]
    case 0x0609:
    case 0x0607:  // combine: execute, the same two forms
    case 0x060A: {
        const bool pair = command == 0x0609 || command == 0x060A;
        const int b = pair ? Arg(d, 1) : Arg(d, 0);
        const int a = pair ? Arg(d, 0) : b - 1;
        if (!valid(a) || !valid(b) || a == b) break;
        if (command == 0x0606 || command == 0x0609) {
            m_edit = {Rehearsal::Combine, a, 0, 0, 0};
            Send(kUnit, pair ? 0x048F : 0x048C, {}, at);
            return;
        }
        // The first track takes the second's sound and keeps its own titles.
        at0(a)->nSeconds += at0(b)->nSeconds;
        tracks.erase(at0(b));
        Edited(at);
        return;
    }
    case 0x060B:  // A-B erase: rehearse point A at the current position
        if (!valid(m_nTrack)) break;
        m_edit = {Rehearsal::PointA, m_nTrack, m_nElapsed, 0, 0};
        Send(kUnit, 0x0491, {0}, at);
        return;
    case 0x060C:
        if (step(Rehearsal::PointA, 0x0491)) return;
        break;
    case 0x060D:  // fix point A; the deck then moves on towards B under the transport keys
        if (m_edit.kind != Rehearsal::PointA) break;
        m_edit.nPointA = std::clamp(m_edit.nBase + m_edit.nOffset, 0, len);
        m_edit.kind = Rehearsal::ToPointB;
        Send(kUnit, 0x048D, {}, at);
        return;
    case 0x060E:  // rehearse point B where the deck stands now
        if (m_edit.kind != Rehearsal::ToPointB) break;
        m_edit.nBase = m_nTrack == m_edit.nTrack ? m_nElapsed : (m_nTrack > m_edit.nTrack ? len : 0);
        m_edit.nOffset = 0;
        m_edit.kind = Rehearsal::PointB;
        Send(kUnit, 0x0492, {0}, at);
        return;
    case 0x060F:
        if (step(Rehearsal::PointB, 0x0492)) return;
        break;
    case 0x0610: {  // fix point B and erase from A to B
        if (m_edit.kind != Rehearsal::PointB) break;
        const int b = std::clamp(m_edit.nBase + m_edit.nOffset, 0, len);
        const int cut = b - m_edit.nPointA;
        if (cut <= 0) break;
        if (cut >= len) tracks.erase(at0(m_edit.nTrack));
        else at0(m_edit.nTrack)->nSeconds -= cut;
        Edited(at);
        return;
    }
    default:
        break;
    }
    Refuse(kUnit, at);
}
