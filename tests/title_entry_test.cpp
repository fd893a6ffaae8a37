/*
 * Checks that the title field's character counting matches the CP932 converter, and that edits and
 * finished titles are held to a byte limit. LimitEdit compares the text before and after an edit
 * and keeps only the inserted characters that fit. CutCp932 trims encoded bytes without splitting
 * a double-byte character. FinishedTitle converts and trims the typed title, and reports a
 * character the code page lacks.
 */
#include <gtest/gtest.h>

#include <string>

#include "cp932_text.h"
#include "views/title_entry.h"

namespace {

// Decodes UTF-8 test literals into code points, judging each sequence's length from its lead byte
// only; it assumes well-formed input. For example, "ｱ" (EF BD B1) gives 0xF000 | 0xF40 | 0x31 =
// U+FF71.
std::u32string U(const char* utf8) {
    std::u32string out;
    const std::string s(utf8);
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        for (int k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(c);
        i += static_cast<std::size_t>(n);
    }
    return out;
}

// Encodes one code point in at most three bytes, which covers every code point below U+10000 and
// so each range walked below. For example, U+00A5 gives C2 A5.
std::string Utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

}  // namespace

// The count the field keeps while typing must be the size the converter gives the finished title,
// or a title that showed as fitting would come out too long (or one that fits be refused).
TEST(TitleEntry, CharacterBytesAgreeWithTheConverter) {
    // Samples single-byte and double-byte characters, including ¥ and ‾, which the converter maps
    // onto ASCII bytes.
    const std::pair<char32_t, char32_t> ranges[] = {
        {0x20, 0x7E},     {0xA5, 0xA5},     {0x203E, 0x203E}, {0xFF61, 0xFF9F}, {0x3041, 0x3093},
        {0x30A1, 0x30F6}, {0x4E00, 0x4EFF}, {0xFF01, 0xFF5E}, {0x2460, 0x2473}, {0x3000, 0x3003},
    };
    for (const auto& [first, last] : ranges)
        for (char32_t c = first; c <= last; ++c) {
            std::string cp932;
            // Characters the converter refuses are skipped here; how such a character is counted
            // is checked separately with é below.
            if (!Utf8ToCp932(Utf8Of(c), cp932, nullptr)) continue;
            EXPECT_EQ(Cp932CharBytes(c), cp932.size()) << std::hex << static_cast<unsigned>(c);
        }
    // A, half-width ｱ and ¥ take one byte each and 漢 takes two: 1 + 1 + 2 + 1 = 5.
    EXPECT_EQ(Cp932Length(U("Aｱ漢¥")), 5u);
    EXPECT_EQ(Cp932CharBytes(U'é'), 2u);  // lacking from the code page: counted as a kanji
}

TEST(TitleEntry, EditsAreHeldToTheByteLimit) {
    struct Case {
        const char* name;
        const char* before;
        const char* after;
        std::size_t cursor;
        std::size_t limit;
        const char* text;
        std::size_t caret;
        bool cut;
    };
    const Case cases[] = {
        {"fits", "ab", "abc", 3, 3, "abc", 3, false},
        {"a letter into a full field", "abc", "abcd", 4, 3, "abc", 3, true},
        {"a kanji into one free byte", "ab", "ab漢", 3, 3, "ab", 2, true},
        {"a letter into one free byte", "ab", "abc", 3, 3, "abc", 3, false},
        {"a paste cut before the kanji that does not fit", "xy", "xy漢字ab", 6, 5, "xy漢", 3, true},
        {"a paste into the middle", "abcd", "abXYZcd", 5, 6, "abXYcd", 4, true},
        {"a paste over a selection", "abXYcd", "ab1234cd", 6, 7, "ab123cd", 5, true},
        {"a repeated letter typed in the middle", "aa", "aaa", 2, 2, "aa", 1, true},
        {"a deletion in a field over its limit", "abcdef", "abcde", 5, 4, "abcde", 5, false},
        {"an input method's commit", "", "日本語です", 5, 7, "日本語", 3, true},
        {"half-width katakana count one", "", "ｶﾀｶﾅ", 4, 4, "ｶﾀｶﾅ", 4, false},
    };
    for (const Case& c : cases) {
        // In "a paste into the middle", abcd becomes abXYZcd with room for 6 bytes, so only XY of
        // the three inserted letters fit and the caret lands after them at 4.
        const LimitedEdit e = LimitEdit(U(c.before), U(c.after), c.cursor, c.limit);
        EXPECT_EQ(e.text, U(c.text)) << c.name;
        EXPECT_EQ(e.cursor, c.caret) << c.name;
        EXPECT_EQ(e.cut, c.cut) << c.name;
    }
}

TEST(TitleEntry, CutNeverSplitsADoubleByteCharacter) {
    const std::string ab = Sjis("ab漢字");  // 61 62 8A BF 8E 9A
    EXPECT_EQ(CutCp932(ab, 6), ab);
    EXPECT_EQ(CutCp932(ab, 5), Sjis("ab漢"));
    EXPECT_EQ(CutCp932(ab, 3), "ab");
    EXPECT_EQ(CutCp932(ab, 0), "");
    // A trail byte in the ASCII range is never taken for a character of its own: 0x955C is "表".
    const std::string table = std::string(254, 'x') + Sjis("表");
    // 254 bytes plus the two-byte 表 make 256; a cut at 255 drops the whole character rather than
    // keeping its lead byte.
    EXPECT_EQ(CutCp932(table, 255), std::string(254, 'x'));
    EXPECT_EQ(CutCp932(Sjis("表"), 1), "");
}

TEST(TitleEntry, FirstLineOfAPaste) {
    EXPECT_EQ(FirstLine(U"one\r\ntwo"), U"one");
    EXPECT_EQ(FirstLine(U"one\ntwo"), U"one");
    EXPECT_EQ(FirstLine(U"one\rtwo"), U"one");
    EXPECT_EQ(FirstLine(U"single"), U"single");
    EXPECT_EQ(FirstLine(U"\nsecond"), U"");
}

TEST(TitleEntry, FinishedTitleRefusesACharacterTheCodePageLacksAndNamesIt) {
    std::string cp932 = "unchanged", problem;
    EXPECT_FALSE(FinishedTitle("Café", 255, cp932, problem));
    EXPECT_NE(problem.find("\"é\""), std::string::npos) << problem;
    EXPECT_NE(problem.find("U+00E9"), std::string::npos) << problem;
    EXPECT_NE(problem.find("position 4"), std::string::npos) << problem;
    // On failure the output string keeps its earlier value.
    EXPECT_EQ(cp932, "unchanged");

    ASSERT_TRUE(FinishedTitle("夜の海", 255, cp932, problem));
    EXPECT_EQ(cp932, Sjis("夜の海"));
    EXPECT_TRUE(problem.empty());
    // 夜の海 is six bytes, so a limit of 5 keeps two whole characters (4 bytes).
    ASSERT_TRUE(FinishedTitle("夜の海", 5, cp932, problem));
    EXPECT_EQ(cp932, Sjis("夜の"));
}
