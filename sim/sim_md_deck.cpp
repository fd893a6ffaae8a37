#include "sim/sim_md_deck.h"

#include <algorithm>

#include "views/title_text.h"

namespace {

constexpr uint64_t kTocWriteTicks = 500 * kTicksPerMs;   // new disc information after an edit
constexpr uint64_t kLoadTicks = 2 * kTicksPerSecond;     // a disc put back on the tray loads
constexpr int kKanjiKind = 2;                            // kind byte of kanji title writes
constexpr int kMaxTracks = 255;

}  // namespace

SimMdDeck::SimMdDeck(ISimBus& bus, std::optional<SimMdDisc> disc) : SimDeck(bus), m_disc(std::move(disc)) {}

int SimMdDeck::TrackSeconds(int track) const {
    if (!m_disc || track < 1 || track > TrackCount()) return 0;
    return m_disc->tracks[static_cast<size_t>(track - 1)].nSeconds;
}

int SimMdDeck::TotalSeconds() const {
    int total = 0;
    if (m_disc)
        for (const SimTrack& t : m_disc->tracks) total += t.nSeconds;
    return total;
}

int SimMdDeck::FreeSeconds() const {
    if (!m_disc || m_disc->bWriteProtected) return 0;
    return std::max(0, m_disc->nCapacitySeconds - TotalSeconds());
}

uint16_t SimMdDeck::StateWord() const {
    if (!m_disc) return 0x2300;  // not ready, no disc
    uint16_t w = 0x0080;         // table of contents valid
    if (m_transport == Transport::Playing) w |= 0x0100;
    if (m_transport == Transport::Paused) w |= 0x0200;
    return w;
}

std::vector<int> SimMdDeck::DiscInfo() const {
    const int total = TotalSeconds();
    return {1, 1, TrackCount(), total / 60, total % 60, 0};
}

// The room a title may take: what the text memory holds less what every other title of the
// disc takes, so that rewriting a title may use the room of its old text.
int SimMdDeck::Capacity(bool kanji, int track) const {
    if (!m_disc || m_disc->bWriteProtected) return 0;
    auto size = [kanji](const std::string& kanjiText, const std::string& kanaText) {
        return kanji ? static_cast<int>(kanjiText.size()) : static_cast<int>(EncodedLength(kanaText));
    };
    int used = 0;
    if (track != 0) used += size(m_disc->strTitle, m_disc->strKana);
    for (int t = 1; t <= TrackCount(); ++t) {
        if (t == track) continue;
        const SimTrack& st = m_disc->tracks[static_cast<size_t>(t - 1)];
        used += size(st.strTitle, st.strKana);
    }
    const int total = kanji ? m_disc->nKanjiTextCapacity : m_disc->nKanaTextCapacity;
    return std::clamp(total - used, 0, 0xFFFF);
}

bool SimMdDeck::StoreTitle(bool disc, int n, int kind, const std::string& text) {
    if (!m_disc || m_disc->bWriteProtected) return false;
    if (disc ? n != 1 : (n < 1 || n > TrackCount())) return false;
    const bool kanji = kind == kKanjiKind;
    const int needed = kanji ? static_cast<int>(text.size()) : static_cast<int>(EncodedLength(text));
    if (needed > Capacity(kanji, disc ? 0 : n)) return false;  // the text memory is full
    if (disc) {
        (kanji ? m_disc->strTitle : m_disc->strKana) = text;
    } else {
        SimTrack& t = m_disc->tracks[static_cast<size_t>(n - 1)];
        (kanji ? t.strTitle : t.strKana) = text;
    }
    return true;
}

void SimMdDeck::Status(uint64_t at) {
    const uint16_t w = StateWord();
    Send(kUnit, 0x0420, {w >> 8, w & 0xFF, 0, 1, m_nTrack, m_disc ? 0x01 : 0x00, 0}, at);
}

void SimMdDeck::Tray(uint64_t at) {
    if (m_disc) {
        Halt();
        m_edit = {};
        m_ejected = std::move(m_disc);
        m_disc.reset();
        Send(kUnit, 0x0240, {}, at);  // disc removed
    } else if (m_ejected) {
        Send(kUnit, 0x0481, {}, at);  // disc change begins
        std::optional<SimMdDisc> disc = std::move(m_ejected);
        m_ejected.reset();
        Schedule(at + kLoadTicks, [this, disc](uint64_t t) mutable {
            m_disc = std::move(disc);
            Send(kUnit, 0x0482, {}, t);  // disc change ends
        });
    } else {
        Refuse(kUnit, at);  // nothing on the tray, or a disc still loading
    }
}

void SimMdDeck::Edited(uint64_t at) {
    m_edit = {};
    Send(kUnit, 0x048D, {}, at);
    if (m_transport != Transport::Stopped) {
        Halt();
        Send(kUnit, 0x0202, {}, at);
    } else {
        Halt();
    }
    Schedule(at + kTocWriteTicks, [this](uint64_t t) {
        if (m_disc) Send(kUnit, 0x0460, DiscInfo(), t);
    });
}

