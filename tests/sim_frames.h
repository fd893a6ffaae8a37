// What the simulator's frames mean to the program, in a form tests compare and print: unit,
// category:code and data after LinkDecode.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "link/link_codec.h"

struct Seen {
    int unit;
    uint16_t catCode;
    std::vector<uint8_t> data;
    bool operator==(const Seen&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Seen& s) {
    os << s.unit << " " << std::hex << s.catCode << std::dec << " [";
    for (uint8_t b : s.data) os << " " << int(b);
    return os << " ]";
}

inline std::vector<Seen> Of(const std::vector<LinkFrame>& frames) {
    std::vector<Seen> out;
    for (const LinkFrame& f : frames)
        out.push_back({f.Unit(), f.CatCode(), std::vector<uint8_t>(f.Data(), f.Data() + f.DataLength())});
    return out;
}

inline std::vector<uint16_t> Codes(const std::vector<LinkFrame>& frames) {
    std::vector<uint16_t> c;
    for (const LinkFrame& f : frames) c.push_back(f.CatCode());
    return c;
}
