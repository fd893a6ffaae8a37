#include "sim/sim_cd_unit.h"

#include <algorithm>

#include "link/link_codec.h"

namespace {

constexpr int kCapabilities = 0x01;  // a CD unit: no extended text protocol
constexpr uint64_t kChangeTicks = 3 * kTicksPerSecond;  // the changer swaps discs
constexpr uint64_t kTrayTicks = 2 * kTicksPerSecond;    // the tray closes and the disc is read
constexpr size_t kMaxTitle = 255;

}  // namespace

SimCdUnit::SimCdUnit(ISimBus& bus, int slots, int current, const std::vector<SimCdDisc>& discs)
    : SimDeck(bus), m_nSlots(slots), m_nCurrent(current), m_slots(static_cast<size_t>(slots) + 1) {
    for (const SimCdDisc& d : discs)
        if (d.nSlot >= 1 && d.nSlot <= slots) m_slots[static_cast<size_t>(d.nSlot)].disc = d;
    if (m_nCurrent >= 1 && m_nCurrent <= slots) m_slots[static_cast<size_t>(m_nCurrent)].bKnown = true;
}

const SimCdDisc* SimCdUnit::Disc(int slot) const {
    if (slot < 1 || slot > m_nSlots) return nullptr;
    const Slot& s = m_slots[static_cast<size_t>(slot)];
    return s.disc ? &*s.disc : nullptr;
}

const SimCdDisc* SimCdUnit::LoadedDisc(int slot) const { return Loaded(slot) ? Disc(slot) : nullptr; }

bool SimCdUnit::Ready() const { return !m_bBusy && !m_bTrayOpen && LoadedDisc(m_nCurrent) != nullptr; }

int SimCdUnit::TrackCount() const {
    const SimCdDisc* d = Ready() ? Disc(m_nCurrent) : nullptr;
    return d ? static_cast<int>(d->tracks.size()) : 0;
}

int SimCdUnit::TrackSeconds(int track) const {
    if (track < 1 || track > TrackCount()) return 0;
    return Disc(m_nCurrent)->tracks[static_cast<size_t>(track - 1)].nSeconds;
}

uint16_t SimCdUnit::StateWord() const {
    if (m_bBusy || m_bTrayOpen) return 0x2300;        // not ready, changing
    if (!LoadedDisc(m_nCurrent)) return 0x2000;      // not ready, no disc
    uint16_t w = 0x0080;                              // table of contents valid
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

bool SimCdUnit::StoreTitle(bool disc, int n, int, const std::string& text) {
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

void SimCdUnit::ChangeDisc(int slot, int track, bool play, uint64_t at) {
    Halt();
    m_bBusy = true;
    const int old = m_nCurrent;
    Send(UnitFor(old), 0x0493, {SlotNumberFor(old)}, at);    // slot to be unloaded
    Send(kUnit, 0x0481, {}, at);                              // disc change begins
    Send(UnitFor(slot), 0x0494, {SlotNumberFor(slot)}, at);  // slot being loaded
    Schedule(at + kChangeTicks, [this, slot, track, play](uint64_t t) {
        m_nCurrent = slot;
        m_slots[static_cast<size_t>(slot)].bKnown = true;
        m_bBusy = false;
        Send(UnitFor(slot), 0x0495, {SlotNumberFor(slot)}, t);  // slot reported
        Send(kUnit, 0x0482, {}, t);                              // disc change ends
        PlayTrack(UnitFor(slot), track, play, t);
    });
}

void SimCdUnit::PlaySlot(int unit, int slotByte, int track, bool play, uint64_t at) {
    const int slot = SlotOf(unit, slotByte);
    if (m_bBusy || m_bTrayOpen || slot < 1 || slot > m_nSlots) {
        Refuse(unit, at);
    } else if (!Disc(slot)) {
        NoDisc(unit, at);
    } else if (slot == m_nCurrent) {
        PlayTrack(unit, track, play, at);
    } else {
        ChangeDisc(slot, track, play, at);
    }
}

void SimCdUnit::Tray(uint64_t at) {
    if (m_bBusy) {
        Refuse(kUnit, at);
    } else if (!m_bTrayOpen) {
        Halt();
        m_bTrayOpen = true;
        Send(kUnit, 0x0240, {}, at);  // disc change started
    } else {
        m_bBusy = true;
        Schedule(at + kTrayTicks, [this](uint64_t t) {
            m_bTrayOpen = false;
            m_bBusy = false;
            m_slots[static_cast<size_t>(m_nCurrent)].bKnown = true;
            Send(kUnit, 0x0482, {}, t);  // disc ready
        });
    }
}

void SimCdUnit::OnRequest(int unit, uint16_t command, const std::vector<int>& d, uint64_t at) {
    if (HandlePower(unit, command, at)) return;
    switch (command) {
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
        if (!disc || (slot == m_nCurrent && (m_bBusy || m_bTrayOpen))) {
            NoDisc(unit, at);
        } else if (!Loaded(slot)) {
            Send(unit, 0x0489, {}, at);  // a disc the changer has not read yet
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
        Tray(at);
        return;
    default:
        break;
    }
    if (HandleTransport(unit, command, d, at)) return;
    if ((command >> 8) == 0x04) Unknown(unit, at);
}
