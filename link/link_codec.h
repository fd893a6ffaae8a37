// Frames on the KESTREL cable: the request record, the decoded frame, the unit and command
// tables of both unit families and the number encodings of their data bytes.
#pragma once

#include <cstdint>

// Every frame on the wire is at most 32 bytes. A decoded frame is one byte longer than the
// frame received (the unit byte is inserted), so frame buffers hold one byte more than that.
constexpr int kWireFrameMax = 32;
constexpr int kFrameBytes = kWireFrameMax + 2;
constexpr int kRequestDataMax = 26;

struct LinkRequest {
    uint16_t wAddress = 0;       // unit address word: class << 8 | unit number
    uint16_t wCommand = 0;       // category << 8 | code
    const uint8_t* pData = nullptr;
    int16_t wLength = 0;         // 0 to 26 data bytes
    uint32_t dwTimeout = 1000;   // carried along, not interpreted
};

// A decoded frame, as the receive queue holds it.
struct LinkFrame {
    uint8_t b[kFrameBytes] = {};

    uint8_t Start() const { return b[0]; }
    uint8_t Length() const { return b[1]; }
    uint8_t Source() const { return b[2]; }
    uint8_t Unit() const { return b[3]; }
    uint8_t Category() const { return b[4]; }
    uint8_t Code() const { return b[5]; }
    uint16_t CatCode() const { return static_cast<uint16_t>(b[4] << 8 | b[5]); }
    const uint8_t* Data() const { return b + 6; }
    uint8_t* Data() { return b + 6; }
    // Data bytes before the terminator.
    int DataLength() const { return b[1] > 7 ? b[1] - 7 : 0; }
};

// Frame sources of a decoded frame.
constexpr uint8_t kSourceUnit = 0x10;
constexpr uint8_t kSourceInterface40 = 0x40;
constexpr uint8_t kSourceInterface50 = 0x50;

// Address classes and unit numbers.
constexpr uint16_t kAddrLinkInterface = 0x5000;
constexpr uint16_t kAddrMd1 = 0x1005;
constexpr uint16_t kAddrCd1 = 0x1001;
constexpr uint16_t kAddrPcCd = 0x700A;

enum class LinkFamily { None, Cd, CdUpper, Md };

// The family of a unit number (1-3 CD, 17-19 CD upper half, 5-6 MD), None for others.
LinkFamily UnitFamily(int unit);
// Bus address of frames to the unit and from it; -1 for a unit not on the bus.
int UnitBusAddressTo(int unit);
int UnitBusAddressFrom(int unit);
// Unit number of a bus address seen in frames from a unit; -1 for an unknown address.
int UnitFromBusAddress(uint8_t addr);

// Wire command byte for a command code in a family; -1 when the family cannot encode it.
int CommandToWire(LinkFamily family, uint16_t command);
// Decoded category:code of a wire command byte received from a family (5:01 when unknown).
uint16_t WireToCatCode(LinkFamily family, uint8_t wire);

// The far end's view of the same tables (used by the simulated component system): the command
// code of a wire byte sent to a unit of the family (-1 when none), and the wire byte a unit of the
// family sends for a decoded category:code (-1 when none). Where two commands share a wire
// byte, the deck's reading is the later one of the table (MD editing over 0x0440-0x0443).
int WireToCommand(LinkFamily family, uint8_t wire);
int CatCodeToWire(LinkFamily family, uint16_t catCode);

// Folding of a slot above 200 into the upper-half unit: the address's unit becomes
// (unit & 0x1F) | 0x10 and the slot becomes slot + 56 modulo 256. Slots 1-200 pass unchanged.
void FoldSlot(uint16_t& address, int& slot);

uint8_t EncodeBcd(int n);
int DecodeBcd(uint8_t b);
uint8_t EncodeTrackNo(int n);
int DecodeTrackNo(uint8_t b);
int DecodeBcdOrFF(uint8_t b);

// Encodes req into frame (kWireFrameMax bytes are enough); 0, or -1 when the address class,
// the unit or the command cannot be encoded (nothing is written then).
int LinkEncode(const LinkRequest& req, uint8_t* frame);

// Decodes a received wire frame in place (buffer of kFrameBytes holding frame[1] bytes);
// 0, or -1 when the frame is to be dropped.
int LinkDecode(uint8_t* frame);
