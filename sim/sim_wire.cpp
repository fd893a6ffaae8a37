/*
 * Turns numbers into wire bytes and back for the simulated units. BuildUnitFrame wraps a reply's
 * data in the frame layout. EncodeData encodes each data number by the unit's family and the
 * reply's wire byte, so the program's decoder gets the plain numbers back. DecodeRequestData
 * undoes the CD family's track-number and BCD send conversions on a request. MD requests come back
 * as their raw bytes.
 */
#include "sim/sim_wire.h"

#include <initializer_list>

#include "link/link_codec.h"

namespace {

bool InList(uint8_t b, std::initializer_list<uint8_t> list) {
    for (uint8_t x : list)
        if (x == b) return true;
    return false;
}

uint8_t Byte(int n) { return static_cast<uint8_t>(n & 0xFF); }

// The mirror of the program's receive conversions, keyed by the same wire bytes: whatever the
// program decodes with DecodeTrackNo, DecodeBcd or DecodeBcdOrFF is encoded here the other way.
void EncodeData(LinkFamily family, uint8_t wire, const std::vector<int>& in, std::string& out) {
    std::vector<uint8_t> d;
    d.reserve(in.size());
    // Each number first keeps only its low byte. The lambdas below then re-encode chosen
    // positions: `at` encodes one position if the data reaches it, `from` encodes every position
    // from i to the end.
    for (int v : in) d.push_back(Byte(v));
    auto at = [&](size_t i, uint8_t (*enc)(int)) {
        if (i < in.size()) d[i] = enc(in[i]);
    };
    auto from = [&](size_t i, uint8_t (*enc)(int)) {
        for (; i < in.size(); ++i) d[i] = enc(in[i]);
    };
    switch (family) {
    case LinkFamily::Cd:
        if (InList(wire, {0x40, 0x41, 0x46, 0x48, 0x52, 0x53, 0x54, 0x55, 0x56, 0x58, 0x61, 0x63})) {
            at(0, EncodeTrackNo);
        } else if (InList(wire, {0x50, 0x51, 0x60, 0x62})) {
            at(0, EncodeTrackNo);
            from(1, EncodeBcd);
        } else if (wire == 0x70) {
            at(3, EncodeTrackNo);
            at(4, EncodeBcd);
        }
        break;
    case LinkFamily::CdUpper:
        // An upper-half unit gets no track-number encoding. BCD from the second number on applies
        // only when at least two numbers are given.
        if (InList(wire, {0x50, 0x51, 0x60, 0x62}) && in.size() >= 2) {
            from(1, EncodeBcd);
        } else if (wire == 0x70) {
            at(4, EncodeBcd);
        }
        break;
    case LinkFamily::Md:
        if (InList(wire, {0x50, 0x51, 0x62})) {
            at(2, EncodeMdBcd);
            at(3, EncodeMdBcd);
        } else if (wire == 0x54) {
            at(1, EncodeMdBcd);
            at(2, EncodeMdBcd);
        } else if (wire == 0x60) {
            at(3, EncodeMdBcd);
            at(4, EncodeMdBcd);
        }
        break;
    case LinkFamily::None:
        break;
    }
    out.append(d.begin(), d.end());
}

}  // namespace

uint8_t EncodeMdBcd(int n) {
    if (n == 0xFF) return 0xFF;
    // Out-of-range values become 0x00. Inside the range the tens go in the high nibble, e.g. 125
    // gives 12 << 4 | 5 = 0xC5.
    if (n < 0 || n > 159) return 0x00;
    return static_cast<uint8_t>((n / 10) << 4 | n % 10);
}

std::vector<int> DecodeRequestData(int unit, uint16_t command, const uint8_t* data, size_t n) {
    std::vector<int> d(data, data + n);
    const LinkFamily family = UnitFamily(unit);
    // Only the CD families have send conversions to undo; any other unit gets its bytes as they
    // came.
    if (family != LinkFamily::Cd && family != LinkFamily::CdUpper) return d;
    const bool lower = family == LinkFamily::Cd;
    switch (command) {
    case 0x0440: case 0x0441: case 0x0444: case 0x0448: case 0x0450:
        // Track bytes are decoded only for the lower half; an upper-half unit reads its slot bytes
        // as plain numbers.
        if (n >= 1 && lower) d[0] = DecodeTrackNo(data[0]);
        break;
    case 0x0445: case 0x0742: case 0x0743:
        if (n >= 1 && lower) d[0] = DecodeTrackNo(data[0]);
        if (n >= 2) d[1] = DecodeBcd(data[1]);
        break;
    case 0x044A: case 0x044C:
        if (n >= 1) d[0] = DecodeBcd(data[0]);
        break;
    default:
        break;
    }
    return d;
}

std::string BuildUnitFrame(int unit, uint16_t catCode, const std::vector<int>& data) {
    const LinkFamily family = UnitFamily(unit);
    const int wire = CatCodeToWire(family, catCode);
    // Six bytes are framing: start, length, class, address, wire byte and terminator. Data that
    // would push the frame past kWireFrameMax gives an empty frame, as does a catCode without a
    // wire byte.
    if (wire < 0 || data.size() > static_cast<size_t>(kWireFrameMax - 6)) return {};
    std::string f;
    f.push_back(static_cast<char>(kReplyStart));
    f.push_back(0);  // length, below
    f.push_back(0x07);
    f.push_back(static_cast<char>(UnitBusAddressFrom(unit)));
    f.push_back(static_cast<char>(wire));
    EncodeData(family, static_cast<uint8_t>(wire), data, f);
    f.push_back(static_cast<char>(0xFF));
    // The length byte counts the whole frame, start and terminator included, so it is set last. A
    // reply with no data is 6.
    f[1] = static_cast<char>(f.size());
    return f;
}
