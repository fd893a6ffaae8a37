// Titles out of the program: the label maker's title file, the smart label printer's work file
// and the CSV track list, byte for byte; finding and starting the label programs; and the decks'
// checks before an export.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "test_dir.h"
#include "deck_fixture.h"
#include "md/md_unit.h"
#include "platform/process_launcher.h"
#include "platform/settings.h"
#include "resources/strings.h"
#include "units/disc_record.h"
#include "export/label_exporter.h"
#include "export/label_files.h"

namespace {

namespace fs = std::filesystem;

// Reads the file in binary so comparisons are byte-exact. A file that cannot be opened yields an
// empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Loads the expected bytes from the export folder of the test data directory.
std::string Expected(const char* name) { return ReadBytes(std::string(TESSALINE_TEST_DATA) + "/export/" + name); }

// Three tracks in both kinds: a quote in a title, half-width katakana, an empty title, and a
// track whose time is not known. Disc 12:34; tracks 4:05, unknown, 10:00.
CDiscRecord SampleRecord() {
    // Set 0 holds the kanji titles and set 1 the kana titles. Index 0 is the disc title and index
    // t+1 is track t, so track 3 gets no text in either set.
    CDiscRecord r;
    r.InitSets(2);
    r.SetText(0, 0, 1, "\x89\xc4\x82\xcc\x89\xcc");           // 夏の歌
    r.SetText(0, 2, 1, "\x83\x6e\x83\x8d\x81\x5b");           // ハロー
    r.SetText(0, 3, 1, "\x8a\x43");                           // 海
    r.SetText(1, 0, 1, "NATSU NO UTA");
    r.SetText(1, 2, 1, "Say \"Hello\"");
    r.SetText(1, 3, 1, "\xb3\xd0");                           // ｳﾐ
    // A time word holds minutes in its high byte and seconds in its low byte. For example, 0x0C22
    // is 12:34 and 0x0A00 is 10:00.
    r.SetDiscTime(0x0C22);
    r.SetTime(1, 0x0405);
    r.SetTime(2, kNoTime);
    r.SetTime(3, 0x0A00);
    return r;
}

// A record of `tracks` tracks titled "Tn" (kanji set), each 3:00.
CDiscRecord Tracks(int tracks) {
    CDiscRecord r;
    r.InitSets(1);
    r.SetText(0, 0, 1, "DISC");
    for (int t = 1; t <= tracks; ++t) {
        r.SetText(0, t + 1, 1, "T" + std::to_string(t));
        // 0x0300 is 3 minutes 0 seconds.
        r.SetTime(t, 0x0300);
    }
    return r;
}

TEST(LabelFiles, WholeFilesMatchTheirExpectedBytes) {
    const CDiscRecord r = SampleRecord();
    // The braces give the record, the title kind (0 kanji, 1 kana) and the track count. The second
    // argument of TitleFileText is the layout.
    EXPECT_EQ(TitleFileText({r, 1, 3}, 1), Expected("kana_layout1.inf"));
    EXPECT_EQ(TitleFileText({r, 0, 3}, 0), Expected("kanji_layout0.inf"));
    EXPECT_EQ(WorkFileText({r, 1, 3}), Expected("kana_mdwork.txt"));
    EXPECT_EQ(CsvFileText({r, 1, 3}), Expected("kana.csv"));
    EXPECT_EQ(CsvFileText({r, 0, 3}), Expected("kanji.csv"));
}

// The order of the title file's blocks: "D" for a disc-title block, "a-b" for tracks a to b,
// each with its type.
std::string BlockPlan(int layout, int tracks) {
    // Collapses runs of blocks for consecutive tracks of the same type. For example, type-2 blocks
    // for tracks 1 to 12 become "1-12:2".
    std::string plan;
    const auto blocks = TitleFileBlocks(layout, tracks);
    for (size_t i = 0; i < blocks.size(); ++i) {
        const LabelBlock& b = blocks[i];
        if (b.nTrack == 0) {
            plan += " D" + std::to_string(b.nType);
            continue;
        }
        size_t j = i;
        while (j + 1 < blocks.size() && blocks[j + 1].nType == b.nType && blocks[j + 1].nTrack == blocks[j].nTrack + 1) ++j;
        plan += " " + std::to_string(b.nTrack) + "-" + std::to_string(blocks[j].nTrack) + ":" + std::to_string(b.nType);
        // Jumps past the run; the loop's ++i then moves on to the first block after it.
        i = j;
    }
    // Drops the leading space added before the first entry.
    return plan.substr(1);
}

// In the expected plans, layout 1 keeps tracks 1-20 in one column, then moves tracks 21-40 into
// types 6 and 11. At 255 tracks, it adds blocks 41-147 and 148-255.
TEST(LabelFiles, TitleFileBlocksFollowTheTrackCountInBothLayouts) {
    struct Case {
        int layout, tracks;
        const char* plan;
    } cases[] = {
        {1, 12, "D0 1-12:2 D3 1-12:5 D8 1-12:10 D14 D15"},
        {1, 10, "D0 1-10:1 D3 1-10:4 D7 1-10:9 D14 D15"},
        {1, 20, "D0 1-20:2 D3 1-20:5 D8 1-20:10 D14 D15"},
        {1, 21, "D0 1-20:2 21-21:6 D8 1-20:10 21-21:11 D14 D15"},
        {1, 255, "D0 1-20:2 21-40:6 D8 1-20:10 21-40:11 41-147:12 148-255:13 D14 D15"},
        {1, 0, "D0 D3 D7 D14 D15"},
        {0, 25, "D0 D1 D2 D3 1-10:4 D5 1-20:7 D9 1-20:11 21-25:12"},
        {0, 10, "D0 D1 D2 D3 1-10:4 D5 1-10:6 D8 1-10:10"},
        {0, 200, "D0 D1 D2 D3 1-10:4 D5 1-20:7 D9 1-20:11 21-40:12 41-147:13 148-200:14"},
    };
    for (const Case& c : cases) EXPECT_EQ(BlockPlan(c.layout, c.tracks), c.plan) << c.layout << "/" << c.tracks;
}

TEST(LabelFiles, TrackBlocksMoveDownByTheirTrackNumber) {
    struct Case {
        int layout, type, track;
        const char* y;
    } cases[] = {
        {1, 1, 3, "18.0"},   {1, 2, 12, "32.0"},  {1, 6, 25, "18.0"},   {1, 11, 40, "105.0"},
        {1, 12, 41, "3.0"},  {1, 13, 255, "217.0"}, {0, 4, 3, "59.8"},  {0, 4, 7, "65.8"},
        {0, 6, 10, "67.8"},  {0, 7, 20, "67.8"},  {0, 12, 21, "87.1"},  {0, 13, 147, "215.0"},
        {0, 14, 148, "3.0"}, {1, 0, 0, "5.0"},    {1, 14, 0, "117.3"},
    };
    // Layout 0, type 4 moves from 59.8 at track 3 to 65.8 at track 7, which is 1.5 per track. The
    // first track of a new block, such as 41 or 148, starts again at 3.0.
    for (const Case& c : cases) {
        char y[16];
        // One decimal place absorbs float rounding, so the offset can be compared as text.
        std::snprintf(y, sizeof y, "%3.1f", static_cast<double>(TitleBlockOffsetY(c.layout, {c.type, c.track})));
        EXPECT_STREQ(y, c.y) << "layout " << c.layout << " type " << c.type << " track " << c.track;
    }
}

TEST(LabelFiles, WorkFileListsNinetyNineTracksAtMostAndCutsLongTitles) {
    // The record has 120 tracks, but the expected work file stops at SongNum=99.
    CDiscRecord r = Tracks(120);
    r.SetDiscTime(kNoTime);
    r.SetText(0, 2, 1, std::string(300, 'a'));
    // A double-byte character across the cut is left out whole.
    r.SetText(0, 3, 1, std::string(251, 'b') + "\x8a\x43" + std::string(40, 'c'));
    // Titles are cut at 252 bytes and marked with "...". In the "b" title, the two-byte character
    // would take bytes 252 and 253, so only the 251 "b"s are kept.
    const std::string text = WorkFileText({r, 0, 120});
    // An unknown disc time is written as 255'255".
    EXPECT_THAT(text, ::testing::HasSubstr("DiscTime=255'255\"\nSongNum=99\n"));
    EXPECT_THAT(text, ::testing::HasSubstr("SongName001=" + std::string(252, 'a') + "...\n"));
    EXPECT_THAT(text, ::testing::HasSubstr("SongName002=" + std::string(251, 'b') + "...\n"));
    EXPECT_THAT(text, ::testing::EndsWith("SongName099=T99\nSongTime099=3'00\"\n"));
    EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("SongName100")));
}

