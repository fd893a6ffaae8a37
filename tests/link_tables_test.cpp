// The command and receive tables of both unit families, the data conversions of each direction
// and the number encodings, written out here row by row as the link documents them and checked
// against LinkEncode and LinkDecode. The codec's own tables are deliberately not used: a row
// copied wrongly there must show up here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "link/link_codec.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An int rather than a byte so that -1 can never equal a real wire byte such as 0x00. That is why
// CommandRow's family columns are int.
constexpr int kNone = -1;  // the family cannot encode the code

// Command code to wire command byte, CD family and MD family.
struct CommandRow {
    uint16_t code;
    // The CD column serves both CD families. CommandWire reads the MD column only for BusUnit::Md,
    // so units 17 to 19 encode exactly like units 1 to 3.
    int cd;
    int md;
};

// Each code appears once. A code missing here must be refused by every family. A row with kNone in
// both columns, such as 0x0473, is refused everywhere even though it is listed. Some codes send
// different bytes per family, for example 0x0282 sends 0x30 to a CD unit and 0x2A to an MD deck.
const CommandRow kCommands[] = {
    {0x0102, 0x2E, 0x2E},   {0x0103, 0x2F, 0x2F},   {0x0201, 0x00, 0x00},
    {0x0202, 0x01, 0x01},   {0x0203, 0x03, 0x03},   {0x0206, 0x02, 0x02},
    {0x0213, 0x13, 0x13},   {0x0214, 0x12, 0x12},   {0x0215, 0x09, 0x09},
    {0x0216, 0x08, 0x08},   {0x0221, kNone, 0x07},  {0x0228, kNone, 0x0A},
    {0x0240, 0x04, 0x04},   {0x0280, 0x23, 0x23},   {0x0281, 0x24, 0x24},
    {0x0282, 0x30, 0x2A},   {0x0283, 0x07, 0x2B},   {0x0284, 0x31, 0x2C},
    {0x0285, kNone, 0x2D},  {0x0286, 0x5E, kNone},  {0x0287, 0x5F, kNone},
    {0x0301, 0x20, 0x20},   {0x0302, 0x21, 0x21},   {0x0303, kNone, 0x3E},
    {0x0304, kNone, 0x3F},  {0x0401, 0x29, 0x29},   {0x0410, 0x22, 0x22},
    {0x0420, 0x0F, 0x0F},   {0x0421, 0x0E, 0x0E},   {0x0422, 0x6A, 0x6A},
    {0x0423, 0x27, 0x27},   {0x0424, 0x47, kNone},  {0x0425, 0x72, 0x72},
    {0x0440, 0x40, 0x40},   {0x0441, 0x41, 0x41},   {0x0442, 0x42, 0x42},
    {0x0443, 0x43, 0x43},   {0x0444, 0x44, 0x44},   {0x0445, 0x45, 0x45},
    {0x0448, 0x48, kNone},  {0x044A, 0x4A, kNone},  {0x044C, 0x4C, kNone},
    {0x044D, kNone, 0x58},  {0x044E, kNone, 0x5A},  {0x0450, 0x63, 0x63},
    {0x0451, 0x64, 0x64},   {0x0454, kNone, 0x54},  {0x0455, kNone, 0x97},
    {0x0470, 0x80, kNone},  {0x0471, 0x82, kNone},  {0x0472, 0x86, kNone},
    {0x0473, kNone, kNone}, {0x0474, kNone, 0x98},  {0x0475, kNone, 0x99},
    {0x0476, kNone, 0x9A},  {0x0477, kNone, 0x9B},  {0x0601, kNone, 0x32},
    {0x0602, kNone, 0x33},  {0x0603, kNone, 0x34},  {0x0604, kNone, 0x40},
    {0x0605, kNone, 0x41},  {0x0606, kNone, 0x42},  {0x0607, kNone, 0x43},
    {0x0608, kNone, 0x46},  {0x0609, kNone, 0x76},  {0x060A, kNone, 0x77},
    {0x060B, kNone, 0x78},  {0x060C, kNone, 0x7A},  {0x060D, kNone, 0x7C},
    {0x060E, kNone, 0x79},  {0x060F, kNone, 0x7B},  {0x0610, kNone, 0x7D},
    {0x0611, kNone, 0x35},  {0x0742, 0x50, 0x50},   {0x0743, 0x51, 0x51},
    {0x0810, 0x25, 0x25},   {0x0811, 0x26, 0x26},
};

// An unknown wire byte does not drop the frame. LinkDecode still passes it on, carrying this
// category:code in place of a real one.
constexpr uint16_t kUnknown = 0x0501;  // what a wire byte unknown to the family decodes as

