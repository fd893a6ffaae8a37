#include "platform/memory_serial_port.h"

#include <algorithm>
#include <cstring>

bool MemorySerialPort::Open(const std::string& path, std::string* reason) {
    if (path != m_strPath) {
        if (reason) *reason = "The serial device " + path + " does not exist.";
        return false;
    }
    m_bOpen = true;
    ++m_nOpens;
    m_rx.clear();
    return true;
}

void MemorySerialPort::Pull() { m_peer.Transmit(m_clock.Now(), m_rx); }

int MemorySerialPort::Waiting() {
    if (!m_bOpen) return 0;
    Pull();
    return static_cast<int>(m_rx.size());
}

int MemorySerialPort::Read(uint8_t* buf, int n) {
    if (!m_bOpen || n <= 0) return 0;
    Pull();
    int k = std::min<int>(n, static_cast<int>(m_rx.size()));
    std::memcpy(buf, m_rx.data(), static_cast<size_t>(k));
    m_rx.erase(0, static_cast<size_t>(k));
    return k;
}

bool MemorySerialPort::Write(const uint8_t* buf, int n) {
    if (!m_bOpen || m_bWriteFails) return false;
    m_peer.Receive(buf, static_cast<size_t>(n), m_clock.Now());
    return true;
}

bool MemorySerialPort::WaitInput(uint32_t timeoutMs, int minBytes) {
    if (!m_bOpen) {
        m_clock.SleepMs(timeoutMs);
        return false;
    }
    const uint64_t deadline = m_clock.Now() + timeoutMs;
    for (;;) {
        if (Waiting() >= minBytes) return true;
        uint64_t next = m_peer.NextTransmitMs();
        if (next > deadline) {
            m_clock.AdvanceTo(deadline);
            return Waiting() >= minBytes;
        }
        // A far end that names a moment already past without sending must not hold the clock.
        m_clock.AdvanceTo(std::max(next, m_clock.Now() + 1));
    }
}