TEST(LabelFiles, CsvQuotesTitlesAndWritesTimesAsTheWordsHoldThem) {
    // In the CSV, quotes inside a title are doubled and track numbers are right-aligned in three
    // columns.
    CDiscRecord r = Tracks(7);
    r.SetText(0, 8, 1, "He said \"go\"");
    r.SetTime(7, 0x0405);
    r.SetTime(6, kNoTime);
    // The minutes byte 0x80 is read as -128, giving "-128'05\"".
    r.SetDiscTime(0x8005);  // minutes taken as signed
    const std::string text = CsvFileText({r, 0, 7});
    EXPECT_THAT(text, ::testing::StartsWith(",\"DISC\",-128'05\",\n"));
    EXPECT_THAT(text, ::testing::HasSubstr("  6,\"T6\",--'--\",\n"));
    EXPECT_THAT(text, ::testing::EndsWith("  7,\"He said \"\"go\"\"\",004'05\",\n"));
    // An unknown disc time becomes 000'00" in the CSV, unlike the work file's 255'255".
    r.SetDiscTime(kNoTime);
    EXPECT_THAT(CsvFileText({r, 0, 7}), ::testing::StartsWith(",\"DISC\",000'00\",\n"));
}

// The exporter on its own: a host that records boxes and answers the save dialog, settings in
// memory, a launcher that records.
class LabelExport : public ::testing::Test {
protected:
    // Records message boxes and save-dialog requests, and answers the save dialog with
    // saveFileAnswer.
    RecordingDeckHost host;
    MemorySettings user;
    MemorySettings machine;
    // Records the argument lists it is asked to start, and fakes the start result and the running
    // programs.
    RecordingProcessLauncher launcher;
    std::string dir;

