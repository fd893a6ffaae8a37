/*
 * Tests the title database unit against in-memory FaultDisk files, comparing a hand-built byte
 * layout (HandFile) with what the code reads and writes, and checking the result or error code of
 * each call it makes. Helpers build discs whose six info bytes land in a chosen hash chain, turn
 * them into CDiscRecord bodies, and open handles on separate disk copies so each case starts from
 * its own bytes. Find answers from the handle's in-memory index, while FindOnDisk walks the chains
 * in the file, and most tests require both to agree. The later tests stop an operation after each
 * of its writes in turn, or spoil files by hand. They then require the file to open, records to
 * stay findable and the checker to report the damage. Handles come from a fixed table that
 * TearDown empties after each test.
 */
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "test_dir.h"
#include "fault_block_file.h"
#include "title_db_file_builder.h"
#include "units/title_db.h"
#include "units/title_db_check.h"

namespace {

// A disc's identity as the lookups see it: six info bytes (flags, then the four bytes summed for
// the chain, then frames) and ten track-time words, each with minutes above seconds as DiscInChain
// builds them.
struct Disc {
    std::array<uint8_t, 6> info{};
    std::array<uint16_t, 10> times{};
};

// A disc whose DiscInfo selects hash chain `chain`; discs of different variants differ.
Disc DiscInChain(int chain, int variant, int tracks = 12) {
    Disc d;
    // The variant is spread over three places so that discs of different variants differ: minutes
    // take variant % 10, the tens digit of seconds takes variant / 10 % 5, and the frames byte
    // takes its low six bits.
    int minutes = 40 + variant % 10;
    // Seconds are chosen so that 1 + tracks + minutes + seconds ends in the digit chain, which
    // selects the chain. Example: chain 4, variant 1 and 12 tracks give minutes 41 and ((4 - 1 -
    // 12 - 41) % 10 + 10) % 10 = 0, so seconds are 0 and the sum is 54. All four bytes stay below
    // 128, so the signed sum equals the plain one.
    int seconds = ((chain - 1 - tracks - minutes) % 10 + 10) % 10 + 10 * (variant / 10 % 5);
    d.info = {0x00, 1, static_cast<uint8_t>(tracks), static_cast<uint8_t>(minutes),
              static_cast<uint8_t>(seconds), static_cast<uint8_t>(variant & 0x3F)};
    // Track t gets minutes 3 to 7 and seconds (7t + variant) % 60. Words past the disc's track
    // count stay zero, which is what a five-track disc must carry to be found.
    for (int t = 0; t < 10; ++t)
        d.times[t] = t < tracks ? static_cast<uint16_t>((3 + (variant + t) % 5) << 8 | (7 * t + variant) % 60)
                                : 0;
    return d;
}

// Builds a body for d with the given number of text pools, a synced title as item 0 of set 0, the
// disc time made from the minutes and seconds bytes, and the ten track times.
CDiscRecord RecordOf(const Disc& d, int sets, const std::string& title) {
    CDiscRecord r;
    r.InitSets(sets);
    r.SetText(0, 0, 1, title);
    r.SetDiscTime(static_cast<uint16_t>(d.info[3] << 8 | d.info[4]));
    for (int t = 1; t <= 10; ++t) r.SetTime(t, d.times[t - 1]);
    return r;
}

// The FaultBlockFile used for creation is dropped on return; later handles open new
// FaultBlockFiles over the same shared bytes.
std::shared_ptr<FaultDisk> NewDisk(int kind, int sets, int slots) {
    auto disk = MakeDisk();
    FaultBlockFile f(disk);
    EXPECT_EQ(TitleDbCreateFile(f, kind, sets, slots), 0);
    return disk;
}

// The handle, or the error code of the open.
int OpenDisk(const std::shared_ptr<FaultDisk>& disk) {
    // Failing tests expect negative codes and handles are checked with h >= 0, so one int carries
    // either a handle or an error.
    int h = -1;
    int r = TitleDbOpenFile(std::make_unique<FaultBlockFile>(disk), h);
    return r == 0 ? h : r;
}

// Both return the record number or -1; Find uses the handle's index, FindOnDisk the chain walk in
// the file.
int Find(int h, const Disc& d) { return TitleDbFind(h, d.info, d.times); }
int FindOnDisk(int h, const Disc& d) { return TitleDbFindOnDisk(h, d.info, d.times); }

// kRecordMaxSets pools are prepared because a read refuses a target that lacks a pool for any of
// the file's sets. The marker string stands for any failed read.
std::string TitleOf(int h, int n) {
    CDiscRecord r;
    r.InitSets(kRecordMaxSets);
    if (TitleDbReadRecord(h, n, r) != 0) return "<unreadable>";
    std::string s;
    r.GetText(0, 0, s);
    return s;
}

// Runs the checker on its own disk copy of bytes and returns the number of problems, handing their
// texts to out when asked.
int Problems(const std::vector<uint8_t>& bytes, std::vector<std::string>* out = nullptr) {
    FaultBlockFile f(MakeDisk(bytes));
    std::vector<std::string> problems;
    int n = TitleDbCheckFile(f, problems);
    if (out) *out = problems;
    return n;
}

// Joins checker problems, one per line, for a failure message.
std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& p : v) s += p + "\n";
    return s;
}

class TitleDbTest : public ::testing::Test {
protected:
    // Closes every handle, open or not, so handles a test left open, or an ASSERT skipped closing,
    // do not use up the table for the next test. Errors from closing free handles are ignored.
    void TearDown() override {
        for (int h = 0; h < kTitleDbHandles; ++h) TitleDbClose(h);
    }
    // A path inside the fixture's TestDir, for the tests that go through real files.
    std::string TempPath(const std::string& name) { return m_dir.Path() + "/" + name; }

private:
    TestDir m_dir{"tessaline_titledb_"};
};

// Three discs of an MD file with two sets: A and B in hash chain 4, C in chain 7, in slots 1, 2
// and 5, with kanji and kana texts, a pending title and an attribute word.
struct LayoutDisc {
    Disc disc;
    // The slot the disc is added for.
    int slot;
    // Texts per set, outer index the set. Each HandText gives item, bytes and, where written, the
    // synced word.
    std::vector<std::vector<HandText>> texts;
};

// A and B place items out of order and include empty pending items, and C has no set-1 text, so
// the layout covers gaps and empty entries.
std::vector<LayoutDisc> LayoutDiscs() {
    const std::string kana = "\x83\x75\x83\x8B\x81\x5B";  // CP932 "buru-" in katakana
    return {
        {DiscInChain(4, 1), 1, {{{0, "Blue"}, {2, "Track one"}, {3, "", 0}}, {{0, kana}}}},
        {DiscInChain(4, 2), 2, {{{0, "Green"}, {1, "Artist"}}, {{2, "\xB1\xB2"}, {0, "", 0}}}},
        {DiscInChain(7, 3), 5, {{{0, "Red"}}, {}}},
    };
}

