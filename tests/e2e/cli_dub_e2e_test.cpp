// tessaline-cli dub against the built kestrel-sim over a real pseudo-terminal, on the real clock,
// with the decks' time running faster (--speed): a single CD player with two short tracks with
// CD text and a blank MD.
#include "cli_runner.h"

#include <fcntl.h>

#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

// Title requests the program wrote to the MD deck, counted in the --frames trace on standard
// error (wire commands 0x58 kanji, 0x5A kana).
int TitleRequests(const std::string& trace) {
    static const std::regex request("-> 81 [0-9A-F]{2} 07 B0 5[8A] ");
    return static_cast<int>(std::distance(std::sregex_iterator(trace.begin(), trace.end(), request),
                                          std::sregex_iterator()));
}

// A track of `md show --json`: a CD title copied into the kana title, the time within a second
// of the CD track's 0:20 (the deck records in whole seconds).
std::string TrackJson(int track, const std::string& kana) {
    return "\\{\"track\":" + std::to_string(track) + ",\"title\":\"\",\"kana\":\"" + kana +
           "\",\"time\":\"0:(19|20|21)\"\\}";
}

class CliDub : public CliWithSim {
protected:
    std::vector<std::string> SimArgs() override {
        const fs::path library = dir / "library.json";
        std::ofstream(library) << R"({"md": {"disc": {}},
            "cd": {"slots": 1, "discs": [{"title": "Shorts", "tracks": [
                {"time": "0:20", "title": "First"}, {"time": "0:20", "title": "Second"}]}]}})";
        return {"--library", library.string(), "--speed", "20"};
    }
    std::string Args(const std::string& args) { return OnLink(args); }
};

// Both tracks are recorded with their titles; the next run finds the disc in md1.db and shows the
// titles without asking the deck for any.
TEST_F(CliDub, TwoCdTracksAreDubbedWithTheirTitlesAndFiled) {
    const CliRun dub = Cli(Args("dub --from cd --tracks 1,2 --json"));
    ASSERT_EQ(dub.status, 0) << dub.err;
    EXPECT_EQ(dub.err, "");  // no progress line when standard error is not a terminal
    EXPECT_TRUE(std::regex_search(dub.out, std::regex("\"play\":\"stopped\".*\"writable\":true,\"record\":0,"
                                                      "\"tracks\":\\[" + TrackJson(1, "First") + "," +
                                                      TrackJson(2, "Second") + "\\]")))
        << dub.out;

    const CliRun again = Cli(Args("--frames md show --json"));
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(std::regex_search(again.out, std::regex("\"record\":0,\"tracks\":\\[" + TrackJson(1, "First") +
                                                        "," + TrackJson(2, "Second") + "\\]")))
        << again.out;
    EXPECT_EQ(TitleRequests(again.err), 0) << again.err;
}

// Ctrl+C once the deck records: the dubbing stops through the stop key, the command waits for the
// deck's new contents and exits 130; every track the deck holds keeps its title, in md1.db too.
TEST_F(CliDub, CtrlCStopsTheDubbingAndKeepsTheTitlesOfWhatWasRecorded) {
    // Slower, so that the first track is still being recorded when Ctrl+C comes.
    sim.Stop();
    ASSERT_TRUE(sim.Start(link, {"--library", (dir / "library.json").string(), "--speed", "2"}));
    const fs::path out = dir / "dub.out", err = dir / "dub.err";
    std::vector<std::string> args = {TESSALINE_CLI_PATH, "--device", link.string(), "--frames", "dub",
                                     "--from",           "cd",          "--tracks",    "1,2",  "--json"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    // The deck reports recording started (2:21) once the dubbing runs.
    bool recording = false;
    for (int i = 0; i < 600 && !recording; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        recording = ReadFile(err).find("<- 2:21 from unit 5") != std::string::npos;
    }
    kill(pid, SIGINT);
    int st = 0;
    waitpid(pid, &st, 0);
    ASSERT_TRUE(recording) << ReadFile(err);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 130) << ReadFile(err);
    EXPECT_NE(ReadFile(err).find("tessaline-cli: stopping the dubbing"), std::string::npos);

    const CliRun again = Cli(Args("--frames md show --json"));
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(TitleRequests(again.err), 0) << again.err;
    // What the deck recorded before the stop: the first track, and the start of the second when
    // the stop came after it began.
    const std::regex first("\"tracks\":\\[\\{\"track\":1,\"title\":\"\",\"kana\":\"First\",\"time\":\"[0-9:]+\"\\}"
                           "(,\\{\"track\":2,\"title\":\"\",\"kana\":\"Second\",\"time\":\"[0-9:]+\"\\})?\\]");
    EXPECT_TRUE(std::regex_search(again.out, first)) << again.out;
    EXPECT_EQ(ReadFile(out), again.out);  // the dub showed what the deck holds
}

}  // namespace