    void SetUp() override {
        // app is the exporter's own folder, where TITLE.INF goes. slp stands in for the label
        // printer's install folder.
        dir = MakeTestDir("tessaline_export_");
        fs::create_directories(dir + "/app");
        fs::create_directories(dir + "/slp");
    }
    void TearDown() override { fs::remove_all(dir); }
    void InstallLabelMaker() {
        // The label maker is found through RootPath, and its program is expected under
        // Goodies/LumaLabel. The template directory is set under a second key.
        machine.SetString("SOFTWARE\\Veltrane Corporation\\Lumaframe", "RootPath", dir + "/luma");
        machine.SetString("SOFTWARE\\VELTRANE Corporation\\Lumaframe\\LUMALABEL", "DefaultTemplateDirectory",
                          dir + "/templates");
    }
    // The printer's folder comes from this one value, and $MDWORK$.TXT and SLPMD are used inside
    // it.
    void InstallLabelPrinter() { machine.SetString("SOFTWARE\\SII\\SLP", "InstallTessaline", dir + "/slp"); }
    std::unique_ptr<CLabelExporter> Make() {
        // Each exporter gets the host, both settings stores, the launcher and the app folder.
        return std::make_unique<CLabelExporter>(host, &user, &machine, &launcher, dir + "/app");
    }
};