// Wire command byte received to category:code, CD units 1 to 3 and MD family; kUnknown for a
// byte the family does not know.
struct ReceiveRow {
    uint8_t wire;
    // Units 17 to 19 also use this column, except for the four wire bytes of kUpperHalfDiffers.
    uint16_t cd;
    uint16_t md;
};

// Wire bytes missing from this table, for example 0x0B, fall through ReceiveCatCode to kUnknown
// for every family. A row can list kUnknown for a byte whose upper-half reading is real, as with
// 0x0A.
const ReceiveRow kReceives[] = {
    {0x00, 0x0201, 0x0201},   {0x01, 0x0202, 0x0202},   {0x02, 0x0203, 0x0203},
    {0x03, 0x0240, 0x0240},   {0x04, kUnknown, 0x0221}, {0x05, 0x0480, 0x0480},
    {0x06, 0x0481, 0x0481},   {0x07, 0x0225, 0x0225},   {0x08, 0x0482, 0x0482},
    {0x09, 0x0483, 0x0483},   {0x0A, kUnknown, kUnknown}, {0x0C, 0x0484, 0x0484},
    {0x0D, 0x0242, 0x0242},   {0x0E, 0x0503, 0x0503},   {0x0F, 0x0502, 0x0502},
    {0x10, 0x0485, kUnknown}, {0x11, 0x0486, kUnknown}, {0x12, 0x0487, kUnknown},
    {0x13, 0x0488, kUnknown}, {0x14, 0x0489, 0x0489},   {0x15, 0x048A, 0x048A},
    {0x16, 0x048D, 0x0485},   {0x17, kUnknown, 0x0486}, {0x18, 0x0241, kUnknown},
    {0x19, 0x048B, 0x048B},   {0x1A, 0x048C, 0x048C},   {0x1B, 0x049A, 0x049A},
    {0x1C, 0x048E, 0x048E},   {0x1D, 0x048F, 0x048F},   {0x1E, 0x0499, 0x0499},
    {0x1F, 0x0491, 0x0487},   {0x20, 0x0247, kUnknown}, {0x21, 0x0248, kUnknown},
    {0x27, 0x0244, 0x0244},   {0x2A, kUnknown, 0x0282}, {0x2B, kUnknown, 0x0283},
    {0x2C, kUnknown, 0x0284}, {0x2D, kUnknown, 0x0285}, {0x2E, 0x0102, 0x0102},
    {0x2F, 0x0103, 0x0103},   {0x31, kUnknown, 0x048C}, {0x32, kUnknown, 0x048B},
    {0x33, kUnknown, 0x048D}, {0x3A, 0x0706, kUnknown}, {0x3B, 0x0705, kUnknown},
    {0x3E, kUnknown, 0x0703}, {0x3F, kUnknown, 0x0704}, {0x40, 0x0440, kUnknown},
    {0x41, 0x0441, kUnknown}, {0x42, 0x0442, kUnknown}, {0x43, 0x0443, kUnknown},
    {0x44, 0x0444, kUnknown}, {0x45, 0x0445, kUnknown}, {0x46, 0x0446, 0x048E},
    {0x47, 0x0423, kUnknown}, {0x48, 0x0448, kUnknown}, {0x49, 0x0449, kUnknown},
    {0x4A, 0x044A, kUnknown}, {0x4B, 0x044B, kUnknown}, {0x4C, 0x044C, kUnknown},
    {0x4D, 0x044D, kUnknown}, {0x4E, 0x0492, kUnknown}, {0x50, 0x0450, 0x0450},
    {0x51, 0x0451, 0x0451},   {0x52, 0x0495, 0x0495},   {0x53, 0x0493, 0x0493},
    {0x54, 0x0494, 0x0454},   {0x55, 0x0496, kUnknown}, {0x56, 0x0497, kUnknown},
    {0x58, 0x0246, 0x0458},   {0x59, kUnknown, 0x0459}, {0x5A, kUnknown, 0x045A},
    {0x5B, kUnknown, 0x045B}, {0x60, 0x0460, 0x0460},   {0x61, 0x0410, 0x0410},
    {0x62, 0x0462, 0x0462},   {0x63, 0x0463, 0x0463},   {0x64, 0x0464, 0x0464},
    {0x6A, 0x0422, 0x0422},   {0x70, 0x0420, 0x0420},   {0x71, 0x0421, 0x0421},
    {0x72, 0x0425, 0x0424},   {0x73, 0x0426, kUnknown}, {0x74, 0x0427, kUnknown},
    {0x76, kUnknown, 0x048F}, {0x7A, kUnknown, 0x0491}, {0x7B, kUnknown, 0x0492},
    {0x7C, kUnknown, 0x0493}, {0x97, kUnknown, 0x0455},
};

