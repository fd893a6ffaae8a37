// tessaline-cli's `md import` and `cd import` against the built kestrel-sim over a real
// pseudo-terminal: a preview that writes nothing, an --apply that stops where the MD's text
// memory runs out, and a cue sheet stored as the CD's titles.
#include "cli_runner.h"

#include <fstream>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "link/link_codec.h"

namespace {

namespace fs = std::filesystem;

// Title writes (0x0470-0x0477) to the MD deck in a --frames trace: "-> 81 LL 07 B0 XX ...".
int TitleWrites(const std::string& trace) {
    // Collects the MD wire code of each of the eight title-write commands into a regex alternation
    // such as "AA|BB|...". The bar is left off the first entry because wires is still empty at
    // that point.
    std::string wires;
    for (uint16_t command = 0x0470; command <= 0x0477; ++command) {
        char wire[8];
        // Each code is printed as two upper-case hex digits, the form in which the frames trace
        // shows bytes.
        std::snprintf(wire, sizeof wire, "%s%02X", wires.empty() ? "" : "|", CommandToWire(LinkFamily::Md, command));
        wires += wire;
    }
    // The pattern matches a frame sent to 81 with any length byte, followed by 07 B0 and one of
    // the title-write codes. The trailing space makes the code a whole byte token, and every match
    // counts as one title write.
    return CountMatches(trace, std::regex("-> 81 [0-9A-F]{2} 07 B0 (" + wires + ") "));
}

// An MD whose kana text memory holds 60 units: "DISC" (4) and four tracks "Track n" (7 each).
class CliMdImport : public CliWithSim {
protected:
    std::vector<std::string> SimArgs() override {
        const fs::path library = dir / "library.json";
        // Before the import, the library uses 4 + 4×7 = 32 of the 60 units, which leaves 28 free.
        std::ofstream(library) << R"({"md": {"disc": {"kana": "DISC", "kana_text_capacity": 60, "tracks": [
            {"time": "3:01", "kana": "Track 1"}, {"time": "3:02", "kana": "Track 2"},
            {"time": "3:03", "kana": "Track 3"}, {"time": "3:04", "kana": "Track 4"}]}}})";
        return {"--library", library.string()};
    }
};

