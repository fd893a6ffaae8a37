// A deck's title database at start-up: opened when sound, started when missing, and a file that
// cannot be read kept aside untouched (never written over) and reported.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "deck_fixture.h"
#include "md/md_unit.h"
#include "units/title_db.h"
#include "units/title_db_check.h"
#include "units/title_db_open.h"

namespace {

namespace fs = std::filesystem;

// Reads the file in binary mode and keeps every byte, so contents can be compared exactly with
// what a test wrote or with a whole database image.
std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is closed and flushed at the end of this statement and the file
// is complete before the caller opens it.
void Spill(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class TitleDbOpenOrStartTest : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        // MakeTestDir returns the path without a trailing slash; adding one lets each test append
        // a bare file name.
        dir = MakeTestDir("tessaline_dbopen_") + "/";
    }
    void TearDown() override { fs::remove_all(dir); }

    // A sound MD database holding one record.
    std::string SoundFile() {
        const std::string p = dir + "sound.db";
        // The file gets two text sets, matching the InitSets(2) record below, and one slot.
        EXPECT_EQ(TitleDbCreate(p, kTitleDbKindMd, 2, 1), 0);
        int h = -1;
        EXPECT_EQ(TitleDbOpen(p, h), 0);
        CDiscRecord r;
        r.InitSets(2);
        r.SetText(0, 0, 1, "KEEP ME");
        const uint8_t info[6] = {0, 1, 3, 10, 20, 0};
        // The last argument puts the record in slot 1, which is the slot read back as "KEEP ME" in
        // the next test.
        EXPECT_EQ(TitleDbAddRecord(h, DiscInfoBytes(info, 6), r, 1), 0);
        EXPECT_EQ(TitleDbClose(h), 0);
        // The returned bytes are the reference image that the cases below cut at fixed offsets.
        return Slurp(p);
    }
};

TEST_F(TitleDbOpenOrStartTest, UnreadableFilesAreKeptAsideByteForByteAndANewDatabaseStarted) {
    const std::string sound = SoundFile();
    // Each case gives the file's bytes and a fragment the set-aside reason must contain. 600 bytes
    // ends inside the 1024-byte header. 1024 + 3000 ends inside record 0, which with two sets
    // takes 1288 + 3548 * 2 = 8384 bytes.
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"a text file", "track 1,Intro\ntrack 2,Outro\n", "shorter than a title database's header"},
        {"a big file of another kind", std::string(4096, 'x'), "not a title database"},
        {"cut inside the header", sound.substr(0, 600), "shorter than a title database's header"},
        {"cut inside its only record", sound.substr(0, 1024 + 3000), "cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "md1.db";
        // The folder is emptied for each case, so a file kept aside by an earlier case cannot be
        // taken for this case's.
        fs::remove_all(dir);
        fs::create_directories(dir);
        Spill(path, c.bytes);

        int h = -1;
        TitleDbSetAside aside;
        // The fixed time value goes into the kept-aside name. The pattern checks only the shape of
        // the date and time, not their values.
        ASSERT_EQ(TitleDbOpenOrStart(path, kTitleDbKindMd, 2, 1, h, aside, 1797000000), 0);
        EXPECT_THAT(aside.strKeptAs, ::testing::MatchesRegex(".*/md1\\.damaged-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}\\.db"));
        EXPECT_NE(aside.strReason.find(c.reason), std::string::npos) << aside.strReason;
        // A byte-for-byte match shows that the bad file was kept as it was and not rewritten.
        EXPECT_EQ(Slurp(aside.strKeptAs), c.bytes);
        // The new file is a sound, empty database, in use by the handle.
        EXPECT_EQ(TitleDbRecordOfSlot(h, 1), -1);
        // The handle is closed before the file check opens the same path on its own.
        EXPECT_EQ(TitleDbClose(h), 0);
        auto f = OpenPosixBlockFile(path, BlockFileMode::ReadOnly, nullptr);
        std::vector<std::string> problems;
        EXPECT_EQ(TitleDbCheckFile(*f, problems), 0);
    }
}

