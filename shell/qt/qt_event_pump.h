// The event pump the link's waits run between their 20 ms slices: Qt handles what is not user
// input (painting, exposure, the window manager, timers, which the core gate holds back); keys
// and clicks stay queued in their order until the wait is over.
#pragma once

#include "platform/event_pump.h"

class CQtEventPump final : public IEventPump {
public:
    void PumpEvents() override;
    int Count() const { return m_nCount; }
    // Time spent handling events in the waits, for the start-up figures.
    long long Nanoseconds() const { return m_nNs; }

private:
    int m_nCount = 0;
    long long m_nNs = 0;
};
