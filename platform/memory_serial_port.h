// A serial port joined in memory to a far end (the in-process simulator) on a virtual clock:
// waiting for input jumps the clock to the moment the far end sends its next byte.
#pragma once

#include <map>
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

// A far end that puts given bytes on the line at given moments and takes no notice of what it
// hears (tests and fuzzing derive from it or use it as it is).
class ScheduledPeer : public ILinePeer {
public:
    // Puts bytes on the line at time t.
    void At(uint64_t t, const std::string& bytes) { m_out.emplace(t, bytes); }
    void Receive(const uint8_t*, size_t, uint64_t) override {}
    void Transmit(uint64_t nowMs, std::string& out) override {
        while (!m_out.empty() && m_out.begin()->first <= nowMs) {
            out += m_out.begin()->second;
            m_out.erase(m_out.begin());
        }
    }
    uint64_t NextTransmitMs() const override {
        return m_out.empty() ? UINT64_MAX : m_out.begin()->first;
    }

private:
    std::multimap<uint64_t, std::string> m_out;
};
