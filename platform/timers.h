// Window timers: a numbered timer calls its handler every period until it is killed. The
// windowed program runs them on QTimer; tests and the command-line tool pump them by hand.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/clock.h"

class ITimers {
public:
    virtual ~ITimers() = default;
    virtual void SetTimer(int id, uint32_t periodMs, std::function<void()> handler) = 0;
    virtual void KillTimer(int id) = 0;
    // For timers that a waiting loop runs itself (no event loop does it): milliseconds until the
    // next one is due, and running those that are due. Timers of an event loop need neither.
    virtual uint32_t NextDueIn() { return UINT32_MAX; }
    virtual void RunDue() {}
};

class ManualTimers final : public ITimers {
public:
    void SetTimer(int id, uint32_t periodMs, std::function<void()> handler) override {
        m_timers[id] = Timer{periodMs, std::move(handler)};
    }
    void KillTimer(int id) override { m_timers.erase(id); }
    bool IsSet(int id) const { return m_timers.count(id) != 0; }
    // Runs timer id's handler once, as if its period had passed.
    void Fire(int id) {
        auto it = m_timers.find(id);
        if (it != m_timers.end()) {
            auto h = it->second.handler;  // the handler may kill or reset its own timer
            h();
        }
    }

private:
    struct Timer {
        uint32_t periodMs;
        std::function<void()> handler;
    };
    std::map<int, Timer> m_timers;
};

// Timers on a clock, for a program without an event loop of its own (the command-line tool):
// the loop sleeps until NextDueIn() and calls RunDue(). On the virtual clock they serve tests
// that want the timers to follow time.
class ClockTimers final : public ITimers {
public:
    explicit ClockTimers(IClock& clock) : m_clock(clock) {}
    void SetTimer(int id, uint32_t periodMs, std::function<void()> handler) override {
        m_timers[id] = Timer{periodMs, m_clock.TickMs(), std::move(handler)};
    }
    void KillTimer(int id) override { m_timers.erase(id); }
    // Milliseconds until the next timer is due (0: one is due now); UINT32_MAX without timers.
    uint32_t NextDueIn() override {
        uint32_t best = UINT32_MAX;
        const uint32_t now = m_clock.TickMs();
        for (const auto& [id, t] : m_timers) {
            const uint32_t since = TickDiff(t.last, now);
            const uint32_t left = since >= t.period ? 0 : t.period - since;
            if (left < best) best = left;
        }
        return best;
    }
    // Runs every timer whose period has passed, once, in the order of their numbers.
    void RunDue() override {
        const uint32_t now = m_clock.TickMs();
        std::vector<int> due;
        for (const auto& [id, t] : m_timers)
            if (TickDiff(t.last, now) >= t.period) due.push_back(id);
        for (int id : due) {
            auto it = m_timers.find(id);
            if (it == m_timers.end()) continue;  // killed by an earlier handler
            it->second.last = now;
            auto h = it->second.handler;
            h();
        }
    }

private:
    struct Timer {
        uint32_t period;
        uint32_t last;
        std::function<void()> handler;
    };
    IClock& m_clock;
    std::map<int, Timer> m_timers;
};
