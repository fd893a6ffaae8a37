/*
 * Translates between request records and decoded frames on one side and wire frames on the other.
 * LinkEncode builds a wire frame of start byte 0x81, total length, class byte, address and command
 * bytes, data and terminator 0xFF, mapping unit commands through the send table per family and
 * number-encoding some CD data bytes. LinkDecode rewrites a received wire frame in place into the
 * LinkFrame layout by inserting one byte, mapping the wire command through the receive table and
 * decoding number fields. WireToCommand and CatCodeToWire read the same two tables in the opposite
 * direction.
 */
#include "link/link_codec.h"

#include <cstring>
#include <initializer_list>

namespace {

// One command code with its wire byte for the CD families (lower and upper half alike) and for MD;
// -1 where that family has no byte for it.
struct SendRow {
    uint16_t code;
    int cd;
    int md;
};

// One wire byte from a unit with the category:code it decodes to in each family.
struct ReceiveRow {
    uint8_t wire;
    uint16_t cd;  // 0: unknown to the family
    uint16_t md;
};

const SendRow kSendTable[] = {
    {0x0102, 0x2E, 0x2E},  // start-up unit scan (power-on probe)
    {0x0103, 0x2F, 0x2F},  // SendPowerOff
    {0x0201, 0x00, 0x00},  // play key
    {0x0202, 0x01, 0x01},  // stop key
    {0x0203, 0x03, 0x03},  // pause key
    {0x0206, 0x02, 0x02},
    {0x0213, 0x13, 0x13},
    {0x0214, 0x12, 0x12},
    {0x0215, 0x09, 0x09},  // previous-track key
    {0x0216, 0x08, 0x08},  // next-track key
    {0x0221, -1, 0x07},  // record key (MD)
    {0x0228, -1, 0x0A},
    {0x0240, 0x04, 0x04},  // tray open/close key
    {0x0280, 0x23, 0x23},
    {0x0281, 0x24, 0x24},
    {0x0282, 0x30, 0x2A},
    {0x0283, 0x07, 0x2B},
    {0x0284, 0x31, 0x2C},
    {0x0285, -1, 0x2D},
    {0x0286, 0x5E, -1},
    {0x0287, 0x5F, -1},
    {0x0301, 0x20, 0x20},
    {0x0302, 0x21, 0x21},
    {0x0303, -1, 0x3E},  // EnableTimeReports(1)
    {0x0304, -1, 0x3F},  // EnableTimeReports(0)
    {0x0401, 0x29, 0x29},
    {0x0410, 0x22, 0x22},  // RequestUnitStatus (capabilities)
    {0x0420, 0x0F, 0x0F},  // RequestUnitStatus, status request
    {0x0421, 0x0E, 0x0E},  // RequestDiscFlags
    {0x0422, 0x6A, 0x6A},
    {0x0423, 0x27, 0x27},
    {0x0424, 0x47, -1},
    {0x0425, 0x72, 0x72},
    {0x0440, 0x40, 0x40},
    {0x0441, 0x41, 0x41},
    {0x0442, 0x42, 0x42},
    {0x0443, 0x43, 0x43},
    {0x0444, 0x44, 0x44},  // RequestDiscInfo
    {0x0445, 0x45, 0x45},  // RequestTrackInfo
    {0x0448, 0x48, -1},  // RequestDiscTitle
    {0x044A, 0x4A, -1},  // RequestTrackTitle
    {0x044C, 0x4C, -1},
    {0x044D, -1, 0x58},  // RequestDiscTitle (MD, new text mode)
    {0x044E, -1, 0x5A},  // RequestTrackTitle (MD, new text mode)
    {0x0450, 0x63, 0x63},
    {0x0451, 0x64, 0x64},
    {0x0454, -1, 0x54},  // RequestRecordInfo
    {0x0455, -1, 0x97},  // RequestTrackValue
    {0x0470, 0x80, -1},  // WriteDiscTitle first chunk
    {0x0471, 0x82, -1},  // WriteDiscTitle further chunks
    {0x0472, 0x86, -1},  // WriteTrackTitle first chunk
    {0x0473, -1, -1},  // WriteTrackTitle further chunks (not encodable in either family)
    {0x0474, -1, 0x98},  // WriteDiscTitle first chunk (new text mode)
    {0x0475, -1, 0x99},  // WriteDiscTitle further chunks (new text mode)
    {0x0476, -1, 0x9A},  // WriteTrackTitle first chunk (new text mode)
    {0x0477, -1, 0x9B},  // WriteTrackTitle further chunks (new text mode)
    {0x0601, -1, 0x32},  // MdEdit0601
    {0x0602, -1, 0x33},  // EditDivide (waiting)
    {0x0603, -1, 0x34},  // EditDivide, EditCombine (not waiting)
    {0x0604, -1, 0x40},  // MdEdit0604
    {0x0605, -1, 0x41},  // EditMove
    {0x0606, -1, 0x42},  // MdEdit0606
    {0x0607, -1, 0x43},  // EditCombine
    {0x0608, -1, 0x46},  // MdEdit0608
    {0x0609, -1, 0x76},  // MdEdit0606
    {0x060A, -1, 0x77},  // EditCombine
    {0x060B, -1, 0x78},  // MdEdit060B
    {0x060C, -1, 0x7A},  // MdEdit060C
    {0x060D, -1, 0x7C},  // MdEdit060D
    {0x060E, -1, 0x79},  // MdEdit060B
    {0x060F, -1, 0x7B},  // MdEdit060C
    {0x0610, -1, 0x7D},  // MdEdit060D
    {0x0611, -1, 0x35},
    {0x0742, 0x50, 0x50},  // SendPlayTrack (play)
    {0x0743, 0x51, 0x51},  // SendPlayTrack (position only)
    {0x0810, 0x25, 0x25},  // start play-time reports
    {0x0811, 0x26, 0x26},
};
const ReceiveRow kReceiveTable[] = {
    {0x00, 0x0201, 0x0201},
    {0x01, 0x0202, 0x0202},
    {0x02, 0x0203, 0x0203},
    {0x03, 0x0240, 0x0240},
    {0x04, 0, 0x0221},
    {0x05, 0x0480, 0x0480},
    {0x06, 0x0481, 0x0481},
    {0x07, 0x0225, 0x0225},
    {0x08, 0x0482, 0x0482},
    {0x09, 0x0483, 0x0483},
    {0x0A, 0, 0},
    {0x0C, 0x0484, 0x0484},
    {0x0D, 0x0242, 0x0242},
    {0x0E, 0x0503, 0x0503},
    {0x0F, 0x0502, 0x0502},
    {0x10, 0x0485, 0},
    {0x11, 0x0486, 0},
    {0x12, 0x0487, 0},
    {0x13, 0x0488, 0},
    {0x14, 0x0489, 0x0489},
    {0x15, 0x048A, 0x048A},
    {0x16, 0x048D, 0x0485},
    {0x17, 0, 0x0486},
    {0x18, 0x0241, 0},
    {0x19, 0x048B, 0x048B},
    {0x1A, 0x048C, 0x048C},
    {0x1B, 0x049A, 0x049A},
    {0x1C, 0x048E, 0x048E},
    {0x1D, 0x048F, 0x048F},
    {0x1E, 0x0499, 0x0499},
    {0x1F, 0x0491, 0x0487},
    {0x20, 0x0247, 0},
    {0x21, 0x0248, 0},
    {0x27, 0x0244, 0x0244},
    {0x2A, 0, 0x0282},
    {0x2B, 0, 0x0283},
    {0x2C, 0, 0x0284},
    {0x2D, 0, 0x0285},
    {0x2E, 0x0102, 0x0102},
    {0x2F, 0x0103, 0x0103},
    {0x31, 0, 0x048C},
    {0x32, 0, 0x048B},
    {0x33, 0, 0x048D},
    {0x3A, 0x0706, 0},
    {0x3B, 0x0705, 0},
    {0x3E, 0, 0x0703},
    {0x3F, 0, 0x0704},
    {0x40, 0x0440, 0},
    {0x41, 0x0441, 0},
    {0x42, 0x0442, 0},
    {0x43, 0x0443, 0},
    {0x44, 0x0444, 0},
    {0x45, 0x0445, 0},
    {0x46, 0x0446, 0x048E},
    {0x47, 0x0423, 0},
    {0x48, 0x0448, 0},
    {0x49, 0x0449, 0},
    {0x4A, 0x044A, 0},
    {0x4B, 0x044B, 0},
    {0x4C, 0x044C, 0},
    {0x4D, 0x044D, 0},
    {0x4E, 0x0492, 0},
    {0x50, 0x0450, 0x0450},
    {0x51, 0x0451, 0x0451},
    {0x52, 0x0495, 0x0495},
    {0x53, 0x0493, 0x0493},
    {0x54, 0x0494, 0x0454},
    {0x55, 0x0496, 0},
    {0x56, 0x0497, 0},
    {0x58, 0x0246, 0x0458},
    {0x59, 0, 0x0459},
    {0x5A, 0, 0x045A},
    {0x5B, 0, 0x045B},
    {0x60, 0x0460, 0x0460},
    {0x61, 0x0410, 0x0410},
    {0x62, 0x0462, 0x0462},
    {0x63, 0x0463, 0x0463},
    {0x64, 0x0464, 0x0464},
    {0x6A, 0x0422, 0x0422},
    {0x70, 0x0420, 0x0420},
    {0x71, 0x0421, 0x0421},
    {0x72, 0x0425, 0x0424},
    {0x73, 0x0426, 0},
    {0x74, 0x0427, 0},
    {0x76, 0, 0x048F},
    {0x7A, 0, 0x0491},
    {0x7B, 0, 0x0492},
    {0x7C, 0, 0x0493},
    {0x97, 0, 0x0455},
};

// Decoded category:code 5:01, given to every wire byte the tables do not map.
constexpr uint16_t kUnknown = 0x0501;

bool InList(uint8_t b, std::initializer_list<uint8_t> list) {
    for (uint8_t x : list)
        if (x == b) return true;
    return false;
}

}  // namespace

