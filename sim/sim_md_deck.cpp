#include "sim/sim_md_deck.h"

#include <algorithm>

#include "text/title_text.h"

namespace {

constexpr uint16_t kPowerOn = 0x0102;
constexpr uint16_t kPowerOff = 0x0103;
constexpr uint64_t kLoadTicks = 2 * kTicksPerSecond;  // a disc put back on the tray loads
constexpr int kKanjiKind = 2;                         // kind byte of kanji title writes
constexpr int kProtectedFlag = 0x02;                  // disc flags byte 1: record-protect tab set
constexpr int kPremasteredFlag = 0x04;                // disc flags byte 1: a playback-only disc

}  // namespace

SimMdDeck::SimMdDeck(ISimBus& bus, std::optional<SimMdDisc> disc, int input)
    : SimDeck(bus), m_disc(std::move(disc)), m_nInput(input) {
    NoteFreeTime();
}

int SimMdDeck::TocTracks() const { return AllTracks() - (m_nRecTrack != 0 ? 1 : 0); }

int SimMdDeck::TrackSeconds(int track) const {
    if (!m_disc || track < 1 || track > TocTracks()) return 0;
    return m_disc->tracks[static_cast<size_t>(track - 1)].nSeconds;
}

int SimMdDeck::TotalSeconds() const {
    int total = 0;
    for (int t = 1; t <= AllTracks(); ++t)
        if (t != m_nRecTrack) total += m_disc->tracks[static_cast<size_t>(t - 1)].nSeconds;
    return total;
}

int SimMdDeck::FreeSeconds() const {
    if (!m_disc || !m_disc->bRecordable) return 0;
    return std::max(0, m_disc->nCapacitySeconds - TotalSeconds());
}

bool SimMdDeck::SignalMissing() const {
    switch (m_nInput) {
    case kMdInputOptical1:
        return !m_pSource || !m_pSource->PoweredOn();
    case kMdInputOptical2:
    case kMdInputCoaxial:
        return true;  // nothing is plugged in there
    default:
        return false;  // analog: nothing to lock on
    }
}

bool SimMdDeck::SourcePlaying() const {
    return m_pSource && m_pSource->PoweredOn() && m_pSource->GetTransport() == Transport::Playing;
}

uint16_t SimMdDeck::StateWord() const {
    if (!m_disc) return 0x2300;  // not ready, no disc
    uint16_t w = 0x0080;         // table of contents valid
    if (Writable()) w |= 0x0020;
    if (m_rec == Rec::Recording) return w | 0x0400;
    if (m_rec == Rec::Pause) return w | 0x0500;
    if (m_transport == Transport::Playing) w |= 0x0100;
    if (m_transport == Transport::Paused) w |= 0x0200;
    return w;
}

int SimMdDeck::SecondState() const {
    return m_nInput | (SignalMissing() ? 0x20 : 0) | (m_bFreeToggle ? 0x80 : 0);
}

std::vector<int> SimMdDeck::DiscInfo() const {
    const int total = TotalSeconds();
    return {1, 1, TocTracks(), total / 60, total % 60, 0};
}

// The room a title may take: what the text memory holds less what every other title of the
// disc takes, so that rewriting a title may use the room of its old text.
int SimMdDeck::Capacity(bool kanji, int track) const {
    if (!Writable()) return 0;
    auto size = [kanji](const std::string& kanjiText, const std::string& kanaText) {
        return kanji ? static_cast<int>(kanjiText.size()) : static_cast<int>(EncodedLength(kanaText));
    };
    int used = 0;
    if (track != 0) used += size(m_disc->strTitle, m_disc->strKana);
    for (int t = 1; t <= AllTracks(); ++t) {
        if (t == track) continue;
        const SimTrack& st = m_disc->tracks[static_cast<size_t>(t - 1)];
        used += size(st.strTitle, st.strKana);
    }
    const int total = kanji ? m_disc->nKanjiTextCapacity : m_disc->nKanaTextCapacity;
    return std::clamp(total - used, 0, 0xFFFF);
}

