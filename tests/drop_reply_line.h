// The simulated system behind a line that loses the reply to one chosen request: the first frame
// the addressed unit starts to send within 100 ms of that request reaching it (its play-time
// reports aside) never arrives, or arrives as another answer of the unit (a refusal, say). A
// request that gets no answer in that time (a command sent without waiting) loses nothing, so a
// notification that comes later is never taken for its reply. Everything else passes unchanged.
#pragma once

#include <cstdint>
#include <string>

#include "link/link_codec.h"
#include "sim/kestrel_system.h"
#include "sim/sim_wire.h"

class DropReplyLine final : public ILinePeer {
public:
    explicit DropReplyLine(KestrelSystem& sys) : m_sys(sys) {}

    // Loses the reply to the request the system receives as its frame number `index` (an index
    // into ReceivedFrames(), counted from the system's start).
    void DropReplyTo(size_t index) { ReplaceReplyTo(index, 0); }
    // The reply becomes the unit's frame `catCode` without data (0: nothing).
    void ReplaceReplyTo(size_t index, uint16_t catCode) {
        m_nIndex = index;
        m_wInstead = catCode;
        m_nUnit = -1;
        m_bDropped = false;
    }
    bool Dropped() const { return m_bDropped; }

    void Receive(const uint8_t* data, size_t n, uint64_t nowMs) override {
        const size_t before = m_sys.ReceivedFrames().size();
        m_sys.Receive(data, n, nowMs);
        const auto& frames = m_sys.ReceivedFrames();
        if (m_nIndex >= before && m_nIndex < frames.size() && !m_bDropped) {
            const std::string& f = frames[m_nIndex];
            if (f.size() > 5 && static_cast<uint8_t>(f[2]) == 0x07) m_nUnit = UnitTo(static_cast<uint8_t>(f[3]));
            m_nAtMs = nowMs;
        }
    }

    void Transmit(uint64_t nowMs, std::string& out) override {
        // When the next frame went on the line (the port may be read a while later).
        const uint64_t next = m_sys.NextTransmitMs();
        std::string bytes;
        m_sys.Transmit(nowMs, bytes);
        if (m_pending.empty() && !bytes.empty()) m_nStartMs = next;
        m_pending += bytes;
        // Whole frames only, so that one can be taken out; bytes that start no frame pass.
        while (!m_pending.empty()) {
            if (static_cast<uint8_t>(m_pending[0]) != 0x90 || m_pending.size() < 2 ||
                static_cast<uint8_t>(m_pending[1]) < 5) {
                if (static_cast<uint8_t>(m_pending[0]) == 0x90 && m_pending.size() < 2) break;
                out.push_back(m_pending[0]);
                m_pending.erase(0, 1);
                continue;
            }
            const size_t len = static_cast<uint8_t>(m_pending[1]);
            if (m_pending.size() < len) break;
            const std::string frame = m_pending.substr(0, len);
            m_pending.erase(0, len);
            if (IsTheReply(frame)) {
                if (m_wInstead != 0) out += BuildUnitFrame(m_nUnit, m_wInstead, {});
                m_bDropped = true;
                m_nUnit = -1;
                continue;
            }
            out += frame;
        }
    }

    uint64_t NextTransmitMs() const override { return m_sys.NextTransmitMs(); }

private:
    static int UnitTo(uint8_t address) {
        for (int unit = 1; unit <= 0x1F; ++unit)
            if (UnitBusAddressTo(unit) == address) return unit;
        return -1;
    }
    bool IsTheReply(const std::string& f) const {
        if (m_nUnit < 0 || m_bDropped || f.size() < 6 || m_nStartMs > m_nAtMs + kReplyWindowMs) return false;
        const int unit = UnitFromBusAddress(static_cast<uint8_t>(f[3]));
        if (unit != m_nUnit) return false;
        const uint16_t cc = WireToCatCode(UnitFamily(unit), static_cast<uint8_t>(f[4]));
        return cc != 0x0451;  // a play-time report is no reply
    }

    static constexpr uint64_t kReplyWindowMs = 100;

    KestrelSystem& m_sys;
    uint64_t m_nAtMs = 0;
    uint64_t m_nStartMs = 0;
    size_t m_nIndex = SIZE_MAX;
    uint16_t m_wInstead = 0;
    int m_nUnit = -1;
    bool m_bDropped = false;
    std::string m_pending;
};
