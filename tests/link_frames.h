// Frames as the units put them on the line, for tests that play a far end by hand.
#pragma once

#include <string>

#include "link_fixture.h"

// A frame from MD deck 1 (bus address 0xB8): start byte, length, class, address, wire command
// byte, data, terminator.
inline std::string FromMd(uint8_t wire, Bytes data = {}) {
    Bytes f = {0x90, 0, 0x07, 0xB8, wire};
    f.insert(f.end(), data.begin(), data.end());
    f.push_back(0xFF);
    f[1] = static_cast<uint8_t>(f.size());
    return Wire(f);
}

// The same from another bus address.
inline std::string FromUnit(uint8_t busAddress, uint8_t wire, Bytes data = {}) {
    std::string s = FromMd(wire, data);
    s[3] = static_cast<char>(busAddress);
    return s;
}

// A 17-byte title chunk as a unit sends it: header bytes, then text, zero-padded.
inline Bytes Chunk(Bytes head, const std::string& text) {
    Bytes d = head;
    d.insert(d.end(), text.begin(), text.end());
    d.resize(17, 0);
    return d;
}
