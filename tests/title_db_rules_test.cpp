// The title database against files as other programs leave them: slot-map entries that name a
// record which no longer belongs to the slot, bodies with too few text sets, and the body rules
// that the file check reports.
#include <gtest/gtest.h>

#include <functional>

#include "fault_block_file.h"
#include "title_db_file_builder.h"
#include "units/title_db.h"
#include "units/title_db_check.h"

namespace {

// A disc whose DiscInfo selects chain 6 (1 + 5 + 40 + 10).
HandRecord Disc(uint16_t slot, const std::string& title, uint8_t variant = 0) {
    HandRecord r;
    r.slot = slot;
    // The last info byte makes each record's DiscInfo distinct, while the first five bytes keep
    // every record on chain 6.
    const uint8_t info[6] = {0, 1, 5, 40, 10, variant};
    std::copy(std::begin(info), std::end(info), r.info);
    // One text set holding item 0, the title.
    r.texts = {{{0, title}}};
    return r;
}

class TitleDbRules : public ::testing::Test {
protected:
    void TearDown() override {
        // Every handle is closed after each test, so one left open by a failed assertion does not
        // carry into the next test.
        for (int h = 0; h < kTitleDbHandles; ++h) TitleDbClose(h);
    }
    int Open(const std::vector<uint8_t>& bytes) {
        // The disk is kept in a member so that Check later reads the same bytes the handle uses.
        disk = MakeDisk(bytes);
        int h = -1;
        EXPECT_EQ(TitleDbOpenFile(std::make_unique<FaultBlockFile>(disk), h), 0);
        return h;
    }
    std::vector<std::string> Check() {
        FaultBlockFile f(disk);
        std::vector<std::string> problems;
        // The check's return value is ignored here; only the problem list is returned to the
        // tests.
        TitleDbCheckFile(f, problems);
        return problems;
    }
    std::shared_ptr<FaultDisk> disk;
};

std::string Title(const CDiscRecord& r) {
    std::string s;
    r.GetText(0, 0, s);
    return s;
}

TEST_F(TitleDbRules, ASlotShowsOnlyTheRecordWhoseKeyBlockNamesIt) {
    HandFile f(1, 1, 5);
    f.Append(Disc(1, "Own"));                 // 0: slot 1, as it should be
    HandRecord freed = Disc(2, "Deleted", 1);  // 1: deleted, the slot entry kept
    freed.use = 0xFFFF;
    f.Append(freed);
    f.Append(Disc(5, "Moved", 2));  // 2: given to slot 5; slot 3 still names it
    f.Append(Disc(0xFFFF, "Unassigned", 3));  // 3: no slot; slot 4 still names it
    f.SetSlot(1, 0);
    f.SetSlot(2, 1);
    f.SetSlot(3, 2);
    f.SetSlot(4, 3);
    // Slots 3 and 5 both name record 2, but its key block names only 5.
    f.SetSlot(5, 2);
    // Four records, five slots mapped and one record freed.
    f.SetCounts(4, 5, 1);
    const int h = Open(f.bytes);

    const struct {
        int slot, record;
        const char* title;
    } cases[] = {{1, 0, "Own"}, {2, -1, ""}, {3, -1, ""}, {4, -1, ""}, {5, 2, "Moved"}};
    for (const auto& c : cases) {
        EXPECT_EQ(TitleDbRecordOfSlot(h, c.slot), c.record) << c.slot;
        CDiscRecord r;
        r.InitSets(1);
        TitleDbListing l;
        if (c.record < 0) {
            EXPECT_EQ(TitleDbReadSlot(h, c.slot, r), kTitleDbErrNoSlotRecord) << c.slot;
            EXPECT_EQ(TitleDbReadListing(h, c.slot, l), kTitleDbErrNoSlotRecord) << c.slot;
        } else {
            ASSERT_EQ(TitleDbReadSlot(h, c.slot, r), 0) << c.slot;
            EXPECT_EQ(Title(r), c.title);
            ASSERT_EQ(TitleDbReadListing(h, c.slot, l), 0) << c.slot;
            EXPECT_EQ(l.nRecord, c.record);
        }
    }
}

TEST_F(TitleDbRules, AssigningARecordToASlotTakesItFromEveryOtherSlot) {
    auto d = MakeDisk();
    {
        FaultBlockFile f(d);
        ASSERT_EQ(TitleDbCreateFile(f, 1, 1, 5), 0);
    }
    disk = d;
    int h = -1;
    ASSERT_EQ(TitleDbOpenFile(std::make_unique<FaultBlockFile>(disk), h), 0);
    CDiscRecord r;
    r.InitSets(1);
    ASSERT_EQ(r.SetText(0, 0, 1, "Travelling"), 0);
    const uint8_t info[6] = {0, 1, 5, 40, 10, 0};
    // Record 0 is added to slot 1.
    const int n = TitleDbAddRecord(h, info, r, 1);
    ASSERT_EQ(n, 0);
    // The disc moved from slot 1 to slot 3 (without the slot being unassigned first).
    ASSERT_EQ(TitleDbAssignSlot(h, n, 3), 0);
    EXPECT_EQ(TitleDbRecordOfSlot(h, 1), -1);
    EXPECT_EQ(TitleDbRecordOfSlot(h, 3), n);
    EXPECT_EQ(TitleDbSlotOfRecord(h, n), 3);
    ASSERT_EQ(TitleDbClose(h), 0);
    EXPECT_EQ(Le16(disk->bytes, 188), 0xFFFF);  // slot 1's map entry
    EXPECT_EQ(Le16(disk->bytes, 10), 1);        // one slot assigned
    // The file check finds nothing wrong after the move.
    EXPECT_EQ(Check(), std::vector<std::string>{});
}

TEST_F(TitleDbRules, ABodyWithFewerTextSetsThanTheFileIsRefused) {
    // Both counts are fewer than the file's two text sets.
    for (int16_t sets : {0, 1}) {
        HandFile f(2, 2, 1);
        HandRecord rec = Disc(1, "Kanji only");
        rec.sets = sets;
        f.Append(rec);
        f.SetSlot(1, 0);
        // A link is an offset minus 1024, so record 0's link is 0.
        f.SetHead(6, f.LinkOf(0));
        f.SetCounts(1, 1, 0);
        const int h = Open(f.bytes);
        CDiscRecord r;
        r.InitSets(2);
        // The record is filled beforehand, so the check below can show that a refused read leaves
        // it untouched.
        ASSERT_EQ(r.SetText(0, 0, 1, "kept"), 0);
        EXPECT_EQ(TitleDbReadRecord(h, 0, r), kTitleDbErrDamaged) << sets;
        EXPECT_EQ(Title(r), "kept") << sets;  // left as it was
        const std::vector<std::string> problems = Check();
        ASSERT_EQ(problems.size(), 1u) << sets;
        EXPECT_NE(problems[0].find("text set count"), std::string::npos) << problems[0];
        TitleDbClose(h);
    }
}

TEST_F(TitleDbRules, TheFileCheckReportsPoolBytesNoTextExplains) {
    // Record 0 starts at 1024 and its set 0 at 1288 after that. Within the set, the pool begins at
    // 1548, the used-byte count is at 1542, and item 0's 6-byte entry is at 0. In "Tidy", pool + 2
    // is the 'd' that the third case turns into a zero byte.
    const size_t pool = 1024 + 1288 + 1548;  // set 0's pool of record 0
    const size_t used = 1024 + 1288 + 1542;
    const size_t entry0 = 1024 + 1288;  // item 0's pool offset
    const struct {
        const char* what;
        std::function<void(HandFile&)> spoil;
        const char* expect;
    } cases[] = {
        {"bytes before the first text",
         [&](HandFile& f) {
             // "xyzTidy": the title moved up behind three bytes of nothing.
             f.Put16(entry0, 3);
             f.Put16(used, 7);
             const char moved[] = "xyzTidy";
             std::copy(moved, moved + 7, f.bytes.begin() + static_cast<long>(pool));
         },
         "belong to no text"},
        {"bytes in use without a text", [&](HandFile& f) { f.Put16(entry0, 0xFFFF); }, "no text"},
        {"a zero byte inside a text", [&](HandFile& f) { f.bytes[pool + 2] = 0; }, "zero byte inside"},
    };
    for (const auto& c : cases) {
        // Each case builds a fresh file and checks that it is clean first, so the single reported
        // problem comes from the spoil step.
        HandFile f(1, 1, 1);
        f.Append(Disc(1, "Tidy"));
        f.SetSlot(1, 0);
        f.SetHead(6, f.LinkOf(0));
        f.SetCounts(1, 1, 0);
        disk = MakeDisk(f.bytes);
        ASSERT_EQ(Check(), std::vector<std::string>{}) << c.what;
        c.spoil(f);
        // The disk is rebuilt from the spoiled bytes before the second check.
        disk = MakeDisk(f.bytes);
        const std::vector<std::string> problems = Check();
        ASSERT_EQ(problems.size(), 1u) << c.what;
        EXPECT_NE(problems[0].find(c.expect), std::string::npos) << problems[0];
        // Harmless to the titles: such a record still reads.
        const int h = Open(f.bytes);
        CDiscRecord r;
        r.InitSets(1);
        EXPECT_EQ(TitleDbReadRecord(h, 0, r), 0) << c.what;
        TitleDbClose(h);
    }
}

TEST_F(TitleDbRules, LookupsWithoutAnOpenFileFindNothing) {
    const uint8_t info[6] = {0, 1, 5, 40, 10, 0};
    const uint16_t times[10] = {};
    // Handle 3 is not opened in this test and -1 is not a handle, so both lookups give -1.
    EXPECT_EQ(TitleDbFind(3, info, times), -1);
    EXPECT_EQ(TitleDbFind(-1, info, times), -1);
}

TEST_F(TitleDbRules, CreatingAFileReportsAFailedFlush) {
    auto d = MakeDisk();
    // The flush fails, and creating the file must report kTitleDbErrWrite rather than success.
    d->bFailSync = true;
    FaultBlockFile f(d);
    EXPECT_EQ(TitleDbCreateFile(f, 1, 1, 5), kTitleDbErrWrite);
}

}  // namespace