LinkFamily UnitFamily(int unit) {
    switch (unit) {
    case 1: case 2: case 3: return LinkFamily::Cd;
    case 17: case 18: case 19: return LinkFamily::CdUpper;
    case 5: case 6: return LinkFamily::Md;
    default: return LinkFamily::None;
    }
}

// CD units 1-3 go to 0x90-0x92, upper halves 17-19 to 0x93-0x95, MD units 5-6 to 0xB0-0xB1.
int UnitBusAddressTo(int unit) {
    switch (UnitFamily(unit)) {
    case LinkFamily::Cd: return 0x90 + unit - 1;
    case LinkFamily::CdUpper: return 0x93 + unit - 17;
    case LinkFamily::Md: return 0xB0 + unit - 5;
    case LinkFamily::None: break;
    }
    return -1;
}

int UnitBusAddressFrom(int unit) {
    int a = UnitBusAddressTo(unit);
    // Replies come from the sending address plus 8, e.g. unit 18: 0x94 out, 0x9C back.
    return a < 0 ? -1 : a + 8;
}

// Inverse of UnitBusAddressFrom: 0x9C gives 0x9C - 0x9B + 17 = 18.
int UnitFromBusAddress(uint8_t addr) {
    if (addr >= 0x98 && addr <= 0x9A) return addr - 0x98 + 1;
    if (addr >= 0x9B && addr <= 0x9D) return addr - 0x9B + 17;
    if (addr == 0xB8 || addr == 0xB9) return addr - 0xB8 + 5;
    return -1;
}

