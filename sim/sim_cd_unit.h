// The simulated CD unit 1: a single-disc player or a changer of 5, 50, 51, 200 or 300 slots.
//
// Addresses. A 300-slot changer answers for its slots 201 to 300 as unit 17, the way the bus
// addresses the upper half, and numbers them 1 to 100 there. Frames about a slot (status 4:20,
// disc and track information, 4:50, 4:51, 4:93-4:95) and the transport reports 2:01-2:03 come
// from the half that holds the slot; frames about the unit as a whole (1:02, 1:03, 2:40, 4:80 as
// a notification, 4:81, 4:82) and track titles always come from unit 1 (the upper half has no
// wire bytes for 4:80 and 4:81).
//
// Discs. The changer knows a disc's table of contents and CD text once it has loaded it; at
// power-on only the disc in the current slot is loaded. Titles written to the unit (the old title
// protocol) are kept as the disc's text.
//
// Status (4:20 [state high, state low, 0, slot, track, mask, 0]): state 0x0080 with a disc read
// and ready, plus 0x0100 playing or 0x0200 paused; 0x2000 no disc in the drive; 0x2300 not
// ready while the changer changes discs or the tray is open. Mask bit n-1 is set while slot n
// (1 to 8) holds a disc; the last byte is always 0.
//
// A disc change of a changer: a play (0x0742) or cue (0x0743) naming a slot other than the one
// in the drive. Times from the request's arrival (plus the unit's processing time), t0:
//   t0      4:81 (change begins), 4:93 [old slot] (only when the drive held a disc),
//           4:94 [new slot], 4:20 (0x2300, the new slot)
//   t0 + T  a disc in the slot: 4:95 [new slot], 4:82 (disc ready), 4:20 (ready, stopped),
//           then 2:01 or 2:03 and 4:50 [slot, track] for the play or cue asked for
//           an empty slot: 4:80, 4:20 (0x2000); no 4:95 (only a slot with a disc is reported)
// A play of track 0 only selects the disc: the changer loads it and plays it from its first
// track when it was playing before, and stands otherwise (no 2:01); track 0 of the disc in the
// drive changes nothing. A cue of track 0 cues track 1.
// T is 3 s for the 5-slot carousel and 5 s for the larger changers. 4:94 goes out before any
// status that says "not ready", so a program that ignores 4:94 while the unit is not ready still
// learns which slot is being loaded. While the changer loads, the slot's disc information is
// not known yet (4:89) and the drive answers "no disc" (4:80) for flags and titles; another play
// or cue of the same slot only changes what happens when it is loaded, the stop key cancels the
// play, and a play naming any other slot is refused (5:03).
//
// The tray key (0x0240), player and changer alike:
//   open    2:40, 4:93 [slot] (when the drive held a disc), 4:20 (0x2300)
//   close   4:81, 4:94 [slot]; 2 s later as at the end of a change (4:95, 4:82, 4:20, or 4:80
//           and 4:20), without playing
// A disc can be put into or taken out of a slot (KestrelSystem::CdSetDisc) while the tray is
// open, or at any time for a slot not in the drive; the changer reads it when it loads it.
//
// Transport. Play, pause and stop are reported with 2:01, 2:03 and 2:02; track changes with
// 4:50. Play-time reports (4:51, every second while playing) are switched on by 0x0810 and off
// by 0x0811 and by anything that stops the transport: the stop key, the end of the disc, a disc
// change, the tray and power-off. At the end of the last track the unit stops with 2:02 and
// 4:20 (stopped, track 0).
//
// One-track play, the source side of a dubbing. The program positions the unit with a cue
// (0x0743: paused at the track, 2:03 unless it was paused already, and 4:50 [slot, track] in any
// case), sends 0x0281 and then the pause key, which plays on from there (2:01). 0x0281 changes
// nothing at once; it makes the play in progress, or the next one, end with the end of the
// current track: the unit stops there as at the end of the disc (2:02, then 4:20 stopped at
// track 0; play-time reports off), so the program hears a stopped source and never a track
// change. Anything that stops the transport (stop key, disc change, tray, power-off, the end)
// ends the mode. The MD deck listens to the unit: while it records, every track the unit moves
// on to while playing is a track mark on the MD (sim/sim_md_deck.h).
//
// Power. Switched off, by its own power key (KestrelSystem::CdPower; it says 1:03 by itself)
// or by 0x0103 (answered 1:03), the unit stops, forgets a change under way, closes the tray and
// is then deaf to everything but the power-on probe 0x0102: no answer, no refusal, nothing by
// itself. The probe (answered 1:02) or its power key (1:02 by itself) bring it up at once with
// the disc of its current slot read; the probe to a unit that is on is answered 1:02 as well.
#pragma once

