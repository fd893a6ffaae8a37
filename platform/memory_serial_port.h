// A serial port joined in memory to a far end (the in-process simulator) on a virtual clock:
// waiting for input jumps the clock to the moment the far end sends its next byte.
#pragma once

#include <string>

#include "platform/clock.h"
#include "platform/serial_port.h"

class MemorySerialPort final : public ISerialPort {
public:
    MemorySerialPort(VirtualClock& clock, ILinePeer& peer) : m_clock(clock), m_peer(peer) {}

    // The device path that opens; any other path fails like a missing device.
    void SetDevicePath(const std::string& path) { m_strPath = path; }
    // Makes every write fail (a driver that stops taking bytes).
    void SetWriteFails(bool fails) { m_bWriteFails = fails; }

    bool Open(const std::string& path, std::string* reason) override;
    void Close() override { m_bOpen = false; }
    bool IsOpen() const override { return m_bOpen; }
    void SetDtr(bool on) override { m_bDtr = on; }
    void SetRts(bool on) override { m_bRts = on; }
    int Waiting() override;
    int Read(uint8_t* buf, int n) override;
    bool Write(const uint8_t* buf, int n) override;
    bool WaitInput(uint32_t timeoutMs, int minBytes) override;

    bool Dtr() const { return m_bDtr; }
    bool Rts() const { return m_bRts; }
    int OpenCount() const { return m_nOpens; }

private:
    void Pull();

    VirtualClock& m_clock;
    ILinePeer& m_peer;
    std::string m_strPath = "/dev/ttyS0";
    std::string m_rx;
    bool m_bOpen = false;
    bool m_bDtr = false;
    bool m_bRts = false;
    bool m_bWriteFails = false;
    int m_nOpens = 0;
};
