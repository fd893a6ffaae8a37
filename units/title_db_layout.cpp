/*
 * Implements the file's layout helpers: link and chain arithmetic, disc identities, fresh header
 * and key images, the header usability test, and the byte-level encoding and decoding of a record
 * body and its text sets.
 */
#include "units/title_db_layout.h"

#include <algorithm>

int DbLinkTarget(int32_t link, int sets, int records) {
    if (link == -1) return kDbLinkEnd;
    int64_t size = DbRecordSize(sets);
    // With sets = 1 (record size 4836), link 9672 names record 2, while link 100 (not a multiple)
    // or any link at or past records * 4836 is bad.
    if (link < 0 || link % size != 0 || link / size >= records) return kDbLinkBad;
    return static_cast<int>(link / size);
}

int DbChainOf(DiscInfoBytes discInfo) {
    int sum = 0;
    // Bytes 1 to 4 are each read as signed: 1, 12, 45, 30 give 88, so chain 8.
    for (int i = 1; i <= 4; ++i) sum += static_cast<int8_t>(discInfo[i]);
    // A negative sum wraps through 16 bits first: -3 becomes 65533, so chain 3.
    return static_cast<uint16_t>(sum) % kDbChains;
}

DiscIdentity MakeDiscIdentity(DiscInfoBytes discInfo, DiscTimeWords times) {
    DiscIdentity id;
    std::memcpy(id.b, discInfo.data() + 1, 5);
    for (int i = 0; i < 10; ++i) DbPutU16(id.b + 5 + 2 * i, times[i]);
    return id;
}

DiscIdentity DiscIdentityOfProbe(const uint8_t* probe) {
    DiscIdentity id;
    // Probe byte 13 is key block byte 12 + 1, so DiscInfo bytes 1 to 5; body bytes 8 to 27 are
    // time words 2 to 11 of the body.
    std::memcpy(id.b, probe + 13, 5);
    std::memcpy(id.b + 5, probe + kDbKeyBytes + 8, 20);
    return id;
}

void TitleDbHeaderImage::InitNew(int kind, int sets, int slots) {
    std::memset(b, 0, sizeof b);
    DbPutU16(b + 0, kDbMark);
    DbPutU16(b + 2, static_cast<uint16_t>(kind));
    DbPutU16(b + 8, static_cast<uint16_t>(slots));
    DbPutU16(b + 12, static_cast<uint16_t>(sets));
    // Every byte set to 0xFF makes each chain head -1 (empty chain) and each slot map entry -1 (no
    // record).
    std::memset(b + 16, 0xFF, 4 * kDbChains);
    std::memset(b + 188, 0xFF, 2 * kDbMapSlots);
}

void TitleDbKeyImage::InitNew(int number, int slot, int32_t link, DiscInfoBytes discInfo) {
    std::memset(b, 0, sizeof b);
    DbPutU16(b + 0, kDbKeyInUse);
    DbPutU16(b + 2, static_cast<uint16_t>(number));
    DbPutU16(b + 4, static_cast<uint16_t>(slot));
    DbPutI32(b + 8, link);
    std::memcpy(b + 12, discInfo.data(), 6);
    // Reserved fields: the long at 20 is -1 and the word at 24 is 0xFFFF.
    DbPutI32(b + 20, -1);
    DbPutU16(b + 24, 0xFFFF);
}

bool DbHeaderUsable(const TitleDbHeaderImage& h, std::vector<std::string>* problems) {
    bool ok = true;
    // problems may be null, in which case only the result is given.
    if (h.Sets() < 1 || h.Sets() > kDbMaxSets) {
        ok = false;
        if (problems)
            problems->push_back("header: text set count " + std::to_string(h.Sets()) +
                                " is outside 1 to 10");
    }
    if (h.Records() < 0) {
        ok = false;
        if (problems)
            problems->push_back("header: record count " + std::to_string(h.Records()) +
                                " is negative");
    }
    return ok;
}

namespace {

constexpr int kTimeAt = 4;
// The time words start at byte 4 after the two counts, and the attribute words follow them
// directly.
constexpr int kAttrAt = kTimeAt + 2 * kRecordItems;
constexpr int kSetsAt = kDbBodyFixedBytes;

}  // namespace

void EncodeDbBody(const CDiscRecord& rec, int sets, uint8_t* out) {
    // The whole body is zeroed first, so sets past kRecordMaxSets and pools of the wrong size are
    // stored as zeros.
    std::memset(out, 0, static_cast<size_t>(DbBodySize(sets)));
    DbPutU16(out + 0, static_cast<uint16_t>(rec.m_nLast));
    DbPutU16(out + 2, static_cast<uint16_t>(std::min(rec.m_nSets, sets)));
    for (int i = 0; i < kRecordItems; ++i) {
        DbPutU16(out + kTimeAt + 2 * i, rec.m_time[i]);
        DbPutU16(out + kAttrAt + 2 * i, rec.m_attr[i]);
    }
    for (int s = 0; s < sets && s < kRecordMaxSets; ++s) {
        const DiscTextSet& st = rec.m_set[s];
        uint8_t* p = out + kSetsAt + kDbSetBytes * s;
        for (int i = 0; i < kRecordItems; ++i) {
            DbPutU16(p + 6 * i, static_cast<uint16_t>(st.entry[i].nOffset));
            DbPutU16(p + 6 * i + 2, st.entry[i].wSynced);
            DbPutU16(p + 6 * i + 4, st.entry[i].wSpare);
        }
        DbPutU16(p + 1542, st.wUsed);
        DbPutU16(p + 1544, st.wExtra[0]);
        DbPutU16(p + 1546, st.wExtra[1]);
        // A pool whose size differs from kRecordPoolBytes is not copied, so its bytes stay zero.
        if (st.pool.size() == static_cast<size_t>(kRecordPoolBytes))
            std::memcpy(p + kDbSetEntryBytes, st.pool.data(), kRecordPoolBytes);
    }
}

void DecodeDbBody(const uint8_t* in, int sets, CDiscRecord& rec) {
    rec.m_nLast = DbGetI16(in + 0);
    rec.m_nSets = DbGetI16(in + 2);
    for (int i = 0; i < kRecordItems; ++i) {
        rec.m_time[i] = DbGetU16(in + kTimeAt + 2 * i);
        rec.m_attr[i] = DbGetU16(in + kAttrAt + 2 * i);
    }
    for (int s = 0; s < sets && s < kRecordMaxSets; ++s) {
        DiscTextSet& st = rec.m_set[s];
        const uint8_t* p = in + kSetsAt + kDbSetBytes * s;
        for (int i = 0; i < kRecordItems; ++i) {
            st.entry[i].nOffset = DbGetI16(p + 6 * i);
            st.entry[i].wSynced = DbGetU16(p + 6 * i + 2);
            st.entry[i].wSpare = DbGetU16(p + 6 * i + 4);
        }
        st.wUsed = DbGetU16(p + 1542);
        st.wExtra[0] = DbGetU16(p + 1544);
        st.wExtra[1] = DbGetU16(p + 1546);
        // Every decoded set gets a full kRecordPoolBytes pool, whatever its used count says.
        st.pool.assign(p + kDbSetEntryBytes, p + kDbSetEntryBytes + kRecordPoolBytes);
    }
}
