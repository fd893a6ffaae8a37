// tessaline-cli's exports against the built kestrel-sim (demo library: a six-track MD with kanji
// and kana titles): the MD's and the CD's track lists as CSV files, and the MD's label through a
// stand-in label program found in the machine's settings.
#include "cli_runner.h"

#include <algorithm>
#include <string>

namespace {

namespace fs = std::filesystem;

// CP932 bytes as UTF-8, for comparing with what the tool prints.
std::string Utf8(const std::string& cp932) {
    const fs::path in = fs::temp_directory_path() / "tessaline-e2e-cp932";
    std::ofstream(in, std::ios::binary) << cp932;
    const std::string out = in.string() + ".utf8";
    std::system(("iconv -f CP932 -t UTF-8 " + in.string() + " > " + out).c_str());
    std::ifstream f(out);
    std::stringstream ss;
    ss << f.rdbuf();
    fs::remove(in);
    fs::remove(out);
    return ss.str();
}

class CliExport : public CliWithSim {
protected:
    // The machine's settings as the label programs' installers leave them, in a folder of the
    // test's own.
    void InstallLabelMaker() {
        const fs::path etc = dir / "etc" / "Veltrane Corporation";
        fs::create_directories(etc);
        std::ofstream(etc / "LocalMachine.ini") << "[SOFTWARE\\Veltrane Corporation\\Lumaframe]\nRootPath="
                                                << (dir / "luma").string()
                                                << "\n\n[SOFTWARE\\VELTRANE Corporation\\Lumaframe\\LUMALABEL]\n"
                                                   "DefaultTemplateDirectory=/opt/templates\n";
        setenv("XDG_CONFIG_DIRS", (dir / "etc").c_str(), 1);
        // The stand-in label maker writes down its arguments.
        fs::create_directories(dir / "luma" / "Goodies");
        const fs::path program = dir / "luma" / "Goodies" / "LumaLabel";
        std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << (dir / "args.part").string()
                               << "'; done\nmv '" << (dir / "args.part").string() << "' '" << (dir / "args").string()
                               << "'\n";
        fs::permissions(program, fs::perms::owner_all);
    }
    void TearDown() override {
        unsetenv("XDG_CONFIG_DIRS");
        CliWithSim::TearDown();
    }
};

TEST_F(CliExport, TrackListsOfTheMdAndTheCdAreSavedAsCsv) {
    const CliRun md = Cli(OnLink("md csv " + (dir / "md.csv").string()));
    ASSERT_EQ(md.status, 0) << md.err;
    EXPECT_EQ(md.out, "Saved the track list of disc 1 (6 tracks, kana titles) to " + (dir / "md.csv").string() + "\n");
    const std::string kana = Utf8(ReadFile(dir / "md.csv"));
    EXPECT_EQ(kana.substr(0, kana.find('\n', kana.find('\n') + 1) + 1),
              ",\"ﾅﾂﾉｵﾜﾘﾉ ﾄﾞﾗｲﾌﾞ\",027'53\",\n  1,\"ｳﾐﾍﾞﾉ ﾏﾁﾍ\",004'38\",\n");
    EXPECT_EQ(std::count(kana.begin(), kana.end(), '\n'), 7);

    const CliRun kanji = Cli(OnLink("md csv " + (dir / "kanji.csv").string() + " --kind kanji --json"));
    ASSERT_EQ(kanji.status, 0) << kanji.err;
    EXPECT_NE(kanji.out.find("\"tracks\":6,\"kind\":\"kanji\""), std::string::npos) << kanji.out;
    EXPECT_NE(Utf8(ReadFile(dir / "kanji.csv")).find("  1,\"海辺の街へ\",004'38\",\n"), std::string::npos);

    const CliRun cd = Cli(OnLink("cd csv " + (dir / "cd.csv").string()));
    ASSERT_EQ(cd.status, 0) << cd.err;
    EXPECT_EQ(ReadFile(dir / "cd.csv").substr(0, 2), ",\"");

    // A folder that is not there: the message names the file and the folder, and it fails.
    const CliRun bad = Cli(OnLink("md csv " + (dir / "none" / "md.csv").string()));
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("cannot save " + (dir / "none" / "md.csv").string() + ": the folder " +
                           (dir / "none").string() + " does not exist"),
              std::string::npos)
        << bad.err;
}

TEST_F(CliExport, TheLabelMakerIsStartedOnTheTitleFile) {
    const CliRun none = Cli(OnLink("md label"));
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("Can't find Label Maker. Install Label Maker."), std::string::npos) << none.err;
    EXPECT_NE(none.err.find("md label --pdf FILE"), std::string::npos) << none.err;

    InstallLabelMaker();
    const CliRun label = Cli(OnLink("md label --layout 0"));
    ASSERT_EQ(label.status, 0) << label.err;
    const fs::path title = dir / "data" / "Tessaline" / "TITLE.INF";
    EXPECT_EQ(label.out, "Started the label maker on " + title.string() + " (disc 1, kana titles, layout 0)\n");
    for (int i = 0; i < 200 && !fs::exists(dir / "args"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ReadFile(dir / "args"), "/p\n/opt/templates/ヒサゴ/ＭｉｎｉＤｉｓｃ/CJ1880S.plm\n/t\n" + title.string() + "\n");
    const std::string file = Utf8(ReadFile(title));
    EXPECT_EQ(file.rfind("#Lumaframe Label Maker Title File version 2.5\n\nText\n", 0), 0u);
    EXPECT_NE(file.find("tdata =\"  6. "), std::string::npos);
    EXPECT_NE(file.find("tdata =\"ﾅﾂﾉｵﾜﾘﾉ ﾄﾞﾗｲﾌﾞ\"\n"), std::string::npos);

    // The smart label printer, chosen on the command line, is not installed: the message names
    // it, and the settings keep the label maker.
    const CliRun printer = Cli(OnLink("md label --program 2"));
    EXPECT_EQ(printer.status, 1);
    EXPECT_NE(printer.err.find("Cannot find Smart Label Print. \nPlease install."), std::string::npos) << printer.err;
    EXPECT_EQ(ReadFile(dir / "config" / "Veltrane Corporation" / "Tessaline.ini").find("SelectApp=2"), std::string::npos);
}

TEST_F(CliExport, TheLabelsAreDrawnIntoAPdf) {
    const CliRun pdf = Cli(OnLink("md label --kind kanji --pdf " + (dir / "md.pdf").string()));
    ASSERT_EQ(pdf.status, 0) << pdf.err;
    EXPECT_EQ(pdf.out, "Drew the labels of disc 1 (6 tracks, kanji titles) into " + (dir / "md.pdf").string() + "\n");
    EXPECT_EQ(ReadFile(dir / "md.pdf").substr(0, 5), "%PDF-");
}

}  // namespace