int CommandToWire(LinkFamily family, uint16_t command) {
    if (family == LinkFamily::None) return -1;
    // The first row with the code decides; CdUpper reads the same column as Cd.
    for (const SendRow& r : kSendTable)
        if (r.code == command) return family == LinkFamily::Md ? r.md : r.cd;
    return -1;
}

uint16_t WireToCatCode(LinkFamily family, uint8_t wire) {
    if (family == LinkFamily::CdUpper) {
        // The upper half of a large changer differs from the main unit in four bytes.
        if (wire == 0x05 || wire == 0x06 || wire == 0x0C) return kUnknown;
        if (wire == 0x0A) return 0x0484;
    }
    for (const ReceiveRow& r : kReceiveTable) {
        if (r.wire != wire) continue;
        uint16_t c = family == LinkFamily::Md ? r.md : r.cd;
        // A 0 in the family's column means the byte is unknown there, so it maps to 5:01 like a
        // byte missing from the table.
        return c ? c : kUnknown;
    }
    return kUnknown;
}

int WireToCommand(LinkFamily family, uint8_t wire) {
    if (family == LinkFamily::None) return -1;
    // The MD family shares 0x40 to 0x43 between information requests 0x0440 to 0x0443 and the
    // editing commands 0x0604 to 0x0607; a deck takes them as the editing commands, which come
    // later in the table, so the last match wins.
    int found = -1;
    for (const SendRow& r : kSendTable)
        if ((family == LinkFamily::Md ? r.md : r.cd) == wire) found = r.code;
    return found;
}