// Describes the same record as CodeRecordOf in HandFile's terms, so the hand-made bytes and the
// code's bytes can be compared.
HandRecord HandRecordOf(const LayoutDisc& l) {
    HandRecord r;
    r.slot = static_cast<uint16_t>(l.slot);
    for (int i = 0; i < 6; ++i) r.info[i] = l.disc.info[i];
    // last is the highest item number across both sets. For A that is 3, which the read test
    // expects in m_nLast.
    r.last = 0;
    for (const auto& set : l.texts)
        for (const HandText& t : set) r.last = std::max<int16_t>(r.last, static_cast<int16_t>(t.item));
    r.sets = 2;
    // Word 0 holds the disc time, minutes byte above seconds byte, and track t goes to word t + 1.
    // These positions must agree with what SetDiscTime and SetTime store, which the byte
    // comparison in the write test holds.
    r.times.push_back({0, static_cast<uint16_t>(l.disc.info[3] << 8 | l.disc.info[4])});
    for (int t = 1; t <= 10; ++t) r.times.push_back({t + 1, l.disc.times[t - 1]});
    // This attribute entry pairs with SetAttr(1, kAttrRegistered) in CodeRecordOf; the two must
    // describe the same bytes.
    r.attrs.push_back({2, kAttrRegistered});
    r.texts = l.texts;
    return r;
}

// Builds the record as a program would, through CDiscRecord calls. Both sets are filled from
// l.texts, so texts must have two entries, as C's empty second one shows.
CDiscRecord CodeRecordOf(const LayoutDisc& l) {
    CDiscRecord r;
    r.InitSets(2);
    for (int s = 0; s < 2; ++s)
        for (const HandText& t : l.texts[s]) r.SetText(s, t.item, t.synced, t.bytes);
    r.SetDiscTime(static_cast<uint16_t>(l.disc.info[3] << 8 | l.disc.info[4]));
    for (int t = 1; t <= 10; ++t) r.SetTime(t, l.disc.times[t - 1]);
    r.SetAttr(1, kAttrRegistered);
    return r;
}

// Lays out the three LayoutDiscs by hand; appended in order, they become records 0, 1 and 2.
HandFile LayoutFile() {
    std::vector<LayoutDisc> discs = LayoutDiscs();
    HandFile f(2, 2, 5);
    HandRecord a = HandRecordOf(discs[0]);
    HandRecord b = HandRecordOf(discs[1]);
    b.link = f.LinkOf(0);  // B was added after A, so it heads chain 4 and links to A
    HandRecord c = HandRecordOf(discs[2]);
    f.Append(a);
    f.Append(b);
    f.Append(c);
    f.SetFlags(1);
    // Record, assigned and freed counts, the header words that other tests read at bytes 6, 10 and
    // 14.
    f.SetCounts(3, 3, 0);
    // Each chain head names the record added last to that chain: B for chain 4 and C for chain 7.
    f.SetHead(4, f.LinkOf(1));
    f.SetHead(7, f.LinkOf(2));
    // The slot map goes from slot to record: slots 1, 2 and 5 name records 0, 1 and 2, leaving
    // slots 3 and 4 empty.
    f.SetSlot(1, 0);
    f.SetSlot(2, 1);
    f.SetSlot(5, 2);
    return f;
}

// Returns the first offset where the vectors differ, the shorter length when one is a prefix of
// the other, or -1 when they are equal. A failed comparison then points at one offset instead of
// printing two whole files.
long FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) return static_cast<long>(i);
    return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
}

}  // namespace

// The hand-built file must pass the checker and read back through every lookup: both finds, both
// slot maps, a read by slot, a read by number and a listing.
TEST_F(TitleDbTest, ReadsAFileBuiltFromTheLayoutTable) {
    std::vector<LayoutDisc> discs = LayoutDiscs();
    HandFile file = LayoutFile();
    ASSERT_EQ(Problems(file.bytes), 0);
    int h = OpenDisk(MakeDisk(file.bytes));
    ASSERT_GE(h, 0);
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(Find(h, discs[n].disc), n);
        EXPECT_EQ(FindOnDisk(h, discs[n].disc), n);
        EXPECT_EQ(TitleDbSlotOfRecord(h, n), discs[n].slot);
        EXPECT_EQ(TitleDbRecordOfSlot(h, discs[n].slot), n);
    }
    CDiscRecord r;
    r.InitSets(2);
    // Slot 1 holds A. Its kana title in set 1, its track text, the pending empty item 3, the
    // attribute and the times must all come back.
    ASSERT_EQ(TitleDbReadSlot(h, 1, r), 0);
    std::string s;
    r.GetText(1, 0, s);
    EXPECT_EQ(s, discs[0].texts[1][0].bytes);
    r.GetText(0, 2, s);
    EXPECT_EQ(s, "Track one");
    EXPECT_EQ(r.m_set[0].entry[3].wSynced, 0);
    EXPECT_EQ(r.GetAttr(1), kAttrRegistered);
    EXPECT_EQ(r.GetTime(3), discs[0].disc.times[2]);
    EXPECT_EQ(r.m_nLast, 3);
    EXPECT_EQ(r.m_nSets, 2);
    ASSERT_EQ(TitleDbReadRecord(h, 1, r), 0);
    r.GetText(1, 2, s);
    EXPECT_EQ(s, "\xB1\xB2");
    TitleDbListing listing;
    // A listing by slot 5 must give C's record number, the slot and C's six info bytes.
    ASSERT_EQ(TitleDbReadListing(h, 5, listing), 0);
    EXPECT_EQ(listing.nRecord, 2);
    EXPECT_EQ(listing.nSlot, 5);
    EXPECT_EQ(0, std::memcmp(listing.discInfo, discs[2].disc.info.data(), 6));
}

// Adding the three discs through the API to a new file must produce exactly the hand layout, byte
// for byte, once the handle is closed.
TEST_F(TitleDbTest, WritesTheBytesOfTheLayoutTable) {
    auto disk = NewDisk(2, 2, 5);
    EXPECT_EQ(disk->bytes, HandFile(2, 2, 5).bytes);  // a new header
    int h = OpenDisk(disk);
    ASSERT_GE(h, 0);
    int n = 0;
    for (const LayoutDisc& l : LayoutDiscs())
        ASSERT_EQ(TitleDbAddRecord(h, l.disc.info, CodeRecordOf(l), l.slot), n++);
    // Close writes the header, so the comparison waits for it.
    ASSERT_EQ(TitleDbClose(h), 0);
    std::vector<uint8_t> want = LayoutFile().bytes;
    EXPECT_EQ(FirstDifference(disk->bytes, want), -1);
}

// A disc's chain is the sum of info bytes 1 to 4, read as signed bytes and taken as an unsigned
// 16-bit value, modulo 10. Each case adds one record and checks which chain head points at it.
TEST_F(TitleDbTest, TheHashChainIsTheSignedByteSumModuloTen) {
    struct Case {
        std::array<uint8_t, 6> info;
        int chain;
    };
    const Case cases[] = {
        {{0, 1, 12, 45, 30, 10}, 8},           // 88
        {{0x40, 1, 12, 45, 30, 99}, 8},        // flags and frames do not count
        {{0, 1, 0x99, 0x80, 0, 0}, 6},         // 1 - 103 - 128 = -230 -> 65306
        {{0, 0xFF, 0xFF, 0xFF, 0xFF, 7}, 2},   // -4 -> 65532
        {{0, 1, 0x7F, 0x7F, 0x7F, 0}, 2},      // 382
    };
    for (const Case& c : cases) {
        auto disk = NewDisk(1, 1, 3);
        int h = OpenDisk(disk);
        uint16_t times[10] = {};
        // The stored times are all zero, like the times passed to Find, so only info decides the
        // match.
        ASSERT_EQ(TitleDbAddRecord(h, c.info, RecordOf(Disc{}, 1, "x"), 1), 0);
        EXPECT_EQ(TitleDbFind(h, c.info, times), 0);
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(Le32(disk->bytes, 16 + 4 * k), k == c.chain ? 0 : -1) << "chain " << k;
        EXPECT_EQ(TitleDbClose(h), 0);
    }
}

