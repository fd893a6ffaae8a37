/*
 * Checks the link codec against byte-exact frames. Requests built from an address, a command code
 * and data must encode to the listed wire bytes, and received wire frames must decode to the
 * listed frames. Anything outside the units, families or sizes the codec handles must be refused
 * with -1. Two helpers wrap LinkEncode and LinkDecode so each case is a plain byte vector in and
 * out, and each table-driven loop tags a failure with the case's description. The number helpers,
 * slot folding and the command and category tables are checked directly, the tables over every
 * value in both directions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/link_codec.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a LinkRequest that points into the local vector, so the request must be encoded before
// data goes out of scope. It returns an empty vector when LinkEncode fails and passes the result
// code out only when asked.
Bytes Encode(uint16_t address, uint16_t command, Bytes data, int* result = nullptr) {
    LinkRequest req;
    req.wAddress = address;
    req.wCommand = command;
    // pData borrows the vector's storage; for an empty vector it may be null while wLength is 0.
    req.pData = data.data();
    req.wLength = static_cast<int16_t>(data.size());
    uint8_t frame[kWireFrameMax] = {};
    const int r = LinkEncode(req, frame);
    if (result) *result = r;
    if (r != 0) return {};
    // Byte 1 of an encoded frame holds its total length, start and terminator included, so the
    // copy stops exactly at the terminator; for example a six-byte status request has 0x06 there.
    return Bytes(frame, frame + frame[1]);
}

// Wire bytes are copied into a zeroed kFrameBytes buffer, because LinkDecode rewrites the frame in
// place and the result can be longer than the input. A decoded frame is one byte longer than the
// wire frame in every case below, and a 32-byte wire frame decodes to 33 bytes.
Bytes Decode(Bytes wire, int* result = nullptr) {
    uint8_t f[kFrameBytes] = {};
    std::copy(wire.begin(), wire.end(), f);
    const int r = LinkDecode(f);
    if (result) *result = r;
    if (r != 0) return {};
    return Bytes(f, f + f[1]);
}

// One encode case: the request fields and the exact bytes expected on the wire.
struct EncodeCase {
    const char* what;
    uint16_t address;
    uint16_t command;
    Bytes data;
    Bytes wire;
};

TEST(LinkCodec, EncodesRequestsToTheBytesOnTheWire) {
    // The same command differs by family and address. Track 12 goes out as BCD 0x12 to the CD unit
    // but as binary 0x0C to the MD deck. Slot 150 takes its track-number form 0xCC, and slot 100
    // becomes 0x00. Slot 250 is sent as slot 50 to address 0x1011.
    const EncodeCase cases[] = {
        {"status request to MD deck 1", 0x1005, 0x0420, {}, {0x81, 0x06, 0x07, 0xB0, 0x0F, 0xFF}},
        {"status request to CD unit 1", 0x1001, 0x0420, {}, {0x81, 0x06, 0x07, 0x90, 0x0F, 0xFF}},
        {"link check", 0x5000, 0x2010, {}, {0x81, 0x06, 0x80, 0x20, 0x10, 0xFF}},
        {"key release, CD family", 0x1002, 0x0000, {}, {0x81, 0x06, 0x07, 0x91, 0x1F, 0xFF}},
        {"key release, MD family", 0x1006, 0x0000, {}, {0x81, 0x06, 0x07, 0xB1, 0x00, 0xFF}},
        {"command 0 to the interface", 0x5000, 0x0000, {}, {0x81, 0x05, 0x80, 0x00, 0xFF}},
        {"second interface class", 0x4000, 0x0102, {0x07}, {0x81, 0x07, 0x10, 0x01, 0x02, 0x07, 0xFF}},
        {"disc info slot 150 of CD 1", 0x1001, 0x0444, {150}, {0x81, 0x07, 0x07, 0x90, 0x44, 0xCC, 0xFF}},
        {"disc info slot 100 of CD 1", 0x1001, 0x0444, {100}, {0x81, 0x07, 0x07, 0x90, 0x44, 0x00, 0xFF}},
        {"disc info slot 50 of the upper half (slot 250)", 0x1011, 0x0444, {50},
         {0x81, 0x07, 0x07, 0x93, 0x44, 0x32, 0xFF}},
        {"track info slot 5 track 12, CD", 0x1001, 0x0445, {5, 12},
         {0x81, 0x08, 0x07, 0x90, 0x45, 0x05, 0x12, 0xFF}},
        {"track info slot 5 track 12, MD", 0x1005, 0x0445, {5, 12},
         {0x81, 0x08, 0x07, 0xB0, 0x45, 0x05, 0x0C, 0xFF}},
        {"track title 12, CD (BCD)", 0x1001, 0x044A, {12}, {0x81, 0x07, 0x07, 0x90, 0x4A, 0x12, 0xFF}},
        {"play slot 250 track 3 on the upper half", 0x1011, 0x0742, {50, 3},
         {0x81, 0x08, 0x07, 0x93, 0x50, 0x32, 0x03, 0xFF}},
        {"MD family wire byte differs from CD's", 0x1005, 0x0282, {}, {0x81, 0x06, 0x07, 0xB0, 0x2A, 0xFF}},
        {"extended text disc title read, MD", 0x1005, 0x044D, {1, 1},
         {0x81, 0x08, 0x07, 0xB0, 0x58, 0x01, 0x01, 0xFF}},
    };
    // Each expectation is labelled with the case text, so one bad row does not hide the rest.
    for (const EncodeCase& c : cases) {
        EXPECT_EQ(Encode(c.address, c.command, c.data), c.wire) << c.what;
    }
}

// Every row must make LinkEncode return -1. That covers unit numbers with no bus address, an
// unknown address class, a code missing from the addressed family's table, and a data length over
// 26.
TEST(LinkCodec, RefusesWhatCannotBeEncoded) {
    struct Case {
        const char* what;
        uint16_t address;
        uint16_t command;
        Bytes data;
    } cases[] = {
        {"unit 4 is not on the bus", 0x1004, 0x0420, {}},
        {"unit 7 is not on the bus", 0x1007, 0x0420, {}},
        {"unit 16 is not on the bus", 0x1010, 0x0420, {}},
        {"address class 0x30", 0x3001, 0x0420, {}},
        {"the PC drive never reaches the wire", 0x700A, 0x0420, {}},
        {"0x0448 is not an MD command", 0x1005, 0x0448, {1}},
        {"0x0221 is not a CD command", 0x1001, 0x0221, {}},
        {"0x0473 is in neither family", 0x1005, 0x0473, {2}},
        {"an unknown code", 0x1005, 0x0999, {}},
        {"more than 26 data bytes", 0x1005, 0x0420, Bytes(27, 0)},
    };
    // The returned bytes are ignored; only the result code is checked.
    for (const Case& c : cases) {
        int r = 0;
        Encode(c.address, c.command, c.data, &r);
        EXPECT_EQ(r, -1) << c.what;
    }
}

// Twenty-six data bytes is the largest accepted payload. With start, length, class, address,
// command and terminator around it, the frame is 1+1+1+1+1+26+1 = 32 bytes, and byte 1 must say
// 32.
TEST(LinkCodec, EncodesTheLongestRequestWithinOneFrame) {
    const Bytes wire = Encode(0x1005, 0x0476, Bytes(26, 0x41));
    ASSERT_EQ(wire.size(), 32u);
    EXPECT_EQ(wire[1], 32);
    EXPECT_EQ(wire[31], 0xFF);
}

// 1 to 99 are plain BCD and 100 is 0x00. From 101 up, the byte is 0x9A plus n minus 100, so 150
// gives 0xCC and 200 gives 0xFE. The loop checks the reverse direction on the same pairs.
TEST(LinkCodec, NumberEncodings) {
    struct Case {
        int n;
        uint8_t trackNo;
    } trackNos[] = {{1, 0x01}, {12, 0x12}, {99, 0x99}, {100, 0x00}, {101, 0x9B}, {150, 0xCC},
                    {200, 0xFE}, {201, 0xFF}};
    for (const Case& c : trackNos) {
        EXPECT_EQ(EncodeTrackNo(c.n), c.trackNo) << c.n;
        EXPECT_EQ(DecodeTrackNo(c.trackNo), c.n) << c.n;
    }
    // 0x9A is not the encoding of any number here, yet it decodes to 100 as well, so decoding is
    // not a strict inverse.
    EXPECT_EQ(DecodeTrackNo(0x9A), 100);
    EXPECT_EQ(EncodeBcd(42), 0x42);
    EXPECT_EQ(EncodeBcd(100), 0x00);
    EXPECT_EQ(DecodeBcd(0x59), 59);
    // A BCD byte with either nibble above 9 decodes to 0: 0x5A and 0xA5 both give 0.
    EXPECT_EQ(DecodeBcd(0x5A), 0);
    EXPECT_EQ(DecodeBcd(0xA5), 0);
    EXPECT_EQ(DecodeBcdOrFF(0xFF), 0xFF);
    // 0x3B is read as 3 × 10 + 11 = 41. Only 0xFF is passed through unchanged.
    EXPECT_EQ(DecodeBcdOrFF(0x3B), 41);  // no nibble check
}

// FoldSlot edits the address and slot in place. A slot above 200 moves to the address plus 0x10
// and loses 200, so 250 on 0x1001 becomes 50 on 0x1011 and 300 on 0x1003 becomes 100 on 0x1013.
// Slot 200 itself stays.
TEST(LinkCodec, FoldsSlotsAboveTwoHundredIntoTheUpperHalf) {
    struct Case {
        uint16_t address;
        int slot;
        uint16_t foldedAddress;
        int foldedSlot;
    } cases[] = {{0x1001, 200, 0x1001, 200}, {0x1001, 201, 0x1011, 1},
                 {0x1001, 250, 0x1011, 50},  {0x1003, 300, 0x1013, 100}};
    for (const Case& c : cases) {
        uint16_t a = c.address;
        int s = c.slot;
        FoldSlot(a, s);
        EXPECT_EQ(a, c.foldedAddress) << c.slot;
        EXPECT_EQ(s, c.foldedSlot) << c.slot;
    }
}

// One decode case: raw bytes as received and the frame LinkDecode must leave in the buffer.
struct DecodeCase {
    const char* what;
    Bytes wire;
    Bytes decoded;
};

TEST(LinkCodec, DecodesReceivedFrames) {
    // In the decoded form, the class and bus address bytes become a 16-bit unit address, for
    // example 0x10 0x01. The wire command byte becomes a category and code pair, as when 0x70
    // becomes 0x04 0x20. Slot and track data are converted to binary by command and family. A wire
    // byte unknown to the family becomes 0x05 0x01, and its original byte is kept as data.
    const DecodeCase cases[] = {
        {"CD unit 1 track change, slot and track converted",
         {0x90, 0x08, 0x07, 0x98, 0x50, 0x05, 0x12, 0xFF},
         {0x90, 0x09, 0x10, 0x01, 0x04, 0x50, 0x05, 0x0C, 0xFF}},
        {"interface refusal", {0x90, 0x06, 0x80, 0x40, 0x01, 0xFF},
         {0x90, 0x07, 0x50, 0x00, 0x05, 0x01, 0xFF}},
        {"second interface class", {0x81, 0x06, 0x10, 0x0A, 0x07, 0xFF},
         {0x81, 0x07, 0x40, 0x00, 0x06, 0x07, 0xFF}},
        {"untranslated interface category", {0x90, 0x06, 0x80, 0x33, 0x01, 0xFF},
         {0x90, 0x07, 0x50, 0x00, 0x33, 0x01, 0xFF}},
        {"MD deck 2", {0x90, 0x06, 0x07, 0xB9, 0x2E, 0xFF}, {0x90, 0x07, 0x10, 0x06, 0x01, 0x02, 0xFF}},
        {"MD time-report switch is category 7", {0x90, 0x06, 0x07, 0xB8, 0x3E, 0xFF},
         {0x90, 0x07, 0x10, 0x05, 0x07, 0x03, 0xFF}},
        {"wire byte unknown to the family", {0x90, 0x06, 0x07, 0xB8, 0x40, 0xFF},
         {0x90, 0x07, 0x10, 0x05, 0x05, 0x01, 0xFF}},
        {"sender 0x00 gives category 0", {0x90, 0x06, 0x07, 0x00, 0x70, 0xFF},
         {0x90, 0x07, 0x10, 0x00, 0x00, 0x70, 0xFF}},
        {"CD status: slot and track converted",
         {0x90, 0x0D, 0x07, 0x98, 0x70, 0x01, 0x00, 0x00, 0xCC, 0x12, 0x1F, 0x00, 0xFF},
         {0x90, 0x0E, 0x10, 0x01, 0x04, 0x20, 0x01, 0x00, 0x00, 150, 12, 0x1F, 0x00, 0xFF}},
        {"CD disc info: slot track-number form, rest BCD",
         {0x90, 0x0D, 0x07, 0x98, 0x60, 0x9B, 0x00, 0x01, 0x12, 0x45, 0x59, 0x30, 0xFF},
         {0x90, 0x0E, 0x10, 0x01, 0x04, 0x60, 101, 0, 1, 12, 45, 59, 30, 0xFF}},
        {"upper half disc info: slot binary, rest BCD",
         {0x90, 0x08, 0x07, 0x9B, 0x60, 0x32, 0x45, 0xFF},
         {0x90, 0x09, 0x10, 0x11, 0x04, 0x60, 0x32, 45, 0xFF}},
        {"upper half: wire 0x0A is 4:84", {0x90, 0x06, 0x07, 0x9B, 0x0A, 0xFF},
         {0x90, 0x07, 0x10, 0x11, 0x04, 0x84, 0xFF}},
        {"upper half: wire 0x05 is unknown", {0x90, 0x06, 0x07, 0x9B, 0x05, 0xFF},
         {0x90, 0x07, 0x10, 0x11, 0x05, 0x01, 0xFF}},
        {"MD play time: minutes and seconds BCD, 0xFF kept",
         {0x90, 0x0A, 0x07, 0xB8, 0x51, 0x01, 0x01, 0x12, 0xFF, 0xFF},
         {0x90, 0x0B, 0x10, 0x05, 0x04, 0x51, 0x01, 0x01, 12, 0xFF, 0xFF}},
        {"MD record info", {0x90, 0x09, 0x07, 0xB8, 0x54, 0x01, 0x74, 0x59, 0xFF},
         {0x90, 0x0A, 0x10, 0x05, 0x04, 0x54, 0x01, 74, 59, 0xFF}},
        {"MD title capacity reply", {0x90, 0x0A, 0x07, 0xB8, 0x97, 0x01, 0x00, 0x01, 0x2C, 0xFF},
         {0x90, 0x0B, 0x10, 0x05, 0x04, 0x55, 0x01, 0x00, 0x01, 0x2C, 0xFF}},
        {"no conversion without data", {0x90, 0x06, 0x07, 0x98, 0x60, 0xFF},
         {0x90, 0x07, 0x10, 0x01, 0x04, 0x60, 0xFF}},
    };
    // r starts at a value LinkDecode is not expected to return, so the check at the end sees what
    // the call actually wrote.
    for (const DecodeCase& c : cases) {
        int r = -2;
        EXPECT_EQ(Decode(c.wire, &r), c.decoded) << c.what;
        EXPECT_EQ(r, 0) << c.what;
    }
}

// Each frame has an unrecognised sender, an address used only for frames to a unit, an unknown
// class, or a length too short for its class. Each must make LinkDecode return -1.
TEST(LinkCodec, DropsFramesFromUnknownSendersAndClasses) {
    const Bytes drops[] = {
        {0x90, 0x06, 0x07, 0x44, 0x70, 0xFF},  // unknown bus address
        {0x90, 0x06, 0x07, 0x90, 0x70, 0xFF},  // an address of frames to a unit, not from it
        {0x90, 0x06, 0x05, 0x98, 0x70, 0xFF},  // unknown class
        {0x90, 0x05, 0x07, 0x98, 0xFF},        // too short for a unit frame
        {0x90, 0x04, 0x80, 0xFF},              // too short for an interface frame
    };
    for (const Bytes& b : drops) {
        int r = 0;
        Decode(b, &r);
        EXPECT_EQ(r, -1);
    }
}

// The wire frame fills 32 bytes and decodes to 33, so the fixed buffer must hold the grown frame.
// The terminator must land at index 32, with the category byte 0x04 inserted before the command
// code.
TEST(LinkCodec, DecodesAFullLengthFrameWithoutOverrunningTheBuffer) {
    Bytes wire(32, 0x41);
    wire[0] = 0x90;
    wire[1] = 32;
    wire[2] = 0x07;
    wire[3] = 0xB8;
    wire[4] = 0x59;
    wire[31] = 0xFF;
    const Bytes d = Decode(wire);
    ASSERT_EQ(d.size(), 33u);
    EXPECT_EQ(d[4], 0x04);
    EXPECT_EQ(d[5], 0x59);
    EXPECT_EQ(d[32], 0xFF);
}

// Runs through every 16-bit code and every wire byte for both families.
TEST(LinkCodec, TheFarEndsViewMatchesTheTables) {
    // Every wire byte a unit can receive maps back to a command that encodes to it, and every
    // code a unit can send has a wire byte that decodes to it.
    for (LinkFamily fam : {LinkFamily::Cd, LinkFamily::Md}) {
        for (int code = 0; code < 0x10000; ++code) {
            const int wire = CommandToWire(fam, static_cast<uint16_t>(code));
            // Code 0 and codes with no wire byte in the family are left out of the round trip.
            if (wire < 0 || code == 0) continue;
            const int back = WireToCommand(fam, static_cast<uint8_t>(wire));
            // Different codes may share one wire byte, so the check compares wire bytes again
            // rather than codes.
            EXPECT_EQ(CommandToWire(fam, static_cast<uint16_t>(back)), wire) << code;
        }
        for (int wire = 0; wire < 256; ++wire) {
            const uint16_t cc = WireToCatCode(fam, static_cast<uint8_t>(wire));
            // 0x0501 is what an unknown wire byte decodes to, so it has no wire byte of its own to
            // come back from.
            if (cc == 0x0501) continue;
            const int back = CatCodeToWire(fam, cc);
            ASSERT_GE(back, 0);
            EXPECT_EQ(WireToCatCode(fam, static_cast<uint8_t>(back)), cc);
        }
    }
}

}  // namespace
