#include "sim/sim_cd_unit.h"

#include <algorithm>

#include "link/link_codec.h"

namespace {

constexpr uint16_t kPowerOn = 0x0102;
constexpr uint16_t kPowerOff = 0x0103;
constexpr int kCapabilities = 0x01;  // a CD unit: no extended text protocol
constexpr uint64_t kCarouselChangeTicks = 3 * kTicksPerSecond;  // the 5-slot carousel swaps discs
constexpr uint64_t kStackerChangeTicks = 5 * kTicksPerSecond;   // the arm of a larger changer
constexpr uint64_t kTrayTicks = 2 * kTicksPerSecond;            // the tray closes, the disc is read
constexpr size_t kMaxTitle = 255;

}  // namespace

SimCdUnit::SimCdUnit(ISimBus& bus, int slots, int current, const std::vector<SimCdDisc>& discs)
    : SimDeck(bus), m_nSlots(slots), m_nCurrent(current), m_slots(static_cast<size_t>(slots) + 1) {
    m_bStopEndsReports = true;
    for (const SimCdDisc& d : discs)
        if (d.nSlot >= 1 && d.nSlot <= slots) m_slots[static_cast<size_t>(d.nSlot)].disc = d;
    if (m_nCurrent < 1 || m_nCurrent > slots) m_nCurrent = 1;
    m_slots[static_cast<size_t>(m_nCurrent)].bKnown = true;
}

const SimCdDisc* SimCdUnit::Disc(int slot) const {
    if (slot < 1 || slot > m_nSlots) return nullptr;
    const Slot& s = m_slots[static_cast<size_t>(slot)];
    return s.disc ? &*s.disc : nullptr;
}

const SimCdDisc* SimCdUnit::LoadedDisc(int slot) const {
    return Loaded(slot) && !Loading(slot) ? Disc(slot) : nullptr;
}

bool SimCdUnit::Ready() const { return LoadedDisc(m_nCurrent) != nullptr; }

int SimCdUnit::TrackCount() const {
    const SimCdDisc* d = LoadedDisc(m_nCurrent);
    return d ? static_cast<int>(d->tracks.size()) : 0;
}

int SimCdUnit::TrackSeconds(int track) const {
    if (track < 1 || track > TrackCount()) return 0;
    return Disc(m_nCurrent)->tracks[static_cast<size_t>(track - 1)].nSeconds;
}

uint16_t SimCdUnit::StateWord() const {
    if (m_bBusy || m_bTrayOpen) return 0x2300;  // not ready, changing
    if (!Ready()) return 0x2000;                // not ready, no disc
    uint16_t w = 0x0080;                         // table of contents valid
    if (m_transport == Transport::Playing) w |= 0x0100;
    if (m_transport == Transport::Paused) w |= 0x0200;
    return w;
}

// Byte 0: bit 4 the disc has a disc title, bit 5 track titles. Byte 2, high nibble: the
// character code of the texts, 3 for plain ASCII that needs no folding, 0 for Latin-1.
std::vector<int> SimCdUnit::Flags(const SimCdDisc& disc) const {
    int texts = disc.strTitle.empty() ? 0 : 0x10;
    bool ascii = std::all_of(disc.strTitle.begin(), disc.strTitle.end(), [](char c) { return (c & 0x80) == 0; });
    for (const SimTrack& t : disc.tracks) {
        if (!t.strTitle.empty()) texts |= 0x20;
        ascii = ascii && std::all_of(t.strTitle.begin(), t.strTitle.end(), [](char c) { return (c & 0x80) == 0; });
    }
    return {texts, 0, ascii ? 0x30 : 0x00, 0, 0, 0, 0, 0};
}

void SimCdUnit::NoDisc(int unit, uint64_t at) {
    // The upper half of a large changer has no "no disc" reply; it refuses instead.
    if (UnitFamily(unit) == LinkFamily::CdUpper) Refuse(unit, at);
    else Send(unit, 0x0480, {}, at);
}

void SimCdUnit::Status(uint64_t at) {
    int mask = 0;
    for (int s = 1; s <= std::min(m_nSlots, 8); ++s)
        if (Disc(s)) mask |= 1 << (s - 1);
    const uint16_t w = StateWord();
    Send(UnitFor(m_nCurrent), 0x0420,
         {w >> 8, w & 0xFF, 0, SlotNumberFor(m_nCurrent), Ready() ? m_nTrack : 0, mask, 0}, at);
}

bool SimCdUnit::StoreTitle(bool disc, int n, int, const std::string& text, uint64_t) {
    if (text.size() > kMaxTitle) return false;
    if (disc) {
        if (!LoadedDisc(n)) return false;
        m_slots[static_cast<size_t>(n)].disc->strTitle = text;
        return true;
    }
    if (!Ready() || n < 1 || n > TrackCount()) return false;
    m_slots[static_cast<size_t>(m_nCurrent)].disc->tracks[static_cast<size_t>(n - 1)].strTitle = text;
    return true;
}

