// Title database files put together byte by byte from the file's layout table, without the
// program's own layout code, so that tests hold the program to the table and not to itself.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct HandText {
    int item;
    std::string bytes;  // CP932 bytes; an empty text takes one zero byte
    uint16_t synced = 1;
};

struct HandRecord {
    uint16_t use = 0;       // 0 in use, 0xFFFF freed
    uint16_t slot = 0xFFFF;
    int32_t link = -1;      // next record of the chain: its offset minus 1024
    uint8_t info[6] = {};
    int16_t last = 1;       // highest item in use
    int16_t sets = 1;       // text set count stored in the body
    std::vector<std::pair<int, uint16_t>> times;  // (item, word); others 0
    std::vector<std::pair<int, uint16_t>> attrs;
    std::vector<std::vector<HandText>> texts;     // per set, in the order they were stored
};

class HandFile {
public:
    HandFile(uint16_t kind, int sets, int slots) : m_sets(sets) {
        bytes.assign(1024, 0);
        Put16(0, 0x0200);
        Put16(2, kind);
        Put16(8, static_cast<uint16_t>(slots));
        Put16(12, static_cast<uint16_t>(sets));
        for (int c = 0; c < 10; ++c) Put32(16 + 4 * c, -1);
        for (int k = 1; k <= 400; ++k) Put16(188 + 2 * (k - 1), 0xFFFF);
    }

    int RecordSize() const { return 1288 + 3548 * m_sets; }
    int32_t LinkOf(int n) const { return n * RecordSize(); }
    size_t RecordAt(int n) const { return 1024 + static_cast<size_t>(n) * RecordSize(); }

    void SetFlags(uint8_t f) { bytes[4] = f; }
    void SetCounts(int records, int assigned, int freed) {
        Put16(6, static_cast<uint16_t>(records));
        Put16(10, static_cast<uint16_t>(assigned));
        Put16(14, static_cast<uint16_t>(freed));
    }
    void SetHead(int chain, int32_t link) { Put32(16 + 4 * chain, link); }
    void SetSlot(int slot, int record) { Put16(188 + 2 * (slot - 1), static_cast<uint16_t>(record)); }

    // Appends record number `records so far`; returns its number.
    int Append(const HandRecord& r) {
        int n = static_cast<int>((bytes.size() - 1024) / RecordSize());
        size_t o = RecordAt(n);
        bytes.resize(o + RecordSize(), 0);
        Put16(o + 0, r.use);
        Put16(o + 2, static_cast<uint16_t>(n));
        Put16(o + 4, r.slot);
        Put32(o + 8, r.link);
        for (int i = 0; i < 6; ++i) bytes[o + 12 + i] = r.info[i];
        Put32(o + 20, -1);
        Put16(o + 24, 0xFFFF);
        Put16(o + 256, static_cast<uint16_t>(r.last));
        Put16(o + 258, static_cast<uint16_t>(r.sets));
        for (auto [item, w] : r.times) Put16(o + 260 + 2 * item, w);
        for (auto [item, w] : r.attrs) Put16(o + 774 + 2 * item, w);
        for (int s = 0; s < m_sets; ++s) {
            size_t set = o + 1288 + 3548 * static_cast<size_t>(s);
            for (int i = 0; i < 257; ++i) {
                Put16(set + 6 * i, 0xFFFF);  // no text
                Put16(set + 6 * i + 2, 1);   // synced
            }
            int used = 0;
            if (s < static_cast<int>(r.texts.size())) {
                for (const HandText& t : r.texts[s]) {
                    Put16(set + 6 * t.item, static_cast<uint16_t>(used));
                    Put16(set + 6 * t.item + 2, t.synced);
                    for (size_t k = 0; k < t.bytes.size(); ++k)
                        bytes[set + 1548 + used + k] = static_cast<uint8_t>(t.bytes[k]);
                    used += t.bytes.empty() ? 1 : static_cast<int>(t.bytes.size());
                }
            }
            Put16(set + 1542, static_cast<uint16_t>(used));
        }
        return n;
    }

    void Put16(size_t at, uint16_t v) {
        bytes[at] = static_cast<uint8_t>(v);
        bytes[at + 1] = static_cast<uint8_t>(v >> 8);
    }
    void Put32(size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    }
    uint16_t Get16(size_t at) const { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); }
    int32_t Get32(size_t at) const {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
        return static_cast<int32_t>(v);
    }

    std::vector<uint8_t> bytes;

private:
    int m_sets;
};

// The same little-endian readers for bytes a test got from elsewhere.
inline uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
inline int32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
    return static_cast<int32_t>(v);
}