// Each spoiled copy of a good file must be refused with its own code, and no refused open may keep
// a handle. The loop at the end proves the table is still empty.
TEST_F(TitleDbTest, OpenRefusesFilesItCannotUseAndKeepsNoHandle) {
    auto good = LayoutFile().bytes;
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> spoil;
        int result;
    };
    // Bytes 0 and 1 hold the mark, and byte 12 the set count, which must lie from 1 to 10. Bytes 6
    // and 7 hold the record count, here -3 as a signed word. A file shorter than the 1024-byte
    // header fails the header read.
    const Case cases[] = {
        {"empty file", [](auto& b) { b.clear(); }, kTitleDbErrHeaderRead},
        {"short header", [](auto& b) { b.resize(1000); }, kTitleDbErrHeaderRead},
        {"mark 0x0201", [](auto& b) { b[0] = 0x01; }, kTitleDbErrMark},
        {"mark in the wrong byte order", [](auto& b) { b[0] = 0x02; b[1] = 0x00; }, kTitleDbErrMark},
        {"no text sets", [](auto& b) { b[12] = 0; }, kTitleDbErrDamaged},
        {"eleven text sets", [](auto& b) { b[12] = 11; }, kTitleDbErrDamaged},
        {"negative record count", [](auto& b) { b[6] = 0xFD; b[7] = 0xFF; }, kTitleDbErrDamaged},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        c.spoil(b);
        EXPECT_EQ(OpenDisk(MakeDisk(b)), c.result) << c.name;
    }
    int h = -1;
    // A missing path and a folder both fail to open with kTitleDbErrOpen.
    EXPECT_EQ(TitleDbOpen(TempPath("missing.db"), h), kTitleDbErrOpen);
    EXPECT_EQ(TitleDbOpen(::testing::TempDir(), h), kTitleDbErrOpen);  // a folder
    // All five handles are still free; a sixth open finds none.
    std::vector<int> open;
    // All kTitleDbHandles opens succeed only if no failed open above held on to a handle.
    for (int i = 0; i < kTitleDbHandles; ++i) {
        open.push_back(OpenDisk(MakeDisk(good)));
        ASSERT_GE(open.back(), 0);
    }
    EXPECT_EQ(OpenDisk(MakeDisk(good)), kTitleDbErrNoHandle);
    // Create also takes a handle, so it too is refused while the table is full.
    EXPECT_EQ(TitleDbCreate(TempPath("sixth.db"), 1, 1, 1), kTitleDbErrNoHandle);
    for (int x : open) EXPECT_EQ(TitleDbClose(x), 0);
    // A handle that is already closed counts as no file.
    EXPECT_EQ(TitleDbClose(open[0]), kTitleDbErrNoFile);
}

TEST_F(TitleDbTest, CreateWritesANewHeaderAndRefusesImpossibleLayouts) {
    std::string path = TempPath("create.db");
    // A new file with two sets and one slot must equal HandFile's header for the same layout.
    ASSERT_EQ(TitleDbCreate(path, 2, 2, 1), 0);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, HandFile(2, 2, 1).bytes);
    // Refused before the file is touched.
    EXPECT_EQ(TitleDbCreate(path, 1, 0, 5), kTitleDbErrDamaged);
    // Zero sets, eleven sets and 401 slots are each refused with kTitleDbErrDamaged.
    EXPECT_EQ(TitleDbCreate(path, 1, 11, 5), kTitleDbErrDamaged);
    EXPECT_EQ(TitleDbCreate(path, 1, 1, 401), kTitleDbErrDamaged);
    int h = -1;
    // The file must still open with slot 1 empty, which shows the refused creates left it as it
    // was.
    ASSERT_EQ(TitleDbOpen(path, h), 0);
    EXPECT_EQ(TitleDbRecordOfSlot(h, 1), -1);
    EXPECT_EQ(TitleDbClose(h), 0);
    // A path inside a folder that does not exist fails with kTitleDbErrCreate.
    EXPECT_EQ(TitleDbCreate(TempPath("no/such/folder/x.db"), 1, 1, 1), kTitleDbErrCreate);
    std::remove(path.c_str());
}

TEST_F(TitleDbTest, ATwoSetRecordComesBackWholeThroughTheFile) {
    std::string path = TempPath("roundtrip.db");
    ASSERT_EQ(TitleDbCreate(path, 2, 2, 1), 0);
    Disc d = DiscInChain(3, 5);
    CDiscRecord rec = RecordOf(d, 2, "\x93\xFA\x96\x7B");  // kanji bytes
    rec.SetText(1, 0, 0, "\xC6\xCE\xDD");                   // kana, pending
    // Items 2 to 21 alternate between the sets (odd t in set 1), and every third item is pending,
    // so both pools get many entries with mixed synced words.
    for (int t = 1; t <= 20; ++t) rec.SetText(t % 2, t + 1, t % 3 == 0 ? 0 : 1, std::string("t").append(std::to_string(t)));
    // An empty synced item 1 in set 0.
    rec.SetText(0, 1, 1, "");
    rec.SetAttr(4, 0x0A55);
    // No text call sets spare and extra words; writing raw values checks that they are stored and
    // read back as well.
    rec.m_set[1].entry[7].wSpare = 0xBEEF;
    rec.m_set[1].wExtra[1] = 0x1234;
    int h = -1;
    ASSERT_EQ(TitleDbOpen(path, h), 0);
    ASSERT_EQ(TitleDbAddRecord(h, d.info, rec, 1), 0);
    ASSERT_EQ(TitleDbClose(h), 0);

    // Reopening leaves nothing kept by the earlier handle, so what follows comes from the file.
    ASSERT_EQ(TitleDbOpen(path, h), 0);
    ASSERT_EQ(Find(h, d), 0);
    CDiscRecord back;
    back.InitSets(2);
    ASSERT_EQ(TitleDbReadRecord(h, 0, back), 0);
    EXPECT_EQ(back.m_nLast, rec.m_nLast);
    EXPECT_EQ(back.m_nSets, 2);
    // Times, attributes, pools, used counts and each entry's offset, synced word and spare word
    // must match field by field.
    EXPECT_EQ(0, std::memcmp(back.m_time, rec.m_time, sizeof rec.m_time));
    EXPECT_EQ(0, std::memcmp(back.m_attr, rec.m_attr, sizeof rec.m_attr));
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(back.m_set[s].pool, rec.m_set[s].pool);
        EXPECT_EQ(back.m_set[s].wUsed, rec.m_set[s].wUsed);
        EXPECT_EQ(back.m_set[s].wExtra[1], rec.m_set[s].wExtra[1]);
        for (int i = 0; i < kRecordItems; ++i) {
            EXPECT_EQ(back.m_set[s].entry[i].nOffset, rec.m_set[s].entry[i].nOffset);
            EXPECT_EQ(back.m_set[s].entry[i].wSynced, rec.m_set[s].entry[i].wSynced);
            EXPECT_EQ(back.m_set[s].entry[i].wSpare, rec.m_set[s].entry[i].wSpare);
        }
    }
    // Rewritten in place, and read again.
    back.SetText(1, 0, 1, "\xB1");
    // Writing record 0 in place and then reading it by slot 1 must show the new set-1 title.
    ASSERT_EQ(TitleDbWriteRecord(h, 0, back), 0);
    CDiscRecord again;
    again.InitSets(2);
    ASSERT_EQ(TitleDbReadSlot(h, 1, again), 0);
    std::string s;
    again.GetText(1, 0, s);
    EXPECT_EQ(s, "\xB1");
    // A target without a pool for one of the file's sets is refused and left alone.
    CDiscRecord one;
    one.InitSets(1);
    one.SetText(0, 0, 1, "keep");
    // A one-set target cannot take the file's second set. The read fails with kTitleDbErrNoPool
    // and leaves the target's existing text untouched.
    EXPECT_EQ(TitleDbReadRecord(h, 0, one), kTitleDbErrNoPool);
    one.GetText(0, 0, s);
    EXPECT_EQ(s, "keep");
    CDiscRecord bare;
    // A record with no InitSets has no pools at all and is refused the same way, as is a write
    // from a one-set record.
    EXPECT_EQ(TitleDbReadRecord(h, 0, bare), kTitleDbErrNoPool);
    EXPECT_EQ(TitleDbWriteRecord(h, 0, one), kTitleDbErrNoPool);
    EXPECT_EQ(TitleDbClose(h), 0);
    std::remove(path.c_str());
}