TEST_F(TitleDbOpenOrStartTest, ASoundFileIsOpenedAsItIsAndAMissingOneStarted) {
    const std::string path = dir + "md1.db";
    Spill(path, SoundFile());
    int h = -1;
    TitleDbSetAside aside;
    ASSERT_EQ(TitleDbOpenOrStart(path, kTitleDbKindMd, 2, 1, h, aside, 1797000000), 0);
    // An empty kept-aside path means the sound file was opened in place and nothing was moved.
    EXPECT_TRUE(aside.strKeptAs.empty());
    CDiscRecord r;
    r.InitSets(2);
    ASSERT_EQ(TitleDbReadSlot(h, 1, r), 0);
    std::string t;
    r.GetText(0, 0, t);
    EXPECT_EQ(t, "KEEP ME");
    EXPECT_EQ(TitleDbClose(h), 0);

    const std::string fresh = dir + "cd5.db";
    ASSERT_EQ(TitleDbOpenOrStart(fresh, kTitleDbKindCd, 1, 5, h, aside, 1797000000), 0);
    EXPECT_TRUE(aside.strKeptAs.empty());
    EXPECT_EQ(TitleDbClose(h), 0);
    // 1024 bytes is the header alone, so the missing file was started empty and holds no records.
    EXPECT_EQ(fs::file_size(fresh), 1024u);
    int files = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++files;
    EXPECT_EQ(files, 3);  // sound.db, md1.db and cd5.db: nothing kept aside
}

// Both calls pass the same time, so a name built only from it would collide. The test requires two
// distinct names, each still holding its own bytes.
TEST_F(TitleDbOpenOrStartTest, TwoFilesKeptAsideInTheSameSecondBothSurvive) {
    const std::string path = dir + "cd1.db";
    int h = -1;
    TitleDbSetAside first, second;
    Spill(path, "first");
    ASSERT_EQ(TitleDbOpenOrStart(path, kTitleDbKindCd, 1, 1, h, first, 1797000000), 0);
    TitleDbClose(h);
    Spill(path, "second");
    ASSERT_EQ(TitleDbOpenOrStart(path, kTitleDbKindCd, 1, 1, h, second, 1797000000), 0);
    TitleDbClose(h);
    EXPECT_NE(first.strKeptAs, second.strKeptAs);
    EXPECT_EQ(Slurp(first.strKeptAs), "first");
    EXPECT_EQ(Slurp(second.strKeptAs), "second");
}

TEST_F(TitleDbOpenOrStartTest, AFileThatCannotBeOpenedIsLeftAloneAndNotReplaced) {
    // Root ignores permission bits, so the open would succeed and the test would prove nothing.
    if (::geteuid() == 0) GTEST_SKIP() << "root opens any file";
    const std::string path = dir + "md1.db";
    Spill(path, SoundFile());
    // With no permissions the file cannot even be opened. That must return kTitleDbErrOpen rather
    // than count as unreadable contents and be set aside.
    fs::permissions(path, fs::perms::none);
    int h = -1;
    TitleDbSetAside aside;
    EXPECT_EQ(TitleDbOpenOrStart(path, kTitleDbKindMd, 2, 1, h, aside, 1797000000), kTitleDbErrOpen);
    // Read permission is restored so the file can be compared below.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(aside.strKeptAs.empty());
    // The file is compared with a newly made sound file, which relies on each creation giving the
    // same bytes.
    EXPECT_EQ(Slurp(path), SoundFile());
}

TEST(TitleDbSetAsideNameTest, KeepsTheFolderAndExtension) {
    EXPECT_THAT(TitleDbSetAsideName("/a.b/pccd1.db", 0),
                ::testing::MatchesRegex("/a\\.b/pccd1\\.damaged-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}\\.db"));
    // A dot in the folder name is not taken as the extension, and a name without an extension
    // still ends in .db.
    EXPECT_THAT(TitleDbSetAsideName("/a.b/titles", 0), ::testing::MatchesRegex("/a\\.b/titles\\.damaged-[-0-9]+\\.db"));
}

// The deck at start-up: the user is told, in the same box, what was wrong and where the old
// file went; the deck then runs on the new database.
class MdDeckDamagedDatabase : public DeckFixture {};

TEST_F(MdDeckDamagedDatabase, IsReportedAndTheDeckComesUpOnANewOne) {
    // The garbage file is in place before the deck starts, so it is found when the MD unit opens
    // its database.
    Spill(folder + "/md1.db", "not a database at all");
    SimLibrary lib;
    lib.bHasMd = true;
    SimMdDisc disc;
    disc.strKana = "DISC";
    disc.tracks.push_back(SimTrack{200, "", ""});
    lib.mdDisc = disc;
    Run(lib);
    ASSERT_EQ(doc->Md().Initialise(), 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    const std::string& text = host.boxes[0].strText;
    EXPECT_NE(text.find("md1.db could not be read: the file is shorter"), std::string::npos) << text;
    EXPECT_NE(text.find("It was kept as " + folder + "/md1.damaged-"), std::string::npos) << text;
    int kept = 0;
    for (auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind("md1.damaged-", 0) == 0) {
            ++kept;
            EXPECT_EQ(Slurp(e.path().string()), "not a database at all");
        }
    EXPECT_EQ(kept, 1);
    // A non-negative handle shows the deck runs on the new database.
    EXPECT_GE(doc->Md().GetDbHandle(), 0);
}

}  // namespace