TEST_F(LabelExport, MissingProgramsAreNamedAndNothingIsWritten) {
    struct Case {
        bool maker, printer;
        int chosen;
        const char* text;
    } cases[] = {
        {false, false, 1, str::kCantFindLabelMaker},
        {false, false, 2, str::kCantFindLabelMaker},
        {false, true, 1, str::kCantFindLabelMaker},
        {true, false, 2, str::kCantFindSmartLabel},
    };
    for (const Case& c : cases) {
        // Settings and boxes are reset for each case, so installs and messages do not carry over.
        machine = MemorySettings();
        if (c.maker) InstallLabelMaker();
        if (c.printer) InstallLabelPrinter();
        host.Clear();
        auto exporter = Make();
        exporter->SetLabelProgram(c.chosen);
        // On every row, the chosen program is missing. The export returns -1, shows one message
        // without an icon, writes no file and starts nothing, even when the other program is
        // installed.
        EXPECT_EQ(exporter->ExportLabel(SampleRecord(), 1, 3), -1);
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].strText, c.text);
        EXPECT_EQ(host.boxes[0].icon, MbIcon::None);
        EXPECT_TRUE(launcher.m_started.empty());
        EXPECT_FALSE(fs::exists(dir + "/app/TITLE.INF"));
        EXPECT_FALSE(fs::exists(dir + "/slp/$MDWORK$.TXT"));
    }
}

TEST_F(LabelExport, LabelMakerGetsTheTitleFileAndTheLayoutsTemplate) {
    InstallLabelMaker();
    auto exporter = Make();
    // The first export gives the layout-1 file without a call to SetLabelLayout.
    ASSERT_EQ(exporter->ExportLabel(SampleRecord(), 1, 3), 0);
    EXPECT_EQ(ReadBytes(dir + "/app/TITLE.INF"), Expected("kana_layout1.inf"));
    exporter->SetLabelLayout(0);
    ASSERT_EQ(exporter->ExportLabel(SampleRecord(), 0, 3), 0);
    EXPECT_EQ(ReadBytes(dir + "/app/TITLE.INF"), Expected("kanji_layout0.inf"));
    const std::string program = dir + "/luma/Goodies/LumaLabel";
    const std::string title = dir + "/app/TITLE.INF";
    // Each layout brings its own template. The program gets "/p" with the template and "/t" with
    // the title file.
    EXPECT_THAT(launcher.m_started,
                ::testing::ElementsAre(
                    std::vector<std::string>{program, "/p", dir + "/templates/MiniDisc/MD.plm", "/t", title},
                    std::vector<std::string>{program, "/p", dir + "/templates/ヒサゴ/ＭｉｎｉＤｉｓｃ/CJ1880S.plm", "/t",
                                             title}));
    EXPECT_TRUE(host.boxes.empty());

    // When the start fails, the export returns -1 and says the label maker could not be started.
    launcher.m_nStartResult = -ENOENT;
    EXPECT_EQ(exporter->ExportLabel(SampleRecord(), 0, 3), -1);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].strText, str::kCantStartLabelMaker);
}

