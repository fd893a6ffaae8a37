// Titles read from a file (the program's CSV track list, plain text, cue sheets) and the preview
// of writing them: the conversions' notes and the room the titles leave.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cp932_text.h"
#include "units/disc_record.h"
#include "text/cp932.h"
#include "export/title_import.h"
#include "text/title_text.h"

namespace {

using Title = std::optional<std::string>;  // UTF-8; none: the file does not give it

Title Of(const ImportedTitle& t) { return t.bGiven ? Title(Utf8(t.strText)) : std::nullopt; }

struct ParseCase {
    const char* name;
    std::string bytes;
    ImportTarget target;
    ImportFileKind kind;
    bool utf8;
    Title disc;
    Title artist;
    std::vector<Title> tracks;
    std::vector<int> problemLines;
};

const std::string kCue =
    "REM GENRE Pop\n"
    "PERFORMER \"The Band\"\n"
    "TITLE \"Live at the Pier\"\n"
    "FILE \"live.wav\" WAVE\n"
    "  TRACK 01 AUDIO\n"
    "    TITLE \"Opening\"\n"
    "    PERFORMER \"The Band\"\n"
    "    INDEX 01 00:00:00\n"
    "  TRACK 02 AUDIO\n"
    "    TITLE Encore\n"
    "    PERFORMER \"Guest\"\n"
    "  TRACK 03 AUDIO\n"
    "    PERFORMER \"Guest\"\n";

TEST(TitleImportParse, ReadsEachKindOfFileInEitherEncoding) {
    const std::vector<ParseCase> cases = {
        {"csv as the program writes it, in code page 932 (a 0x5C trail byte, doubled quotes)",
         Sjis(",\"夏の表示\",027'53\",\n  1,\"海辺の\"\"街\"\"へ\",004'38\",\n  2,\"ソ, A\",--'--\",\n"),
         ImportTarget::MdKanji, ImportFileKind::Csv, false, "夏の表示", std::nullopt,
         {"海辺の\"街\"へ", "ソ, A"}, {}},
        {"csv in UTF-8 with a byte order mark and CRLF, a track left out",
         "\xEF\xBB\xBF,\"Disc\",000'00\",\r\n  1,\"A\",001'00\",\r\n  3,\"C\",--'--\",\r\n",
         ImportTarget::MdKana, ImportFileKind::Csv, true, "Disc", std::nullopt, {"A", std::nullopt, "C"}, {}},
        {"csv lines that are not the program's: a stray line, track 0, a track twice, an open quote",
         ",\"D\",001'00\",\n  1,\"A\",001'00\",\nxyz\n  0,\"Z\",--'--\",\n  1,\"again\",--'--\",\n  2,\"open,--'--\n",
         ImportTarget::MdKana, ImportFileKind::Csv, true, "D", std::nullopt, {"A"}, {3, 4, 5, 6}},
        {"text: a blank line inside is an empty title, trailing blanks and spaces go",
         "One\n\nThree  \r\n\n \n", ImportTarget::MdKana, ImportFileKind::Text, true, std::nullopt, std::nullopt,
         {"One", "", "Three"}, {}},
        {"text in code page 932 with half-width katakana", Sjis("ｳﾐﾍﾞ\n表示\n"), ImportTarget::MdKana,
         ImportFileKind::Text, false, std::nullopt, std::nullopt, {"ｳﾐﾍﾞ", "表示"}, {}},
        {"text with a character code page 932 lacks", "Fine\nSnow \xE2\x98\x83 man\n", ImportTarget::MdKana,
         ImportFileKind::Text, true, std::nullopt, std::nullopt, {"Fine", ""}, {2}},
        {"cue sheet for the MD: the performer joins the disc title, a track's own performer its title",
         kCue, ImportTarget::MdKana, ImportFileKind::CueSheet, true, "Live at the Pier / The Band", std::nullopt,
         {"Opening", "Encore / Guest"}, {}},
        {"the same cue sheet for the CD: the performer is the disc artist", kCue, ImportTarget::Cd,
         ImportFileKind::CueSheet, true, "Live at the Pier", "The Band", {"Opening", "Encore / Guest"}, {}},
        {"cue sheet in code page 932, lower-case commands",
         Sjis("title \"夏\"\nfile \"a.wav\" WAVE\ntrack 2 audio\n  title \"海\"\n"), ImportTarget::MdKanji,
         ImportFileKind::CueSheet, false, "夏", std::nullopt, {std::nullopt, "海"}, {}},
        {"a file with a zero byte is no text file", std::string("A\nB\0C\n", 6), ImportTarget::MdKana,
         ImportFileKind::Text, false, std::nullopt, std::nullopt, {}, {2}},
        {"an empty file", "\n\n", ImportTarget::Cd, ImportFileKind::Text, true, std::nullopt, std::nullopt, {}, {0}},
        {"the program's kana csv whose katakana pairs are also valid UTF-8 (ﾄｳ reads as ĳ)",
         Sjis(",\"ﾄｳ\",010'00\",\n  1,\"ﾊｲ\",004'38\",\n"), ImportTarget::MdKana, ImportFileKind::Csv, false,
         "ﾄｳ", std::nullopt, {"ﾊｲ"}, {}},
        {"UTF-8 Latin-1 letters stay UTF-8, folded for the CD", "Caf\xC3\xA9\n\xC3\xA0 la\n", ImportTarget::Cd,
         ImportFileKind::Text, true, std::nullopt, std::nullopt, {"Cafe", "a la"}, {}},
        {"code page 932 bytes that are no character: 0x80, an unassigned pair, half a character",
         "A\x80\nB\x85\x40\nC\x88\n", ImportTarget::MdKanji, ImportFileKind::Text, false, std::nullopt,
         std::nullopt, {"A\xEF\xBF\xBD", "B\xEF\xBF\xBD", "C\xEF\xBF\xBD"}, {1, 2, 3}},
        {"old Mac line ends", "One\rTwo\r\rFour\r", ImportTarget::MdKana, ImportFileKind::Text, true,
         std::nullopt, std::nullopt, {"One", "Two", "", "Four"}, {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportedTitles t = ParseTitleImport(c.bytes, c.target);
        EXPECT_EQ(t.kind, c.kind);
        EXPECT_EQ(t.bUtf8, c.utf8);
        EXPECT_EQ(Of(t.disc), c.disc);
        EXPECT_EQ(Of(t.artist), c.artist);
        std::vector<Title> tracks;
        for (const ImportedTitle& tr : t.tracks) tracks.push_back(Of(tr));
        EXPECT_EQ(tracks, c.tracks);
        std::vector<int> lines;
        for (const ImportProblem& p : t.problems) lines.push_back(p.nLine);
        EXPECT_EQ(lines, c.problemLines);
    }
}

TEST(TitleImportParse, ACharacterCodePage932LacksIsRefusedWithItsLineAndPositionInTheLine) {
    const ImportedTitles t = ParseTitleImport(",\"Disc\",001'00\",\n  1,\"Ok\",--'--\",\n  2,\"G clef \xF0\x9D\x84\x9E\",--'--\",\n",
                                              ImportTarget::MdKana);
    ASSERT_EQ(t.problems.size(), 1u);
    EXPECT_EQ(t.problems[0].nLine, 3);
    EXPECT_NE(t.problems[0].strText.find("U+1D11E"), std::string::npos) << t.problems[0].strText;
    EXPECT_NE(t.problems[0].strText.find("position 13"), std::string::npos) << t.problems[0].strText;
    ASSERT_EQ(t.tracks.size(), 2u);
    EXPECT_EQ(t.tracks[1].strError, t.problems[0].strText);
    EXPECT_TRUE(t.tracks[0].strError.empty());
}

// A record of one disc with `tracks` tracks: disc title and track titles in set `set`.
CDiscRecord Record(int set, const std::string& disc, const std::vector<std::string>& tracks) {
    CDiscRecord r;
    r.InitSets(2);
    r.SetText(set, 0, 1, disc);
    for (std::size_t t = 0; t < tracks.size(); ++t) r.SetText(set, static_cast<int>(t) + 2, 1, tracks[t]);
    return r;
}

struct RowCase {
    ImportTarget target;
    std::string now;   // UTF-8
    std::string file;  // the line of a text file, UTF-8
    std::string next;  // UTF-8
    ImportAction action;
    int code;
    std::vector<std::string> notes;
};

TEST(TitleImportPreview, SaysWhatTheConversionsChangeAndWhatIsNotWritten) {
    const std::string kana = "characters other than letters, digits and signs become *";
    std::string longKanji, cutKanji;
    for (int i = 0; i < 130; ++i) longKanji += "あ";
    for (int i = 0; i < 127; ++i) cutKanji += "あ";
    const std::vector<RowCase> cases = {
        {ImportTarget::MdKana, "Old", "a[b]^c\\", "a b  c ", ImportAction::Write, 0, {"[ \\ ] ^ become spaces"}},
        {ImportTarget::MdKana, "Old", "Tab\there", "Tab here", ImportAction::Write, 0, {"control characters become spaces"}},
        // Half-width katakana are what an MD's kana titles hold: they stay.
        {ImportTarget::MdKana, "Old", "ｶﾌｪ{x}", "ｶﾌｪ*x*", ImportAction::Write, 0, {kana}},
        {ImportTarget::MdKana, "Old", "日本", "日本", ImportAction::Refused, -8009,
         {"full-width characters are not allowed in kana titles"}},
        // Read back as exported: a kana title with katakana is the disc's own and stays.
        {ImportTarget::MdKana, "ｳﾐﾍﾞﾉ", "ｳﾐﾍﾞﾉ", "ｳﾐﾍﾞﾉ", ImportAction::Unchanged, 0, {"unchanged"}},
        {ImportTarget::MdKana, "a b", "a[b", "a b", ImportAction::Unchanged, 0, {"unchanged"}},
        {ImportTarget::MdKanji, "Old", "Ab,c", "Ａｂ、ｃ", ImportAction::Write, 0, {"half-width characters become full width"}},
        {ImportTarget::MdKanji, "Old", "夏", "夏", ImportAction::Write, 0, {}},
        {ImportTarget::MdKanji, "Old", "A\tB", "ＡＢ", ImportAction::Write, 0,
         {"half-width characters become full width", "control characters are dropped"}},
        {ImportTarget::MdKanji, "Old", longKanji, cutKanji, ImportAction::Write, 0, {"cut to 127 characters"}},
        {ImportTarget::MdKanji, "Old", cutKanji, cutKanji, ImportAction::Write, 0, {}},
        {ImportTarget::MdKanji, "ｶﾞ", "ｶﾞ", "ｶﾞ", ImportAction::Unchanged, 0, {"unchanged"}},
        {ImportTarget::Cd, "Old", "日本 [x]", "****  x ", ImportAction::Write, 0, {"[ \\ ] ^ become spaces", kana}},
        {ImportTarget::Cd, "Old", "秋の歌", "******", ImportAction::Write, 0, {kana}},  // no stray "H"
        {ImportTarget::Cd, "Old", "Café", "Cafe", ImportAction::Write, 0,
         {"accented letters become plain letters, as the CD's own text"}},
        {ImportTarget::Cd, "Cafe", "Café", "Cafe", ImportAction::Unchanged, 0, {"unchanged"}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.file);
        const int set = c.target == ImportTarget::MdKana ? 1 : 0;
        const CDiscRecord rec = Record(set, "", {Sjis(c.now)});
        const ImportPreview p = PreviewTitleImport(ParseTitleImport(c.file + "\n", c.target), rec, 1, c.target, -1);
        ASSERT_EQ(p.rows.size(), 1u);
        EXPECT_EQ(p.rows[0].item, ImportItem::Track);
        EXPECT_EQ(Utf8(p.rows[0].strNew), c.next);
        EXPECT_EQ(p.rows[0].action, c.action);
        EXPECT_EQ(p.rows[0].nCode, c.code);
        EXPECT_EQ(p.rows[0].notes, c.notes);
    }

    // Titles beyond the disc's tracks are listed, not written; tracks the file leaves out keep
    // theirs (no row); the CD's artist is stored as it is given.
    const CDiscRecord rec = Record(0, "Disc", {"One", "Two"});
    const ImportPreview p =
        PreviewTitleImport(ParseTitleImport("PERFORMER \"Ｂａｎｄ\"\nFILE \"a\" WAVE\nTRACK 02 AUDIO\nTITLE \"2\"\n"
                                            "TRACK 03 AUDIO\nTITLE \"3\"\n",
                                            ImportTarget::Cd),
                           rec, 2, ImportTarget::Cd, -1);
    ASSERT_EQ(p.rows.size(), 3u);
    EXPECT_EQ(p.rows[0].item, ImportItem::DiscArtist);
    EXPECT_EQ(Utf8(p.rows[0].strNew), "Ｂａｎｄ");
    EXPECT_TRUE(p.rows[0].notes.empty());
    EXPECT_EQ(p.rows[1].nTrack, 2);
    EXPECT_EQ(p.rows[2].nTrack, 3);
    EXPECT_EQ(p.rows[2].action, ImportAction::NoSuchTrack);
    EXPECT_EQ(p.Count(ImportAction::Write), 2);
}

// The room a deck reports for the disc title is its memory less the tracks' titles; each title
// written may use the room of the title it replaces and what the titles before it left, as the
// deck checks it write by write.
TEST(TitleImportPreview, ForetellsTheRoomLeftAndTheTitlesThatWouldNotFit) {
    // Kana memory of 40 units: disc "DISC" (4) and three tracks "Track n" (7 each).
    const CDiscRecord rec = Record(1, "DISC", {"Track 1", "Track 2", "Track 3"});
    const std::string file = "AAAAAAAAAA\n" + std::string(20, 'B') + "\nC\n";
    const ImportPreview p = PreviewTitleImport(ParseTitleImport(file, ImportTarget::MdKana), rec, 3,
                                               ImportTarget::MdKana, 40 - 21);
    ASSERT_EQ(p.rows.size(), 3u);
    EXPECT_EQ(p.rows[0].action, ImportAction::Write);  // 10 of the 15 + 7 free
    EXPECT_EQ(p.rows[1].action, ImportAction::Refused);  // 20 > 12 + 7
    EXPECT_EQ(p.rows[1].nCode, -8007);
    EXPECT_EQ(p.rows[1].notes.back(), "does not fit into the kana text memory left on the disc");
    EXPECT_EQ(p.rows[2].action, ImportAction::Write);
    EXPECT_TRUE(p.bCapacity);
    EXPECT_EQ(p.nCapacity, 40);
    EXPECT_EQ(p.nUsed, 4 + 10 + 7 + 1);
    EXPECT_EQ(p.nLeft, 40 - 22);

    // Kanji: the deck's codes count, two bytes a character.
    const CDiscRecord kanji = Record(0, Sjis("ＤＩＳＣ"), {Sjis("１")});
    const ImportPreview k = PreviewTitleImport(ParseTitleImport("abc\n", ImportTarget::MdKanji), kanji, 1,
                                               ImportTarget::MdKanji, 20 - 2);
    EXPECT_EQ(k.nUsed, 8 + 6);
    EXPECT_EQ(k.nLeft, 20 - 14);

    // Without the deck's room there are no figures and nothing is refused for lack of room.
    const ImportPreview unknown = PreviewTitleImport(ParseTitleImport(file, ImportTarget::MdKana), rec, 3,
                                                     ImportTarget::MdKana, -1);
    EXPECT_FALSE(unknown.bCapacity);
    EXPECT_EQ(unknown.Count(ImportAction::Refused), 0);
}

TEST(TitleImportPreview, CdTitlesCountInTheRecordsTwoThousandBytes) {
    // 1990 bytes in use: a disc title of 1980 and two tracks of 5; no artist yet.
    CDiscRecord rec = Record(0, std::string(1980, 'D'), {"One 1", "Two 2"});
    ASSERT_EQ(rec.m_set[0].wUsed, 1990);
    // The artist takes 3 new bytes (10 - 3 = 7 left); track 1 grows by 5 (2 left); track 2 by 5
    // does not fit; an empty title still takes its one byte.
    const std::string cue = "PERFORMER \"Art\"\nFILE \"a\" WAVE\nTRACK 01 AUDIO\nTITLE \"One 1 more\"\n"
                            "TRACK 02 AUDIO\nTITLE \"Two 2 more\"\n";
    const ImportPreview p = PreviewTitleImport(ParseTitleImport(cue, ImportTarget::Cd), rec, 2, ImportTarget::Cd, -1);
    ASSERT_EQ(p.rows.size(), 3u);
    EXPECT_EQ(p.rows[0].action, ImportAction::Write);
    EXPECT_EQ(p.rows[1].action, ImportAction::Write);
    EXPECT_EQ(p.rows[2].action, ImportAction::Refused);
    EXPECT_EQ(p.rows[2].nCode, kRecordErrPoolFull);
    EXPECT_EQ(p.nLeft, 2);
    EXPECT_EQ(p.nUsed, 1998);
    // The record agrees, write by write.
    EXPECT_EQ(rec.SetText(0, 1, 1, "Art"), 0);
    EXPECT_EQ(rec.SetText(0, 2, 1, "One 1 more"), 0);
    EXPECT_EQ(rec.SetText(0, 3, 1, "Two 2 more"), kRecordErrPoolFull);
    EXPECT_EQ(rec.m_set[0].wUsed, 1998);
}

}  // namespace
