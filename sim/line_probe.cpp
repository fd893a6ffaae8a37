/*
 * Drives a KestrelSystem from the test side on a virtual clock. Send encodes a request with
 * LinkEncode and hands it over at m_now. Wait advances m_now, collects what the system transmitted
 * and reassembles it into decoded frames. A partial frame in m_pending carries over to the next
 * Wait.
 */
#include "sim/line_probe.h"

#include <cstring>

bool LineProbe::Send(uint16_t address, uint16_t command, const std::vector<uint8_t>& data) {
    LinkRequest req;
    req.wAddress = address;
    req.wCommand = command;
    req.pData = data.empty() ? nullptr : data.data();
    req.wLength = static_cast<int16_t>(data.size());
    uint8_t frame[kWireFrameMax];
    if (LinkEncode(req, frame) != 0) return false;
    // The frame's second byte holds its length, the same byte Wait reads as m_pending[1].
    m_system.Receive(frame, frame[1], m_now);
    return true;
}

void LineProbe::SendRaw(const std::string& bytes) {
    m_system.Receive(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), m_now);
}

std::vector<LinkFrame> LineProbe::Wait(uint64_t ms) {
    m_now += ms;
    std::string in;
    m_system.Transmit(m_now, in);
    m_raw += in;
    std::vector<LinkFrame> frames;
    for (char c : in) {
        const auto b = static_cast<uint8_t>(c);
        if (m_pending.empty()) {
            // Only 0x81 or 0x90 can start a frame; other bytes between frames are skipped.
            if (b == 0x81 || b == 0x90) m_pending.push_back(c);
            continue;
        }
        // A length byte above kWireFrameMax discards the start byte, and the search for a start
        // resumes.
        if (m_pending.size() == 1 && b > kWireFrameMax) {
            m_pending.clear();
            continue;
        }
        m_pending.push_back(c);
        // The length counts the whole frame, start and length bytes included: a length of 6
        // completes on the sixth byte.
        if (m_pending.size() < static_cast<uint8_t>(m_pending[1])) continue;
        LinkFrame f;
        std::memcpy(f.b, m_pending.data(), m_pending.size());
        m_pending.clear();
        if (LinkDecode(f.b) == 0) frames.push_back(f);
        else ++m_nDropped;
    }
    return frames;
}

std::vector<LinkFrame> LineProbe::Ask(uint16_t address, uint16_t command, const std::vector<uint8_t>& data,
                                      uint64_t ms) {
    Send(address, command, data);
    return Wait(ms);
}
