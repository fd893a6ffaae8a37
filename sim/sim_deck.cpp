/*
 * Runs the shared deck transport on a timeline of its own. Given a tick, OnEvent fires in order
 * every scheduled action and every media second due by then, and Tick moves the position, sends
 * reports and ends play. HandleTransport maps each transport command onto m_transport, m_nTrack,
 * m_nElapsed and m_nSearch. SetTicking arms the next second only while the deck plays or searches.
 * Title text goes out in 17-byte chunks through SendTitle and comes in through WriteFirstChunk,
 * then WriteNextChunk, which keep an unfinished write in m_pending between calls.
 */
#include "sim/sim_deck.h"

#include <algorithm>

namespace {

constexpr uint16_t kTitleAccepted = 0x0487;
constexpr int kSearchStepSeconds = 10;  // a held search key covers ten seconds a second
// Every title chunk carries 17 data bytes: 3 header bytes plus 14 of text in the first chunk, and
// 1 index byte plus 16 of text in each further one.
constexpr size_t kChunkData = 17;
constexpr size_t kFirstChunkText = 14;
constexpr size_t kNextChunkText = 16;
constexpr int kMaxSpeed = 100;
constexpr int kReportsPerSecond = 10;  // at most this many play-time reports a second of line time

// The text of a chunk: its bytes from `from` on, up to the first zero or `max` bytes.
std::string ChunkText(const std::vector<int>& d, size_t from, size_t max) {
    std::string s;
    for (size_t i = from; i < d.size() && s.size() < max; ++i) {
        if (d[i] == 0) break;
        s.push_back(static_cast<char>(d[i]));
    }
    return s;
}

// Appends len bytes of text from pos after the header and zero-pads to 17 bytes; a first chunk {n,
// kind, 0} with 5 text bytes gets 9 zeros. Going through unsigned char keeps bytes above 0x7F as
// 0x80 to 0xFF rather than negative.
std::vector<int> Chunk(std::vector<int> head, const std::string& text, size_t pos, size_t len) {
    for (size_t i = 0; i < len; ++i) head.push_back(static_cast<unsigned char>(text[pos + i]));
    head.resize(kChunkData, 0);
    return head;
}

}  // namespace

uint64_t SimDeck::NextEventTicks() const {
    // Gives kNever when nothing is scheduled and the transport is not moving, so the unit then has
    // no event.
    const uint64_t scheduled = m_scheduled.empty() ? kNever : m_scheduled.front().first;
    return std::min(scheduled, m_nextSecond);
}

void SimDeck::OnEvent(uint64_t t) {
    for (;;) {
        const uint64_t next = NextEventTicks();
        if (next > t) return;
        // On a tie, a scheduled action runs before that second's Tick. The action leaves the list
        // before it runs, so it may schedule more, and each event runs at its own time rather than
        // at t.
        if (!m_scheduled.empty() && m_scheduled.front().first == next) {
            auto action = std::move(m_scheduled.front().second);
            m_scheduled.erase(m_scheduled.begin());
            action(next);
        } else {
            Tick(next);
        }
    }
}

void SimDeck::SetSpeed(int speed) {
    speed = std::clamp(speed, 1, kMaxSpeed);
    // Integer division: at speed 3 a media second is a third of kTicksPerSecond, rounded down.
    m_secondTicks = kTicksPerSecond / static_cast<uint64_t>(speed);
    // The ceiling of speed / 10: speeds 1 to 10 report every second, 25 every third second, 100
    // every tenth.
    m_nReportEvery = (speed + kReportsPerSecond - 1) / kReportsPerSecond;
}

void SimDeck::PanelKey(uint16_t key, uint64_t at) {
    // The key acts when its tick comes, on the slot that is current then. m_bPanel is true only
    // during that request, so Refuse and Unknown send nothing.
    Schedule(at, [this, key](uint64_t t) {
        m_bPanel = true;
        OnRequest(UnitFor(CurrentSlot()), key, {}, t);
        m_bPanel = false;
    });
}