int CatCodeToWire(LinkFamily family, uint16_t catCode) {
    // 5:01 is excluded because many bytes decode to it. The lowest matching byte is returned: MD
    // 0x048B comes from both 0x19 and 0x32, and 0x19 is given.
    if (family == LinkFamily::None || catCode == kUnknown) return -1;
    for (int wire = 0; wire < 256; ++wire)
        if (WireToCatCode(family, static_cast<uint8_t>(wire)) == catCode) return wire;
    return -1;
}

void FoldSlot(uint16_t& address, int& slot) {
    // Example: unit 1, slot 201 becomes unit 0x11 (17), slot 1; slot 255 becomes slot 55. The
    // class byte is kept.
    if (slot <= 200) return;
    address = static_cast<uint16_t>((address & 0xFF00) | ((address & 0x1F) | 0x10));
    slot = (slot + 56) % 256;
}

uint8_t EncodeBcd(int n) {
    // Out-of-range values encode as 0x00; 42 gives 0x42.
    if (n >= 100 || n < 0) return 0x00;
    return static_cast<uint8_t>((n / 10) * 16 + n % 10);
}

int DecodeBcd(uint8_t b) {
    // A byte with a nibble above 9 decodes to 0.
    if ((b >> 4) > 9 || (b & 0x0F) > 9) return 0;
    return (b >> 4) * 10 + (b & 0x0F);
}

uint8_t EncodeTrackNo(int n) {
    // Tracks 1-99 are BCD, 100 is 0x00, and above 100 the value is n + 54, so 101 is 0x9B, just
    // past BCD 0x99.
    if (n == 100) return 0x00;
    if (n > 100) return static_cast<uint8_t>(n + 54);
    return EncodeBcd(n);
}

int DecodeTrackNo(uint8_t b) {
    // Bytes up to 0x99 are read as BCD without checking the nibbles.
    if (b == 0x00) return 100;
    if (b > 0x99) return b - 54;
    return (b >> 4) * 10 + (b & 0x0F);
}

int DecodeBcdOrFF(uint8_t b) {
    // 0xFF passes through as 255 instead of being read as BCD.
    if (b == 0xFF) return 0xFF;
    return (b >> 4) * 10 + (b & 0x0F);
}

