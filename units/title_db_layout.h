// The title database file, byte for byte. Every number is little-endian; "word" is 16 bits and
// "long" 32 bits, signed unless said otherwise.
//
//   header      offset 0, 1024 bytes (TitleDbHeaderImage)
//   record n    offset 1024 + n * (1288 + 3548 * sets)
//     key block   record offset 0, 256 bytes (TitleDbKeyImage)
//     body        record offset 256: the CDiscRecord (EncodeDbBody)
//
// A disc is identified by DiscInfo bytes 1 to 5 (first track, last track, minutes, seconds,
// frames) and the time words of its tracks 1 to 10 (body bytes 8 to 27, 0 for tracks the disc
// does not have). Its hash chain is (b1 + b2 + b3 + b4) mod 10 over DiscInfo bytes 1 to 4, each a
// signed byte, the sum taken as an unsigned 16-bit number.
//
// The database (title_db.cpp), its checker and the command-line tool all read the file through
// these definitions.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "units/disc_record.h"

constexpr int kDbHeaderBytes = 1024;
constexpr int kDbKeyBytes = 256;
constexpr int kDbBodyFixedBytes = 1032;   // counts, 257 time words, 257 attribute words
constexpr int kDbSetEntryBytes = 1548;    // 257 three-word entries, used count, two words
constexpr int kDbSetBytes = 3548;         // entries and the 2000-byte pool
constexpr int kDbRecordFixedBytes = kDbKeyBytes + kDbBodyFixedBytes;  // 1288
constexpr int kDbProbeBytes = kDbKeyBytes + 28;  // key block and body bytes 0..27
constexpr int kDbChains = 10;
constexpr int kDbMapSlots = 400;
constexpr int kDbMaxRecords = 32767;
constexpr int kDbMaxSets = kRecordMaxSets;
constexpr uint16_t kDbMark = 0x0200;
constexpr uint16_t kDbKeyInUse = 0;
constexpr uint16_t kDbKeyFreed = 0xFFFF;
constexpr uint16_t kDbNoSlot = 0xFFFF;

inline uint16_t DbGetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline int16_t DbGetI16(const uint8_t* p) { return static_cast<int16_t>(DbGetU16(p)); }
inline int32_t DbGetI32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 |
                                static_cast<uint32_t>(p[3]) << 24);
}
inline void DbPutU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void DbPutI32(uint8_t* p, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

inline int64_t DbRecordSize(int sets) { return kDbRecordFixedBytes + int64_t{kDbSetBytes} * sets; }
inline int64_t DbBodySize(int sets) { return kDbBodyFixedBytes + int64_t{kDbSetBytes} * sets; }
inline int64_t DbRecordOffset(int n, int sets) { return kDbHeaderBytes + n * DbRecordSize(sets); }

// A disc's DiscInfo (flags, first track, last track, minutes, seconds, frames) and the time
// words of its tracks 1 to 10 (0 for tracks it does not have).
using DiscInfoBytes = std::span<const uint8_t, 6>;
using DiscTimeWords = std::span<const uint16_t, 10>;

constexpr int kDbLinkEnd = -1;  // DbLinkTarget: the chain ends here
constexpr int kDbLinkBad = -2;  // DbLinkTarget: the link points at no record of the file
// The record a chain head or link (record offset minus 1024) names.
int DbLinkTarget(int32_t link, int sets, int records);
inline int32_t DbLinkOf(int n, int sets) { return static_cast<int32_t>(n * DbRecordSize(sets)); }

int DbChainOf(DiscInfoBytes discInfo);

// DiscInfo bytes 1..5 followed by the ten time words as stored (little-endian).
struct DiscIdentity {
    uint8_t b[25] = {};
    bool operator==(const DiscIdentity& o) const { return std::memcmp(b, o.b, sizeof b) == 0; }
};
DiscIdentity MakeDiscIdentity(DiscInfoBytes discInfo, DiscTimeWords times);
// From a probe (the first kDbProbeBytes of a record).
DiscIdentity DiscIdentityOfProbe(const uint8_t* probe);

struct TitleDbHeaderImage {
    uint8_t b[kDbHeaderBytes] = {};

    void InitNew(int kind, int sets, int slots);
    int Mark() const { return DbGetU16(b + 0); }
    int Kind() const { return DbGetU16(b + 2); }
    int Flags() const { return b[4]; }
    int Records() const { return DbGetI16(b + 6); }
    int Slots() const { return DbGetI16(b + 8); }
    int Assigned() const { return DbGetI16(b + 10); }
    int Sets() const { return DbGetI16(b + 12); }
    int Freed() const { return DbGetI16(b + 14); }
    int32_t ChainHead(int c) const { return DbGetI32(b + 16 + 4 * c); }
    // Slot map entry of slot 1..400 as stored: a record number, or -1 for none.
    int SlotEntry(int slot) const { return DbGetI16(b + 188 + 2 * (slot - 1)); }
    // Slots that can be addressed: 1..this (the slot count, at most the 400 the map holds).
    int UsableSlots() const { return Slots() < 0 ? 0 : Slots() > kDbMapSlots ? kDbMapSlots : Slots(); }

    void SetRecords(int v) { DbPutU16(b + 6, static_cast<uint16_t>(v)); }
    void SetAssigned(int v) { DbPutU16(b + 10, static_cast<uint16_t>(v)); }
    void SetFreed(int v) { DbPutU16(b + 14, static_cast<uint16_t>(v)); }
    void SetChainHead(int c, int32_t link) { DbPutI32(b + 16 + 4 * c, link); }
    void SetSlotEntry(int slot, int rec) { DbPutU16(b + 188 + 2 * (slot - 1), static_cast<uint16_t>(rec)); }
    // Bit 0 of the flags: set whenever the image changes, never cleared.
    void MarkChanged() { b[4] |= 1; }
};

struct TitleDbKeyImage {
    uint8_t b[kDbKeyBytes] = {};

    // A key block for a new record: in use, reserved fields -1, the rest 0.
    void InitNew(int number, int slot, int32_t link, DiscInfoBytes discInfo);
    bool InUse() const { return DbGetU16(b + 0) == kDbKeyInUse; }
    uint16_t Use() const { return DbGetU16(b + 0); }
    int Number() const { return DbGetI16(b + 2); }
    uint16_t Slot() const { return DbGetU16(b + 4); }
    int32_t Link() const { return DbGetI32(b + 8); }
    const uint8_t* DiscInfo() const { return b + 12; }
    const uint8_t* Text() const { return b + 28; }  // 128 bytes

    void SetUse(uint16_t v) { DbPutU16(b + 0, v); }
    void SetSlot(uint16_t v) { DbPutU16(b + 4, v); }
    void SetLink(int32_t link) { DbPutI32(b + 8, link); }
    void SetDiscInfo(DiscInfoBytes info) { std::memcpy(b + 12, info.data(), 6); }
};

// Header fields the file cannot be used without: a set count of 1 to 10 and a record count of 0
// or more (the mark is tested on its own). Appends a sentence per fault; true when usable.
bool DbHeaderUsable(const TitleDbHeaderImage& h, std::vector<std::string>* problems);

// The body of rec for a file of `sets` text sets into out (DbBodySize(sets) bytes). rec must
// have a pool for each of those sets. The set count stored is never above the file's.
void EncodeDbBody(const CDiscRecord& rec, int sets, uint8_t* out);
// The body in `in` (DbBodySize(sets) bytes) into rec: counts, times, attribute words and sets
// 0..sets-1, which get pools. Nothing is checked here: see CDiscRecord::Check.
void DecodeDbBody(const uint8_t* in, int sets, CDiscRecord& rec);
