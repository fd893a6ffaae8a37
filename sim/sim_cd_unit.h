// The simulated CD unit 1: a single-disc player or a changer of 5, 50, 51, 200 or 300 slots.
// A 300-slot changer answers for its slots 201 to 300 as unit 17, the way the bus addresses the
// upper half. The changer knows a disc's table of contents and CD text once it has loaded the
// disc; at power-on only the disc in the current slot is loaded. Titles written to the unit
// (the old title protocol) are kept as the disc's text.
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
    int Current() const { return m_nCurrent; }
    // The disc in a slot as the unit holds it now, null for an empty slot.
    const SimCdDisc* Disc(int slot) const;
    bool Loaded(int slot) const { return slot >= 1 && slot <= m_nSlots && m_slots[static_cast<size_t>(slot)].bKnown; }
    uint16_t StateWord() const;

private:
    struct Slot {
        std::optional<SimCdDisc> disc;
        bool bKnown = false;  // loaded once: its table of contents and text are known
    };

    bool Ready() const override;
    int CurrentSlot() const override { return m_nCurrent; }
    int TrackCount() const override;
    int TrackSeconds(int track) const override;
    int UnitFor(int slot) const override { return slot > 200 ? kUpperUnit : kUnit; }
    int SlotNumberFor(int slot) const override { return slot > 200 ? slot - 200 : slot; }
    bool StoreTitle(bool disc, int n, int kind, const std::string& text) override;
    void PlaySlot(int unit, int slot, int track, bool play, uint64_t at) override;

    // A slot named in a request to `unit` (the upper half numbers its slots from 1 again).
    static int SlotOf(int unit, int byte) { return unit == kUpperUnit ? byte + 200 : byte; }
    // The disc of a slot when it is loaded, null otherwise.
    const SimCdDisc* LoadedDisc(int slot) const;
    std::vector<int> Flags(const SimCdDisc& disc) const;
    void NoDisc(int unit, uint64_t at);
    void Status(uint64_t at);
    void Tray(uint64_t at);
    void ChangeDisc(int slot, int track, bool play, uint64_t at);

    int m_nSlots;
    int m_nCurrent;
    std::vector<Slot> m_slots;  // by slot number; [0] unused
    bool m_bTrayOpen = false;
    bool m_bBusy = false;  // changing discs or closing the tray
};