// The upper half of a large changer (units 17 to 19) reads four wire bytes differently.
struct UpperRow {
    uint8_t wire;
    uint16_t catCode;
};
// ReceiveCatCode looks here before kReceives, and only for CdUpper. Wire 0x05 reads 0x0480 on
// units 1 to 3 but kUnknown on 17 to 19. Wire 0x0A reads kUnknown on units 1 to 3 but 0x0484 on 17
// to 19.
const UpperRow kUpperHalfDiffers[] = {
    {0x05, kUnknown}, {0x06, kUnknown}, {0x0C, kUnknown}, {0x0A, 0x0484}};

// The units on the bus: unit number, bus address of frames to it and from it.
struct BusUnit {
    int unit;
    uint8_t to;
    // In every row this is `to` plus 8. For example, unit 1 is addressed at 0x90 and answers from
    // 0x98.
    uint8_t from;
    enum Family { Cd, CdUpper, Md } family;
};
// The order matters: the exhaustive refusal test picks entries 0, 3 and 6 as one unit of each
// family.
const BusUnit kBusUnits[] = {
    {1, 0x90, 0x98, BusUnit::Cd},       {2, 0x91, 0x99, BusUnit::Cd},
    {3, 0x92, 0x9A, BusUnit::Cd},       {17, 0x93, 0x9B, BusUnit::CdUpper},
    {18, 0x94, 0x9C, BusUnit::CdUpper}, {19, 0x95, 0x9D, BusUnit::CdUpper},
    {5, 0xB0, 0xB8, BusUnit::Md},       {6, 0xB1, 0xB9, BusUnit::Md},
};

// Each byte becomes two upper-case hex digits and a space. buf[4] holds those three characters
// plus the terminator, and the result keeps a trailing space.
std::string Hex(const Bytes& b) {
    std::string s;
    char buf[4];
    for (uint8_t x : b) {
        std::snprintf(buf, sizeof buf, "%02X ", x);
        s += buf;
    }
    return s;
}

// This builds a failure label. For example, What("command", 5, 0x0420) gives "command 0x0420, unit
// 5".
std::string What(const char* kind, int unit, int value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s 0x%04X, unit %d", kind, value, unit);
    return buf;
}

// The frame LinkEncode writes, or empty when it refuses; *result gets its return value.
Bytes Encode(uint16_t address, uint16_t command, const Bytes& data, int* result = nullptr) {
    // LinkEncode writes the total frame length, including start and terminator, into frame[1]. The
    // returned vector is cut at that length, so {0x81, 0x06, 0x07, to, wire, 0xFF} comes back as
    // six bytes.
    LinkRequest req;
    req.wAddress = address;
    req.wCommand = command;
    req.pData = data.data();
    req.wLength = static_cast<int16_t>(data.size());
    uint8_t frame[kFrameBytes];
    // The 0xEE fill lets a caller see that a refused encode wrote nothing. A real length byte
    // would overwrite it.
    std::memset(frame, 0xEE, sizeof frame);
    const int r = LinkEncode(req, frame);
    if (result) *result = r;
    if (r != 0) return {};
    return Bytes(frame, frame + frame[1]);
}

// A frame as a unit sends it: start 0x90, length, class 0x07, bus address, wire byte, data.
Bytes FromBus(uint8_t busAddress, uint8_t wire, const Bytes& data) {
    // The length byte is patched in after the terminator is appended, so it counts every byte. No
    // data gives 6, and two data bytes give 8.
    Bytes f = {0x90, 0, 0x07, busAddress, wire};
    for (uint8_t b : data) f.push_back(b);  // (insert draws a false array-bounds warning at -O2)
    f.push_back(0xFF);
    f[1] = static_cast<uint8_t>(f.size());
    return f;
}

// The decoded frame, or empty when LinkDecode drops it.
Bytes Decode(const Bytes& wire) {
    // This zero-fills the buffer and requires that wire holds no more than kFrameBytes bytes.
    // LinkDecode rewrites the frame in place, turning class 0x07 and the bus address into class
    // 0x10 and the unit number. The single wire byte becomes two bytes, category and code, so
    // frames grow by one: a 6-byte frame comes back as 7.
    uint8_t f[kFrameBytes] = {};
    std::copy(wire.begin(), wire.end(), f);
    if (LinkDecode(f) != 0) return {};
    return Bytes(f, f + f[1]);
}