int LinkEncode(const LinkRequest& req, uint8_t* frame) {
    const int n = req.wLength;
    // With at most 26 data bytes the longest frame is 5 header bytes + 26 + terminator = 32,
    // kWireFrameMax.
    if (n < 0 || n > kRequestDataMax || (n > 0 && !req.pData)) return -1;
    const uint8_t cls = static_cast<uint8_t>(req.wAddress >> 8);
    const int unit = req.wAddress & 0xFF;
    // Built in a local buffer so frame stays untouched on every -1 return.
    uint8_t out[kWireFrameMax];
    int len;
    out[0] = 0x81;
    if (cls == 0x10) {
        const LinkFamily family = UnitFamily(unit);
        if (family == LinkFamily::None) return -1;
        out[2] = 0x07;
        out[3] = static_cast<uint8_t>(UnitBusAddressTo(unit));
        len = 5;
        if (req.wCommand == 0) {
            // The key release after a held operation key.
            out[4] = family == LinkFamily::Md ? 0x00 : 0x1F;
        } else {
            const int wire = CommandToWire(family, req.wCommand);
            if (wire < 0) return -1;
            out[4] = static_cast<uint8_t>(wire);
            if (n) std::memcpy(out + 5, req.pData, static_cast<size_t>(n));
            len += n;
            // Callers pass plain numbers. For the lower CD unit the track byte is track-number
            // encoded (track 12 gives 0x12, 150 gives 0xCC); the upper half sends its track byte
            // unchanged, while other listed bytes are BCD in both CD families.
            if (family != LinkFamily::Md) {
                uint8_t* d = out + 5;
                const bool lower = family == LinkFamily::Cd;
                switch (req.wCommand) {
                case 0x0440: case 0x0441: case 0x0444: case 0x0448: case 0x0450:
                    if (n >= 1 && lower) d[0] = EncodeTrackNo(d[0]);
                    break;
                case 0x0445: case 0x0742: case 0x0743:
                    if (n >= 1 && lower) d[0] = EncodeTrackNo(d[0]);
                    if (n >= 2) d[1] = EncodeBcd(d[1]);
                    break;
                case 0x044A: case 0x044C:
                    if (n >= 1) d[0] = EncodeBcd(d[0]);
                    break;
                default:
                    break;
                }
            }
        }
    } else if (cls == 0x50 || cls == 0x40) {
        // Class 0x50 goes out as 0x80 and 0x40 as 0x10. The command's high byte is the category
        // and its low byte the code; LinkDecode maps these class bytes back to the two interface
        // sources.
        out[2] = cls == 0x50 ? 0x80 : 0x10;
        out[3] = static_cast<uint8_t>(req.wCommand >> 8);
        if (req.wCommand == 0) {
            // A zero command ends after the category byte and sends no data.
            len = 4;
        } else {
            out[4] = static_cast<uint8_t>(req.wCommand & 0xFF);
            len = 5;
            if (n) std::memcpy(out + 5, req.pData, static_cast<size_t>(n));
            len += n;
        }
    } else {
        return -1;
    }
    out[len] = 0xFF;
    ++len;
    // The length byte counts the whole frame, start byte and terminator included: a unit command
    // without data is 6.
    out[1] = static_cast<uint8_t>(len);
    std::memcpy(frame, out, static_cast<size_t>(len));
    return 0;
}

namespace {

// Data bytes of a decoded frame run from offset 6 to the byte before the terminator.
void ConvertRange(uint8_t* f, int from, int (*conv)(uint8_t)) {
    // f[1] - 1 is the terminator's index, so conversion stops before it.
    const int end = f[1] - 1;
    for (int i = 6 + from; i < end; ++i) f[i] = static_cast<uint8_t>(conv(f[i]));
}

void ConvertAt(uint8_t* f, int index, int (*conv)(uint8_t)) {
    const int i = 6 + index;
    // An index past the data is skipped, so short frames are not touched.
    if (i < f[1] - 1) f[i] = static_cast<uint8_t>(conv(f[i]));
}

void ReceiveConversions(uint8_t* f, LinkFamily family, uint8_t wire) {
    // 7 is the 6 header bytes plus the terminator, so such a frame has no data to convert.
    if (f[1] <= 7) return;
    const int dataLen = f[1] - 7;
    switch (family) {
    case LinkFamily::Cd:
        // The choice is keyed by the raw wire byte, not by the decoded code.
        if (InList(wire, {0x40, 0x41, 0x46, 0x48, 0x52, 0x53, 0x54, 0x55, 0x56, 0x58, 0x61, 0x63})) {
            ConvertAt(f, 0, DecodeTrackNo);
        } else if (InList(wire, {0x50, 0x51, 0x60, 0x62})) {
            ConvertAt(f, 0, DecodeTrackNo);
            ConvertRange(f, 1, DecodeBcd);
        } else if (wire == 0x70) {
            ConvertAt(f, 3, DecodeTrackNo);
            ConvertAt(f, 4, DecodeBcd);
        }
        break;
    case LinkFamily::CdUpper:
        // The upper half converts no track byte here and needs at least two data bytes.
        if (InList(wire, {0x50, 0x51, 0x60, 0x62}) && dataLen >= 2) {
            ConvertRange(f, 1, DecodeBcd);
        } else if (wire == 0x70) {
            ConvertAt(f, 4, DecodeBcd);
        }
        break;
    case LinkFamily::Md:
        if (InList(wire, {0x50, 0x51, 0x62})) {
            ConvertAt(f, 2, DecodeBcdOrFF);
            ConvertAt(f, 3, DecodeBcdOrFF);
        } else if (wire == 0x54) {
            ConvertAt(f, 1, DecodeBcdOrFF);
            ConvertAt(f, 2, DecodeBcdOrFF);
        } else if (wire == 0x60) {
            ConvertAt(f, 3, DecodeBcdOrFF);
            ConvertAt(f, 4, DecodeBcdOrFF);
        }
        break;
    case LinkFamily::None:
        break;
    }
}

}  // namespace

