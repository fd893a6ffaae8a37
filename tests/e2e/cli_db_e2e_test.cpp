// tessaline-cli db dump and db check on title database files written by the core.
#include "cli_runner.h"

#include <cstdio>

#include "units/title_db.h"
#include "text/cp932.h"

namespace {

class CliDb : public CliTest {
protected:
    std::string path;

    // An MD database with one disc: a kanji disc title, a pending kana title and two tracks.
    void SetUp() override {
        CliTest::SetUp();
        path = (dir / "md1.db").string();
        ASSERT_EQ(TitleDbCreate(path, kTitleDbKindMd, 2, 1), 0);
        int h = -1;
        ASSERT_EQ(TitleDbOpen(path, h), 0);
        CDiscRecord r;
        r.InitSets(2);
        std::string kanji;
        ASSERT_TRUE(Utf8ToCp932("夏の終わり", kanji, nullptr));
        ASSERT_EQ(r.SetText(0, 0, 1, kanji), 0);
        ASSERT_EQ(r.SetText(1, 0, 0, "\xC5\xC2"), 0);  // ﾅﾂ, not yet written to the deck
        ASSERT_EQ(r.SetText(0, 2, 1, "Track one"), 0);
        r.SetTime(1, 0x0426);
        r.SetDiscTime(0x2000);
        const uint8_t info[6] = {0, 1, 2, 32, 0, 0};
        ASSERT_EQ(TitleDbAddRecord(h, DiscInfoBytes(info), r, 1), 0);
        ASSERT_EQ(TitleDbClose(h), 0);
    }
};

TEST_F(CliDb, DumpShowsTheTitlesAsText) {
    const CliRun text = Cli("db dump " + path);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("\"夏の終わり\""), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\"ﾅﾂ\" (not yet written to the unit)"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("1 4:38"), std::string::npos) << text.out;

    const CliRun json = Cli("db dump " + path + " --json");
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"text\": \"夏の終わり\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"synced\": false"), std::string::npos) << json.out;
}

TEST_F(CliDb, CheckNamesWhatIsBroken) {
    const CliRun good = Cli("db check " + path);
    EXPECT_EQ(good.status, 0) << good.out << good.err;

    // Text set 0's offset of the disc title (record 0, offset 1288) pointed past the pool.
    FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 1024 + 1288, SEEK_SET);
    std::fputc(0xFF, f);
    std::fputc(0x07, f);
    std::fclose(f);
    const CliRun bad = Cli("db check " + path);
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE((bad.out + bad.err).find("offset 2047"), std::string::npos) << bad.out << bad.err;

    const CliRun missing = Cli("db check " + (dir / "none.db").string());
    EXPECT_EQ(missing.status, 2);
}

}  // namespace
