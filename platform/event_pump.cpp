/*
 * Holds one process-wide event pump and splits long waits into slices of kWaitSliceMs, pumping
 * events between slices so that a sleep or a serial wait does not hold up what the pump serves.
 */
#include "platform/event_pump.h"

namespace {

IEventPump* g_pump = nullptr;
bool g_bPumping = false;

}  // namespace

void SetEventPump(IEventPump* pump) { g_pump = pump; }
IEventPump* GetEventPump() { return g_pump; }

void PumpEvents() {
    // The flag keeps a pump that itself waits from pumping again inside its own call; with no pump
    // set, nothing happens.
    if (!g_pump || g_bPumping) return;
    g_bPumping = true;
    g_pump->PumpEvents();
    g_bPumping = false;
}

void PumpingClock::SleepMs(uint32_t ms) {
    if (ms == 0) {
        m_inner.SleepMs(0);
        return;
    }
    const uint32_t start = m_inner.TickMs();
    for (;;) {
        const uint32_t slept = TickDiff(start, m_inner.TickMs());
        if (slept >= ms) return;
        const uint32_t left = ms - slept;
        m_inner.SleepMs(left < kWaitSliceMs ? left : kWaitSliceMs);
        // Checking again after the slice skips the pump once the whole time is up.
        if (TickDiff(start, m_inner.TickMs()) >= ms) return;
        PumpEvents();
    }
}

bool PumpingSerialPort::WaitInput(uint32_t timeoutMs, int minBytes) {
    const uint32_t start = m_clock.TickMs();
    for (;;) {
        const uint32_t waited = TickDiff(start, m_clock.TickMs());
        // Past the timeout the slice is 0, so the port is asked once more without waiting before
        // false is returned; a timeout of 0 gives exactly one such check.
        const uint32_t left = waited >= timeoutMs ? 0 : timeoutMs - waited;
        const uint32_t slice = left < kWaitSliceMs ? left : kWaitSliceMs;
        const uint32_t sliceStart = m_clock.TickMs();
        if (m_inner.WaitInput(slice, minBytes)) return true;
        const uint32_t now = m_clock.TickMs();
        if (TickDiff(start, now) >= timeoutMs) return false;
        // A port that gives up before its slice is over (closed, an error, a hang-up) will not
        // do better on the next one.
        if (TickDiff(sliceStart, now) < slice) return false;
        PumpEvents();
    }
}