void SimDeck::ReportTime(int seconds, uint64_t at) {
    // Counted before the check, also while reports are off, so the every-Nth pattern follows media
    // seconds rather than the reports sent.
    ++m_nSeconds;
    if (!m_bReports || m_nSeconds % static_cast<uint64_t>(m_nReportEvery) != 0) return;
    const int slot = CurrentSlot();
    Send(UnitFor(slot), 0x0451, {SlotNumberFor(slot), 1, seconds / 60, seconds % 60}, at);
}

void SimDeck::Schedule(uint64_t at, std::function<void(uint64_t)> action) {
    // upper_bound places a new action after every one of the same tick, so equal times run in the
    // order they were scheduled.
    auto it = std::upper_bound(m_scheduled.begin(), m_scheduled.end(), at,
                               [](uint64_t t, const auto& e) { return t < e.first; });
    m_scheduled.insert(it, {at, std::move(action)});
}

void SimDeck::Emit(uint16_t catCode, const std::vector<int>& data, uint64_t at) {
    Send(UnitFor(CurrentSlot()), catCode, data, at);
}

void SimDeck::ReportTrack(uint64_t at) {
    const int slot = CurrentSlot();
    Send(UnitFor(slot), 0x0450, {SlotNumberFor(slot), m_nTrack}, at);
    // The listener hears a track change only while Playing; a change made while paused or stopped,
    // or by a cue, goes to the link but not to the listener.
    if (m_transport == Transport::Playing && m_trackListener) m_trackListener(at);
}

void SimDeck::SetTicking(uint64_t at) {
    // An already armed second is kept, so a command during play does not push the next second
    // back. Tick clears m_nextSecond first, so that here it is armed afresh one media second on.
    const bool moving = m_transport == Transport::Playing || m_nSearch != 0;
    if (!moving) m_nextSecond = kNever;
    else if (m_nextSecond == kNever) m_nextSecond = at + m_secondTicks;
}

void SimDeck::Halt() {
    m_transport = Transport::Stopped;
    m_nTrack = 0;
    m_nElapsed = 0;
    m_nSearch = 0;
    m_bOneTrack = false;
    m_nextSecond = kNever;
    if (m_bStopEndsReports) m_bReports = false;
}

// One second of the transport: the position moves, play-time reports go out, and the end of a
// track moves on to the next one or, after the last (or in a one-track play), stops the deck.
void SimDeck::Tick(uint64_t t) {
    // Cleared first so that SetTicking at the end arms the following second from t; the early
    // returns leave the deck unarmed.
    m_nextSecond = kNever;
    if (!Ready()) {
        Halt();
        return;
    }
    const int count = TrackCount();
    if (m_nSearch != 0) {
        // A held search key covers ten seconds of the track per media second, forward or back,
        // whether the deck plays or is paused.
        m_nElapsed += m_nSearch * kSearchStepSeconds;
        if (m_nElapsed < 0) {
            if (m_nTrack > 1) {
                --m_nTrack;
                // Going back past the start lands on the last second of the previous track: from
                // track 3 at 0:04, one step back gives track 2 at its length minus one. On track 1
                // the position stops at 0:00.
                m_nElapsed = std::max(0, TrackSeconds(m_nTrack) - 1);
                ReportTrack(t);
            } else {
                m_nElapsed = 0;
            }
        } else if (m_nElapsed >= TrackSeconds(m_nTrack)) {
            if (m_nTrack < count) {
                ++m_nTrack;
                m_nElapsed = 0;
                ReportTrack(t);
            } else {
                // Past the end of the last track, the search holds on its final second instead of
                // stopping the deck.
                m_nElapsed = std::max(0, TrackSeconds(m_nTrack) - 1);
            }
        }
    } else if (m_transport == Transport::Playing) {
        ++m_nElapsed;
        if (m_nElapsed >= TrackSeconds(m_nTrack)) {
            // Example: a 180-second track at 179 reaches 180 here. With a next track, the deck
            // moves to that track at 0 and reports it, and the time report below then says 0:00.
            if (m_nTrack < count && !m_bOneTrack) {
                ++m_nTrack;
                m_nElapsed = 0;
                ReportTrack(t);
            } else {
                // Halt comes before the stop notification, so OnEndOfDisc sees a stopped deck; the
                // return skips SetTicking, leaving no second armed.
                Halt();
                Emit(0x0202, {}, t);
                OnEndOfDisc(t);
                return;
            }
        }
        ReportTime(m_nElapsed, t);
    }
    SetTicking(t);
}