TEST_F(LabelExport, SmartLabelPrinterGetsTheWorkFileAndIsStartedOnce) {
    InstallLabelPrinter();
    // Stored setting 2 selects the printer without a call to SetLabelProgram.
    user.SetInt("PrintApp", "SelectApp", 2);
    auto exporter = Make();
    ASSERT_EQ(exporter->ExportLabel(SampleRecord(), 1, 3), 0);
    EXPECT_EQ(ReadBytes(dir + "/slp/$MDWORK$.TXT"), Expected("kana_mdwork.txt"));
    // The printer is started with no arguments; it finds the work file in its own folder.
    EXPECT_THAT(launcher.m_started, ::testing::ElementsAre(std::vector<std::string>{dir + "/slp/SLPMD"}));

    // While it runs, a second start is refused and the work file it reads is left alone.
    fs::remove(dir + "/slp/$MDWORK$.TXT");
    // The running check is made before the work file is written, so the removed file stays absent.
    launcher.m_running = {"SLPMD"};
    EXPECT_EQ(exporter->ExportLabel(SampleRecord(), 1, 3), -1);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].strText, str::kSmartLabelMultiStart);
    EXPECT_EQ(launcher.m_started.size(), 1u);
    EXPECT_FALSE(fs::exists(dir + "/slp/$MDWORK$.TXT"));
}

TEST_F(LabelExport, AFileThatCannotBeCreatedIsSaidWithItsPath) {
    InstallLabelPrinter();
    // Points the printer's folder at a directory that does not exist, so the work file cannot be
    // created there.
    machine.SetString("SOFTWARE\\SII\\SLP", "InstallTessaline", dir + "/gone");
    auto exporter = Make();
    exporter->SetLabelProgram(2);
    EXPECT_EQ(exporter->ExportLabel(SampleRecord(), 1, 3), -1);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_THAT(host.boxes[0].strText, ::testing::StartsWith(str::kCantCreateLabelFile));
    EXPECT_THAT(host.boxes[0].strText, ::testing::HasSubstr(dir + "/gone/$MDWORK$.TXT"));
    EXPECT_TRUE(launcher.m_started.empty());
}

TEST_F(LabelExport, TheChosenProgramIsReadAndWrittenBack) {
    struct Case {
        int stored, read;
    } cases[] = {{1, 1}, {2, 2}, {0, 1}, {7, 1}};
    for (const Case& c : cases) {
        user.SetInt("PrintApp", "SelectApp", c.stored);
        EXPECT_EQ(Make()->GetLabelProgram(), c.read) << c.stored;
        EXPECT_EQ(user.GetInt("PrintApp", "SelectApp", -1), c.read);
    }
    {
        auto exporter = Make();
        // Once this exporter is gone, the stored choice is 2.
        exporter->SetLabelProgram(2);
    }
    EXPECT_EQ(user.GetInt("PrintApp", "SelectApp", -1), 2);
    InstallLabelPrinter();
    auto exporter = Make();
    // Only the printer is installed in this test's machine settings.
    EXPECT_FALSE(exporter->IsLabelProgramInstalled(1));
    EXPECT_TRUE(exporter->IsLabelProgramInstalled(2));
}

TEST_F(LabelExport, CsvGoesWhereTheSaveDialogSays) {
    auto exporter = Make();
    // Cancelled: nothing is written and nothing is said.
    EXPECT_EQ(exporter->ExportCsv(SampleRecord(), 1, 3), 1);
    ASSERT_EQ(host.saveRequests.size(), 1u);
    EXPECT_EQ(host.saveRequests[0].strFilter, "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||");
    EXPECT_EQ(host.saveRequests[0].strDefaultExt, "csv");
    EXPECT_EQ(host.saveRequests[0].strDefaultName, "temp.csv");
    EXPECT_TRUE(host.boxes.empty());

    host.saveFileAnswer = dir + "/list.csv";
    EXPECT_EQ(exporter->ExportCsv(SampleRecord(), 1, 3), 0);
    EXPECT_EQ(ReadBytes(dir + "/list.csv"), Expected("kana.csv"));

    host.saveFileAnswer = dir + "/no/such/folder/list.csv";
    // A folder that does not exist makes the save fail, with -1 and one message.
    EXPECT_EQ(exporter->ExportCsv(SampleRecord(), 1, 3), -1);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].strText, str::kCantSaveCsv);
}

