// A unit on the simulated bus and what it can do to the rest of the system.
#pragma once

#include <cstdint>
#include <vector>

// The bus as a unit sees it: every frame a unit sends goes through here.
class ISimBus {
public:
    virtual ~ISimBus() = default;
    // Puts a frame from `unit` (its unit number, 1-3, 17-19, 5, 6) on the line, to start at
    // tick `at` or as soon as the line is free after that. Data numbers as the program reads
    // them after decoding (sim/sim_wire.h).
    virtual void Send(int unit, uint16_t catCode, const std::vector<int>& data, uint64_t at) = 0;
};

class SimUnit {
public:
    virtual ~SimUnit() = default;
    // True when frames to this unit number reach this unit.
    virtual bool Answers(int unit) const = 0;
    // A request that reached the unit under unit number `unit`: its command code (0 for the CD
    // family's key release) and its data numbers after the unit-side decoding. Replies start
    // at tick `at` (the request's arrival plus the unit's processing time).
    virtual void OnRequest(int unit, uint16_t command, const std::vector<int>& data, uint64_t at) = 0;
    // The next tick at which the unit does something by itself (kNever when nothing is due),
    // and doing it: OnEvent(t) runs everything the unit has due at or before t.
    virtual uint64_t NextEventTicks() const = 0;
    virtual void OnEvent(uint64_t t) = 0;
};