bool SimMdDeck::StoreTitle(bool disc, int n, int kind, const std::string& text, uint64_t at) {
    if (!Writable() || m_rec == Rec::Pause) return false;
    if (disc ? n != 1 : (n < 1 || n > AllTracks())) return false;
    const bool kanji = kind == kKanjiKind;
    const int needed = kanji ? static_cast<int>(text.size()) : static_cast<int>(EncodedLength(text));
    if (needed > Capacity(kanji, disc ? 0 : n)) return false;  // the text memory is full
    if (disc) {
        (kanji ? m_disc->strTitle : m_disc->strKana) = text;
    } else {
        SimTrack& t = m_disc->tracks[static_cast<size_t>(n - 1)];
        (kanji ? t.strTitle : t.strKana) = text;
    }
    Changed(at);
    return true;
}

void SimMdDeck::Status(uint64_t at) {
    const uint16_t w = StateWord();
    const int inside = m_disc || m_loading ? 0x01 : 0x00;
    Send(kUnit, 0x0420, {w >> 8, w & 0xFF, SecondState(), 1, m_nTrack, inside, 0}, at);
}

void SimMdDeck::Later(uint64_t at, std::function<void(uint64_t)> action) {
    const int cycle = m_nPowerCycles;
    Schedule(at, [this, cycle, action = std::move(action)](uint64_t t) {
        if (cycle == m_nPowerCycles) action(t);
    });
}

void SimMdDeck::Tray(uint64_t at) {
    if (m_disc) {
        if (m_rec != Rec::Off) StopRecording(at);
        if (m_bTocDue || m_bTocDirty) WriteToc(at);  // the contents are written before the disc goes
        Halt();
        m_edit = {};
        m_ejected = std::move(m_disc);
        m_disc.reset();
        NoteFreeTime();
        Send(kUnit, 0x0240, {}, at);  // disc removed
    } else if (m_ejected && !m_loading) {
        Send(kUnit, 0x0481, {}, at);  // disc change begins
        m_loading = std::move(m_ejected);
        m_ejected.reset();
        Later(at + kLoadTicks, [this](uint64_t t) { Load(t); });
    } else {
        Refuse(kUnit, at);  // nothing on the tray, or a disc still loading
    }
}

void SimMdDeck::Load(uint64_t t) {
    if (!m_loading) return;
    m_disc = std::move(m_loading);
    m_loading.reset();
    NoteFreeTime();
    Send(kUnit, 0x0482, {}, t);  // disc change ends
}

bool SimMdDeck::Insert(SimMdDisc disc, uint64_t at) {
    if (!m_bPowered || m_disc || m_loading) return false;
    Later(at, [this, disc = std::move(disc)](uint64_t t) {
        if (m_disc || m_loading) return;
        m_ejected = disc;
        Tray(t);
    });
    return true;
}

bool SimMdDeck::SelectInput(int input, uint64_t at) {
    if (input != kMdInputAnalog && input != kMdInputOptical1 && input != kMdInputOptical2 && input != kMdInputCoaxial)
        return false;
    Later(at, [this, input](uint64_t t) {
        if (input == m_nInput) return;
        m_nInput = input;
        Status(t);  // the deck tells the change by itself
    });
    return true;
}

void SimMdDeck::PowerDown() {
    // What was recorded stays: the deck writes its contents before it goes off.
    if (m_rec == Rec::Recording) Commit();
    m_rec = Rec::Off;
    ++m_nRecGen;
    m_bSynchro = false;
    m_bTocDirty = false;
    m_bTocDue = false;
    ++m_nTocGen;
    NoteFreeTime();
    Halt();
    SetReports(false);
    m_edit = {};
    ForgetTitle();
    ++m_nPowerCycles;
    m_bPowered = false;
}

void SimMdDeck::PowerUp() {
    m_bPowered = true;
    if (m_loading) {  // switched off while loading: the disc is in and read now
        m_disc = std::move(m_loading);
        m_loading.reset();
        NoteFreeTime();
    }
}

void SimMdDeck::PowerKey(bool on, uint64_t at) {
    Schedule(at, [this, on](uint64_t t) {
        if (on == m_bPowered) return;
        if (on) PowerUp();
        else PowerDown();
        Send(kUnit, on ? 0x0102 : 0x0103, {}, t);
    });
}

