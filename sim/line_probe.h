// A PC end for the simulated system without the program's link layer: requests encoded with the
// program's LinkEncode go out on a virtual clock, and what comes back is cut into frames the way
// the program's receiver does it (bytes that cannot start a frame and lengths above 32 skipped)
// and decoded with LinkDecode. For tests and benchmarks of the simulator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "link/link_codec.h"
#include "sim/kestrel_system.h"

class LineProbe {
public:
    explicit LineProbe(KestrelSystem& system) : m_system(system) {}

    // Sends a request now; false when LinkEncode refuses it (nothing is sent then).
    bool Send(uint16_t address, uint16_t command, const std::vector<uint8_t>& data = {});
    void SendRaw(const std::string& bytes);
    // Lets ms milliseconds pass; returns the frames that were completed meanwhile, decoded.
    std::vector<LinkFrame> Wait(uint64_t ms);
    // Send, then Wait.
    std::vector<LinkFrame> Ask(uint16_t address, uint16_t command, const std::vector<uint8_t>& data = {},
                               uint64_t ms = 200);

    uint64_t Now() const { return m_now; }
    // Every byte that arrived so far, as it came off the line.
    const std::string& Raw() const { return m_raw; }
    // Complete frames LinkDecode refused.
    int Dropped() const { return m_nDropped; }

private:
    KestrelSystem& m_system;
    uint64_t m_now = 0;
    std::string m_raw;
    std::string m_pending;  // bytes of a frame not complete yet
    int m_nDropped = 0;
};
