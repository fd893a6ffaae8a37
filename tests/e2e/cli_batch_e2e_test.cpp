// tessaline-cli batch: many commands over one link, against the built kestrel-sim (demo
// library) on a pseudo-terminal; and what the tool says about itself (help, version, errors).
#include "cli_runner.h"

#include <regex>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

class CliBatch : public CliWithSim {};

std::vector<json> JsonLines(const std::string& text) {
    std::vector<json> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) lines.push_back(json::parse(line));
    return lines;
}

// Five commands, one start-up: the link is checked and the bus searched once, every command's
// result is a JSON line, a refused command does not stop the others, and the titles written
// early in the batch are what the later commands read.
TEST_F(CliBatch, FiveCommandsShareOneStartUpAndEachGivesAJsonLine) {
    {
        std::ofstream f(dir / "titles.txt");
        f << "md title --track 1 --kana \"BATCH ONE\"\n"
             "# a comment, and an empty line, are skipped\n"
             "\n"
             "cd title --track 2 'Night Pier'\n"
             "md move 1 99\n"
             "md show\n"
             "cd show\n";
    }
    const CliRun run = Cli(OnLink("--frames --json batch " + (dir / "titles.txt").string()));
    EXPECT_EQ(run.status, 1) << run.err;  // the refused move
    static const std::regex linkCheck("-> 81 06 80 20 10 FF");
    EXPECT_EQ(CountMatches(run.err, linkCheck), 1) << run.err;

    const std::vector<json> lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 5u) << run.out;
    const int numbers[] = {1, 4, 5, 6, 7};
    const int exits[] = {0, 0, 1, 0, 0};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(lines[i]["line"], numbers[i]);
        EXPECT_EQ(lines[i]["exit"], exits[i]) << lines[i].dump();
    }
    EXPECT_EQ(lines[0]["result"]["title"], "BATCH ONE");
    EXPECT_EQ(lines[2]["result"]["error"], "failed");
    EXPECT_NE(lines[2]["result"]["message"].get<std::string>().find("there is no track 99"), std::string::npos);
    EXPECT_EQ(lines[3]["result"]["disc"]["tracks"][0]["kana"], "BATCH ONE");
    EXPECT_EQ(lines[4]["result"]["disc"]["tracks"][1]["title"], "Night Pier");
}

TEST_F(CliBatch, CommandsFromStandardInputPrintAsTheyWouldAlone) {
    const CliRun run = Cli("--device " + link.string() + " batch < /dev/null");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");

    std::ofstream(dir / "in.txt") << "md show\nmd title --track 1 --kana 'unclosed\nbatch\n";
    const CliRun mixed = Cli(OnLink("batch - < " + (dir / "in.txt").string()));
    EXPECT_EQ(mixed.status, 2) << mixed.err;
    EXPECT_NE(mixed.out.find("> md show\n"), std::string::npos) << mixed.out;
    EXPECT_NE(mixed.out.find("海辺の街へ"), std::string::npos) << mixed.out;
    EXPECT_NE(mixed.err.find("line 2: a quote (') is not closed"), std::string::npos) << mixed.err;
    EXPECT_NE(mixed.err.find("line 3: a batch cannot run another batch"), std::string::npos) << mixed.err;
}

// What a user asks the tool about itself, and the errors --json turns into objects.
TEST_F(CliTest, HelpVersionAndErrorsSpeakForTheCommandAsked) {
    struct Case {
        const char* args;
        int status;
        const char* out;  // found in standard output ("" = nothing printed there)
        const char* err;  // found in standard error
    } cases[] = {
        {"--version", 0, "tessaline-cli 0.1.0\n", ""},
        {"md --help", 0, "md erase (N... | --all)", ""},
        {"md show --help", 0, "md show [--json]", ""},
        {"md", 2, "", "\"md\" needs a subcommand: show, title,"},
        {"--help", 0, "db check FILE [--json]", ""},
        {"--json md move x y", 2, "{\"error\":\"usage\",\"exit\":2,\"message\":\"usage: tessaline-cli md move FROM TO\"}", ""},
        {"completion bash", 0, "complete -F _tessaline_cli tessaline-cli", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.out[0]) EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        else EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

// A system without an MD deck: the CD unit's commands say so in one note and succeed; the MD
// deck's commands tell what to do in the terminal's words, not the window's buttons.
class CliWithoutMd : public CliWithSim {
protected:
    std::vector<std::string> SimArgs() override {
        json lib = json::parse(ReadFile(fs::path(TESSALINE_SOURCE_DIR) / "sim" / "demo_library.json"));
        lib["md"] = nullptr;
        std::ofstream(dir / "nomd.json") << lib.dump();
        return {"--library", (dir / "nomd.json").string()};
    }
};

TEST_F(CliWithoutMd, CdCommandsNoteTheMissingDeckOnceAndMdCommandsPointToRetry) {
    const CliRun cd = Cli(OnLink("cd stop"));
    EXPECT_EQ(cd.status, 0) << cd.err;
    EXPECT_EQ(cd.err, "tessaline-cli: note: no MD deck answered on the link; going on with the CD unit\n");

    const CliRun md = Cli(OnLink("md show"));
    EXPECT_EQ(md.status, 1);
    EXPECT_NE(md.err.find("--retry N"), std::string::npos) << md.err;
    EXPECT_EQ(md.err.find("click Retry"), std::string::npos) << md.err;
}

// A title database that is not one is kept aside, said in plain words with the command that
// checks it, and the MD is shown from a new database.
TEST_F(CliBatch, AnUnreadableDatabaseIsKeptAsideAndTheCheckNamed) {
    const fs::path data = dir / "data" / "Tessaline";
    fs::create_directories(data);
    std::ofstream(data / "md1.db") << "my titles, saved by hand";
    const CliRun run = Cli(OnLink("md show"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("could not be read: the file is shorter than a title database's header"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("tessaline-cli db check " + (data / "md1.damaged-").string()), std::string::npos)
        << run.err;
    int kept = 0;
    for (const auto& e : fs::directory_iterator(data))
        if (e.path().filename().string().rfind("md1.damaged-", 0) == 0) {
            ++kept;
            EXPECT_EQ(ReadFile(e.path()), "my titles, saved by hand");
        }
    EXPECT_EQ(kept, 1);
}

}  // namespace