void SimDeck::PlayTrack(int unit, int track, bool play, uint64_t at) {
    if (!Ready() || track < 0 || track > TrackCount() || TrackCount() == 0) {
        Refuse(unit, at);
        return;
    }
    // Track 0 means the first track. It also arrives here from play or pause after a Halt, which
    // set m_nTrack to 0.
    m_nTrack = track == 0 ? 1 : track;
    m_nElapsed = 0;
    m_nSearch = 0;
    const Transport wanted = play ? Transport::Playing : Transport::Paused;
    // The play or pause notification goes out only on a change of state, while the track report
    // below is sent every time.
    if (m_transport != wanted) {
        m_transport = wanted;
        Emit(play ? 0x0201 : 0x0203, {}, at);
    }
    ReportTrack(at);
    SetTicking(at);
}

void SimDeck::PlaySlot(int unit, int slot, int track, bool play, uint64_t at) {
    if (slot != CurrentSlot()) {
        Refuse(unit, at);
        return;
    }
    PlayTrack(unit, track, play, at);
}

bool SimDeck::HandleTransport(int unit, uint16_t command, const std::vector<int>& data, uint64_t at) {
    switch (command) {
    case 0x0000:  // key release (the MD family's release is the play key's byte, below)
        m_nSearch = 0;
        SetTicking(at);
        return true;
    case 0x0201:  // play
        if (m_nSearch != 0) {
            m_nSearch = 0;  // the release of a held search key
            SetTicking(at);
            return true;
        }
        // Play while already playing and not searching matches none of these branches and sends
        // nothing.
        if (!Ready()) {
            Refuse(unit, at);
        } else if (m_transport == Transport::Paused) {
            m_transport = Transport::Playing;
            Emit(0x0201, {}, at);
            SetTicking(at);
        } else if (m_transport == Transport::Stopped) {
            PlayTrack(unit, m_nTrack, true, at);
        }
        return true;
    case 0x0202:  // stop: always reported, also when the deck stood already
        Halt();
        Emit(0x0202, {}, at);
        return true;
    case 0x0203:  // pause
        if (!Ready()) {
            Refuse(unit, at);
        } else if (m_transport == Transport::Playing) {
            m_transport = Transport::Paused;
            m_nSearch = 0;
            Emit(0x0203, {}, at);
            SetTicking(at);
        } else if (m_transport == Transport::Paused) {
            m_transport = Transport::Playing;
            Emit(0x0201, {}, at);
            SetTicking(at);
        } else {
            // Pause from a stop cues the current track, paused at its start.
            PlayTrack(unit, m_nTrack, false, at);
        }
        return true;
    case 0x0213:  // search forward while held
    case 0x0214:  // search back while held
        if (!Ready() || m_transport == Transport::Stopped) {
            Refuse(unit, at);
        } else {
            m_nSearch = command == 0x0213 ? 1 : -1;
            SetTicking(at);
        }
        return true;
    case 0x0215:  // previous track
    case 0x0216:  // next track
        if (!Ready() || TrackCount() == 0) {
            Refuse(unit, at);
        } else {
            // Skips clamp at the ends: next on the last track and prev on track 1 stay put but
            // still report the track. The transport state is left as it was.
            m_nTrack = command == 0x0216 ? std::min(m_nTrack + 1, TrackCount()) : std::max(1, m_nTrack - 1);
            m_nElapsed = 0;
            ReportTrack(at);
        }
        return true;
    case 0x0742:  // play [slot, track]
    case 0x0743:  // position only [slot, track]
        // A request without both slot and track bytes is refused; checking the slot is left to
        // PlaySlot.
        if (data.size() < 2) Refuse(unit, at);
        else PlaySlot(unit, data[0], data[1], command == 0x0742, at);
        return true;
    case 0x0281:  // one-track play: playing stops at the end of the current track
        m_bOneTrack = true;
        return true;
    case 0x0810:  // play-time reports on and off
    case 0x0303:
        m_bReports = true;
        return true;
    case 0x0811:
    case 0x0304:
        m_bReports = false;
        return true;
    default:
        // Not a transport command, so the caller handles it.
        return false;
    }
}

