// The event pump the link's waits run between their 20 ms slices: Qt handles what is not user
// input (painting, exposure, the window manager, timers, which the core gate holds back); keys
// and clicks stay queued in their order until the wait is over.
#pragma once

#include "platform/event_pump.h"

class CQtEventPump final : public IEventPump {
public:
    void PumpEvents() override;
    int Count() const { return m_nCount; }

private:
    int m_nCount = 0;
};