TEST_F(CliMdImport, APreviewWritesNothingAndApplyStopsWhereTheTextMemoryRunsOut) {
    const fs::path file = dir / "titles.txt";
    // Five lines are given for a four-track disc. With one unit per character, tracks 1 and 2
    // bring the disc to 4+5+26+7+7 = 49 units, leaving 11. Track 3's 19 characters need 12 more
    // than "Track 3", so track 3 is refused. Track 4's "4" still fits, which gives 4+5+26+7+1 = 43
    // used and 17 left, as the preview states.
    std::ofstream(file) << "Intro\nA much longer second title\nThird title is long\n4\nBonus\n";

    // Without --apply this is a preview. --frames puts the link trace on stderr, so TitleWrites
    // can show that nothing was sent.
    const CliRun preview = Cli(OnLink("--frames md import " + file.string() + " --kana"));
    ASSERT_EQ(preview.status, 0) << preview.err;
    EXPECT_NE(preview.out.find("  track 1     \"Track 1\" -> \"Intro\"\n"), std::string::npos) << preview.out;
    EXPECT_NE(preview.out.find("  track 3     \"Track 3\" -> \"Third title is long\"  refused: does not fit into the "
                               "kana text memory left on the disc\n"),
              std::string::npos)
        << preview.out;
    // There are only four tracks, so the fifth line has no track to go to.
    EXPECT_NE(preview.out.find("  track 5     \"Bonus\"  not written: the disc has no such track\n"), std::string::npos)
        << preview.out;
    EXPECT_NE(preview.out.find("Kana text memory: 60 units, 43 used and 17 left after the import"), std::string::npos)
        << preview.out;
    // Here "1 title after it" is track 4. "Bonus" is not counted, because its track does not
    // exist.
    EXPECT_NE(preview.out.find("Preview only, nothing was written: --apply writes 2 titles and stops at track 3, "
                               "which the deck would refuse; 1 title after it would not be written.\n"),
              std::string::npos)
        << preview.out;
    EXPECT_EQ(TitleWrites(preview.err), 0) << preview.err;

    // --json puts the result on stdout as JSON, while the frames trace and the error lines stay on
    // stderr.
    const CliRun apply = Cli(OnLink("--frames md import " + file.string() + " --kana --apply --json"));
    // The deck refuses track 3, so the run ends with status 1 after the first two writes.
    EXPECT_EQ(apply.status, 1);
    EXPECT_GT(TitleWrites(apply.err), 0) << apply.err;
    EXPECT_NE(apply.err.find("Execution error: text write error\n"
                             "tessaline-cli: stopped at track 3 (its kana title): 2 titles were written before it, "
                             "none after it\n"),
              std::string::npos)
        << apply.err;
    // Parsing with exceptions off returns a discarded value on bad input. Output that is not JSON
    // therefore fails the next assertion and shows the text, rather than throwing.
    const nlohmann::json j = nlohmann::json::parse(apply.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << apply.out;
    EXPECT_EQ(j["applied"]["written"], 2);
    EXPECT_EQ(j["applied"]["refused"]["track"], 3);
    EXPECT_EQ(j["applied"]["refused"]["code"], -8007);
    // The capacity reported after --apply is the same 17 units the preview computed.
    EXPECT_EQ(j["capacity"]["left"], 17);

    // Reading the disc back proves where the apply stopped. Tracks 3 and 4 keep their old titles,
    // and the first quoted column of each line is empty.
    const CliRun show = Cli(OnLink("md show"));
    ASSERT_EQ(show.status, 0) << show.err;
    EXPECT_NE(show.out.find("\"\"  \"Intro\"\n"), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("\"\"  \"A much longer second title\"\n"), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("\"\"  \"Track 3\"\n"), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("\"\"  \"Track 4\"\n"), std::string::npos) << show.out;
}

// The demo library's CD changer: slot 1 holds "Harbour Lights".
class CliCdImport : public CliWithSim {};

TEST_F(CliCdImport, ACueSheetBecomesTheDiscsTitlesAndArtist) {
    const fs::path cue = dir / "live.cue";
    // Rewrites the whole cue file each time. Only the third track's TITLE changes, and it is
    // written exactly as given, without quotes.
    auto write = [&](const std::string& third) {
        std::ofstream(cue) << "PERFORMER \"Harbour Band\"\nTITLE \"Harbour Lights [Live]\"\nFILE \"live.wav\" WAVE\n"
                              "  TRACK 01 AUDIO\n    TITLE \"Harbour Lights\"\n    PERFORMER \"Harbour Band\"\n"
                              "  TRACK 02 AUDIO\n    TITLE \"Northern Pier\"\n    PERFORMER \"Guest Singer\"\n"
                              "  TRACK 03 AUDIO\n    TITLE "
                           << third << "\n";
    };
    // A character code page 932 cannot hold: refused with its line before the link is opened.
    write("Snow \xE2\x98\x83 Tide");
    // --apply is given together with --frames, so the trace would show any bytes sent before the
    // refusal.
    const CliRun refused = Cli(OnLink("--frames cd import " + cue.string() + " --apply"));
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("live.cue:11: The character \"\xE2\x98\x83\" (U+2603) at position 16 cannot be stored in a title.\n"),
              std::string::npos)
        << refused.err;
    // No "-> " appears in the trace, so no frame was sent: the check happens before the link is
    // used.
    EXPECT_EQ(refused.err.find("-> "), std::string::npos) << refused.err;

    // An accented letter is folded as the CD's own text is.
    write("Caf\xC3\xA9 ~ Tide");
    const CliRun preview = Cli(OnLink("cd import " + cue.string()));
    ASSERT_EQ(preview.status, 0) << preview.err;
    // In the expected preview, "[Live]" after a space becomes "  Live ". Track 2's performer
    // differs from the disc's and is appended after " / ". Track 1's performer matches the disc's,
    // so the track is unchanged. The "~" in track 3 becomes "*".
    EXPECT_NE(preview.out.find("  disc title  \"Harbour Lights\" -> \"Harbour Lights  Live \"  ([ \\ ] ^ become spaces)\n"
                               "  disc artist (empty) -> \"Harbour Band\"\n"
                               "  track 1     \"Harbour Lights\"  unchanged\n"
                               "  track 2     \"Northern Pier\" -> \"Northern Pier / Guest Singer\"\n"
                               "  track 3     \"Low Tide Waltz\" -> \"Cafe * Tide\"  (accented letters become plain "
                               "letters, as the CD's own text; characters other than letters, digits and signs become *)\n"),
              std::string::npos)
        << preview.out;

    // The four titles written are the disc title, the disc artist and tracks 2 and 3. Track 1 is
    // unchanged and is not counted.
    const CliRun apply = Cli(OnLink("cd import " + cue.string() + " --apply"));
    ASSERT_EQ(apply.status, 0) << apply.err;
    EXPECT_NE(apply.out.find("Written: 4 titles.\n"), std::string::npos) << apply.out;
    // Reads the CD's titles back to confirm they were stored in their folded form.
    const CliRun show = Cli(OnLink("cd show"));
    ASSERT_EQ(show.status, 0) << show.err;
    EXPECT_NE(show.out.find("Disc 1: \"Harbour Lights  Live \"\n  artist \"Harbour Band\"\n"), std::string::npos)
        << show.out;
    EXPECT_NE(show.out.find("  \"Northern Pier / Guest Singer\"\n"), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("  \"Cafe * Tide\"\n"), std::string::npos) << show.out;
}

}  // namespace