// The real launcher: a stand-in label program in a temporary folder writes down its arguments.
TEST_F(LabelExport, TheLabelMakerIsStartedWithItsArgumentsAndNoShell) {
    InstallLabelMaker();
    fs::create_directories(dir + "/luma/Goodies");
    const std::string program = dir + "/luma/Goodies/LumaLabel";
    const std::string record = dir + "/args.txt";
    // The script writes each argument to a .part file and then renames it. The record therefore
    // appears only once it is complete.
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << record << ".part'; done\n"
                           << "mv '" << record << ".part' '" << record << "'\n";
    fs::permissions(program, fs::perms::owner_all);
    PosixProcessLauncher real;
    CLabelExporter exporter(host, &user, &machine, &real, dir + "/app");
    // A title that a shell would take as a command does nothing but be a title.
    CDiscRecord r = SampleRecord();
    // The disc title in set 1 holds shell command syntax. If a shell ran it, dir/owned would be
    // created.
    r.SetText(1, 0, 1, "$(touch " + dir + "/owned); `touch " + dir + "/owned`");
    ASSERT_EQ(exporter.ExportLabel(r, 1, 3), 0);
    // Waits up to 200 × 50 ms = 10 s for the started program to finish its record.
    for (int i = 0; i < 200 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ReadBytes(record), "/p\n" + dir + "/templates/MiniDisc/MD.plm\n/t\n" + dir + "/app/TITLE.INF\n");
    EXPECT_FALSE(fs::exists(dir + "/owned"));

    // A program that is not there cannot be started.
    fs::remove(program);
    // Once the program file is removed, the start fails and the export returns -1.
    EXPECT_EQ(exporter.ExportLabel(r, 1, 3), -1);
    EXPECT_TRUE(host.Showed(str::kCantStartLabelMaker));
}

TEST(ProcessLauncher, FindsARunningProgramByItsFileName) {
    const TestDir scratch("tessaline_running_");
    const std::string dir = scratch.Path();
    // Named for this process: another run of the tests at the same time has its own.
    const std::string name = "SLPMD" + std::to_string(getpid());
    const std::string program = dir + "/" + name;
    std::ofstream(program) << "#!/bin/sh\nsleep 30\n";
    fs::permissions(program, fs::perms::owner_all);
    PosixProcessLauncher launcher;
    EXPECT_FALSE(launcher.IsRunning(name));
    // Started by hand, so that the test can end it.
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        execl("/bin/sh", "sh", program.c_str(), static_cast<char*>(nullptr));
        // Reached only if exec fails; _exit leaves the test framework's exit handling to the
        // parent.
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    bool seen = false;
    // Polls up to 200 × 20 ms = 4 s for the program to show up as running.
    for (int i = 0; i < 200 && !seen; ++i) {
        seen = launcher.IsRunning(name);
        if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_TRUE(seen);
    // A name that was never started is not reported as running.
    EXPECT_FALSE(launcher.IsRunning("LumaLabel"));
}

}  // namespace

namespace {

// The decks' side: what they check before they hand their disc to the export.
class DeckExport : public DeckFixture {
protected:
    MemorySettings user;
    MemorySettings machine;
    RecordingProcessLauncher launcher;