int CommandWire(const CommandRow& row, BusUnit::Family family) {
    return family == BusUnit::Md ? row.md : row.cd;
}

// Upper-half overrides come first, then the shared table, then kUnknown for any byte neither table
// lists.
uint16_t ReceiveCatCode(uint8_t wire, BusUnit::Family family) {
    if (family == BusUnit::CdUpper)
        for (const UpperRow& u : kUpperHalfDiffers)
            if (u.wire == wire) return u.catCode;
    for (const ReceiveRow& r : kReceives)
        if (r.wire == wire) return family == BusUnit::Md ? r.md : r.cd;
    return kUnknown;
}

TEST(LinkTables, EveryCommandEncodesToItsFamilysWireByteOrIsRefused) {
    for (const BusUnit& u : kBusUnits) {
        // The class 0x10 goes in the high byte and the unit number in the low byte. Unit 17 gives
        // 0x1011, which must go out to bus address 0x93.
        const uint16_t address = static_cast<uint16_t>(0x1000 | u.unit);
        for (const CommandRow& row : kCommands) {
            const int wire = CommandWire(row, u.family);
            int r = 0;
            const Bytes got = Encode(address, row.code, {}, &r);
            if (wire == kNone) {
                EXPECT_EQ(r, -1) << What("command", u.unit, row.code) << ": " << Hex(got);
                // Nothing of a refused frame is left to send.
                LinkRequest req;
                req.wAddress = address;
                req.wCommand = row.code;
                uint8_t frame[kFrameBytes];
                std::memset(frame, 0xEE, sizeof frame);
                LinkEncode(req, frame);
                EXPECT_EQ(frame[1], 0xEE) << What("command", u.unit, row.code);
            } else {
                EXPECT_EQ(r, 0) << What("command", u.unit, row.code);
                EXPECT_EQ(got, (Bytes{0x81, 0x06, 0x07, u.to, static_cast<uint8_t>(wire), 0xFF}))
                    << What("command", u.unit, row.code);
            }
        }
    }
}

TEST(LinkTables, CodesOutsideTheCommandTableAreRefusedByBothFamilies) {
    // Code 0 is skipped here because it is the key release, which is encodable and checked
    // separately. Each of the 65535 codes is tried on one unit per family: units 1, 17 and 5.
    for (const BusUnit& u : {kBusUnits[0], kBusUnits[3], kBusUnits[6]}) {
        for (int code = 1; code < 0x10000; ++code) {
            bool listed = false;
            for (const CommandRow& row : kCommands) listed = listed || row.code == code;
            if (listed) continue;
            int r = 0;
            Encode(static_cast<uint16_t>(0x1000 | u.unit), static_cast<uint16_t>(code), {}, &r);
            EXPECT_EQ(r, -1) << What("command", u.unit, code);
        }
    }
}