void SimDeck::SendTitle(int unit, uint16_t firstCc, uint16_t nextCc, int n, int kind, const std::string& text,
                        uint64_t at) {
    size_t len = std::min(text.size(), kFirstChunkText);
    Send(unit, firstCc, Chunk({n, kind, 0}, text, 0, len), at);
    // A text of exactly 14 bytes fills the first chunk, so an empty second chunk follows. A
    // 30-byte text goes out as 14 bytes, then 16, then an empty chunk with index 3.
    bool full = len == kFirstChunkText;
    size_t pos = len;
    for (int i = 2; full; ++i) {
        len = std::min(text.size() - pos, kNextChunkText);
        // The index byte counts from 2 and wraps at 256 through the mask.
        Send(unit, nextCc, Chunk({i & 0xFF}, text, pos, len), at);
        full = len == kNextChunkText;
        pos += len;
    }
}

void SimDeck::WriteFirstChunk(int unit, uint16_t nextCommand, bool disc, int n, int kind,
                              const std::vector<int>& data, size_t header, uint64_t at) {
    // A header of 3 leaves 14 bytes for text; a header of 1 leaves 16.
    const size_t room = kChunkData - header;
    m_pending = {};
    m_pending.text = ChunkText(data, header, room);
    // A zero byte or the end of the frame before room bytes means the whole title fits in this
    // chunk. It is stored at once and answered with acceptance or refusal.
    if (m_pending.text.size() < room) {
        Send(unit, StoreTitle(disc, n, kind, m_pending.text, at) ? kTitleAccepted : kRefusedCannot, {}, at);
        return;
    }
    // A full first chunk only opens the title. nNext stays at 2 from the reset above, which is the
    // index the first further chunk must carry.
    m_pending.bActive = true;
    m_pending.bDisc = disc;
    m_pending.n = n;
    m_pending.kind = kind;
    m_pending.wNextCommand = nextCommand;
    Send(unit, kTitleAccepted, {}, at);
}

void SimDeck::WriteNextChunk(int unit, uint16_t command, const std::vector<int>& data, uint64_t at) {
    // A chunk out of turn (no title begun, another kind of title, a number skipped) cannot
    // belong to anything the deck holds: refuse it and forget the unfinished title.
    if (!m_pending.bActive || command != m_pending.wNextCommand || Arg(data, 0) != (m_pending.nNext & 0xFF)) {
        m_pending = {};
        Refuse(unit, at);
        return;
    }
    // Further chunks hold up to 16 text bytes after their index byte; an empty or short one ends
    // the title.
    const std::string text = ChunkText(data, 1, kNextChunkText);
    m_pending.text += text;
    ++m_pending.nNext;
    if (text.size() < kNextChunkText) {
        // Copied out and cleared before StoreTitle, so whatever StoreTitle answers, the deck then
        // waits for a fresh first chunk.
        const PendingTitle done = m_pending;
        m_pending = {};
        Send(unit, StoreTitle(done.bDisc, done.n, done.kind, done.text, at) ? kTitleAccepted : kRefusedCannot, {}, at);
        return;
    }
    Send(unit, kTitleAccepted, {}, at);
}
