// Keeping the windows alive while the link waits. The program runs on one thread and a request
// blocks until its reply, so the waits themselves hand control to the window system now and then:
// the port's wait and the clock's sleep are cut into slices of at most 20 ms, and between two
// slices the installed event pump runs. The windowed program installs one that lets Qt paint and
// talk to the window manager while user input stays queued until the wait is over; without one
// (the command-line tool, the tests) a pump does nothing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/serial_port.h"

constexpr uint32_t kWaitSliceMs = 20;

class IEventPump {
public:
    virtual ~IEventPump() = default;
    // Handles waiting events other than user input; must not block.
    virtual void PumpEvents() = 0;
};

// Installs the pump the waits call (null: none). The caller keeps it alive while installed.
void SetEventPump(IEventPump* pump);
IEventPump* GetEventPump();
// Runs the installed pump once. A pump that ends up in another wait does not pump again inside
// it: events are handled at one level only.
void PumpEvents();

// A clock whose sleep is cut into slices with the pump run between them; the tick is the inner
// clock's.
class PumpingClock final : public IClock {
public:
    explicit PumpingClock(IClock& inner) : m_inner(inner) {}
    uint32_t TickMs() override { return m_inner.TickMs(); }
    void SleepMs(uint32_t ms) override;

private:
    IClock& m_inner;
};

// A serial port whose input wait is cut into slices with the pump run between them; everything
// else goes straight to the inner port. `clock` measures the wait's deadline.
class PumpingSerialPort final : public ISerialPort {
public:
    PumpingSerialPort(ISerialPort& inner, IClock& clock) : m_inner(inner), m_clock(clock) {}
    bool Open(const std::string& path, std::string* reason) override { return m_inner.Open(path, reason); }
    void Close() override { m_inner.Close(); }
    bool IsOpen() const override { return m_inner.IsOpen(); }
    void SetDtr(bool on) override { m_inner.SetDtr(on); }
    void SetRts(bool on) override { m_inner.SetRts(on); }
    int Waiting() override { return m_inner.Waiting(); }
    int Read(uint8_t* buf, int n) override { return m_inner.Read(buf, n); }
    bool Write(const uint8_t* buf, int n) override { return m_inner.Write(buf, n); }
    bool WaitInput(uint32_t timeoutMs, int minBytes) override;

private:
    ISerialPort& m_inner;
    IClock& m_clock;
};