TEST_F(TitleDbTest, DiscsAreFoundByTheirTrackTimes) {
    auto disk = NewDisk(1, 1, 5);
    int h = OpenDisk(disk);
    Disc a = DiscInChain(3, 1);
    Disc b = a;  // same first track, last track and total time
    // Only track 7 differs, so the two discs share a chain and the lookup must compare the middle
    // times as well.
    b.times[6] += 1;
    // Five tracks, so times 6 to 10 stay zero.
    Disc five = DiscInChain(3, 2, 5);
    ASSERT_EQ(TitleDbAddRecord(h, a.info, RecordOf(a, 1, "A"), 1), 0);
    ASSERT_EQ(TitleDbAddRecord(h, b.info, RecordOf(b, 1, "B"), 2), 1);
    ASSERT_EQ(TitleDbAddRecord(h, five.info, RecordOf(five, 1, "five"), 3), 2);
    // Links are record offsets counted from the end of the 1024-byte header. B's link at byte 8 of
    // its record names A's offset 0.
    EXPECT_EQ(Le32(disk->bytes, 1024 + 4836 + 8), 0);  // B links to A in chain 3
    Disc neither = a;
    // Track 10 changed, so the disc matches neither A nor B.
    neither.times[9] += 1;
    Disc fiveUnknown = five;
    // 0xFFFF in tracks 6 to 10 is not treated like zero: a disc with them must not be found.
    for (int t = 5; t < 10; ++t) fiveUnknown.times[t] = 0xFFFF;
    Disc otherFrames = a;
    // The frames byte is outside the chain sum but is still part of the identity.
    otherFrames.info[5] ^= 1;
    struct Case {
        const char* name;
        Disc disc;
        int record;
    };
    const Case cases[] = {
        {"first of the chain", a, 0},
        {"second of the chain", b, 1},
        {"times of neither", neither, -1},
        {"five tracks, zero words for 6 to 10", five, 2},
        {"five tracks, 0xFFFF for 6 to 10", fiveUnknown, -1},
        {"other frames", otherFrames, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Find(h, c.disc), c.record) << c.name;
        EXPECT_EQ(FindOnDisk(h, c.disc), c.record) << c.name;
    }
    // Record 1 must hold B's body, the one added second.
    EXPECT_EQ(TitleOf(h, 1), "B");
}

TEST_F(TitleDbTest, AddingForAnOccupiedSlotLeavesTheOldRecordUnassigned) {
    auto disk = NewDisk(1, 1, 5);
    int h = OpenDisk(disk);
    Disc a = DiscInChain(1, 1), b = DiscInChain(2, 2);
    ASSERT_EQ(TitleDbAddRecord(h, a.info, RecordOf(a, 1, "A"), 2), 0);
    // B is added for slot 2, which A holds.
    ASSERT_EQ(TitleDbAddRecord(h, b.info, RecordOf(b, 1, "B"), 2), 1);
    EXPECT_EQ(Le16(disk->bytes, 1024 + 4), 0xFFFF);  // A's slot field
    // B's slot field, at byte 4 of record 1, now holds 2.
    EXPECT_EQ(Le16(disk->bytes, 1024 + 4836 + 4), 2);
    EXPECT_EQ(Le16(disk->bytes, 10), 1);             // assigned count
    EXPECT_EQ(TitleDbRecordOfSlot(h, 2), 1);
    EXPECT_EQ(TitleDbSlotOfRecord(h, 0), -1);
    EXPECT_EQ(TitleDbSlotOfRecord(h, 1), 2);
    // A keeps its number and stays findable without a slot.
    EXPECT_EQ(Find(h, a), 0);
    EXPECT_EQ(Problems(disk->bytes), 0);
}

TEST_F(TitleDbTest, AddRefusesBadSlotsBadHandlesAndAFullFile) {
    auto disk = NewDisk(1, 1, 5);
    int h = OpenDisk(disk);
    Disc a = DiscInChain(1, 1);
    CDiscRecord r = RecordOf(a, 1, "A");
    // Slots 0 and 6 lie outside 1 to 5 in this five-slot file.
    EXPECT_EQ(TitleDbAddRecord(h, a.info, r, 0), kTitleDbErrSlot);
    EXPECT_EQ(TitleDbAddRecord(h, a.info, r, 6), kTitleDbErrSlot);
    // h + 1 was never opened; -1 and 99 lie outside the table.
    EXPECT_EQ(TitleDbAddRecord(h + 1, a.info, r, 1), kTitleDbErrNoFile);
    EXPECT_EQ(TitleDbAddRecord(-1, a.info, r, 1), kTitleDbErrNoFile);
    EXPECT_EQ(TitleDbAddRecord(99, a.info, r, 1), kTitleDbErrNoFile);
    // None of the refused adds wrote anything: the file is still only the header.
    EXPECT_EQ(disk->bytes.size(), 1024u);
    EXPECT_EQ(TitleDbClose(h), 0);

    HandFile full(1, 1, 5);
    // A record count of 32767, the largest signed 16-bit value, must make the add fail with
    // kTitleDbErrFull.
    full.SetCounts(32767, 0, 0);
    h = OpenDisk(MakeDisk(full.bytes));
    ASSERT_GE(h, 0);
    EXPECT_EQ(TitleDbAddRecord(h, a.info, r, 1), kTitleDbErrFull);
}