void SimMdDeck::Edit(uint16_t command, const std::vector<int>& d, uint64_t at) {
    if (command == 0x0603) {  // cancel a rehearsal; sent without waiting, never answered
        m_edit = {};
        return;
    }
    if (command == 0x0611) return;  // taken without an answer
    if (!m_disc || m_disc->bWriteProtected) {
        Refuse(kUnit, at);
        return;
    }
    std::vector<SimTrack>& tracks = m_disc->tracks;
    const int count = TrackCount();
    auto valid = [count](int t) { return t >= 1 && t <= count; };
    auto at0 = [&tracks](int t) { return tracks.begin() + (t - 1); };
    // A rehearsal step: moves the point by a signed step and reports where it stands now.
    auto step = [&](Rehearsal kind, uint16_t reply) {
        if (m_edit.kind != kind || d.empty()) return false;
        m_edit.nOffset = std::clamp(m_edit.nOffset + SignedByte(d[0]), -128, 127);
        Send(kUnit, reply, {m_edit.nOffset & 0xFF}, at);
        return true;
    };
    const int len = TrackSeconds(m_edit.nTrack);
    bool done = false;
    switch (command) {
    case 0x0601:  // divide: rehearse at the current position
        if (!valid(m_nTrack) || count >= kMaxTracks) break;
        m_edit = {Rehearsal::Divide, m_nTrack, m_nElapsed, 0, 0};
        Send(kUnit, 0x048B, {}, at);
        return;
    case 0x0608:
        done = step(Rehearsal::Divide, 0x048E);
        if (done) return;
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
            Send(kUnit, 0x048C, {}, at);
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
        done = step(Rehearsal::PointA, 0x0491);
        if (done) return;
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
        done = step(Rehearsal::PointB, 0x0492);
        if (done) return;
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

void SimMdDeck::OnRequest(int unit, uint16_t command, const std::vector<int>& d, uint64_t at) {
    if (HandlePower(unit, command, at)) return;
    const bool titleCommand = command == 0x044D || command == 0x044E || (command >= 0x0474 && command <= 0x0477);
    if (titleCommand && !m_bExtendedText) {
        Unknown(unit, at);  // without the extended text protocol these bytes mean nothing to the deck
        return;
    }
    const int count = TrackCount();
    switch (command) {
    case 0x0410:  // capabilities: one slot, the extended text bit
        Send(unit, 0x0410, {1, m_bExtendedText ? 0x04 : 0x00}, at);
        return;
    case 0x0420:
        Status(at);
        return;
    case 0x0421:
        if (!m_disc) Send(unit, 0x0480, {}, at);
        else Send(unit, 0x0421, {0, m_disc->bWriteProtected ? 0x02 : 0x00, 0, 0, 0, 0, 0, 0}, at);
        return;
    case 0x0444:
        if (!m_disc || Arg(d, 0) != 1) Send(unit, 0x0480, {}, at);
        else Send(unit, 0x0460, DiscInfo(), at);
        return;
    case 0x0445: {
        const int track = Arg(d, 1), s = TrackSeconds(track);
        if (!m_disc || Arg(d, 0) != 1) Send(unit, 0x0480, {}, at);
        else if (track < 1 || track > count) Send(unit, 0x048A, {}, at);
        else Send(unit, 0x0462, {1, track, s / 60, s % 60}, at);
        return;
    }
    case 0x044D: {  // disc title [slot, 1 kanji / 0 kana]
        const int kind = Arg(d, 1);
        if (!m_disc || Arg(d, 0) != 1) {
            Send(unit, 0x0480, {}, at);
            return;
        }
        const std::string& text = kind == 1 ? m_disc->strTitle : m_disc->strKana;
        if (text.empty()) Send(unit, 0x0485, {}, at);
        else SendTitle(unit, 0x0458, 0x0459, 1, kind, text, at);
        return;
    }
    case 0x044E: {  // track title [track, 1 kanji / 0 kana]
        const int track = Arg(d, 0), kind = Arg(d, 1);
        if (!m_disc) {
            Send(unit, 0x0480, {}, at);
            return;
        }
        const SimTrack* t = track >= 1 && track <= count ? &m_disc->tracks[static_cast<size_t>(track - 1)] : nullptr;
        const std::string empty;
        const std::string& text = !t ? empty : kind == 1 ? t->strTitle : t->strKana;
        if (text.empty()) Send(unit, 0x0486, {}, at);
        else SendTitle(unit, 0x045A, 0x045B, track, kind, text, at);
        return;
    }
    case 0x0454: {  // free recording time [slot]
        const int free = FreeSeconds();
        if (!m_disc || Arg(d, 0) != 1) Send(unit, 0x0480, {}, at);
        else Send(unit, 0x0454, {1, free / 60, free % 60}, at);
        return;
    }
    case 0x0455: {  // title capacity [1 kanji / 0 kana, track or 0 for the disc title]
        const int kind = Arg(d, 0), track = Arg(d, 1);
        if (!m_disc) {
            Send(unit, 0x0480, {}, at);
        } else if (kind < 0 || track < 0 || track > count) {
            Refuse(unit, at);
        } else {
            const int cap = Capacity(kind == 1, track);
            Send(unit, 0x0455, {kind, track, cap >> 8, cap & 0xFF}, at);
        }
        return;
    }
    case 0x0474:  // title writes, first chunks [n, kind byte, 0, 14 bytes]
    case 0x0476:
    case 0x0475:  // further chunks [i, 16 bytes]
    case 0x0477:
        if (!m_disc) Send(unit, 0x0480, {}, at);
        else if (command == 0x0474) WriteFirstChunk(unit, 0x0475, true, Arg(d, 0), Arg(d, 1), d, 3, at);
        else if (command == 0x0476) WriteFirstChunk(unit, 0x0477, false, Arg(d, 0), Arg(d, 1), d, 3, at);
        else WriteNextChunk(unit, command, d, at);
        return;
    case 0x0221:  // record key: recording is not simulated
        Refuse(unit, at);
        return;
    case 0x0240:
        Tray(at);
        return;
    default:
        break;
    }
    if (command >= 0x0601 && command <= 0x0611) {
        Edit(command, d, at);
        return;
    }
    if (HandleTransport(unit, command, d, at)) return;
    // A request whose answer the deck does not have is refused as unknown; other plain
    // commands (keys and settings without a simulated effect) are taken without an answer.
    if ((command >> 8) == 0x04) Unknown(unit, at);
}
