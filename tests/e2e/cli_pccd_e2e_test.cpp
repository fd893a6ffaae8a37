// tessaline-cli's PC CD-ROM drive commands on a disc image (a cue sheet and its bin file: the
// table of contents reads through libcdio as a drive's does, nothing plays), and the mixer
// check on whatever sound card the machine has. No cable and no simulator: the PC's drive
// needs neither.
#include "cli_runner.h"

#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

class CliPcCd : public CliTest {
protected:
    fs::path cue;

    // A disc image of silence: tracks of the given seconds.
    void SetUp() override {
        CliTest::SetUp();
        cue = dir / "disc.cue";
        std::ofstream sheet(cue);
        sheet << "FILE \"disc.bin\" BINARY\n";
        int at = 0;
        int number = 1;
        for (int seconds : {185, 242, 301}) {
            char line[80];
            std::snprintf(line, sizeof line, "  TRACK %02d AUDIO\n    INDEX 01 %02d:%02d:00\n", number++, at / 60,
                          at % 60);
            sheet << line;
            at += seconds;
        }
        sheet.close();
        std::ofstream(dir / "disc.bin").close();
        fs::resize_file(dir / "disc.bin", static_cast<uintmax_t>(at) * 75 * 2352);
    }
    CliRun PcCd(const std::string& args) { return Cli("pccd " + args + " --cd-device " + cue.string()); }
};

// The first look names the disc and its tracks and files it in pccd1.db; a title typed then is
// there at the next look, by the disc's contents.
TEST_F(CliPcCd, AnImageIsListedInTheCdShapeAndKeepsItsTitles) {
    const CliRun first = PcCd("show --json");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out,
              "{\"address\":28682,\"slots\":1,\"current\":1,\"reported\":1,\"track\":0,\"play\":\"stopped\","
              "\"state\":192,\"disc\":{\"slot\":1,\"title\":\"disc1\",\"artist\":\"\",\"time\":\"12:08\","
              "\"record\":0,\"tracks\":[{\"track\":1,\"title\":\"track1\",\"time\":\"3:05\"},"
              "{\"track\":2,\"title\":\"track2\",\"time\":\"4:02\"},{\"track\":3,\"title\":\"track3\","
              "\"time\":\"5:01\"}]},\"changer\":[]}\n");
    EXPECT_TRUE(fs::exists(dir / "data" / "Tessaline" / "pccd1.db"));

    const CliRun title = PcCd("title --track 2 'Night Pier'");
    ASSERT_EQ(title.status, 0) << title.err;
    EXPECT_EQ(title.out, "Disc 1 track 2: \"Night Pier\"\n");

    const CliRun again = PcCd("show");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("PC CD-ROM drive: address 0x700A, slots 1, current 1, track 0, stopped"),
              std::string::npos)
        << again.out;
    EXPECT_NE(again.out.find("time 12:08, record 0\n"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("2   4:02  \"Night Pier\""), std::string::npos) << again.out;
}

// What the drive refuses is a failure, not a stopped drive shown as success; a drive that
// cannot be opened is named with the program's message and the reason.
TEST_F(CliPcCd, RefusalsAndOpenFailuresExitNonZeroWithTheReason) {
    // Through the drive's cable; read digitally, an image plays.
    const CliRun play = PcCd("play 2 --cd-playback analog");
    EXPECT_EQ(play.status, 1);
    EXPECT_NE(play.err.find("a disc image cannot be played"), std::string::npos) << play.err;

    const CliRun missing = Cli("pccd show --cd-device " + (dir / "gone.cue").string());
    EXPECT_EQ(missing.status, 4);
    EXPECT_NE(missing.err.find("CD-ROM Drive Connection Error: Can't read the device. Make sure the driver is "
                               "correctly installed.\n"),
              std::string::npos)
        << missing.err;
    EXPECT_NE(missing.err.find("gone.cue: No such file or directory"), std::string::npos) << missing.err;
}

// A result from -1 to 3 with the deck's warning for 1 to 3; no card at all (as on a build
// machine) is -1 and still a clean exit.
using CliMixer = CliTest;

TEST_F(CliMixer, CheckGivesAResultAndItsWarning) {
    const CliRun check = Cli("mixer check --json");
    EXPECT_EQ(check.status, 0) << check.err;
    const nlohmann::json j = nlohmann::json::parse(check.out, nullptr, false);
    ASSERT_TRUE(j.is_object()) << check.out;
    const int result = j.value("result", -2);
    EXPECT_GE(result, -1);
    EXPECT_LE(result, 3);
    EXPECT_EQ(j["message"].is_null(), result <= 0) << check.out;
}

}  // namespace
