/*
 * Checks how music libraries for the simulated system are read from JSON. The helpers turn UTF-8
 * test text into the byte forms the parsed library stores, and they collect the message from a
 * failed parse. The tests check four things: the shipped demo file matches the built-in demo,
 * every field is read, slots are numbered, and bad input is refused with a precise message.
 * ParseSimLibrary works on text with a file name used only in messages. LoadSimLibrary reads a
 * path first and reports unreadable files itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "sim/sim_library.h"
#include "text/cp932.h"
#include "text/title_text.h"

namespace {

// Builds the expected stored form of an MD kanji title: UTF-8 to CP932, then widened to
// full-width, then mapped by PcToUnitCodes. The conversion is itself checked to succeed.
std::string Kanji(const std::string& utf8) {
    std::string cp932;
    EXPECT_TRUE(Utf8ToCp932(utf8, cp932, nullptr));
    return PcToUnitCodes(ToFullWidth(cp932));
}

// Expected form of kana fields, which stay plain CP932 with no widening or unit-code mapping.
std::string Cp932(const std::string& utf8) {
    std::string cp932;
    EXPECT_TRUE(Utf8ToCp932(utf8, cp932, nullptr));
    return cp932;
}

// Parses into a fresh library each call so no earlier case leaks in, and requires failure. If a
// parse unexpectedly succeeds, the failing expectation prints the JSON that caused it.
std::string ParseError(const std::string& json) {
    SimLibrary lib;
    std::string error;
    EXPECT_FALSE(ParseSimLibrary(json, "lib.json", lib, &error)) << json;
    return error;
}

}  // namespace

TEST(SimLibrary, ShippedDemoFileIsTheBuiltInOne) {
    // The data directory's grandparent holds sim/demo_library.json, so the test finds the shipped
    // file without a separate build setting.
    const auto path = std::filesystem::path(TESSALINE_TEST_DATA).parent_path().parent_path() / "sim" / "demo_library.json";
    // Binary mode keeps the bytes exactly as stored, so the comparison with the embedded text is
    // byte for byte.
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), DemoLibraryJson());

    SimLibrary fromFile;
    std::string error;
    // Parsing the file must also give a library equal to DemoLibrary(), so the file, the embedded
    // text and the built-in structure all agree.
    ASSERT_TRUE(LoadSimLibrary(path.string(), fromFile, &error)) << error;
    EXPECT_EQ(fromFile, DemoLibrary());
}

TEST(SimLibrary, DemoHoldsTitledMdAndFiveDiscChangerWithSomeCdText) {
    const SimLibrary lib = DemoLibrary();
    ASSERT_TRUE(lib.bHasMd);
    ASSERT_TRUE(lib.mdDisc.has_value());
    const SimMdDisc& md = *lib.mdDisc;
    EXPECT_EQ(md.strTitle, Kanji("夏の終わりのドライブ"));
    // Kana is compared through Cp932, not Kanji, so half-width katakana must survive unwidened.
    EXPECT_EQ(md.strKana, Cp932("ﾅﾂﾉｵﾜﾘﾉ ﾄﾞﾗｲﾌﾞ"));
    ASSERT_EQ(md.tracks.size(), 6u);
    EXPECT_EQ(md.tracks[0].nSeconds, 4 * 60 + 38);
    // ASCII in a kanji title is kept full-width, circled numbers in the deck's own codes.
    EXPECT_EQ(md.tracks[1].strTitle, Kanji("Ｓｕｎｓｅｔ Ｂｏｕｌｅｖａｒｄ"));
    // Only the last two bytes of the title are compared, as raw unit codes, so the check does not
    // depend on how the rest is encoded.
    EXPECT_EQ(md.tracks[4].strTitle.substr(md.tracks[4].strTitle.size() - 2), "\xF6\xC9");
    EXPECT_TRUE(md.tracks[5].strKana.empty());

    // Five slots but four discs, so one slot is empty; the slot numbers come from the demo data.
    EXPECT_EQ(lib.nCdSlots, 5);
    EXPECT_EQ(lib.nCdCurrent, 1);
    ASSERT_EQ(lib.cdDiscs.size(), 4u);
    EXPECT_EQ(lib.cdDiscs[0].strTitle, "Harbour Lights");
    EXPECT_TRUE(lib.cdDiscs[1].strTitle.empty());
    // CD titles are compared as single-byte strings, never passed through Kanji.
    EXPECT_EQ(lib.cdDiscs[2].strTitle, "Caf\xE9 de la Gare");  // Latin-1
    EXPECT_EQ(lib.cdDiscs[3].nSlot, 4);
}

TEST(SimLibrary, ReadsEveryFieldAndNumbersSlotsOnFromThePreviousDisc) {
    const std::string json = R"({
      "md": { "input": "optical1",
              "disc": { "title": "A", "kana": "ｱ", "capacity": "80:00", "write_protected": true,
                        "recordable": false, "kanji_text_capacity": 100, "kana_text_capacity": 50,
                        "tracks": [] } },
      "cd": { "slots": 300, "current": 250, "discs": [
        { "tracks": [ { "time": "0:04" } ] },
        { "slot": 249, "tracks": [ { "time": "99:59", "title": "long" } ] },
        { "tracks": [ { "time": "1:00" } ], "comment": "slot 250" } ] } })";
    SimLibrary lib;
    std::string error;
    ASSERT_TRUE(ParseSimLibrary(json, "x.json", lib, &error)) << error;
    ASSERT_TRUE(lib.mdDisc.has_value());
    // "80:00" is read as minutes and seconds: 80 × 60 = 4800.
    EXPECT_EQ(lib.mdDisc->nCapacitySeconds, 80 * 60);
    EXPECT_TRUE(lib.mdDisc->bWriteProtected);
    EXPECT_FALSE(lib.mdDisc->bRecordable);
    EXPECT_EQ(lib.nMdInput, kMdInputOptical1);
    EXPECT_EQ(lib.mdDisc->nKanjiTextCapacity, 100);
    EXPECT_EQ(lib.mdDisc->nKanaTextCapacity, 50);
    EXPECT_EQ(lib.nCdSlots, 300);
    EXPECT_EQ(lib.nCdCurrent, 250);
    ASSERT_EQ(lib.cdDiscs.size(), 3u);
    EXPECT_EQ(lib.cdDiscs[0].nSlot, 1);
    EXPECT_EQ(lib.cdDiscs[1].nSlot, 249);
    EXPECT_EQ(lib.cdDiscs[2].nSlot, 250);
    // "99:59" gives 99 × 60 + 59 = 5999, the longest time a CD track accepts here.
    EXPECT_EQ(lib.cdDiscs[1].tracks[0].nSeconds, 99 * 60 + 59);

    // An empty object is a valid library with no MD and zero CD slots.
    SimLibrary none;
    ASSERT_TRUE(ParseSimLibrary("{}", "x.json", none, &error));
    EXPECT_FALSE(none.bHasMd);
    EXPECT_EQ(none.nCdSlots, 0);
    // The same library object is reused. A present but empty "md" sets bHasMd while leaving mdDisc
    // empty.
    ASSERT_TRUE(ParseSimLibrary(R"({"md": {}})", "x.json", none, &error));
    EXPECT_TRUE(none.bHasMd);
    EXPECT_FALSE(none.mdDisc.has_value());
    EXPECT_EQ(none.nMdInput, 0);  // the deck's own choice: optical 1 with a CD unit, else analog
}

TEST(SimLibrary, MalformedFilesAreRefusedWithFilePlaceAndReason) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        // Not JSON: line and column of the offending byte.
        {"{\n  \"md\": {\n  }\n  \"cd\": 1\n}", "lib.json:4:3: syntax error while parsing object - unexpected string literal; expected '}'"},
        {"", "lib.json:1:1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {"{\"cd\": {\"slots\": 5,}}", "lib.json:1:20: syntax error while parsing object key - unexpected '}'; expected string literal"},
        {"{\"md\":\n  tru}", "lib.json:2:3: syntax error while parsing value - invalid literal"},
        {"{\"a\": 1.5.2}", "lib.json:1:7: syntax error while parsing object - invalid literal; expected '}'"},
        // JSON, but not a library: the path of the entry.
        {"[]", "lib.json: (top level): expected an object, found a list"},
        {R"({"dvd": {}})", "lib.json: dvd: unknown field (expected one of: md, cd)"},
        {R"({"cd": {"discs": []}})", "lib.json: cd.slots: missing (1, 5, 50, 51, 200 or 300)"},
        {R"({"cd": {"slots": 6}})", "lib.json: cd.slots: expected 1, 5, 50, 51, 200 or 300"},
        {R"({"cd": {"slots": 5, "discs": [{"tracks": [{"time": "1:00"}]}, {"tracks": [{"time": "1:00"}]},
            {"tracks": [{"time": "4.05"}]}]}})",
         "lib.json: cd.discs[2].tracks[0].time: expected \"m:ss\""},
        {R"({"cd": {"slots": 5, "discs": [{"tracks": [{"time": 245}]}]}})",
         "lib.json: cd.discs[0].tracks[0].time: expected \"m:ss\", found a whole number"},
        {R"({"cd": {"slots": 5, "discs": [{"tracks": [{"time": "3:75"}]}]}})",
         "lib.json: cd.discs[0].tracks[0].time: expected \"m:ss\" with seconds from 00 to 59"},
        {R"({"cd": {"slots": 5, "discs": [{"slot": 6, "tracks": [{"time": "1:00"}]}]}})",
         "lib.json: cd.discs[0].slot: slot 6 is beyond the unit's 5 slots"},
        {R"({"cd": {"slots": 5, "discs": [{"slot": 2, "tracks": [{"time": "1:00"}]}, {"slot": 2, "tracks": [{"time": "1:00"}]}]}})",
         "lib.json: cd.discs[1].slot: slot 2 already holds cd.discs[0]"},
        {R"({"cd": {"slots": 1, "discs": [{"tracks": []}]}})", "lib.json: cd.discs[0].tracks: a CD has at least one track"},
        {R"({"cd": {"slots": 1, "discs": [{"tracks": [{"time": "60:00"}, {"time": "40:00"}]}]}})",
         "lib.json: cd.discs[0].tracks: the tracks last 100 minutes or more; a CD holds at most 99:59"},
        {R"({"cd": {"slots": 1, "discs": [{"title": "日本", "tracks": [{"time": "1:00"}]}]}})",
         "lib.json: cd.discs[0].title: \"日\" (U+65E5) at character 1 is not a Latin-1 character; CD text holds Latin-1 only"},
        {R"({"cd": {"slots": 1, "discs": [{"tracks": [{"time": "1:00", "title": "a\tb"}]}]}})",
         "lib.json: cd.discs[0].tracks[0].title: control character U+0009 at character 2"},
        {R"({"cd": {"slots": 5, "current": 6}})", "lib.json: cd.current: 6 is out of range (1 to 5)"},
        {R"({"md": {"disc": {"tracks": [{"time": "1:00", "titel": "x"}]}}})",
         "lib.json: md.disc.tracks[0].titel: unknown field (expected one of: time, title, kana)"},
        {R"({"md": {"disc": {"kana": "ア"}}})",
         "lib.json: md.disc.kana: \"ア\" (U+30A2) at character 1 is a full-width character; kana titles take "
         "half-width characters only (ASCII and half-width katakana such as ｱｲｳ)"},
        {R"({"md": {"disc": {"title": "☃"}}})",
         "lib.json: md.disc.title: The character \"☃\" (U+2603) at position 1 cannot be stored in a title."},
        {R"({"md": {"disc": {"capacity": "60:00", "tracks": [{"time": "59:00"}, {"time": "1:01"}]}}})",
         "lib.json: md.disc.tracks: the tracks last 60:01, more than the disc's capacity of 60:00"},
        {R"({"md": {"disc": {"kanji_text_capacity": 10, "title": "ABCDEF"}}})",
         "lib.json: md.disc: the kanji titles take 12 bytes of the disc's text memory, which holds 10 (kanji_text_capacity)"},
        {R"({"md": {"disc": {"write_protected": "yes"}}})",
         "lib.json: md.disc.write_protected: expected true or false, found a string"},
        {R"({"md": {"disc": {"recordable": 0}}})", "lib.json: md.disc.recordable: expected true or false, found a whole number"},
        {R"({"md": {"input": "line"}})", "lib.json: md.input: expected analog, optical1, optical2 or coaxial"},
    };
    // Each case must fail, and its whole message must match exactly. The JSON is printed with any
    // mismatch.
    for (const Case& c : cases) EXPECT_EQ(ParseError(c.json), c.message) << c.json;
}

TEST(SimLibrary, UnreadableFileIsNamed) {
    SimLibrary lib;
    std::string error;
    EXPECT_FALSE(LoadSimLibrary("/nonexistent/lib.json", lib, &error));
    // The message is the path, "cannot be read", and the system's description of the open failure.
    EXPECT_EQ(error, "/nonexistent/lib.json: cannot be read: No such file or directory");
}