TEST_F(TitleDbTest, AFreedNumberIsReusedWithoutGrowingTheFile) {
    auto disk = NewDisk(1, 1, 5);
    int h = OpenDisk(disk);
    Disc a = DiscInChain(2, 1), b = DiscInChain(2, 2), c = DiscInChain(2, 3), d = DiscInChain(6, 4);
    ASSERT_EQ(TitleDbAddRecord(h, a.info, RecordOf(a, 1, "A"), 1), 0);
    ASSERT_EQ(TitleDbAddRecord(h, b.info, RecordOf(b, 1, "B"), 2), 1);
    ASSERT_EQ(TitleDbAddRecord(h, c.info, RecordOf(c, 1, "C"), 3), 2);
    // Deleting record 1 marks its in-use word 0xFFFF and counts it in the freed count at byte 14.
    // The record's bytes stay in the file.
    ASSERT_EQ(TitleDbDeleteRecord(h, 1), 0);
    EXPECT_EQ(Le16(disk->bytes, 14), 1);               // freed count
    EXPECT_EQ(Le16(disk->bytes, 1024 + 4836), 0xFFFF);  // B marked freed
    EXPECT_EQ(Find(h, b), -1);
    // A and C share B's chain 2 and must still be found after the deletion.
    EXPECT_EQ(Find(h, a), 0);
    EXPECT_EQ(Find(h, c), 2);
    // Deleting keeps the slot's map entry, but a freed record is no slot's record.
    EXPECT_EQ(Le16(disk->bytes, 188 + 2), 1);
    EXPECT_EQ(TitleDbRecordOfSlot(h, 2), -1);
    // A second delete of the same number fails with kTitleDbErrRecord.
    EXPECT_EQ(TitleDbDeleteRecord(h, 1), kTitleDbErrRecord);
    EXPECT_EQ(Problems(disk->bytes), 0);

    size_t size = disk->bytes.size();
    // The next add takes freed number 1 instead of appending. The file size and record count stay
    // the same, and the freed count drops to 0.
    ASSERT_EQ(TitleDbAddRecord(h, d.info, RecordOf(d, 1, "D"), 4), 1);
    EXPECT_EQ(disk->bytes.size(), size);
    EXPECT_EQ(Le16(disk->bytes, 6), 3);
    EXPECT_EQ(Le16(disk->bytes, 14), 0);
    EXPECT_EQ(Find(h, d), 1);
    EXPECT_EQ(Find(h, a), 0);
    EXPECT_EQ(Find(h, c), 2);
    EXPECT_EQ(TitleOf(h, 1), "D");
    // Slot 2 gave up the old number: it must not show the new disc.
    EXPECT_EQ(TitleDbRecordOfSlot(h, 2), -1);
    EXPECT_EQ(TitleDbRecordOfSlot(h, 4), 1);
    EXPECT_EQ(Problems(disk->bytes), 0);
}

