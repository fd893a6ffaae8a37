// tessaline-cli's MD commands against the built kestrel-sim (demo library: a six-track MD with
// kanji and kana titles, extended text protocol) over a real pseudo-terminal, on the real clock.
#include "cli_runner.h"

#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

// Title requests the program wrote to the MD deck, counted in the --frames trace on standard
// error: "-> 81 08 07 B0 58 01 01 FF" asks for the disc title (wire command 0x58, kanji), "...
// 5A 03 00 FF" for track 3's kana title (0x5A).
int TitleRequests(const std::string& trace) {
    static const std::regex request("-> 81 [0-9A-F]{2} 07 B0 5[8A] ");
    return CountMatches(trace, request);
}

class CliMd : public CliWithSim {
protected:
    CliRun Md(const std::string& args) { return Cli(OnLink(args)); }
};

// The first run reads the disc's titles of both kinds from the deck and files them; titles typed
// later and a move reach the deck and md1.db, and the next run (a new process) finds the disc in
// md1.db and shows all of it without asking the deck for a single title.
TEST_F(CliMd, TitlesAndAMoveComeBackWithoutAskingTheDeck) {
    const CliRun first = Md("--frames md show --json");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("\"disc\":{\"slot\":1,\"title\":\"夏の終わりのドライブ\",\"kana\":\"ﾅﾂﾉｵﾜﾘﾉ ﾄﾞﾗｲﾌﾞ\","
                             "\"time\":\"27:53\",\"free\":\"46:07\",\"writable\":true,\"record\":0,"),
              std::string::npos)
        << first.out;
    EXPECT_NE(first.out.find("{\"track\":1,\"title\":\"海辺の街へ\",\"kana\":\"ｳﾐﾍﾞﾉ ﾏﾁﾍ\",\"time\":\"4:38\"}"),
              std::string::npos)
        << first.out;
    EXPECT_EQ(TitleRequests(first.err), 2 + 2 * 6) << first.err;  // both kinds: the disc and six tracks
    EXPECT_TRUE(fs::exists(dir / "data" / "Tessaline" / "md1.db"));

    // A character code page 932 cannot hold is refused before the link is opened.
    const CliRun refused = Md("--frames md title --track 6 --kanji '帰り道 \xE2\x98\x83'");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("U+2603"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("position 5"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.err.find("-> "), std::string::npos) << refused.err;

    // The deck's refusal in the program's own words.
    const CliRun fullSize = Md("md title --track 6 --kana '帰り道'");
    EXPECT_EQ(fullSize.status, 1);
    EXPECT_EQ(fullSize.err, "Execution error: Full-size characters are included. Enter half-size characters.\n");

    const CliRun kana = Md("md title --track 6 --kana 'Kaerimichi'");
    ASSERT_EQ(kana.status, 0) << kana.err;
    EXPECT_EQ(kana.out, "Disc 1 track 6 kana: \"Kaerimichi\"\n");
    // Typed in ASCII, stored and written full-width, "," as "、".
    const CliRun kanji = Md("md title --disc --kanji '晩夏, 2'");
    ASSERT_EQ(kanji.status, 0) << kanji.err;
    EXPECT_EQ(kanji.out, "Disc 1 title kanji: \"晩夏、　２\"\n");

    const CliRun move = Md("md move 1 3");
    ASSERT_EQ(move.status, 0) << move.err;
    EXPECT_NE(move.out.find("    1   5:02  \"Ｓｕｎｓｅｔ　Ｂｏｕｌｅｖａｒｄ\"  \"Sunset Boulevard\"\n"
                            "    2   3:47  \"風のささやき\"  \"ｶｾﾞﾉ ｻｻﾔｷ\"\n"
                            "    3   4:38  \"海辺の街へ\"  \"ｳﾐﾍﾞﾉ ﾏﾁﾍ\"\n"),
              std::string::npos)
        << move.out;

    const CliRun again = Md("--frames md show");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("Disc 1: \"晩夏、　２\"\n  kana \"ﾅﾂﾉｵﾜﾘﾉ ﾄﾞﾗｲﾌﾞ\"\n"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("    3   4:38  \"海辺の街へ\"  \"ｳﾐﾍﾞﾉ ﾏﾁﾍ\"\n"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("    6   3:55  \"帰り道\"  \"Kaerimichi\"\n"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("record 0"), std::string::npos) << again.out;
    EXPECT_EQ(TitleRequests(again.err), 0) << again.err;
}

// A line that loses frames: the start-up read of the unknown disc misses some replies. md show
// says so and fails, files nothing it did not read, and shows no time it does not know as 0:00.
class CliMdLossy : public CliMd {
protected:
    std::vector<std::string> SimArgs() override { return {"--lose-every", "21"}; }
};

TEST_F(CliMdLossy, AnIncompleteFirstReadIsReportedAndNotFiled) {
    const CliRun r = Md("md show");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.err.find("could not all be read"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("no record"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(" 0:00 "), std::string::npos) << r.out;
}

}  // namespace
