// Window timers: a numbered timer calls its handler every period until it is killed. The
// windowed program runs them on QTimer; tests and the command-line tool pump them by hand.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

class ITimers {
public:
    virtual ~ITimers() = default;
    virtual void SetTimer(int id, uint32_t periodMs, std::function<void()> handler) = 0;
    virtual void KillTimer(int id) = 0;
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