TEST(LinkTables, UnitNumbersAndAddressClassesOnTheWayOut) {
    // Every unit number of class 0x10: only those of the unit table reach the wire.
    for (int unit = 0; unit < 0x100; ++unit) {
        int r = 0;
        // Command 0x0420 maps to 0x0F in both families, so every known unit expects the same wire
        // byte. Only the bus address differs between units.
        const Bytes got = Encode(static_cast<uint16_t>(0x1000 | unit), 0x0420, {}, &r);
        const BusUnit* known = nullptr;
        for (const BusUnit& u : kBusUnits)
            if (u.unit == unit) known = &u;
        if (known) {
            EXPECT_EQ(got, (Bytes{0x81, 0x06, 0x07, known->to, 0x0F, 0xFF})) << unit;
        } else {
            EXPECT_EQ(r, -1) << "unit " << unit;
        }
    }
    // The key release (command 0) of each family, whatever data comes with it.
    for (const BusUnit& u : kBusUnits) {
        // The key release gives a different byte per family: CD units of both halves send 0x1F,
        // and MD decks send 0x00. The frame stays six bytes long because the data {0x12, 0x34} is
        // dropped.
        const uint8_t release = u.family == BusUnit::Md ? 0x00 : 0x1F;
        EXPECT_EQ(Encode(static_cast<uint16_t>(0x1000 | u.unit), 0x0000, {0x12, 0x34}),
                  (Bytes{0x81, 0x06, 0x07, u.to, release, 0xFF}))
            << u.unit;
    }
    // The link interface: class byte, command high and low byte, data as it is.
    struct Case {
        uint16_t address;
        uint16_t command;
        Bytes data;
        Bytes wire;
    } cases[] = {
        {0x5000, 0x2010, {}, {0x81, 0x06, 0x80, 0x20, 0x10, 0xFF}},
        {0x5000, 0x0000, {}, {0x81, 0x05, 0x80, 0x00, 0xFF}},
        {0x4000, 0x0000, {}, {0x81, 0x05, 0x10, 0x00, 0xFF}},
        {0x5003, 0x0445, {150, 120}, {0x81, 0x08, 0x80, 0x04, 0x45, 150, 120, 0xFF}},
        {0x4000, 0x0742, {250, 99}, {0x81, 0x08, 0x10, 0x07, 0x42, 250, 99, 0xFF}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Encode(c.address, c.command, c.data), c.wire) << Hex(c.wire);
    // Any other high byte is refused, even when the low byte names a known unit, as in 0x9001.
    for (uint16_t address : {0x0001, 0x2001, 0x3005, 0x6000, 0x700A, 0x9001, 0xFF05}) {
        int r = 0;
        Encode(address, 0x0420, {}, &r);
        EXPECT_EQ(r, -1) << std::hex << address;
    }
}

// How a data byte is sent or received.
enum class Conv { Plain, Bcd, TrackNo, BcdOrFF };

// The send conversions: data bytes 0 and 1 of each command code, by family.
struct SendConv {
    Conv byte0;
    Conv byte1;
};

// MD decks send every byte as it is. Units 1 to 3 send the byte-0 slot of the listed codes as a
// track number, while units 17 to 19 send that byte as it is. Byte 1 as BCD, and 0x044A and 0x044C
// as BCD in byte 0, apply to both CD halves.
SendConv SendConversion(uint16_t code, BusUnit::Family family) {
    if (family == BusUnit::Md) return {Conv::Plain, Conv::Plain};
    const bool lower = family == BusUnit::Cd;
    switch (code) {
    case 0x0440: case 0x0441: case 0x0444: case 0x0448: case 0x0450:
        return {lower ? Conv::TrackNo : Conv::Plain, Conv::Plain};
    case 0x0445: case 0x0742: case 0x0743:
        return {lower ? Conv::TrackNo : Conv::Plain, Conv::Bcd};
    case 0x044A: case 0x044C:
        return {Conv::Bcd, Conv::Plain};
    default:
        return {Conv::Plain, Conv::Plain};
    }
}

// Sent values written out by hand for the numbers used below.
uint8_t Sent(Conv c, int n) {
    struct Row {
        int n;
        uint8_t bcd, trackNo;
    } rows[] = {{150, 0x00, 0xCC}, {120, 0x00, 0xAE}, {42, 0x42, 0x42}, {59, 0x59, 0x59},
                {33, 0x33, 0x33}};
    for (const Row& r : rows)
        if (r.n == n)
            return c == Conv::Bcd ? r.bcd : c == Conv::TrackNo ? r.trackNo : static_cast<uint8_t>(n);
    ADD_FAILURE() << "no sent value for " << n;
    return 0;
}

TEST(LinkTables, SendConversionsApplyToTheirCodesAndPositionsOnly) {
    // 150 and 120 read differently under every conversion; byte 2 is never converted.
    const Bytes patterns[] = {{150, 120, 33}, {42, 59, 33}};
    for (const BusUnit& u : kBusUnits) {
        const uint16_t address = static_cast<uint16_t>(0x1000 | u.unit);
        for (const CommandRow& row : kCommands) {
            if (CommandWire(row, u.family) == kNone) continue;
            const SendConv conv = SendConversion(row.code, u.family);
            for (const Bytes& data : patterns) {
                const uint8_t wire = static_cast<uint8_t>(CommandWire(row, u.family));
                Bytes want = {0x81, 0x09, 0x07, u.to, wire, Sent(conv.byte0, data[0]),
                              Sent(conv.byte1, data[1]), 33, 0xFF};
                EXPECT_EQ(Encode(address, row.code, data), want)
                    << What("command", u.unit, row.code);
            }
        }
    }
}

// The receive conversions: which data positions of which wire byte are converted how.
struct ReceiveConv {
    BusUnit::Family family;
    std::vector<uint8_t> wires;
    // Position 99 converts positions 1 through the last data byte, never position 0. Position 0
    // needs its own entry, as in the CD rule for 0x50.
    std::vector<std::pair<int, Conv>> positions;  // position 99: through to the terminator
    // For example, the upper-half rule for 0x50 needs 2 data bytes. With only the slot byte
    // nothing is converted, which is why "upper half track change with the slot only" keeps 0x32.
    int minData;                                  // converted only with this many data bytes
};

constexpr int kToTerminator = 99;

const std::vector<ReceiveConv>& ReceiveConversions() {
    // This is built once on first use. Rules are applied in table order, so if two rules matched
    // the same byte and position, the later one would win.
    static const std::vector<ReceiveConv> rules = {
        {BusUnit::Cd, {0x40, 0x41, 0x46, 0x48, 0x52, 0x53, 0x54, 0x55, 0x56, 0x58, 0x61, 0x63},
         {{0, Conv::TrackNo}}, 1},
        {BusUnit::Cd, {0x50, 0x51, 0x60, 0x62},
         {{0, Conv::TrackNo}, {kToTerminator, Conv::Bcd}}, 1},
        {BusUnit::Cd, {0x70}, {{3, Conv::TrackNo}, {4, Conv::Bcd}}, 1},
        {BusUnit::CdUpper, {0x50, 0x51, 0x60, 0x62}, {{kToTerminator, Conv::Bcd}}, 2},
        {BusUnit::CdUpper, {0x70}, {{4, Conv::Bcd}}, 1},
        {BusUnit::Md, {0x50, 0x51, 0x62}, {{2, Conv::BcdOrFF}, {3, Conv::BcdOrFF}}, 1},
        {BusUnit::Md, {0x54}, {{1, Conv::BcdOrFF}, {2, Conv::BcdOrFF}}, 1},
        {BusUnit::Md, {0x60}, {{3, Conv::BcdOrFF}, {4, Conv::BcdOrFF}}, 1},
    };
    return rules;
}

// 0xA5 reads as 111 (track number), 0 (BCD), 105 (BCD or 0xFF) or 165 (as it is).
uint8_t Received(Conv c) {
    switch (c) {
    case Conv::TrackNo: return 111;
    case Conv::Bcd: return 0;
    case Conv::BcdOrFF: return 105;
    default: return 0xA5;
    }
}

TEST(LinkTables, EveryWireByteDecodesToItsFamilysCategoryAndCodeWithItsConversions) {
    for (const BusUnit& u : kBusUnits) {
        for (int w = 0; w < 0x100; ++w) {
            const uint8_t wire = static_cast<uint8_t>(w);
            const uint16_t cc = ReceiveCatCode(wire, u.family);
            const std::string what = What("wire", u.unit, wire);
            // Without data: the unit number and category:code only.
            EXPECT_EQ(Decode(FromBus(u.from, wire, {})),
                      (Bytes{0x90, 0x07, 0x10, static_cast<uint8_t>(u.unit),
                             static_cast<uint8_t>(cc >> 8), static_cast<uint8_t>(cc), 0xFF}))
                << what;
            // With data: the conversions of the wire byte at their positions, the rest as sent.
            for (int n : {1, 2, 8}) {
                std::vector<Conv> conv(static_cast<size_t>(n), Conv::Plain);
                for (const ReceiveConv& rule : ReceiveConversions()) {
                    if (rule.family != u.family || n < rule.minData ||
                        std::find(rule.wires.begin(), rule.wires.end(), wire) == rule.wires.end())
                        continue;
                    for (const auto& [pos, c] : rule.positions) {
                        if (pos == kToTerminator) {
                            for (int i = 1; i < n; ++i) conv[static_cast<size_t>(i)] = c;
                        } else if (pos < n) {
                            conv[static_cast<size_t>(pos)] = c;
                        }
                    }
                }
                // The 7 fixed bytes are start, length, class 0x10, unit, category, code and
                // terminator. One data byte therefore gives length 8.
                Bytes want = {0x90, static_cast<uint8_t>(7 + n), 0x10, static_cast<uint8_t>(u.unit),
                              static_cast<uint8_t>(cc >> 8), static_cast<uint8_t>(cc)};
                for (Conv c : conv) want.push_back(Received(c));
                want.push_back(0xFF);
                EXPECT_EQ(Decode(FromBus(u.from, wire, Bytes(static_cast<size_t>(n), 0xA5))), want)
                    << what << ", " << n << " data bytes";
            }
        }
    }
}

// Worked example: the CD track change arrives from 0x98, so it is unit 1. Wire 0x50 becomes
// category:code 0x04 0x50, the track-number byte 0x05 stays 5, and the BCD byte 0x12 becomes 0x0C.
// In the status frame, position 3 (0xCC) becomes 150 and position 4 (0x12) becomes 12, while 0x99
// at position 5 passes as it is.
TEST(LinkTables, ConversionsOnRealisticFrames) {
    struct Case {
        const char* what;
        Bytes wire;
        Bytes decoded;
    } cases[] = {
        {"CD track change: slot 5, track 12",
         {0x90, 0x08, 0x07, 0x98, 0x50, 0x05, 0x12, 0xFF},
         {0x90, 0x09, 0x10, 0x01, 0x04, 0x50, 0x05, 0x0C, 0xFF}},
        {"CD status: slot 150 track 12, state bytes as they are",
         {0x90, 0x0C, 0x07, 0x99, 0x70, 0x12, 0x34, 0x56, 0xCC, 0x12, 0x99, 0xFF},
         {0x90, 0x0D, 0x10, 0x02, 0x04, 0x20, 0x12, 0x34, 0x56, 150, 12, 0x99, 0xFF}},
        {"CD capabilities: 200 slots", {0x90, 0x08, 0x07, 0x9A, 0x61, 0xFE, 0x01, 0xFF},
         {0x90, 0x09, 0x10, 0x03, 0x04, 0x10, 200, 0x01, 0xFF}},
        {"CD play time: slot 100, BCD after it",
         {0x90, 0x0A, 0x07, 0x98, 0x51, 0x00, 0x01, 0x45, 0x59, 0xFF},
         {0x90, 0x0B, 0x10, 0x01, 0x04, 0x51, 100, 1, 45, 59, 0xFF}},
        {"upper half status: slot binary, track BCD",
         {0x90, 0x0C, 0x07, 0x9C, 0x70, 0x01, 0x00, 0x00, 0x32, 0x12, 0x00, 0xFF},
         {0x90, 0x0D, 0x10, 18, 0x04, 0x20, 0x01, 0x00, 0x00, 0x32, 12, 0x00, 0xFF}},
        {"upper half track change with the slot only",
         {0x90, 0x07, 0x07, 0x9D, 0x50, 0x32, 0xFF},
         {0x90, 0x08, 0x10, 19, 0x04, 0x50, 0x32, 0xFF}},
        {"MD play time: 0xFF kept", {0x90, 0x0A, 0x07, 0xB9, 0x51, 0x01, 0x01, 0xFF, 0x59, 0xFF},
         {0x90, 0x0B, 0x10, 0x06, 0x04, 0x51, 0x01, 0x01, 0xFF, 59, 0xFF}},
        {"MD disc information: time BCD",
         {0x90, 0x0C, 0x07, 0xB8, 0x60, 0x00, 0x01, 0x12, 0x45, 0x30, 0x10, 0xFF},
         {0x90, 0x0D, 0x10, 0x05, 0x04, 0x60, 0x00, 0x01, 0x12, 45, 30, 0x10, 0xFF}},
        {"MD record information", {0x90, 0x09, 0x07, 0xB8, 0x54, 0x01, 0x74, 0x59, 0xFF},
         {0x90, 0x0A, 0x10, 0x05, 0x04, 0x54, 0x01, 74, 59, 0xFF}},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.wire), c.decoded) << c.what;
}

