// The decks' window timers on QTimer, each run through the core gate: a timer that comes due
// while the core is busy (a request waits for its reply and the event loop runs meanwhile) waits
// until the core is free, and then runs once.
#pragma once

#include <map>
#include <memory>

#include <QTimer>

#include "platform/timers.h"

class CCoreGate;

class CQtTimers final : public ITimers {
public:
    explicit CQtTimers(CCoreGate& gate) : m_gate(gate) {}
    ~CQtTimers() override;
    void SetTimer(int id, uint32_t periodMs, std::function<void()> handler) override;
    void KillTimer(int id) override;
    bool IsSet(int id) const { return m_timers.count(id) != 0; }
    // The period of timer id, -1 when it is not set.
    int Interval(int id) const;

private:
    struct Entry {
        std::unique_ptr<QTimer> timer;
        std::function<void()> handler;
    };
    void Fire(int id);
    CCoreGate& m_gate;
    std::map<int, std::shared_ptr<Entry>> m_timers;
};