TEST_F(TitleDbTest, ReKeyingMovesARecordToItsNewChain) {
    // Chain 2 holds r0, r1, r2 (walked r2, r1, r0); chain 6 holds two records or none.
    struct Case {
        const char* name;
        int record;
        bool emptyTarget;
        int alone;  // when set, chain 2 holds this many records only
    };
    const Case cases[] = {
        {"head", 2, false, 0},   {"middle", 1, false, 0}, {"tail", 0, false, 0},
        {"head, empty target", 2, true, 0}, {"middle, empty target", 1, true, 0},
        {"only record of its chain", 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto disk = NewDisk(1, 1, 10);
        int h = OpenDisk(disk);
        std::vector<Disc> discs;
        int inA = c.alone ? c.alone : 3;
        // Records are numbered in add order, so the last record added to chain 2 is its head.
        for (int i = 0; i < inA; ++i) discs.push_back(DiscInChain(2, i));
        if (!c.emptyTarget)
            for (int i = 0; i < 2; ++i) discs.push_back(DiscInChain(6, 10 + i));
        for (size_t i = 0; i < discs.size(); ++i)
            ASSERT_EQ(TitleDbAddRecord(h, discs[i].info, RecordOf(discs[i], 1, "d"), static_cast<int>(i) + 1),
                      static_cast<int>(i));
        Disc moved = discs[c.record];
        // The moved disc keeps its times and takes a chain-6 identity that no other record has.
        moved.info = DiscInChain(6, 30).info;
        ASSERT_EQ(TitleDbSetKey(h, c.record, moved.info), 0);
        EXPECT_EQ(Find(h, moved), c.record);
        EXPECT_EQ(Find(h, discs[c.record]), -1);
        for (size_t i = 0; i < discs.size(); ++i) {
            if (static_cast<int>(i) != c.record) {
                EXPECT_EQ(Find(h, discs[i]), static_cast<int>(i));
            }
        }
        // Every original identity, the moved one included, must give the same answer from the
        // index and from the walk.
        for (const Disc& d : discs) EXPECT_EQ(Find(h, d), FindOnDisk(h, d));
        // The re-keyed record must head chain 6, so the head word holds its offset: record number
        // times 4836, for example 9672 for record 2.
        EXPECT_EQ(Le32(disk->bytes, 16 + 4 * 6), c.record * 4836);
        std::vector<std::string> problems;
        // The checker must find no broken link left in either chain.
        EXPECT_EQ(Problems(disk->bytes, &problems), 0) << Joined(problems);
        EXPECT_EQ(TitleDbClose(h), 0);
    }
}

TEST_F(TitleDbTest, ReKeyingWithinItsChainRewritesOnlyTheKeyBlock) {
    auto disk = NewDisk(1, 1, 5);
    int h = OpenDisk(disk);
    Disc a = DiscInChain(5, 1), b = DiscInChain(5, 2);
    ASSERT_EQ(TitleDbAddRecord(h, a.info, RecordOf(a, 1, "A"), 1), 0);
    ASSERT_EQ(TitleDbAddRecord(h, b.info, RecordOf(b, 1, "B"), 2), 1);
    EXPECT_EQ(Find(h, a), 0);  // builds the index, which must follow the change
    Disc moved = a;
    moved.info[5] = 0x3F;  // other frames: same chain
    // From here, only the writes made by the re-key are recorded.
    disk->written.clear();
    ASSERT_EQ(TitleDbSetKey(h, 0, moved.info), 0);
    // The chain stays the same, so no link changes. The single write is record 0's 256-byte key
    // block at offset 1024.
    ASSERT_EQ(disk->written.size(), 1u);
    EXPECT_EQ(disk->written[0], std::make_pair(uint64_t{1024}, size_t{256}));
    EXPECT_EQ(Find(h, moved), 0);
    EXPECT_EQ(Find(h, a), -1);
    EXPECT_EQ(Find(h, b), 1);
}

TEST_F(TitleDbTest, SlotsAreAssignedAndUnassignedAtOnce) {
    auto disk = NewDisk(1, 1, 5);
    int h = OpenDisk(disk);
    Disc a = DiscInChain(1, 1), b = DiscInChain(2, 2);
    ASSERT_EQ(TitleDbAddRecord(h, a.info, RecordOf(a, 1, "A"), 1), 0);
    ASSERT_EQ(TitleDbAddRecord(h, b.info, RecordOf(b, 1, "B"), 2), 1);
    // A disc met in another slot: unassign its old slot, assign the new one.
    ASSERT_EQ(TitleDbUnassignSlot(h, 1), 0);
    // A second unassign finds slot 1 empty and fails with kTitleDbErrNoSlotRecord.
    EXPECT_EQ(TitleDbUnassignSlot(h, 1), kTitleDbErrNoSlotRecord);
    ASSERT_EQ(TitleDbAssignSlot(h, 0, 2), 0);  // takes slot 2 from B
    EXPECT_EQ(Le16(disk->bytes, 188 + 2 * 1), 0);  // on disk before any close
    // A left slot 1 and then took slot 2 from B, so one slot is assigned.
    EXPECT_EQ(Le16(disk->bytes, 10), 1);
    EXPECT_EQ(TitleDbSlotOfRecord(h, 0), 2);
    EXPECT_EQ(TitleDbSlotOfRecord(h, 1), -1);
    EXPECT_EQ(TitleDbRecordOfSlot(h, 1), -1);
    CDiscRecord r;
    r.InitSets(1);
    // An empty slot and a slot beyond the file's five give the same error when read.
    EXPECT_EQ(TitleDbReadSlot(h, 1, r), kTitleDbErrNoSlotRecord);
    EXPECT_EQ(TitleDbReadSlot(h, 6, r), kTitleDbErrNoSlotRecord);
    TitleDbListing l;
    EXPECT_EQ(TitleDbReadListing(h, 1, l), kTitleDbErrNoSlotRecord);
    // Assigning slot 6 fails with kTitleDbErrSlot, though the reads above gave
    // kTitleDbErrNoSlotRecord for it. Record 2 does not exist, so assigning it fails with
    // kTitleDbErrRecord.
    EXPECT_EQ(TitleDbAssignSlot(h, 0, 6), kTitleDbErrSlot);
    EXPECT_EQ(TitleDbAssignSlot(h, 2, 1), kTitleDbErrRecord);
    EXPECT_EQ(Problems(disk->bytes), 0);
}

// Random adds, deletes, re-keys, body writes and slot moves; after each the in-memory index
// must answer as the walk on disk does, for every identity a disc ever had.
TEST_F(TitleDbTest, FindAgreesWithTheChainWalkAfterEveryChange) {
    // Twenty slots and chains 0 to 3 only, so chains grow long and records often take slots from
    // each other. The fixed seed makes each run take the same 400 steps.
    auto disk = NewDisk(1, 1, 20);
    int h = OpenDisk(disk);
    std::mt19937 rng(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // live maps each current record number to its disc; seen keeps every identity any record ever
    // had, stale ones included.
    std::map<int, Disc> live;
    std::vector<Disc> seen;
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        // Ops 0 and 1 add, 2 deletes, 3 re-keys, 4 rewrites a body and 5 moves a slot. Adding is
        // forced while fewer than three records live, so any() always has one to pick.
        int op = pick(0, 5);
        auto any = [&] {
            auto it = live.begin();
            std::advance(it, pick(0, static_cast<int>(live.size()) - 1));
            return it->first;
        };
        if (op <= 1 || live.size() < 3) {
            Disc d = DiscInChain(pick(0, 3), pick(0, 63));
            d.times[0] = static_cast<uint16_t>(step);  // keeps identities apart
            // The slot is picked at random, so adds also take slots from live records.
            int n = TitleDbAddRecord(h, d.info, RecordOf(d, 1, "d"), pick(1, 20));
            ASSERT_GE(n, 0);
            live[n] = d;
            seen.push_back(d);
        } else if (op == 2) {
            int n = any();
            ASSERT_EQ(TitleDbDeleteRecord(h, n), 0);
            live.erase(n);
        } else if (op == 3) {
            int n = any();
            Disc d = live[n];
            d.info = DiscInChain(pick(0, 3), pick(0, 63)).info;
            ASSERT_EQ(TitleDbSetKey(h, n, d.info), 0);
            live[n] = d;
            seen.push_back(d);
        } else if (op == 4) {
            int n = any();
            Disc d = live[n];
            // A body write changes track 2's time, which Find matches on, so the index must follow
            // body writes too.
            d.times[1] = static_cast<uint16_t>(1000 + step);
            ASSERT_EQ(TitleDbWriteRecord(h, n, RecordOf(d, 1, "w")), 0);
            live[n] = d;
            seen.push_back(d);
        } else {
            // As a deck does when it meets a known disc in another slot.
            int n = any();
            int old = TitleDbSlotOfRecord(h, n);
            // SlotOfRecord gives -1 for a record without a slot; only a real slot is unassigned.
            if (old > 0) {
                ASSERT_EQ(TitleDbUnassignSlot(h, old), 0);
            }
            ASSERT_EQ(TitleDbAssignSlot(h, n, pick(1, 20)), 0);
        }
        for (const Disc& d : seen) {
            // Answered from the index, which every change kept current: no read, no rebuild.
            long reads = disk->nReads;
            int n = Find(h, d);
            // At step 0 the first Find may read the file to build the index; from then on no Find
            // may read.
            if (step > 0) {
                ASSERT_EQ(disk->nReads, reads);
            }
            // Stale identities must get the same answer as the walk gives.
            ASSERT_EQ(n, FindOnDisk(h, d));
        }
        // Every live record is found under its current identity.
        for (const auto& [n, d] : live) ASSERT_EQ(Find(h, d), n);
    }
    std::vector<std::string> problems;
    // The file left after 400 steps must pass the checker.
    EXPECT_EQ(Problems(disk->bytes, &problems), 0) << Joined(problems);
}

namespace {

// The records of the stop-anywhere test: chain 2 holds x0, x1, x2 (walked x2, x1, x0), chain 5
// y0, y1, chain 8 z0; slots 1 to 6. Record numbers 0 to 5 in that order.
std::vector<Disc> StopFixtureDiscs() {
    // Variant i is used for place i, so every identity differs, and when the discs are added in
    // order their record numbers equal their list indexes.
    return {DiscInChain(2, 0), DiscInChain(2, 1), DiscInChain(2, 2),
            DiscInChain(5, 3), DiscInChain(5, 4), DiscInChain(8, 5)};
}

struct StopCase {
    const char* name;
    std::function<void(int h)> prepare;   // run before, without faults
    std::function<int(int h)> op;
    int target;                            // record whose identity the op changes, or -1
    Disc changed;                          // its identity afterwards, when the op re-keys it
    bool removes;                          // the op takes the target out (delete)
    Disc added;                            // the disc the op adds, when it adds one
};

}  // namespace

// Every write of every operation is, in turn, the first one that does not happen: the process
// stopped there. The file must still open, and every record whose operation had completed must
// still be found and read; the record being changed is found as it was before or after.
TEST_F(TitleDbTest, AStopAtAnyWriteLeavesAFileThatOpensAndFindsEveryCompletedRecord) {
    std::vector<Disc> discs = StopFixtureDiscs();
    Disc none;
    // A new chain-2 disc, which an add puts ahead of x2, and a chain-5 disc for reusing a freed
    // number.
    Disc newDisc = DiscInChain(2, 40);
    Disc otherChain = DiscInChain(5, 41);
    // Record n's identity moved to the given chain, under a variant no fixture disc uses.
    auto rekeyed = [&](int n, int chain) {
        Disc d = discs[n];
        d.info = DiscInChain(chain, 50 + n).info;
        return d;
    };
    // Record 1 with another frames byte: the same chain 2 but a different identity.
    Disc sameChain = discs[1];
    sameChain.info[5] = 0x3E;
    auto add = [](const Disc& d, int slot) {
        return [d, slot](int h) { return TitleDbAddRecord(h, d.info, RecordOf(d, 1, "new"), slot); };
    };
    auto setKey = [](int n, const Disc& d) {
        return [n, d](int h) { return TitleDbSetKey(h, n, d.info); };
    };
    auto nothing = [](int) {};
    // Target -1 means no fixture record changes identity, so all six are checked. Assign and
    // unassign move only slots. none has zero tracks, which marks cases that add nothing.
    const StopCase cases[] = {
        {"add to a free slot", nothing, add(newDisc, 7), -1, none, false, newDisc},
        {"add for an occupied slot", nothing, add(newDisc, 1), -1, none, false, newDisc},
        {"add reusing a freed record", [](int h) { EXPECT_EQ(TitleDbDeleteRecord(h, 1), 0); }, add(otherChain, 8), 1,
         none, true, otherChain},
        {"write a body", nothing,
         [&](int h) { return TitleDbWriteRecord(h, 1, RecordOf(discs[1], 1, "rewritten")); }, -1, none,
         false, none},
        {"re-key within the chain", nothing, setKey(1, sameChain), 1, sameChain, false, none},
        {"re-key the head", nothing, setKey(2, rekeyed(2, 5)), 2, rekeyed(2, 5), false, none},
        {"re-key a middle record", nothing, setKey(1, rekeyed(1, 5)), 1, rekeyed(1, 5), false, none},
        {"re-key the tail", nothing, setKey(0, rekeyed(0, 5)), 0, rekeyed(0, 5), false, none},
        {"re-key into an empty chain", nothing, setKey(1, rekeyed(1, 9)), 1, rekeyed(1, 9), false, none},
        {"re-key a chain's only record", nothing, setKey(5, rekeyed(5, 2)), 5, rekeyed(5, 2), false, none},
        {"delete the head", nothing, [](int h) { return TitleDbDeleteRecord(h, 2); }, 2, none, true, none},
        {"delete a middle record", nothing, [](int h) { return TitleDbDeleteRecord(h, 1); }, 1, none, true,
         none},
        {"assign a slot", [](int h) { EXPECT_EQ(TitleDbUnassignSlot(h, 4), 0); },
         [](int h) { return TitleDbAssignSlot(h, 3, 1); }, -1, none, false, none},
        {"unassign a slot", nothing, [](int h) { return TitleDbUnassignSlot(h, 4); }, -1, none, false, none},
    };

    // The fixture has six records in slots 1 to 6 of a ten-slot file, closed so the header is on
    // disk.
    auto fixture = NewDisk(1, 1, 10);
    {
        int h = OpenDisk(fixture);
        for (size_t i = 0; i < discs.size(); ++i)
            ASSERT_EQ(TitleDbAddRecord(h, discs[i].info, RecordOf(discs[i], 1, std::string("t").append(std::to_string(i))),
                                       static_cast<int>(i) + 1),
                      static_cast<int>(i));
        ASSERT_EQ(TitleDbClose(h), 0);
    }

    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own copy, with prepare applied and the handle closed so the
        // prepared state is on disk.
        auto before = MakeDisk(fixture->bytes);
        int h = OpenDisk(before);
        c.prepare(h);
        ASSERT_EQ(TitleDbClose(h), 0);

        // How many writes the operation makes when nothing fails.
        auto dry = MakeDisk(before->bytes);
        // A run without faults counts the operation's writes; the writes of opening and closing
        // are left out of the count.
        h = OpenDisk(dry);
        long start = dry->nWrites;
        ASSERT_GE(c.op(h), 0);
        long writes = dry->nWrites - start;
        EXPECT_EQ(TitleDbClose(h), 0);
        ASSERT_GT(writes, 0);

        // k = writes is the run in which every write goes through; each smaller k stops the
        // operation after k writes.
        for (long k = 0; k <= writes; ++k) {
            SCOPED_TRACE("writes completed: " + std::to_string(k));
            auto disk = MakeDisk(before->bytes);
            h = OpenDisk(disk);
            ASSERT_GE(h, 0);
            // Only k more writes may succeed; the ones after them fail, as if the process stopped
            // there.
            disk->nWriteBudget = disk->nWrites + k;
            int r = c.op(h);
            // A stopped operation must report an error, and the complete one must succeed.
            if (k < writes) {
                EXPECT_LT(r, 0);
            } else {
                EXPECT_GE(r, 0);
            }
            EXPECT_EQ(TitleDbClose(h), kTitleDbErrWrite);  // the process is gone: this header write fails too

            // A fresh open of the bytes left behind, as at a restart, so nothing held in memory
            // can help.
            auto after = MakeDisk(disk->bytes);
            h = OpenDisk(after);
            ASSERT_GE(h, 0);
            for (size_t i = 0; i < discs.size(); ++i) {
                int n = static_cast<int>(i);
                // The changed record is checked below; every other record must be found by both
                // lookups and read.
                if (n == c.target) continue;
                EXPECT_EQ(Find(h, discs[i]), n);
                EXPECT_EQ(FindOnDisk(h, discs[i]), n);
                EXPECT_NE(TitleOf(h, n), "<unreadable>");
            }
            if (c.target >= 0 && !c.removes) {
                int asBefore = Find(h, discs[c.target]), asAfter = Find(h, c.changed);
                // Exactly one of the two identities finds the target, so the file shows the change
                // either wholly done or not done at all.
                EXPECT_TRUE((asBefore == c.target) != (asAfter == c.target)) << asBefore << " " << asAfter;
                if (k == writes) {
                    EXPECT_EQ(asAfter, c.target);
                }
            }
            if (c.removes && k == writes) {
                EXPECT_EQ(Find(h, discs[c.target]), -1);
            }
            // none has a zero track count, so only cases that add a disc come here.
            if (c.added.info[2] != 0 && k == writes) {
                EXPECT_GE(Find(h, c.added), 0);
            }
            // Only the finished operation must leave a file the checker accepts; a stopped one
            // need only open and answer correctly.
            if (k == writes) {
                std::vector<std::string> problems;
                EXPECT_EQ(Problems(after->bytes, &problems), 0) << Joined(problems);
            }
            // Work goes on from whatever was left.
            Disc later = DiscInChain(2, 60);
            // Chain 2 is the chain most cases touch, and no case uses slot 9.
            int n = TitleDbAddRecord(h, later.info, RecordOf(later, 1, "later"), 9);
            EXPECT_GE(n, 0);
            EXPECT_EQ(Find(h, later), n);
            for (size_t i = 0; i < discs.size(); ++i) {
                if (static_cast<int>(i) != c.target) {
                    EXPECT_EQ(Find(h, discs[i]), static_cast<int>(i));
                }
            }
            // This close must succeed: after is a new disk with no write budget.
            EXPECT_EQ(TitleDbClose(h), 0);
        }
    }
}

