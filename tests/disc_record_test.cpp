/*
 * Tests for CDiscRecord, which keeps per-track times and attributes plus several text sets. Each
 * set stores its texts back to back in a byte pool, located through per-item offsets. Two helpers
 * build titled records and compare every field. The tests check the pool layout, refusals on a
 * full pool or a bad position that leave the record untouched, and track insert, delete and move
 * across all sets. They also cover pending-title lookup and Check's consistency report. A
 * randomized test replays thousands of edits against a plain per-item model and compares used
 * bytes, the zero tail, offsets and texts after each step.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "units/disc_record.h"

namespace {

// Everything a record holds, for "nothing changed" comparisons.
bool SameRecord(const CDiscRecord& a, const CDiscRecord& b) {
    // Compares all kRecordMaxSets sets, not only those in use, and each set's whole pool vector,
    // so any stray byte written anywhere counts as a change.
    if (a.m_nLast != b.m_nLast || a.m_nSets != b.m_nSets) return false;
    for (int i = 0; i < kRecordItems; ++i)
        if (a.m_time[i] != b.m_time[i] || a.m_attr[i] != b.m_attr[i]) return false;
    for (int s = 0; s < kRecordMaxSets; ++s) {
        const DiscTextSet& x = a.m_set[s];
        const DiscTextSet& y = b.m_set[s];
        if (x.wUsed != y.wUsed || x.pool != y.pool) return false;
        for (int i = 0; i < kRecordItems; ++i)
            if (x.entry[i].nOffset != y.entry[i].nOffset ||
                x.entry[i].wSynced != y.entry[i].wSynced || x.entry[i].wSpare != y.entry[i].wSpare)
                return false;
    }
    return true;
}

// The tests expect an empty string from an item with no text, and from a record that has no sets.
std::string Text(const CDiscRecord& r, int set, int item) {
    std::string s;
    r.GetText(set, item, s);
    return s;
}

// A record with a disc title, an artist and tracks 1..n titled "T1".."Tn" in set 0 (and "K1"..
// in set 1 when it has two sets), stored in that order.
CDiscRecord Titled(int sets, int tracks) {
    // Item 0 holds the disc title, item 1 the artist and track t sits at item t+1, while times and
    // attributes are indexed by the track number itself.
    CDiscRecord r;
    r.InitSets(sets);
    for (int s = 0; s < sets; ++s) {
        r.SetText(s, 0, 1, s == 0 ? "Disc" : "DISC");
        r.SetText(s, 1, 1, "Artist");
        for (int t = 1; t <= tracks; ++t)
            r.SetText(s, t + 1, 1, std::string(s == 0 ? "T" : "K").append(std::to_string(t)));
    }
    for (int t = 1; t <= tracks; ++t) {
        // Track 3, for example, gets time 3<<8|30 = 798 and attribute 0x103; later tests recover a
        // track's original number from these values after it has been shifted or moved.
        r.SetTime(t, static_cast<uint16_t>(t << 8 | 30));
        r.SetAttr(t, static_cast<uint16_t>(0x100 + t));
    }
    return r;
}

}  // namespace

TEST(DiscRecord, TextsLieBackToBackAndAnEmptyTextTakesOneZeroByte) {
    CDiscRecord r;
    r.InitSets(2);
    // Pool order follows storing order, not item order: "Abbey" takes bytes 0-4, the empty item 5
    // one zero byte at 5, and "XY" bytes 6-7, with no separator between texts.
    ASSERT_EQ(r.SetText(0, 0, 1, "Abbey"), 0);
    // A third argument of 0 leaves the entry unsynced (wSynced 0), which FindPending later
    // reports; the helpers pass 1.
    ASSERT_EQ(r.SetText(0, 5, 0, ""), 0);
    ASSERT_EQ(r.SetText(0, 1, 1, "XY"), 0);
    const DiscTextSet& st = r.m_set[0];
    EXPECT_EQ(st.entry[0].nOffset, 0);
    EXPECT_EQ(st.entry[5].nOffset, 5);
    EXPECT_EQ(st.entry[1].nOffset, 6);
    EXPECT_EQ(st.wUsed, 8);
    EXPECT_EQ(std::string(st.pool.begin(), st.pool.begin() + 8), std::string("Abbey\0XY", 8));
    EXPECT_EQ(Text(r, 0, 0), "Abbey");
    EXPECT_EQ(Text(r, 0, 5), "");
    EXPECT_EQ(Text(r, 0, 1), "XY");
    EXPECT_EQ(Text(r, 0, 2), "");  // no text at all
    EXPECT_EQ(st.entry[5].wSynced, 0);
    EXPECT_EQ(r.m_nLast, 5);  // storing above the highest item raises it
    EXPECT_EQ(r.m_set[1].wUsed, 0);  // sets are independent
    // A zero byte ends a text.
    ASSERT_EQ(r.SetText(1, 0, 1, std::string("ab\0cd", 5)), 0);
    // Only the two bytes before the zero byte are stored, so the rest of the string is lost.
    EXPECT_EQ(r.m_set[1].wUsed, 2);
    EXPECT_EQ(Text(r, 1, 0), "ab");
}

TEST(DiscRecord, ReplacingATextMovesTheLaterTextsAndZeroesTheFreedBytes) {
    struct Case {
        const char* name;
        std::string before, after;
    };
    const Case cases[] = {
        {"10 bytes to 3", "0123456789", "abc"},
        {"3 bytes to 10", "abc", "0123456789"},
        {"same length", "abcd", "wxyz"},
        {"text to empty", "abcd", ""},
        {"empty to text", "", "abcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDiscRecord r;
        r.InitSets(1);
        // Item 3 is stored second, so its bytes lie between "Head" and "Middle", and the texts
        // after it must shift when it changes length.
        r.SetText(0, 0, 1, "Head");
        r.SetText(0, 3, 1, c.before);
        r.SetText(0, 2, 1, "Middle");
        r.SetText(0, 1, 1, "Tail");
        int usedBefore = r.m_set[0].wUsed;
        // An empty text occupies one byte. For "10 bytes to 3", usage goes from 4+10+6+4 = 24 to
        // 17, "Middle" moves to offset 7 and "Tail" to 13.
        int oldLen = c.before.empty() ? 1 : static_cast<int>(c.before.size());
        int newLen = c.after.empty() ? 1 : static_cast<int>(c.after.size());
        ASSERT_EQ(r.SetText(0, 3, 0, c.after), 0);
        const DiscTextSet& st = r.m_set[0];
        EXPECT_EQ(st.wUsed, usedBefore + newLen - oldLen);
        EXPECT_EQ(st.entry[0].nOffset, 0);
        EXPECT_EQ(st.entry[3].nOffset, 4);
        EXPECT_EQ(st.entry[2].nOffset, 4 + newLen);
        EXPECT_EQ(st.entry[1].nOffset, 4 + newLen + 6);
        EXPECT_EQ(Text(r, 0, 0), "Head");
        EXPECT_EQ(Text(r, 0, 3), c.after);
        EXPECT_EQ(Text(r, 0, 2), "Middle");
        EXPECT_EQ(Text(r, 0, 1), "Tail");
        EXPECT_EQ(st.entry[3].wSynced, 0);
        // Every byte from wUsed up to the pool's end must be zero after shrinking as well as after
        // growing.
        for (int b = st.wUsed; b < kRecordPoolBytes; ++b) ASSERT_EQ(st.pool[b], 0) << "byte " << b;
    }
}

TEST(DiscRecord, AFullPoolRefusesWithoutChangingAnything) {
    CDiscRecord r;
    r.InitSets(1);
    r.SetText(0, 0, 1, std::string(1000, 'a'));
    r.SetText(0, 1, 1, std::string(990, 'b'));
    // 1000 + 990 + 10 bytes fill the 2000-byte limit the tests rely on.
    r.SetText(0, 2, 1, "0123456789");  // exactly 2000 bytes used
    ASSERT_EQ(r.m_set[0].wUsed, 2000);
    CDiscRecord before = r;
    EXPECT_EQ(r.SetText(0, 3, 1, "x"), kRecordErrPoolFull);  // a 1-byte title into a full pool
    EXPECT_EQ(r.SetText(0, 3, 1, ""), kRecordErrPoolFull);    // an empty one takes a byte too
    EXPECT_EQ(r.SetText(0, 2, 1, "0123456789A"), kRecordErrPoolFull);  // growing in place
    // Inserting a track needs one byte per set for the new empty title, so it is refused too.
    EXPECT_EQ(r.InsertTrack(1), kRecordErrPoolFull);
    EXPECT_TRUE(SameRecord(r, before));
    // Replacing with a text of equal length needs no extra bytes, so it succeeds in a full pool.
    EXPECT_EQ(r.SetText(0, 2, 0, "abcdefghij"), 0);  // same length still fits
    EXPECT_EQ(r.SetText(0, 3, 1, std::string(2001, 'x')), kRecordErrPoolFull);
}

TEST(DiscRecord, PositionsOutsideTheRecordAreRefused) {
    // 255 tracks plus title and artist fill items 0-256, so m_nLast is 256.
    CDiscRecord full = Titled(1, 255);
    ASSERT_EQ(full.m_nLast, 256);
    CDiscRecord r = Titled(2, 3);
    CDiscRecord before = r;
    EXPECT_EQ(full.InsertTrack(3), kRecordErrPosition);  // 256 items already
    EXPECT_EQ(r.InsertTrack(-1), kRecordErrPosition);
    EXPECT_EQ(r.InsertTrack(0), kRecordErrPosition);  // would push the disc artist into track 1
    EXPECT_EQ(r.InsertTrack(255), kRecordErrPosition);
    EXPECT_EQ(r.SetText(2, 0, 1, "x"), kRecordErrPosition);  // a set the record does not have
    EXPECT_EQ(r.SetText(0, 257, 1, "x"), kRecordErrPosition);
    EXPECT_EQ(r.SetText(-1, 0, 1, "x"), kRecordErrPosition);
    EXPECT_EQ(r.DeleteTrack(256), kRecordErrPosition);
    EXPECT_EQ(r.MoveTrack(1, 4), kRecordErrPosition);  // only 3 tracks
    EXPECT_EQ(r.MoveTrack(0, 2), kRecordErrPosition);
    // Out-of-range setters return nothing and change nothing; an out-of-range GetTime yields
    // kNoTime.
    r.SetTime(300, 1);
    r.SetAttr(-5, 1);
    EXPECT_EQ(r.GetTime(400), kNoTime);
    EXPECT_TRUE(SameRecord(r, before));
    CDiscRecord none;  // a deck's record before it is given its sets
    EXPECT_EQ(none.SetText(0, 0, 1, "x"), kRecordErrPosition);
    EXPECT_EQ(Text(none, 0, 0), "");
}

TEST(DiscRecord, InsertTrackOpensAPendingEmptyTrackInEverySet) {
    CDiscRecord r = Titled(2, 3);
    // Track 2 becomes a new empty item 3 in both sets; the old tracks 2 and 3 move to items 4 and
    // 5, and their times and attributes shift with them.
    ASSERT_EQ(r.InsertTrack(2), 0);
    EXPECT_EQ(r.m_nLast, 5);
    const char* set0[] = {"Disc", "Artist", "T1", "", "T2", "T3"};
    const char* set1[] = {"DISC", "Artist", "K1", "", "K2", "K3"};
    for (int i = 0; i <= 5; ++i) {
        EXPECT_EQ(Text(r, 0, i), set0[i]) << i;
        EXPECT_EQ(Text(r, 1, i), set1[i]) << i;
    }
    EXPECT_EQ(r.GetTime(2), 0);
    EXPECT_EQ(r.GetAttr(2), 0);
    EXPECT_EQ(r.GetTime(3), 2 << 8 | 30);
    EXPECT_EQ(r.GetAttr(4), 0x103);
    int item = -1;
    std::string text = "x";
    // The return value is the set index: set 0 is searched first, and the new item is unsynced
    // with empty text.
    EXPECT_EQ(r.FindPending(item, text), 0);
    EXPECT_EQ(item, 3);
    EXPECT_EQ(text, "");
    EXPECT_EQ(r.m_set[1].entry[3].wSynced, 0);
}

TEST(DiscRecord, DeleteTrackClosesUpTextsTimesAndAttributes) {
    CDiscRecord r = Titled(2, 4);
    int used0 = r.m_set[0].wUsed;
    ASSERT_EQ(r.DeleteTrack(2), 0);
    EXPECT_EQ(r.m_nLast, 4);
    const char* set0[] = {"Disc", "Artist", "T1", "T3", "T4"};
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(Text(r, 0, i), set0[i]) << i;
    EXPECT_EQ(Text(r, 1, 3), "K3");
    // Removing "T2" frees its two bytes, and the old highest item 5 becomes unset (offset -1).
    EXPECT_EQ(r.m_set[0].wUsed, used0 - 2);
    EXPECT_EQ(r.m_set[0].entry[5].nOffset, -1);
    EXPECT_EQ(r.GetTime(2), 3 << 8 | 30);
    EXPECT_EQ(r.GetAttr(3), 0x104);
    EXPECT_EQ(r.GetTime(4), 0);
    EXPECT_EQ(r.Check(2, nullptr), 0);

    // A track beyond the last one: nothing moves, and the real last title stays.
    ASSERT_EQ(r.DeleteTrack(10), 0);
    EXPECT_EQ(r.m_nLast, 4);
    EXPECT_EQ(Text(r, 0, 4), "T4");

    // DeleteTrack(0): every track goes, the disc title and artist stay.
    ASSERT_EQ(r.DeleteTrack(0), 0);
    EXPECT_EQ(r.m_nLast, 1);
    EXPECT_EQ(Text(r, 0, 0), "Disc");
    EXPECT_EQ(Text(r, 1, 1), "Artist");
    // Only "Disc" (4 bytes) and "Artist" (6 bytes) remain.
    EXPECT_EQ(r.m_set[0].wUsed, 10);
    for (int i = 2; i < kRecordItems; ++i) ASSERT_EQ(r.m_set[0].entry[i].nOffset, -1);
}

TEST(DiscRecord, MoveTrackMovesEntriesTimesAndAttributesButNotPoolBytes) {
    struct Case {
        int from, to;
        std::vector<std::string> order;  // titles of tracks 1..4 afterwards
    };
    const Case cases[] = {
        {1, 3, {"T2", "T3", "T1", "T4"}},
        {4, 1, {"T4", "T1", "T2", "T3"}},
        {2, 3, {"T1", "T3", "T2", "T4"}},
        {3, 3, {"T1", "T2", "T3", "T4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        CDiscRecord r = Titled(2, 4);
        // Moving a track permutes offsets, times and attributes; the pool bytes themselves must
        // stay identical.
        std::vector<uint8_t> pool = r.m_set[0].pool;
        ASSERT_EQ(r.MoveTrack(c.from, c.to), 0);
        EXPECT_EQ(r.m_set[0].pool, pool);
        for (int t = 1; t <= 4; ++t) {
            EXPECT_EQ(Text(r, 0, t + 1), c.order[t - 1]);
            // The title's digit gives the track's original number, e.g. "T4" gives 4, so its
            // expected time is 4<<8|30.
            int was = c.order[t - 1][1] - '0';
            EXPECT_EQ(Text(r, 1, t + 1), std::string("K").append(std::to_string(was)));
            EXPECT_EQ(r.GetTime(t), was << 8 | 30);
            EXPECT_EQ(r.GetAttr(t), 0x100 + was);
        }
        // Lengths still come out right with the offsets out of order.
        EXPECT_EQ(r.SetText(0, 2, 1, "longer title"), 0);
        EXPECT_EQ(Text(r, 0, 2), "longer title");
        for (int t = 2; t <= 4; ++t) EXPECT_EQ(Text(r, 0, t + 1), c.order[t - 1]);
    }
}

TEST(DiscRecord, ClearDiscTitleRemovesItFromEverySet) {
    CDiscRecord r = Titled(2, 2);
    r.m_attr[0] = 0x55;
    r.ClearDiscTitle();
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(r.m_set[s].entry[0].nOffset, -1);
        EXPECT_EQ(r.m_set[s].entry[1].nOffset, 0);
        // "Artist" moves to offset 0, followed by two 2-byte track titles, leaving 10 bytes used
        // in both sets; byte 10, the first one freed, must be zero.
        EXPECT_EQ(r.m_set[s].wUsed, 6 + 2 + 2);
        EXPECT_EQ(r.m_set[s].pool[10], 0);
        EXPECT_EQ(Text(r, s, 3), s == 0 ? "T2" : "K2");
    }
    // Clearing the disc title also clears attribute 0.
    EXPECT_EQ(r.m_attr[0], 0);
}

TEST(DiscRecord, PendingTitlesAreFoundSetBySetAndTakenOnce) {
    CDiscRecord r = Titled(2, 3);
    int item = -1;
    std::string text;
    EXPECT_EQ(r.FindPending(item, text), -1);  // all synced
    r.SetText(1, 0, 0, "New kana");
    r.SetText(1, 2, 0, "k1");
    r.SetText(0, 4, 0, "t3");
    // Set 0's item 4 is found although set 1 has a lower pending item 0, because the search goes
    // set by set.
    EXPECT_EQ(r.FindPending(item, text), 0);
    EXPECT_EQ(item, 4);
    EXPECT_EQ(text, "t3");
    EXPECT_EQ(r.FindPending(item, text), 0);  // finding marks nothing
    // Track 3 is item 4, so marking it leaves set 1's pending disc title as the next one found.
    r.MarkTrackSynced(0, 3);
    EXPECT_EQ(r.FindPending(item, text), 1);
    EXPECT_EQ(item, 0);
    EXPECT_EQ(r.TakePendingDiscTitle(0, text), 0);
    // Taking a pending disc title returns it and marks it, so the next call for the same set
    // returns 0.
    EXPECT_EQ(r.TakePendingDiscTitle(1, text), 1);
    EXPECT_EQ(text, "New kana");
    EXPECT_EQ(r.TakePendingDiscTitle(1, text), 0);
    EXPECT_EQ(r.FindPending(item, text), 1);
    EXPECT_EQ(item, 2);
    r.SetAttr(1, kAttrRegistered);
    // This clears track 1's attribute and also stops its pending set-1 title (item 2) from being
    // found.
    r.ResetTrackChanges(1);
    EXPECT_EQ(r.GetAttr(1), 0);
    EXPECT_EQ(r.FindPending(item, text), -1);
    r.SetAttr(2, 7);
    r.ClearAttrs();
    EXPECT_EQ(r.GetAttr(2), 0);
}

TEST(DiscRecord, CheckNamesEveryBodyThatOperationsCouldNotWorkOn) {
    struct Case {
        const char* name;
        void (*spoil)(CDiscRecord&);
    };
    const Case cases[] = {
        {"highest item above 256", [](CDiscRecord& r) { r.m_nLast = 300; }},
        {"negative highest item", [](CDiscRecord& r) { r.m_nLast = -2; }},
        {"eleven sets", [](CDiscRecord& r) { r.m_nSets = 11; }},
        {"used above 2000", [](CDiscRecord& r) { r.m_set[0].wUsed = 2001; }},
        {"offset past used", [](CDiscRecord& r) { r.m_set[1].entry[2].nOffset = 500; }},
        {"negative offset", [](CDiscRecord& r) { r.m_set[0].entry[2].nOffset = -7; }},
        {"shared offset", [](CDiscRecord& r) { r.m_set[0].entry[3].nOffset = r.m_set[0].entry[2].nOffset; }},
        {"text above the highest item", [](CDiscRecord& r) { r.m_nLast = 3; }},
        {"set without pool", [](CDiscRecord& r) { r.m_set[1].pool.clear(); }},
    };
    // An unspoiled record must report no problems, so each case's count comes from its own
    // spoiling alone.
    EXPECT_EQ(Titled(2, 3).Check(2, nullptr), 0);
    for (const Case& c : cases) {
        CDiscRecord r = Titled(2, 3);
        c.spoil(r);
        std::vector<std::string> problems;
        EXPECT_GT(r.Check(2, &problems), 0) << c.name;
        EXPECT_FALSE(problems.empty()) << c.name;
    }
}

// Random edits against a plain model (one optional string per item); after every step the pool
// must hold exactly the model's texts, back to back, with zeros behind them.
TEST(DiscRecord, RandomEditsKeepThePoolConsistentWithAPlainModel) {
    // A fixed seed makes any failing step reproducible.
    std::mt19937 rng(2024);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    CDiscRecord r;
    r.InitSets(2);
    std::vector<std::optional<std::string>> model[2];
    for (auto& m : model) m.assign(kRecordItems, std::nullopt);
    int last = 0;
    // An absent text occupies no bytes and an empty one occupies one byte, matching the pool's
    // rules.
    auto bytes = [](const std::optional<std::string>& t) {
        return t ? std::max<int>(1, static_cast<int>(t->size())) : 0;
    };
    auto used = [&](int s) {
        int u = 0;
        for (const auto& t : model[s]) u += bytes(t);
        return u;
    };
    for (int step = 0; step < 4000; ++step) {
        SCOPED_TRACE(step);
        CDiscRecord before = r;
        int op = pick(0, 9);
        if (op <= 5) {
            // Items go up to three past the highest, capped at 256, so some stores raise m_nLast.
            int s = pick(0, 1), item = pick(0, std::min(last + 3, 256));
            std::string t(static_cast<size_t>(pick(0, 30)), ' ');
            for (char& ch : t) ch = static_cast<char>('a' + pick(0, 25));
            int res = r.SetText(s, item, 1, t);
            // This predicts the set's usage after the replacement: at 1995 bytes used, replacing a
            // 3-byte text with a 10-byte one gives 2002, which must be refused.
            if (used(s) - bytes(model[s][item]) + std::max<int>(1, static_cast<int>(t.size())) > 2000) {
                ASSERT_EQ(res, kRecordErrPoolFull);
                ASSERT_TRUE(SameRecord(r, before));
            } else {
                ASSERT_EQ(res, 0);
                model[s][item] = t;
                last = std::max(last, item);
            }
        } else if (op == 6) {
            int t = pick(1, std::max(1, last));
            int res = r.InsertTrack(t);
            // Refused when all 256 items are taken or the new item would exceed 255; this is
            // checked before pool space.
            if (last >= 256 || t + 1 > 255) {
                ASSERT_EQ(res, kRecordErrPosition);
            } else if (used(0) >= 2000 || used(1) >= 2000) {
                ASSERT_EQ(res, kRecordErrPoolFull);
                ASSERT_TRUE(SameRecord(r, before));
            } else {
                ASSERT_EQ(res, 0);
                for (auto& m : model) {
                    // The model inserts at item t+1 and drops its final element, keeping
                    // kRecordItems entries.
                    m.insert(m.begin() + t + 1, std::string());
                    m.pop_back();
                }
                last = std::max(last + 1, t + 1);
            }
        } else if (op == 7) {
            int t = pick(1, last + 1);
            // Deleting past the last track succeeds as a no-op, so the model changes only when
            // item t+1 exists.
            ASSERT_EQ(r.DeleteTrack(t), t > 255 ? kRecordErrPosition : 0);
            if (t + 1 <= last) {
                for (auto& m : model) {
                    m.erase(m.begin() + t + 1);
                    m.push_back(std::nullopt);
                }
                --last;
            }
        } else if (op == 8 && last >= 3) {
            // Moves stay within items 2 to last, so the expected order is always defined.
            int from = pick(1, last - 1), to = pick(1, last - 1);
            ASSERT_EQ(r.MoveTrack(from, to), 0);
            for (auto& m : model) {
                auto taken = m[from + 1];
                m.erase(m.begin() + from + 1);
                m.insert(m.begin() + to + 1, taken);
            }
        } else if (op == 9 && pick(0, 5) == 0) {
            r.ClearDiscTitle();
            for (auto& m : model) m[0].reset();
        }
        ASSERT_EQ(r.m_nLast, last);
        ASSERT_EQ(r.Check(2, nullptr), 0);
        for (int s = 0; s < 2; ++s) {
            ASSERT_EQ(r.m_set[s].wUsed, used(s));
            for (int b = r.m_set[s].wUsed; b < kRecordPoolBytes; ++b) ASSERT_EQ(r.m_set[s].pool[b], 0);
            for (int i = 0; i < kRecordItems; ++i) {
                // An entry must have a non-negative offset exactly when the model holds a text for
                // that item.
                ASSERT_EQ(r.m_set[s].entry[i].nOffset >= 0, model[s][i].has_value()) << s << ":" << i;
                if (model[s][i]) {
                    ASSERT_EQ(Text(r, s, i), *model[s][i]) << s << ":" << i;
                }
            }
        }
    }
}