    void SetUp() override {
        DeckFixture::SetUp();
        // Gives the decks' export the in-memory settings and the recording launcher.
        exportServices = {&user, &machine, &launcher};
        // Only the label maker's root is set, which is enough for PrintDiscLabel to start it.
        machine.SetString("SOFTWARE\\Veltrane Corporation\\Lumaframe", "RootPath", "/opt/luma");
    }
    // An MD deck with `tracks` tracks of 3:00 + t, kana titles "Kana t", kanji titles "Kanji t".
    void UpMd(int tracks) {
        SimLibrary lib;
        lib.bHasMd = true;
        SimMdDisc disc;
        disc.strKana = "KANA DISC";
        for (int t = 1; t <= tracks; ++t)
            disc.tracks.push_back(SimTrack{180 + t, "", "Kana " + std::to_string(t)});
        lib.mdDisc = disc;
        Run(std::move(lib));
        // Initialise reads the disc from the simulator, which the export then uses.
        ASSERT_EQ(doc->Md().Initialise(), 0);
    }
};

TEST_F(DeckExport, TheMdHandsItsDiscAndTheTitleKindToTheExport) {
    UpMd(3);
    CMdUnit& md = doc->Md();
    host.saveFileAnswer = folder + "/md.csv";
    ASSERT_EQ(md.ExportTrackList(1), 0);
    // Kind 1 exports the kana titles, and the file matches the exporter's own CSV built from the
    // deck's record.
    EXPECT_EQ(ReadBytes(folder + "/md.csv"), CsvFileText({md.Record(0), 1, 3}));
    EXPECT_THAT(ReadBytes(folder + "/md.csv"), ::testing::EndsWith("  3,\"Kana 3\",003'03\",\n"));

    // PrintDiscLabel writes TITLE.INF into the deck's folder and starts the label maker with that
    // file as its last argument.
    ASSERT_EQ(md.PrintDiscLabel(1), 0);
    EXPECT_EQ(ReadBytes(folder + "/TITLE.INF"), TitleFileText({md.Record(0), 1, 3}, 1));
    ASSERT_EQ(launcher.m_started.size(), 1u);
    EXPECT_EQ(launcher.m_started[0].back(), folder + "/TITLE.INF");
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(DeckExport, ADiscWithoutTracksOrUnreadIsNotExported) {
    UpMd(0);
    CMdUnit& md = doc->Md();
    host.saveFileAnswer = folder + "/md.csv";
    // A disc with no tracks is refused by both exports, each with a system-modal stop box.
    EXPECT_EQ(md.ExportTrackList(1), -1);
    EXPECT_EQ(md.PrintDiscLabel(0), -1);
    ASSERT_EQ(host.boxes.size(), 2u);
    for (const MessageBoxRequest& b : host.boxes) {
        EXPECT_EQ(b.strText, str::kNoTextOnMd);
        EXPECT_EQ(b.icon, MbIcon::Stop);
        EXPECT_EQ(b.modality, MbModality::System);
    }
    // While another message of the program is up, the refusal is silent.
    host.Clear();
    // While another message is up, the refusal shows nothing. No save dialog is opened and no file
    // is written.
    host.bMessageShowing = true;
    EXPECT_EQ(md.ExportTrackList(1), -1);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_FALSE(fs::exists(folder + "/md.csv"));
    EXPECT_TRUE(launcher.m_started.empty());
    EXPECT_TRUE(host.saveRequests.empty());
}

TEST_F(DeckExport, ACdSlotNotReadYetIsNotExported) {
    // Slot 1's track of 200 s is exported as 003'20".
    Run(CdLibrary(5, {CdDisc(1, "ONE", {{200, "A"}}), CdDisc(2, "TWO", {{200, "B"}})}));
    CCdUnit& cd = doc->Cd();
    ASSERT_EQ(cd.Initialise(), 0);
    host.saveFileAnswer = folder + "/cd.csv";
    ASSERT_EQ(cd.GetDiscState(0), kSlotRead);
    ASSERT_EQ(cd.ExportTrackList(0), 0);
    EXPECT_THAT(ReadBytes(folder + "/cd.csv"), ::testing::HasSubstr("  1,\"A\",003'20\",\n"));

    // Marking the current slot as unloaded makes the export refuse it with the disc-not-read
    // message.
    cd.m_discState[cd.GetCurrentDisc()] = kSlotUnloaded;
    EXPECT_EQ(cd.ExportTrackList(0), -1);
    EXPECT_TRUE(host.Showed(str::kDiscInfoNotRead));
}

}  // namespace