void SimMdDeck::OnRequest(int unit, uint16_t command, const std::vector<int>& d, uint64_t at) {
    if (command == kPowerOn) {
        if (!m_bPowered) PowerUp();
        Send(unit, 0x0102, {}, at);
        return;
    }
    if (!m_bPowered) return;  // switched off only the power-on probe is heard
    if (command == kPowerOff) {
        PowerDown();
        Send(unit, 0x0103, {}, at);
        return;
    }
    const bool titleCommand = command == 0x044D || command == 0x044E || (command >= 0x0474 && command <= 0x0477);
    if (titleCommand && !m_bExtendedText) {
        Unknown(unit, at);  // without the extended text protocol these bytes mean nothing to the deck
        return;
    }
    switch (command) {
    case 0x0410:  // capabilities: one slot, the extended text bit
        Send(unit, 0x0410, {1, m_bExtendedText ? 0x04 : 0x00}, at);
        return;
    case 0x0420:
        Status(at);
        return;
    case 0x0421: {
        if (!m_disc) {
            Send(unit, 0x0480, {}, at);
            return;
        }
        const int flags = (m_disc->bWriteProtected ? kProtectedFlag : 0) | (m_disc->bRecordable ? 0 : kPremasteredFlag);
        Send(unit, 0x0421, {0, flags, 0, 0, 0, 0, 0, 0}, at);
        return;
    }
    case 0x0444:
        if (Arg(d, 0) == 1 && m_loading) Send(unit, 0x0489, {}, at);  // in, not read yet
        else if (!m_disc || Arg(d, 0) != 1) Send(unit, 0x0480, {}, at);
        else Send(unit, 0x0460, DiscInfo(), at);
        return;
    case 0x0445: {
        const int track = Arg(d, 1), s = TrackSeconds(track);
        if (!m_disc || Arg(d, 0) != 1) Send(unit, 0x0480, {}, at);
        else if (track < 1 || track > TocTracks()) Send(unit, 0x048A, {}, at);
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
    case 0x044E: {  // track title [track, 1 kanji / 0 kana]; the track being recorded has titles too
        const int track = Arg(d, 0), kind = Arg(d, 1);
        if (!m_disc) {
            Send(unit, 0x0480, {}, at);
            return;
        }
        const SimTrack* t = track >= 1 && track <= AllTracks() ? &m_disc->tracks[static_cast<size_t>(track - 1)] : nullptr;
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
        } else if (kind < 0 || track < 0 || track > AllTracks()) {
            Refuse(unit, at);
        } else {
            const int cap = Capacity(kind == 1, track);
            Send(unit, 0x0455, {kind, track, cap >> 8, cap & 0xFF}, at);
        }
        return;
    }
    case 0x0474:  // title writes, first chunks [n, kind byte, 0, 14 bytes]
    case 0x0476:
        if (!m_disc) Send(unit, 0x0480, {}, at);
        else if (!Writable() || m_rec == Rec::Pause) Refuse(unit, at);
        else WriteFirstChunk(unit, command == 0x0474 ? 0x0475 : 0x0477, command == 0x0474, Arg(d, 0), Arg(d, 1), d, 3, at);
        return;
    case 0x0475:  // further chunks [i, 16 bytes]
    case 0x0477:
        if (!m_disc) Send(unit, 0x0480, {}, at);
        else WriteNextChunk(unit, command, d, at);
        return;
    case 0x0301:  // synchronised recording with the source, on and off; never answered
        m_bSynchro = true;
        return;
    case 0x0302:
        m_bSynchro = false;
        return;
    case 0x0240:
        Tray(at);
        return;
    default:
        break;
    }
    if (RecordingKey(command, at)) return;
    if (command >= 0x0601 && command <= 0x0611) {
        Edit(command, d, at);
        return;
    }
    if (HandleTransport(unit, command, d, at)) return;
    // A request whose answer the deck does not have is refused as unknown; other plain
    // commands (keys and settings without a simulated effect) are taken without an answer.
    if ((command >> 8) == 0x04) Unknown(unit, at);
}
