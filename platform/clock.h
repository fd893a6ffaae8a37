// Millisecond time for the link's waits: a real steady clock and a virtual one for tests, on
// which time moves only when the program waits.
#pragma once

#include <cstdint>

class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds since an arbitrary start; wraps like a 32-bit tick count.
    virtual uint32_t TickMs() = 0;
    // Sleeps (never spins) for ms milliseconds; 0 yields.
    virtual void SleepMs(uint32_t ms) = 0;
};

class SteadyClock final : public IClock {
public:
    uint32_t TickMs() override;
    void SleepMs(uint32_t ms) override;
};

class VirtualClock final : public IClock {
public:
    uint32_t TickMs() override { return static_cast<uint32_t>(m_nNow); }
    void SleepMs(uint32_t ms) override { m_nNow += ms; }
    uint64_t Now() const { return m_nNow; }
    void AdvanceTo(uint64_t t) {
        if (t > m_nNow) m_nNow = t;
    }

private:
    uint64_t m_nNow = 0;
};

// Milliseconds from tick a to tick b, correct across the 32-bit wrap.
inline uint32_t TickDiff(uint32_t from, uint32_t to) { return to - from; }