void SimCdUnit::Later(uint64_t at, void (SimCdUnit::*action)(uint64_t)) {
    const int cycle = m_nPowerCycles;
    Schedule(at, [this, cycle, action](uint64_t t) {
        if (cycle == m_nPowerCycles) (this->*action)(t);
    });
}

void SimCdUnit::BeginChange(int slot, After after, int track, uint64_t at) {
    Halt();
    m_bBusy = true;
    m_after = after;
    m_nAfterTrack = track;
    const int old = m_nCurrent;
    Send(kUnit, 0x0481, {}, at);                                               // disc change begins
    if (Disc(old)) Send(UnitFor(old), 0x0493, {SlotNumberFor(old)}, at);      // slot to be unloaded
    m_nCurrent = slot;
    Send(UnitFor(slot), 0x0494, {SlotNumberFor(slot)}, at);                   // slot being loaded
    Status(at);
    Later(at + (m_nSlots > 5 ? kStackerChangeTicks : kCarouselChangeTicks), &SimCdUnit::FinishLoad);
}

void SimCdUnit::FinishLoad(uint64_t t) {
    m_bBusy = false;
    const After after = m_after;
    m_after = After::Stay;
    Slot& s = m_slots[static_cast<size_t>(m_nCurrent)];
    if (!s.disc) {
        Send(kUnit, 0x0480, {}, t);  // no disc in that slot
        Status(t);
        return;
    }
    s.bKnown = true;
    const int unit = UnitFor(m_nCurrent);
    Send(unit, 0x0495, {SlotNumberFor(m_nCurrent)}, t);  // slot reported
    Send(kUnit, 0x0482, {}, t);                          // disc change ends, disc ready
    Status(t);
    // A track the disc turns out not to have leaves the unit standing; the request that asked
    // for it was accepted long ago.
    if (after != After::Stay && m_nAfterTrack >= 0 && m_nAfterTrack <= TrackCount())
        PlayTrack(unit, m_nAfterTrack, after == After::Play, t);
}

void SimCdUnit::PlaySlot(int unit, int slotByte, int track, bool play, uint64_t at) {
    const int slot = SlotOf(unit, slotByte);
    // A play of track 0 selects the disc: the changer loads it and goes on as it was, playing
    // the new disc from its first track when it was playing and standing otherwise.
    const bool select = play && track == 0;
    if (slot < 1 || slot > m_nSlots || m_bTrayOpen) {
        Refuse(unit, at);
    } else if (m_bBusy) {
        // Play or cue of the slot being loaded: done once it is in the drive.
        if (slot != m_nCurrent) {
            Refuse(unit, at);
        } else if (!select) {
            m_after = play ? After::Play : After::Cue;
            m_nAfterTrack = track;
        }
    } else if (slot != m_nCurrent) {
        const After after = !select ? (play ? After::Play : After::Cue)
                                    : (m_transport == Transport::Playing ? After::Play : After::Stay);
        BeginChange(slot, after, track, at);
    } else if (!Disc(slot)) {
        NoDisc(unit, at);
    } else if (!select) {
        PlayTrack(unit, track, play, at);
    }
}

void SimCdUnit::Tray(int unit, uint64_t at) {
    if (m_bBusy) {
        Refuse(unit, at);
        return;
    }
    const int slotUnit = UnitFor(m_nCurrent);
    const int slotByte = SlotNumberFor(m_nCurrent);
    if (!m_bTrayOpen) {
        Halt();
        m_bTrayOpen = true;
        Send(kUnit, 0x0240, {}, at);                                // disc change started
        if (Disc(m_nCurrent)) Send(slotUnit, 0x0493, {slotByte}, at);  // its disc out on the tray
        Status(at);
    } else {
        m_bTrayOpen = false;
        m_bBusy = true;
        m_after = After::Stay;
        Send(kUnit, 0x0481, {}, at);
        Send(slotUnit, 0x0494, {slotByte}, at);
        Later(at + kTrayTicks, &SimCdUnit::FinishLoad);
    }
}

void SimCdUnit::PowerDown() {
    Halt();
    ++m_nPowerCycles;
    m_bBusy = false;
    m_bTrayOpen = false;
    m_after = After::Stay;
    m_bPowered = false;
}

void SimCdUnit::PowerUp() {
    m_bPowered = true;
    Slot& s = m_slots[static_cast<size_t>(m_nCurrent)];
    if (s.disc) s.bKnown = true;
}

void SimCdUnit::PowerKey(bool on, uint64_t at) {
    Schedule(at, [this, on](uint64_t t) {
        if (on == m_bPowered) return;
        if (on) PowerUp();
        else PowerDown();
        Send(kUnit, on ? 0x0102 : 0x0103, {}, t);
    });
}

