/*
 * Keeps a disc's texts in up to kRecordMaxSets sets, each holding one fixed byte pool and one
 * entry per item with the item's offset into the pool and a synced flag. Item 0 is the disc title,
 * item 1 the disc artist and item t + 1 track t, and m_nLast is the highest item in use. Texts are
 * packed with no gaps, and a text's length is the distance from its offset to the next larger
 * offset or to wUsed. SetText and RemoveText therefore move the pool bytes and adjust every offset
 * above the change. Track edits shift the entries, times and attributes together, a synced flag of
 * 0 marks text that FindPending and TakePendingDiscTitle hand out, and Check verifies the packing.
 */
#include "units/disc_record.h"

#include <algorithm>
#include <cstring>

namespace {

// For example, Clamp(-3, 0, 9) is 0 and Clamp(12, 0, 9) is 9.
int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

// Sets from m_nSets onward are left as they are. Each set in use gets default entries and a
// zero-filled pool of full size, so later writes never grow the pool.
void CDiscRecord::InitSets(int n) {
    m_nSets = Clamp(n, 0, kRecordMaxSets);
    for (int s = 0; s < m_nSets; ++s) {
        DiscTextSet& st = m_set[s];
        for (DiscTextEntry& e : st.entry) e = DiscTextEntry{};
        st.wUsed = 0;
        st.wExtra[0] = 0;
        st.pool.assign(kRecordPoolBytes, 0);
    }
}

// Only items up to m_nLast act as boundaries. With texts at offsets 0, 5 and 12 and wUsed 20, the
// text at 5 is 7 bytes and the one at 12 is 8 bytes. An offset outside 0 to wUsed - 1 gives 0.
int CDiscRecord::TextLength(const DiscTextSet& st, int item) const {
    int off = st.entry[item].nOffset;
    int end = std::min<int>(st.wUsed, kRecordPoolBytes);
    if (off < 0 || off >= end) return 0;
    int last = Clamp(m_nLast, 0, kRecordItems - 1);
    for (int k = 0; k <= last; ++k) {
        int o = st.entry[k].nOffset;
        if (o > off && o < end) end = o;
    }
    return end - off;
}

// The gap closes by moving the later bytes down, the freed tail is zeroed, and higher offsets drop
// by the length. Removing 7 bytes at offset 5 with 20 used moves bytes 12 to 19 to 5 to 12, zeroes
// bytes 13 to 19, turns offset 12 into 5, and leaves 13 used.
void CDiscRecord::RemoveText(DiscTextSet& st, int item) {
    int len = TextLength(st, item);
    int off = st.entry[item].nOffset;
    st.entry[item].nOffset = -1;
    if (len == 0) return;
    uint8_t* pool = st.pool.data();
    int used = st.wUsed;
    std::memmove(pool + off, pool + off + len, static_cast<size_t>(used - off - len));
    std::memset(pool + used - len, 0, static_cast<size_t>(len));
    for (DiscTextEntry& e : st.entry)
        if (e.nOffset > off) e.nOffset = static_cast<int16_t>(e.nOffset - len);
    st.wUsed = static_cast<uint16_t>(used - len);
}

// The tail is moved before the new bytes are copied, so that they never overwrite the next text.
// Replacing 7 bytes at offset 5 with 3 bytes when 20 are used shifts later offsets down by 4,
// zeroes bytes 16 to 19, and leaves 16 used. A text the item did not have is appended at wUsed.
int CDiscRecord::SetText(int set, int item, int synced, const std::string& text) {
    if (!SetOk(set) || !ItemOk(item)) return kRecordErrPosition;
    DiscTextSet& st = m_set[set];
    DiscTextEntry& e = st.entry[item];
    // A text ends at its first zero byte; an empty one is stored as that zero byte alone.
    size_t bytes = std::min(text.find('\0'), text.size());
    long newLen = bytes == 0 ? 1 : static_cast<long>(bytes);
    long oldLen = TextLength(st, item);
    long used = st.wUsed;
    // The pool-full check comes before any change, so a rejected text leaves the set untouched.
    if (used + newLen - oldLen > kRecordPoolBytes) return kRecordErrPoolFull;

    uint8_t* pool = st.pool.data();
    long off;
    if (oldLen == 0) {
        off = used;
    } else {
        off = e.nOffset;
        long tail = off + oldLen;
        std::memmove(pool + off + newLen, pool + tail, static_cast<size_t>(used - tail));
        long diff = newLen - oldLen;
        for (DiscTextEntry& other : st.entry)
            if (other.nOffset > off) other.nOffset = static_cast<int16_t>(other.nOffset + diff);
        if (diff < 0) std::memset(pool + used + diff, 0, static_cast<size_t>(-diff));
    }
    if (bytes == 0)
        pool[off] = 0;
    else
        std::memcpy(pool + off, text.data(), bytes);
    st.wUsed = static_cast<uint16_t>(used + newLen - oldLen);
    e.nOffset = static_cast<int16_t>(off);
    e.wSynced = static_cast<uint16_t>(synced);
    // Writing above the highest item raises m_nLast, so that later length scans include the new
    // text.
    if (item > m_nLast) m_nLast = item;
    return 0;
}

void CDiscRecord::GetText(int set, int item, std::string& out) const {
    out.clear();
    if (!SetOk(set) || !ItemOk(item)) return;
    const DiscTextSet& st = m_set[set];
    int len = TextLength(st, item);
    if (len == 0) return;
    const char* p = reinterpret_cast<const char*>(st.pool.data()) + st.entry[item].nOffset;
    // An empty text is stored as a single zero byte, so strnlen turns it into an empty string.
    out.assign(p, strnlen(p, static_cast<size_t>(len)));
}

void CDiscRecord::ClearAttrs() {
    int last = Clamp(m_nLast, 0, kRecordItems - 1);
    for (int i = 0; i <= last; ++i) m_attr[i] = 0;
}

// The disc title is removed from every valid set, and its attribute is cleared.
void CDiscRecord::ClearDiscTitle() {
    for (int s = 0; s < m_nSets; ++s)
        if (SetOk(s)) RemoveText(m_set[s], 0);
    m_attr[0] = 0;
}

// Track t opens at item t + 1, and the items above it move up one in every set, along with the
// times and attributes. Inserting track 3 when m_nLast is 6 moves items 4 to 6 to 5 to 7 and
// leaves item 4 blank. The insert is refused while any set's pool is full, because the new empty
// text needs a byte.
int CDiscRecord::InsertTrack(int t) {
    int i = t + 1;
    // Track 0 would open at item 1 and push the disc artist into track 1.
    if (i < 2 || i > 255 || m_nLast >= 256 || m_nLast < 0) return kRecordErrPosition;
    for (int s = 0; s < m_nSets; ++s)
        if (SetOk(s) && m_set[s].wUsed >= kRecordPoolBytes) return kRecordErrPoolFull;
    for (int s = 0; s < m_nSets; ++s) {
        if (!SetOk(s)) continue;
        DiscTextEntry* en = m_set[s].entry;
        for (int k = m_nLast; k >= i; --k) en[k + 1] = en[k];
        en[i] = DiscTextEntry{};
    }
    for (int k = m_nLast; k >= i; --k) {
        m_time[k + 1] = m_time[k];
        m_attr[k + 1] = m_attr[k];
    }
    m_time[i] = 0;
    m_attr[i] = 0;
    ++m_nLast;
    // The new track's titles are empty and still to be written to the unit.
    for (int s = 0; s < m_nSets; ++s)
        if (SetOk(s)) SetText(s, i, 0, std::string());
    return 0;
}

int CDiscRecord::DeleteTrack(int t) {
    if (m_nLast < 0 || m_nLast >= kRecordItems) return kRecordErrPosition;
    if (t == 0) {
        // Track 0 deletes every track, starting with the highest, so that no remaining entry has
        // to shift.
        for (int k = m_nLast - 1; k >= 1; --k) DeleteTrack(k);
        return 0;
    }
    int i = t + 1;
    if (i < 2 || i > 256) return kRecordErrPosition;
    if (i > m_nLast) {
        // Nothing to close up, and entry m_nLast still holds the real last track's title.
        m_time[i] = 0;
        m_attr[i] = 0;
        return 0;
    }
    for (int s = 0; s < m_nSets; ++s) {
        if (!SetOk(s)) continue;
        DiscTextSet& st = m_set[s];
        // The text is removed first, so the pool gap is closed while the entry still holds its
        // offset.
        RemoveText(st, i);
        for (int k = i; k < m_nLast; ++k) st.entry[k] = st.entry[k + 1];
        st.entry[m_nLast] = DiscTextEntry{};
    }
    for (int k = i; k < m_nLast; ++k) {
        m_time[k] = m_time[k + 1];
        m_attr[k] = m_attr[k + 1];
    }
    m_time[m_nLast] = 0;
    m_attr[m_nLast] = 0;
    --m_nLast;
    return 0;
}

int CDiscRecord::MoveTrack(int from, int to) {
    if (from == to) return 0;
    // Only one item moves, and those between shift by one; entries carry their offsets, so the
    // pool is not touched. Moving track 2 to track 5 takes item 3, slides items 4 to 6 down to 3
    // to 5, and puts it at item 6.
    int f = from + 1, t = to + 1;
    if (from < 1 || to < 1 || f > m_nLast || t > m_nLast || m_nLast >= kRecordItems)
        return kRecordErrPosition;
    auto move = [f, t](auto* a) {
        auto taken = a[f];
        if (f < t)
            for (int k = f; k < t; ++k) a[k] = a[k + 1];
        else
            for (int k = f; k > t; --k) a[k] = a[k - 1];
        a[t] = taken;
    };
    for (int s = 0; s < m_nSets && s < kRecordMaxSets; ++s) move(m_set[s].entry);
    move(m_time);
    move(m_attr);
    return 0;
}

void CDiscRecord::MarkTrackSynced(int set, int track) {
    // Only this set's entry is marked, and an out-of-range set or track is ignored.
    if (set >= 0 && set < m_nSets && set < kRecordMaxSets && ItemOk(track + 1))
        m_set[set].entry[track + 1].wSynced = 1;
}

// Every set's text for the track is marked as synced, and the track's attribute is cleared.
void CDiscRecord::ResetTrackChanges(int track) {
    if (!ItemOk(track + 1)) return;
    for (int s = 0; s < m_nSets && s < kRecordMaxSets; ++s) m_set[s].entry[track + 1].wSynced = 1;
    m_attr[track + 1] = 0;
}

// The title is handed out only while it is unsynced. Marking it synced makes a second call return
// 0.
int CDiscRecord::TakePendingDiscTitle(int set, std::string& out) {
    if (!SetOk(set) || m_set[set].entry[0].wSynced != 0) return 0;
    GetText(set, 0, out);
    m_set[set].entry[0].wSynced = 1;
    return 1;
}

// Sets are searched in order, each by item order. The result is the set, with the item and its
// text. Nothing is marked, so the same text comes back until the caller marks it.
int CDiscRecord::FindPending(int& outItem, std::string& out) const {
    int last = Clamp(m_nLast, 0, kRecordItems - 1);
    for (int s = 0; s < m_nSets; ++s) {
        if (!SetOk(s)) continue;
        for (int i = 0; i <= last; ++i) {
            if (m_set[s].entry[i].wSynced != 0) continue;
            GetText(s, i, out);
            outItem = i;
            return s;
        }
    }
    return -1;
}

// Returns the number of problems found. Sentences are added only when problems is non-null, a sets
// value of 0 or less skips the count comparison, and tidy adds the packing checks.
int CDiscRecord::Check(int sets, std::vector<std::string>* problems, bool tidy) const {
    int count = 0;
    // Sentences are made only when someone reads them: bodies are checked on every read.
    auto bad = [&](auto&& sentence) {
        ++count;
        if (problems) problems->push_back(sentence());
    };
    auto num = [](int v) { return std::to_string(v); };
    if (m_nLast < 0 || m_nLast >= kRecordItems)
        bad([&] { return "highest item " + num(m_nLast) + " is outside 0 to 256"; });
    if (m_nSets < 0 || m_nSets > kRecordMaxSets)
        bad([&] { return "text set count " + num(m_nSets) + " is outside 0 to 10"; });
    else if (sets > 0 && m_nSets != sets)
        // A missing set would read as empty titles, and a deletion would shift only some sets.
        bad([&] { return "text set count " + num(m_nSets) + ", but the file has " + num(sets); });
    // Sets are checked up to the larger of the file's count and the record's, so a set the file
    // has but the record lacks is examined too.
    int upto = std::min(std::max(sets, m_nSets), kRecordMaxSets);
    int last = Clamp(m_nLast, 0, kRecordItems - 1);
    for (int s = 0; s < upto; ++s) {
        const DiscTextSet& st = m_set[s];
        auto where = [&] { return "set " + num(s) + ": "; };
        if (st.pool.size() != static_cast<size_t>(kRecordPoolBytes)) {
            bad([&] { return where() + "no pool"; });
            continue;
        }
        if (st.wUsed > kRecordPoolBytes) {
            bad([&] { return where() + "used count " + num(st.wUsed) + " is above 2000"; });
            continue;
        }
        // owner maps each used pool byte to the item whose text starts there. This catches two
        // items that share an offset.
        int16_t owner[kRecordPoolBytes];
        std::fill(std::begin(owner), std::begin(owner) + st.wUsed, int16_t{-1});
        for (int i = 0; i < kRecordItems; ++i) {
            int o = st.entry[i].nOffset;
            if (o == -1) continue;
            auto item = [&] { return where() + "item " + num(i) + ": "; };
            if (o < 0 || o >= st.wUsed) {
                bad([&] {
                    return item() + "offset " + num(o) + " is outside the " + num(st.wUsed) +
                           " bytes in use";
                });
            } else if (owner[o] >= 0) {
                bad([&] { return item() + "offset " + num(o) + " is also that of item " + num(owner[o]); });
            } else {
                owner[o] = static_cast<int16_t>(i);
                // A text above m_nLast is not a boundary for TextLength, so the text below it
                // would run over it.
                if (i > last) bad([&] { return item() + "has a text but lies above the highest item"; });
            }
        }
        if (tidy) CheckTidy(st, owner, last, [&](std::string&& what) { bad([&] { return where() + what; }); });
    }
    return count;
}

// The start of each text is taken from owner, and items above last count as no start. Texts of two
// bytes or more may not contain a zero, whereas a single byte may be the stored empty text.
// Unowned bytes before the first text and a used count with no text are also reported.
template <class Bad>
void CDiscRecord::CheckTidy(const DiscTextSet& st, const int16_t* owner, int last, Bad&& bad) {
    // owner[o] is the item whose text starts at pool byte o (-1: none); a text runs to the next
    // start or to the used count.
    auto num = [](int v) { return std::to_string(v); };
    int first = -1;
    for (int o = 0; o < st.wUsed; ++o) {
        if (owner[o] < 0 || owner[o] > last) continue;
        if (first < 0) first = o;
        int end = o + 1;
        while (end < st.wUsed && (owner[end] < 0 || owner[end] > last)) ++end;
        if (end - o >= 2 && std::find(st.pool.begin() + o, st.pool.begin() + end, 0) != st.pool.begin() + end)
            bad("item " + num(owner[o]) + ": a zero byte inside its text");
    }
    if (first < 0 && st.wUsed > 0)
        bad("used count " + num(st.wUsed) + ", but the set has no text");
    else if (first > 0)
        bad("pool bytes 0 to " + num(first - 1) + " belong to no text");
}
