// tessaline-cli's CD commands against the built kestrel-sim (demo library: a 5-disc changer
// at slot 1 with CD text) over a real pseudo-terminal, on the real clock.
#include "cli_runner.h"

#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

// Title requests the program wrote to CD unit 1, counted in the --frames trace on standard
// error: "-> 81 07 07 90 48 01 FF" asks for slot 1's disc title (wire command 0x48), "... 4A
// 02 FF" for track 2's title (0x4A).
int TitleRequests(const std::string& trace) {
    static const std::regex request("-> 81 [0-9A-F]{2} 07 90 4[8A] ");
    return CountMatches(trace, request);
}

class CliCd : public CliWithSim {
protected:
    CliRun Cd(const std::string& args) { return Cli(OnLink(args)); }
};

// The first run reads the disc's texts from the unit and files them; a title typed later is
// stored, and the next run (a new process) finds the disc in the database by its contents and
// shows the stored title without asking the unit for any text.
TEST_F(CliCd, ATitleTypedOnceComesBackWithoutAskingTheUnit) {
    const CliRun first = Cd("--frames cd show --json");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("\"current\":1,"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("\"disc\":{\"slot\":1,\"title\":\"Harbour Lights\",\"artist\":\"\","
                             "\"time\":\"23:40\",\"record\":0,"),
              std::string::npos)
        << first.out;
    EXPECT_NE(first.out.find("{\"track\":2,\"title\":\"Northern Pier\",\"time\":\"3:32\"}"), std::string::npos)
        << first.out;
    EXPECT_NE(first.out.find("{\"slot\":2,\"state\":1,\"title\":\"-Unloaded Disc-\"}"), std::string::npos)
        << first.out;
    EXPECT_EQ(TitleRequests(first.err), 6) << first.err;  // the disc title and five track titles
    EXPECT_TRUE(fs::exists(dir / "data" / "Tessaline" / "cd5.db"));

    // A character the titles cannot hold is refused before anything is opened or stored.
    const CliRun refused = Cd("cd title --track 2 'Snow \xE2\x98\x83'");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("U+2603"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("position 6"), std::string::npos) << refused.err;

    // Accented letters are folded as the unit folds its own CD text, and the tool says so.
    const CliRun folded = Cd("cd title --track 3 'Caf\xC3\xA9'");
    ASSERT_EQ(folded.status, 0) << folded.err;
    EXPECT_EQ(folded.out, "Disc 1 track 3: \"Cafe\"\n");
    EXPECT_NE(folded.err.find("note:"), std::string::npos) << folded.err;

    const CliRun title = Cd("cd title --track 2 'Night Pier'");
    ASSERT_EQ(title.status, 0) << title.err;
    EXPECT_EQ(title.out, "Disc 1 track 2: \"Night Pier\"\n");

    const CliRun again = Cd("--frames cd show");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("Disc 1: \"Harbour Lights\""), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("2   3:32  \"Night Pier\""), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("1 read      \"Harbour Lights\"  (current)"), std::string::npos) << again.out;
    EXPECT_EQ(TitleRequests(again.err), 0) << again.err;
}

}  // namespace