int LinkDecode(uint8_t* f) {
    const int len = f[1];
    // Up to 32 wire bytes grow to 33 after the insertion, which fits kFrameBytes (34).
    if (len > kWireFrameMax) return -1;
    const uint8_t cls = f[2];
    if (cls == 0x07) {
        if (len < 6) return -1;  // no room for address, command and terminator
        // Shifts everything from the command byte up by one to open offset 4, giving start,
        // length, source, unit, category, code and data from offset 6, the layout LinkFrame reads.
        // Example: 81 06 07 98 00 FF becomes 81 07 10 01 02 01 FF.
        std::memmove(f + 5, f + 4, static_cast<size_t>(len - 4));
        f[1] = static_cast<uint8_t>(len + 1);
        f[2] = kSourceUnit;
        const uint8_t addr = f[3];
        // The wire byte must be read before f[4] and f[5] are overwritten by the category:code,
        // since the conversions still need it.
        const uint8_t wire = f[5];
        if (addr == 0x00) {
            // A frame from the bus without a sender: category 0, which nobody acts on.
            f[3] = 0;
            f[4] = 0;
            return 0;
        }
        const int unit = UnitFromBusAddress(addr);
        // Frames from an address that is not a known unit's reply address are dropped.
        if (unit < 0) return -1;
        const LinkFamily family = UnitFamily(unit);
        f[3] = static_cast<uint8_t>(unit);
        const uint16_t cc = WireToCatCode(family, wire);
        f[4] = static_cast<uint8_t>(cc >> 8);
        f[5] = static_cast<uint8_t>(cc & 0xFF);
        ReceiveConversions(f, family, wire);
        return 0;
    }
    if (cls == 0x10 || cls == 0x80) {
        // Needs the class, category and code bytes plus the terminator.
        if (len < 5) return -1;
        // Opens offset 3 for a unit byte of 0, so the category and code land at 4 and 5.
        std::memmove(f + 4, f + 3, static_cast<size_t>(len - 3));
        f[1] = static_cast<uint8_t>(len + 1);
        f[2] = cls == 0x10 ? kSourceInterface40 : kSourceInterface50;
        f[3] = 0;
        // The category byte is renumbered: 0x01, 0x02, 0x03, 0x07, 0x0A, 0x10, 0x20 and 0x40
        // become 1, 2, 7, 8, 6, 3, 4 and 5; any other value is kept as received.
        switch (f[4]) {
        case 0x01: f[4] = 1; break;
        case 0x02: f[4] = 2; break;
        case 0x03: f[4] = 7; break;
        case 0x07: f[4] = 8; break;
        case 0x0A: f[4] = 6; break;
        case 0x10: f[4] = 3; break;
        case 0x20: f[4] = 4; break;
        case 0x40: f[4] = 5; break;
        default: break;
        }
        return 0;
    }
    return -1;
}