TEST(LinkTables, SendersAndClassesOnTheWayIn) {
    // Bus addresses of frames from units: the table's give their unit, 0x00 gives unit 0 with
    // category 0, every other address drops the frame.
    for (int a = 0; a < 0x100; ++a) {
        // Wire byte 0x70 is used only as a probe of the sender. Without data the decoded frame is
        // 7 bytes, so a size of 7 means the frame was kept.
        const Bytes got = Decode(FromBus(static_cast<uint8_t>(a), 0x70, {}));
        const BusUnit* known = nullptr;
        for (const BusUnit& u : kBusUnits)
            if (u.from == a) known = &u;
        if (known) {
            ASSERT_EQ(got.size(), 7u) << a;
            EXPECT_EQ(got[3], known->unit) << a;
        } else if (a == 0) {
            ASSERT_EQ(got.size(), 7u);
            EXPECT_EQ(got[2], 0x10);
            EXPECT_EQ(got[3], 0);
            EXPECT_EQ(got[4], 0);
        } else {
            EXPECT_TRUE(got.empty()) << "bus address " << a;
        }
    }
    // Interface frames: category byte translated, code as received, data untouched.
    struct Category {
        uint8_t received, decoded;
    } const categories[] = {{0x01, 1}, {0x02, 2}, {0x03, 7}, {0x07, 8}, {0x0A, 6},
                            {0x10, 3}, {0x20, 4}, {0x40, 5}};
    for (int cls : {0x80, 0x10}) {
        const uint8_t source = cls == 0x80 ? 0x50 : 0x40;
        for (int c = 0; c < 0x100; ++c) {
            uint8_t decoded = static_cast<uint8_t>(c);
            for (const Category& k : categories)
                if (k.received == c) decoded = k.decoded;
            // The output is one byte longer (0x08 becomes 0x09) because a 0x00 unit byte is
            // inserted after the source. The data 0xA5 0x12 stays raw, even though code 0x51 from
            // a bus unit would convert it.
            const Bytes wire = {0x90, 0x08, static_cast<uint8_t>(cls), static_cast<uint8_t>(c),
                                0x51, 0xA5, 0x12, 0xFF};
            EXPECT_EQ(Decode(wire),
                      (Bytes{0x90, 0x09, source, 0x00, decoded, 0x51, 0xA5, 0x12, 0xFF}))
                << "class " << cls << " category " << c;
        }
    }
    // Any class byte other than 0x07, 0x10 and 0x80 drops the frame.
    for (int cls = 0; cls < 0x100; ++cls) {
        if (cls == 0x07 || cls == 0x10 || cls == 0x80) continue;
        const Bytes wire = {0x81, 0x06, static_cast<uint8_t>(cls), 0x98, 0x70, 0xFF};
        EXPECT_TRUE(Decode(wire).empty()) << cls;
    }
}

