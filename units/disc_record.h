// The title store of one disc slot: disc title, disc artist and up to 255 track titles in up to
// ten text sets, plus a time word and an attribute word per item. The title database keeps this
// body on disk byte for byte (title_db_layout.h).
//
// Items: 0 the disc title, 1 the disc artist, t + 1 track t (tracks 1 to 255).
// Texts are CP932 bytes. In a set's 2000-byte pool they lie back to back without terminators, in
// the order they were first stored; a text runs from its offset to the next higher offset that
// an item 0..m_nLast of the set uses, or to the set's used count. An empty text still takes one
// zero byte, and a zero byte ends a text, so a text never holds one.
//
// What every operation relies on, and what Check() tests for a body that came from a file:
// m_nLast 0..256, m_nSets 0..10 (and that of the file), every set below m_nSets has its pool, used <= 2000, every offset
// is -1 or below used, no two items of a set share an offset, items above m_nLast have no text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kRecordItems = 257;
constexpr int kRecordMaxSets = 10;
constexpr int kRecordPoolBytes = 2000;
constexpr uint16_t kNoTime = 0xFFFF;          // time word of an item whose time is not known
constexpr uint16_t kAttrRegistered = 0x0800;  // track registered for dubbing

constexpr int kRecordErrPosition = -8501;  // item or track outside the record, or 256 items
constexpr int kRecordErrPoolFull = -8502;  // the set's 2000-byte pool would overflow

struct DiscTextEntry {
    int16_t nOffset = -1;  // pool offset, -1 = no text
    uint16_t wSynced = 1;  // 1 = matches the unit, 0 = changed here, still to be written
    uint16_t wSpare = 0;   // carried along when entries move
};

struct DiscTextSet {
    DiscTextEntry entry[kRecordItems];
    uint16_t wUsed = 0;
    uint16_t wExtra[2] = {0, 0};  // stored with the set, not read by the title logic
    std::vector<uint8_t> pool;    // kRecordPoolBytes once the set is given one, else empty
};

class CDiscRecord {
public:
    CDiscRecord() = default;
    CDiscRecord(const CDiscRecord&) = default;
    CDiscRecord& operator=(const CDiscRecord&) = default;
    CDiscRecord(CDiscRecord&&) = default;
    CDiscRecord& operator=(CDiscRecord&&) = default;
    virtual ~CDiscRecord() = default;

    void InitSets(int n);

    // 0, kRecordErrPoolFull (nothing changed), or kRecordErrPosition for a set the record does
    // not have or an item outside 0..256. Bytes after a zero byte in text are not stored.
    int SetText(int set, int item, int synced, const std::string& text);
    void GetText(int set, int item, std::string& out) const;

    uint16_t GetTime(int track) const { return ItemOk(track + 1) ? m_time[track + 1] : kNoTime; }
    void SetTime(int track, uint16_t w) { if (ItemOk(track + 1)) m_time[track + 1] = w; }
    uint16_t GetAttr(int track) const { return ItemOk(track + 1) ? m_attr[track + 1] : 0; }
    void SetAttr(int track, uint16_t w) { if (ItemOk(track + 1)) m_attr[track + 1] = w; }
    uint16_t GetDiscTime() const { return m_time[0]; }
    void SetDiscTime(uint16_t w) { m_time[0] = w; }

    void ClearAttrs();
    void ClearDiscTitle();
    int InsertTrack(int t);
    int DeleteTrack(int t);
    int MoveTrack(int from, int to);
    void MarkTrackSynced(int set, int track);
    void ResetTrackChanges(int track);
    int TakePendingDiscTitle(int set, std::string& out);
    int FindPending(int& outItem, std::string& out) const;

    // Counts the broken rules listed at the top of this file, testing sets 0..sets-1 (at least
    // m_nSets; a record of a file with `sets` text sets must have exactly that many), and appends
    // a sentence for each to *problems when not null. 0: safe to use. With `tidy` it also counts
    // what does no harm but no program writes: pool bytes before the first text that no text
    // owns, bytes in use without any text, a zero byte inside a text.
    int Check(int sets, std::vector<std::string>* problems, bool tidy = false) const;

    int32_t m_nLast = 0;
    int32_t m_nSets = 0;
    uint16_t m_time[kRecordItems] = {};
    uint16_t m_attr[kRecordItems] = {};
    DiscTextSet m_set[kRecordMaxSets];

private:
    static bool ItemOk(int item) { return item >= 0 && item < kRecordItems; }
    bool SetOk(int set) const {
        return set >= 0 && set < m_nSets && set < kRecordMaxSets &&
               m_set[set].pool.size() == static_cast<size_t>(kRecordPoolBytes);
    }
    int TextLength(const DiscTextSet& st, int item) const;
    template <class Bad>
    static void CheckTidy(const DiscTextSet& st, const int16_t* owner, int last, Bad&& bad);
    void RemoveText(DiscTextSet& st, int item);
};