// Files damaged by hand, by a crash of the machine or on purpose: every operation returns (an
// error or a result within the file) and the checker names the damage.
TEST_F(TitleDbTest, DamagedFilesGiveErrorsAndTheCheckNamesTheDamage) {
    std::vector<Disc> discs = StopFixtureDiscs();
    auto fixture = NewDisk(1, 1, 10);
    {
        int h = OpenDisk(fixture);
        for (size_t i = 0; i < discs.size(); ++i)
            ASSERT_EQ(TitleDbAddRecord(h, discs[i].info, RecordOf(discs[i], 1, "t"), static_cast<int>(i) + 1),
                      static_cast<int>(i));
        ASSERT_EQ(TitleDbClose(h), 0);
    }
    ASSERT_EQ(Problems(fixture->bytes), 0);
    // Each record takes 4836 bytes after the 1024-byte header, so at(n) is the first byte of
    // record n.
    const size_t R = 4836;
    auto at = [R](int n) { return 1024 + R * static_cast<size_t>(n); };
    // Little-endian writers for the header and record words.
    auto put16 = [](std::vector<uint8_t>& b, size_t o, int v) {
        b[o] = static_cast<uint8_t>(v);
        b[o + 1] = static_cast<uint8_t>(v >> 8);
    };
    auto put32 = [](std::vector<uint8_t>& b, size_t o, int32_t v) {
        for (int i = 0; i < 4; ++i) b[o + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    };
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> spoil;
        int readRecord = -1;  // a record whose read must fail
    };
    // Record 0 is chain 2's tail, so a link of 2R points it back at its head x2. Record 3 is y0,
    // chain 5's tail, so a link of 2R sends chain 5 into chain 2. A head of 7 falls inside record
    // 0 rather than at the start of a record.
    const Case cases[] = {
        {"record count beyond the file", [&](auto& b) { put16(b, 6, 40); }},
        {"file cut inside record 4", [&](auto& b) { b.resize(at(4) + 2000); }, 4},
        {"file cut inside a key block", [&](auto& b) { b.resize(at(5) + 100); }, 5},
        {"chain head outside the file", [&](auto& b) { put32(b, 16 + 4 * 2, 0x7FFFFFF0); }},
        {"chain head between records", [&](auto& b) { put32(b, 16 + 4 * 2, 7); }},
        {"chain loops back to its head", [&](auto& b) { put32(b, at(0) + 8, 2 * R); }},
        {"record links to itself", [&](auto& b) { put32(b, at(1) + 8, R); }},
        {"negative link", [&](auto& b) { put32(b, at(2) + 8, -4836); }},
        {"chains run into each other", [&](auto& b) { put32(b, at(3) + 8, 2 * R); }},
        {"used count above 2000", [&](auto& b) { put16(b, at(1) + 1288 + 1542, 2500); }, 1},
        {"pool offset past the used count", [&](auto& b) { put16(b, at(1) + 1288, 1999); }, 1},
        {"highest item 300", [&](auto& b) { put16(b, at(2) + 256, 300); }, 2},
        {"twelve sets in a body", [&](auto& b) { put16(b, at(3) + 258, 12); }, 3},
        {"slot map names a missing record", [&](auto& b) { put16(b, 188 + 2 * 2, 9999); }},
        {"slot map gives one record two slots", [&](auto& b) { put16(b, 188 + 2 * 6, 0); }},
        {"slot count 500", [&](auto& b) { put16(b, 8, 500); }},
        {"in-use word neither 0 nor 0xFFFF", [&](auto& b) { put16(b, at(3), 0x1234); }},
        {"freed count without freed records", [&](auto& b) { put16(b, 14, 5); }},
        {"record number field wrong", [&](auto& b) { put16(b, at(4) + 2, 9); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = fixture->bytes;
        c.spoil(bytes);
        // The checker must find each spoil, yet the file must still open; the damage has to show
        // up in single operations.
        EXPECT_GT(Problems(bytes), 0);
        auto disk = MakeDisk(bytes);
        int h = OpenDisk(disk);
        ASSERT_GE(h, 0);
        // The record count as the damaged header gives it, for example 40 in the first case.
        int records = Le16(bytes, 6);
        for (const Disc& d : discs) {
            int n = Find(h, d);
            // A find may fail, but any number it returns is within the header's count, and both
            // lookups agree.
            EXPECT_TRUE(n == -1 || (n >= 0 && n < records));
            EXPECT_EQ(n, FindOnDisk(h, d));
        }
        CDiscRecord r;
        r.InitSets(1);
        // Numbers run from -1 to one past the count. Reads out of range or of damaged records
        // fail, and a read that succeeds must give a record that its own Check accepts.
        for (int n = -1; n <= records; ++n) {
            int res = TitleDbReadRecord(h, n, r);
            EXPECT_LE(res, 0);
            if (n == c.readRecord) {
                EXPECT_LT(res, 0);
            }
            if (res == 0) {
                EXPECT_EQ(r.Check(1, nullptr), 0);
            }
        }
        // Every result is success or one of the title database's codes, and a success holds.
        auto isDbError = [](int res) { return res <= kTitleDbErrOpen && res >= kTitleDbErrNoPool; };
        TitleDbListing l;
        // Slots -1 to 401 reach past both ends of the largest layout Create allows.
        for (int s = -1; s <= 401; ++s) {
            SCOPED_TRACE("slot " + std::to_string(s));
            int readSlot = TitleDbReadSlot(h, s, r);
            int readListing = TitleDbReadListing(h, s, l);
            int n = TitleDbRecordOfSlot(h, s);
            EXPECT_TRUE(n == -1 || (n >= 0 && n < records));
            EXPECT_TRUE(readSlot == 0 || isDbError(readSlot)) << readSlot;
            EXPECT_TRUE(readListing == 0 || isDbError(readListing)) << readListing;
            // With no record behind a slot, both the slot read and the listing must fail.
            if (n < 0) {
                EXPECT_LT(readSlot, 0);
                EXPECT_LT(readListing, 0);
            }
            // A slot read that works means the record number from the slot map reads too, and a
            // listing must name that slot and record.
            if (readSlot == 0) {
                CDiscRecord same;
                same.InitSets(1);
                EXPECT_EQ(TitleDbReadRecord(h, n, same), 0);
            }
            if (readListing == 0) {
                EXPECT_EQ(l.nRecord, n);
                EXPECT_EQ(l.nSlot, s);
            }
        }
        for (int n = -1; n <= records; ++n) {
            // Every slot a record claims must map back to that record.
            int slot = TitleDbSlotOfRecord(h, n);
            EXPECT_TRUE(slot == -1 || (slot >= 1 && TitleDbRecordOfSlot(h, slot) == n)) << n << " " << slot;
        }
        // Changes either work or fail; none of them may hang or stray outside the file.
        Disc d = DiscInChain(2, 33);
        // Each change runs on the damaged file; when it reports success, its effect must be
        // visible.
        int added = TitleDbAddRecord(h, d.info, RecordOf(d, 1, "added"), 2);
        EXPECT_TRUE(added >= 0 || isDbError(added)) << added;
        if (added >= 0) {
            EXPECT_EQ(Find(h, d), added);
            // Slot 2 was given to the added record, so it must map to it.
            EXPECT_EQ(TitleDbRecordOfSlot(h, 2), added);
        }
        Disc rekeyed = discs[0];
        rekeyed.info = DiscInChain(5, 34).info;
        int setKey = TitleDbSetKey(h, 0, rekeyed.info);
        EXPECT_TRUE(setKey == 0 || isDbError(setKey)) << setKey;
        if (setKey == 0) {
            EXPECT_EQ(Find(h, rekeyed), 0);
        }
        int deleted = TitleDbDeleteRecord(h, 1);
        EXPECT_TRUE(deleted == 0 || isDbError(deleted)) << deleted;
        if (deleted == 0) {
            EXPECT_EQ(Find(h, discs[1]), -1);
        }
        int written = TitleDbWriteRecord(h, 2, RecordOf(discs[2], 1, "w"));
        EXPECT_TRUE(written == 0 || isDbError(written)) << written;
        if (written == 0) {
            EXPECT_EQ(TitleOf(h, 2), "w");
        }
        int assigned = TitleDbAssignSlot(h, 3, 3);
        EXPECT_TRUE(assigned == 0 || isDbError(assigned)) << assigned;
        if (assigned == 0) {
            EXPECT_EQ(TitleDbSlotOfRecord(h, 3), 3);
            EXPECT_EQ(TitleDbRecordOfSlot(h, 3), 3);
        }
        // Find and the walk must still agree after all the changes.
        for (const Disc& x : discs) EXPECT_EQ(Find(h, x), FindOnDisk(h, x));
        int closed = TitleDbClose(h);
        // Close writes the header and may fail, but only with a title database code.
        EXPECT_TRUE(closed == 0 || isDbError(closed)) << closed;
    }
}