TEST(LinkTables, NumberEncodingsAtTheirEdges) {
    struct Enc {
        int n;
        uint8_t b;
    };
    // EncodeBcd covers 0 to 99, and anything larger gives 0x00. DecodeBcd gives 0 whenever either
    // nibble exceeds 9, as with 0x0A or 0xA0.
    for (const Enc& e : {Enc{0, 0x00}, Enc{1, 0x01}, Enc{9, 0x09}, Enc{10, 0x10}, Enc{59, 0x59},
                         Enc{99, 0x99}, Enc{100, 0x00}, Enc{101, 0x00}, Enc{255, 0x00}})
        EXPECT_EQ(EncodeBcd(e.n), e.b) << "EncodeBcd " << e.n;
    for (const Enc& e : {Enc{0x00, 0}, Enc{0x09, 9}, Enc{0x0A, 0}, Enc{0x10, 10}, Enc{0x99, 99},
                         Enc{0x9A, 0}, Enc{0xA0, 0}, Enc{0xA9, 0}, Enc{0xFF, 0}})
        EXPECT_EQ(DecodeBcd(static_cast<uint8_t>(e.n)), e.b) << "DecodeBcd " << e.n;
    // Track numbers 1 to 99 are plain BCD and 100 is 0x00. From 101 upward each expected byte is
    // the number plus 54, for example 150 + 54 = 204 = 0xCC, up to 201 = 0xFF.
    for (const Enc& e : {Enc{1, 0x01}, Enc{9, 0x09}, Enc{10, 0x10}, Enc{99, 0x99}, Enc{100, 0x00},
                         Enc{101, 0x9B}, Enc{150, 0xCC}, Enc{200, 0xFE}, Enc{201, 0xFF}})
        EXPECT_EQ(EncodeTrackNo(e.n), e.b) << "EncodeTrackNo " << e.n;
    struct Dec {
        uint8_t b;
        int n;
    };
    // The reverse reading maps 0x00 to 100. From 0x9A upward it subtracts 54: 0xCC is 204 - 54 =
    // 150. Below 0x9A it is high nibble times 10 plus low nibble, even when the low nibble exceeds
    // 9: 0x3B is 3×10 + 11 = 41.
    for (const Dec& d : {Dec{0x00, 100}, Dec{0x01, 1}, Dec{0x0A, 10}, Dec{0x3B, 41},
                         Dec{0x99, 99}, Dec{0x9A, 100}, Dec{0x9B, 101}, Dec{0xCC, 150},
                         Dec{0xFE, 200}, Dec{0xFF, 201}})
        EXPECT_EQ(DecodeTrackNo(d.b), d.n) << "DecodeTrackNo " << int(d.b);
    // This is the same nibble arithmetic without the offset: 0xA5 is 10×10 + 5 = 105 and 0xFE is
    // 15×10 + 14 = 164. Only 0xFF is kept as 0xFF.
    for (const Dec& d : {Dec{0x00, 0}, Dec{0x59, 59}, Dec{0x3B, 41}, Dec{0x9A, 100}, Dec{0xA5, 105},
                         Dec{0xFE, 164}, Dec{0xFF, 0xFF}})
        EXPECT_EQ(DecodeBcdOrFF(d.b), d.n) << "DecodeBcdOrFF " << int(d.b);
}

}  // namespace
