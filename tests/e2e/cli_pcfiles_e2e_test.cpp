// tessaline-cli on a folder of the PC's audio files as the PC-CD deck's disc: `pccd open` lists
// it with the tags' titles, and `dub --from pccd` records it onto the MD of the built
// kestrel-sim over a real pseudo-terminal, the files playing on the null output in real time.
#include "cli_runner.h"

#include "../audio_tone_files.h"

#include <regex>

namespace {

namespace fs = std::filesystem;

class CliPcFiles : public CliWithSim {
protected:
    fs::path music;
    std::vector<std::string> SimArgs() override {
        const fs::path library = dir / "library.json";
        std::ofstream(library) << R"({"md": {"disc": {}}})";
        return {"--library", library.string(), "--speed", "4"};
    }
    void SetUp() override {
        CliWithSim::SetUp();
        music = dir / "music";
        fs::create_directories(music);
        ASSERT_TRUE(WriteTone(music / "01 harbour.flac", 3.0));
        ASSERT_TRUE(TagFile(music / "01 harbour.flac", {"夜の港", "港の灯", "Kaito Ensemble", ""}));
        ASSERT_TRUE(WriteTone(music / "02 pier.ogg", 2.0, SF_FORMAT_OGG));
        ASSERT_TRUE(TagFile(music / "02 pier.ogg", {"Night Pier", "", "", ""}));
        WriteText(music / "03 broken.flac", "fLaC and then nothing");
    }
};

// The folder is a disc of two tracks with the tags' titles; the damaged file is named in plain
// words and left out.
TEST_F(CliPcFiles, AFolderOpensAsADiscWithTheTagsTitles) {
    const CliRun open = Cli("pccd open " + music.string() + " --audio-out null --json");
    ASSERT_EQ(open.status, 0) << open.err;
    EXPECT_NE(open.out.find("\"disc\":{\"slot\":1,\"title\":\"港の灯\",\"artist\":\"Kaito Ensemble\",\"time\":\"0:05\""),
              std::string::npos)
        << open.out;
    EXPECT_NE(open.out.find("\"tracks\":[{\"track\":1,\"title\":\"夜の港\",\"time\":\"0:03\"},"
                            "{\"track\":2,\"title\":\"Night Pier\",\"time\":\"0:02\"}]"),
              std::string::npos)
        << open.out;
    EXPECT_NE(open.err.find("tessaline-cli: note: 03 broken.flac: cannot be played"), std::string::npos) << open.err;
}

// The files sound only while the tool runs: a play is followed to the end of the "disc".
TEST_F(CliPcFiles, APlayOfTheFilesIsFollowedToItsEnd) {
    const CliRun play = Cli("pccd play 2 --cd-device " + music.string() + " --audio-out null");
    ASSERT_EQ(play.status, 0) << play.err;
    EXPECT_GE(play.seconds, 1.9);
    EXPECT_NE(play.out.find("track 0, stopped"), std::string::npos) << play.out << play.err;
    EXPECT_NE(play.err.find("playing the audio files to their end"), std::string::npos) << play.err;
}

// The whole "disc" onto the MD: two tracks, the kanji title in the kanji set, the plain one in
// the kana set.
TEST_F(CliPcFiles, TheFilesAreDubbedToTheMdWithTheirTitles) {
    const CliRun dub =
        Cli(OnLink("dub --from pccd --whole-disc --cd-device " + music.string() + " --audio-out null --json"));
    ASSERT_EQ(dub.status, 0) << dub.err;
    // At --speed 4 the deck records 12 s and 8 s, and a little more: it starts before the sound.
    EXPECT_TRUE(std::regex_search(
        dub.out, std::regex("\"tracks\":\\[\\{\"track\":1,\"title\":\"夜の港\",\"kana\":\"\",\"time\":\"0:1[1-6]\"\\},"
                            "\\{\"track\":2,\"title\":\"\",\"kana\":\"Night Pier\",\"time\":\"0:(0[7-9]|1[0-2])\"\\}\\]")))
        << dub.out;
}

}  // namespace
