// The simulated system behind a line that the test cuts at a chosen moment.
#pragma once

#include <cstdint>

#include "sim/kestrel_system.h"

// The simulated system behind a line that is cut once the PC has written `frames` frames.
class CutLine final : public ILinePeer {
public:
    explicit CutLine(KestrelSystem& sys) : m_sys(sys) {}
    void CutAfter(size_t frames) { m_nFrames = frames; }
    void Receive(const uint8_t* data, size_t n, uint64_t nowMs) override {
        m_sys.Receive(data, n, nowMs);
        if (m_sys.ReceivedFrames().size() >= m_nFrames) m_sys.SetFaults({.bCablePulled = true});
    }
    void Transmit(uint64_t nowMs, std::string& out) override { m_sys.Transmit(nowMs, out); }
    uint64_t NextTransmitMs() const override { return m_sys.NextTransmitMs(); }

private:
    KestrelSystem& m_sys;
    size_t m_nFrames = SIZE_MAX;
};