bool SimCdUnit::SetDisc(int slot, std::optional<SimCdDisc> disc) {
    if (slot < 1 || slot > m_nSlots || (slot == m_nCurrent && !m_bTrayOpen)) return false;
    Slot& s = m_slots[static_cast<size_t>(slot)];
    s.disc = std::move(disc);
    if (s.disc) s.disc->nSlot = slot;
    s.bKnown = false;
    return true;
}

void SimCdUnit::OnRequest(int unit, uint16_t command, const std::vector<int>& d, uint64_t at) {
    if (command == kPowerOn) {
        if (!m_bPowered) PowerUp();
        Send(unit, 0x0102, {}, at);
        return;
    }
    if (!m_bPowered) return;  // in standby only the power-on probe is heard
    switch (command) {
    case kPowerOff:
        PowerDown();
        Send(unit, 0x0103, {}, at);
        return;
    case 0x0410:  // capabilities: the slot count (above 200 only the upper half can say it)
        if (m_nSlots > 200) Send(kUpperUnit, 0x0410, {m_nSlots - 200, kCapabilities}, at);
        else Send(kUnit, 0x0410, {m_nSlots, kCapabilities}, at);
        return;
    case 0x0420:
        Status(at);
        return;
    case 0x0421:
        if (!Ready()) NoDisc(unit, at);
        else Send(unit, 0x0421, Flags(*Disc(m_nCurrent)), at);
        return;
    case 0x0444: {  // disc information [slot]
        const int slot = SlotOf(unit, Arg(d, 0));
        const SimCdDisc* disc = Disc(slot);
        if (!disc || (slot == m_nCurrent && m_bTrayOpen)) {
            NoDisc(unit, at);
        } else if (!Loaded(slot) || Loading(slot)) {
            Send(unit, 0x0489, {}, at);  // a disc the changer has not read yet (or is reading)
        } else {
            int total = 0;
            for (const SimTrack& t : disc->tracks) total += t.nSeconds;
            Send(UnitFor(slot), 0x0460,
                 {SlotNumberFor(slot), 1, static_cast<int>(disc->tracks.size()), total / 60, total % 60, 0}, at);
        }
        return;
    }
    case 0x0445: {  // track information [slot, track]
        const int slot = SlotOf(unit, Arg(d, 0)), track = Arg(d, 1);
        const SimCdDisc* disc = LoadedDisc(slot);
        if (!disc) {
            NoDisc(unit, at);
        } else if (track < 1 || track > static_cast<int>(disc->tracks.size())) {
            Send(unit, 0x048A, {}, at);
        } else {
            const int s = disc->tracks[static_cast<size_t>(track - 1)].nSeconds;
            Send(UnitFor(slot), 0x0462, {SlotNumberFor(slot), track, s / 60, s % 60}, at);
        }
        return;
    }
    case 0x0448: {  // disc title [slot]
        const int slot = SlotOf(unit, Arg(d, 0));
        const SimCdDisc* disc = LoadedDisc(slot);
        if (!disc) NoDisc(unit, at);
        else if (disc->strTitle.empty()) Send(unit, 0x0485, {}, at);
        else SendTitle(UnitFor(slot), 0x0448, 0x0449, SlotNumberFor(slot), 0, disc->strTitle, at);
        return;
    }
    case 0x044A: {  // track title of the current disc [track]
        const int track = Arg(d, 0);
        if (!Ready()) {
            NoDisc(unit, at);
            return;
        }
        const SimCdDisc* disc = Disc(m_nCurrent);
        const bool exists = track >= 1 && track <= static_cast<int>(disc->tracks.size());
        const std::string& text = exists ? disc->tracks[static_cast<size_t>(track - 1)].strTitle : disc->strTitle;
        // Track titles always come from the unit's own address: the program reads the first
        // chunk of a track title from the upper half with another layout.
        if (!exists || text.empty()) Send(kUnit, 0x0486, {}, at);
        else SendTitle(kUnit, 0x044A, 0x044B, track, 0, text, at);
        return;
    }
    case 0x0470: {  // title writes, old protocol: first chunks [n, 16 bytes]
        const int slot = SlotOf(unit, Arg(d, 0));
        if (!LoadedDisc(slot)) NoDisc(unit, at);
        else WriteFirstChunk(unit, 0x0471, true, slot, 0, d, 1, at);
        return;
    }
    case 0x0472:
        if (!Ready()) NoDisc(unit, at);
        else WriteFirstChunk(unit, 0x0473, false, Arg(d, 0), 0, d, 1, at);
        return;
    case 0x0471:  // further chunks [i, 16 bytes]
        WriteNextChunk(unit, command, d, at);
        return;
    case 0x0240:
        Tray(unit, at);
        return;
    case 0x0202:
        m_after = After::Stay;  // the stop key also cancels a play waiting for its disc
        break;
    default:
        break;
    }
    if (HandleTransport(unit, command, d, at)) return;
    if ((command >> 8) == 0x04) Unknown(unit, at);
}