#include <optional>
#include <vector>

#include "sim/sim_deck.h"
#include "sim/sim_library.h"

class SimCdUnit final : public SimDeck {
public:
    static constexpr int kUnit = 1;
    static constexpr int kUpperUnit = 17;

    SimCdUnit(ISimBus& bus, int slots, int current, const std::vector<SimCdDisc>& discs);

    bool Answers(int unit) const override { return unit == kUnit || (unit == kUpperUnit && m_nSlots > 200); }
    void OnRequest(int unit, uint16_t command, const std::vector<int>& data, uint64_t at) override;

    int Slots() const { return m_nSlots; }
    // The slot in the drive, or the slot being loaded during a change.
    int Current() const { return m_nCurrent; }
    bool Changing() const { return m_bBusy; }
    bool TrayOpen() const { return m_bTrayOpen; }
    // The disc in a slot as the unit holds it now, null for an empty slot.
    const SimCdDisc* Disc(int slot) const;
    bool Loaded(int slot) const { return slot >= 1 && slot <= m_nSlots && m_slots[static_cast<size_t>(slot)].bKnown; }
    uint16_t StateWord() const;

    // The unit's own power key pressed at tick `at` (nothing happens when it is already in that
    // state then).
    void PowerKey(bool on, uint64_t at);
    // A disc put into a slot, or taken out (none); false for a slot the unit does not have and
    // for the disc in the drive while the tray is closed.
    bool SetDisc(int slot, std::optional<SimCdDisc> disc);

private:
    struct Slot {
        std::optional<SimCdDisc> disc;
        bool bKnown = false;  // loaded once: its table of contents and text are known
    };
    // What the unit does with the disc it has loaded.
    enum class After { Stay, Play, Cue };

    bool Ready() const override;
    int CurrentSlot() const override { return m_nCurrent; }
    int TrackCount() const override;
    int TrackSeconds(int track) const override;
    int UnitFor(int slot) const override { return slot > 200 ? kUpperUnit : kUnit; }
    int SlotNumberFor(int slot) const override { return slot > 200 ? slot - 200 : slot; }
    bool StoreTitle(bool disc, int n, int kind, const std::string& text, uint64_t at) override;
    void PlaySlot(int unit, int slot, int track, bool play, uint64_t at) override;
    void OnEndOfDisc(uint64_t t) override { Status(t); }

    // A slot named in a request to `unit` (the upper half numbers its slots from 1 again).
    static int SlotOf(int unit, int byte) { return unit == kUpperUnit ? byte + 200 : byte; }
    // The disc of a slot when its contents are known and can be read now, null otherwise.
    const SimCdDisc* LoadedDisc(int slot) const;
    bool Loading(int slot) const { return slot == m_nCurrent && (m_bBusy || m_bTrayOpen); }
    std::vector<int> Flags(const SimCdDisc& disc) const;
    void NoDisc(int unit, uint64_t at);
    void Status(uint64_t at);
    void Tray(int unit, uint64_t at);
    void BeginChange(int slot, After after, int track, uint64_t at);
    // The changer has the disc of the current slot in the drive (or found the slot empty).
    void FinishLoad(uint64_t t);
    // Schedules `action` unless the unit is switched off before it is due.
    void Later(uint64_t at, void (SimCdUnit::*action)(uint64_t));
    void PowerDown();
    void PowerUp();

    int m_nSlots;
    int m_nCurrent;
    std::vector<Slot> m_slots;  // by slot number; [0] unused
    bool m_bTrayOpen = false;
    bool m_bBusy = false;  // changing discs or closing the tray
    After m_after = After::Stay;
    int m_nAfterTrack = 0;
    int m_nPowerCycles = 0;  // actions scheduled before a power-off are void after it
};
