#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cp932_text.h"
#include "text/cp932.h"
#include "text/title_text.h"

namespace {

std::string Codes(std::initializer_list<std::uint16_t> codes) {
    std::string out;
    for (std::uint16_t c : codes) {
        out.push_back(static_cast<char>(c >> 8));
        out.push_back(static_cast<char>(c & 0xFF));
    }
    return out;
}

std::string Range(unsigned first, unsigned last) {
    std::string out;
    for (unsigned b = first; b <= last; ++b) out.push_back(static_cast<char>(b));
    return out;
}

struct Case {
    std::string input;
    std::string expected;
};

}  // namespace

// ---- ToFullWidth ----

TEST(TitleTextToFullWidth, ConvertsPrintableAsciiToTheFullWidthTable) {
    EXPECT_EQ(ToFullWidth("A,b~"), Sjis("Ａ、ｂ￣"));
    EXPECT_EQ(ToFullWidth(" A"), "\x81\x40\x82\x60");
    EXPECT_EQ(Utf8(ToFullWidth(Range(0x20, 0x7E))),
              "　！”＃＄％＆’（）＊＋、－．／０１２３４５６７８９：；＜＝＞？"
              "＠ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ［￥］＾＿"
              "‘ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝￣");
}

TEST(TitleTextToFullWidth, KeepsDoubleByteAndDropsWhatCannotBeShown) {
    const std::vector<Case> cases = {
        {Sjis("曲名①"), Sjis("曲名①")},
        {"A\tB\r\n\x1F", Sjis("ＡＢ")},                  // control bytes
        {"A\x7F\x80\xA0\xFD\xFE\xFF" "B", Sjis("ＡＢ")},  // not characters of the code page
        {"A\x82", Sjis("Ａ")},                            // half a character at the end
        {"A\x81\x0A" "B", Sjis("ＡＢ")},                  // a lead byte before a control byte
        {"\x81 B", Sjis("　Ｂ")},                          // a lead byte before a space
        {"\xE0\xFD" "C", Sjis("Ｃ")},                     // no trail byte: neither is a character
        {"AB" + std::string(1, '\0') + "CD", Sjis("ＡＢ")},  // a zero byte ends the title
    };
    for (const Case& c : cases) EXPECT_EQ(ToFullWidth(c.input), c.expected) << Utf8(c.expected);
}

TEST(TitleTextToFullWidth, TurnsHalfWidthKanaIntoFullWidthKana) {
    EXPECT_EQ(Utf8(ToFullWidth(Range(0xA1, 0xDF))),
              "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテト"
              "ナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜");
}

TEST(TitleTextToFullWidth, JoinsVoicedMarksWhereTheVoicedKanaExists) {
    const std::vector<Case> cases = {
        {"\xB6\xDE", "ガ"},  {"\xC4\xDE", "ド"},  {"\xCA\xDE", "バ"},  {"\xCA\xDF", "パ"},
        {"\xCE\xDF", "ポ"},  {"\xB3\xDE", "ヴ"},  {"\xC2\xDE", "ヅ"},
        {"\xB6\xDF", "カ゜"},  // no such kana: the mark stays a mark
        {"\xB1\xDE", "ア゛"},  {"\xDE\xB6", "゛カ"},  {"\xB6", "カ"},
        {"\xCA\xDE\xDF", "バ゜"},  // one mark per kana
        {"\xBB\xDE\xDD\xC4\xDE\xD7", "ザンドラ"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8(ToFullWidth(c.input)), c.expected);
}

TEST(TitleTextToFullWidth, StopsAt254BytesWithoutSplittingACharacter) {
    const std::string full = ToFullWidth(std::string(200, 'a'));
    EXPECT_EQ(full, ToFullWidth(std::string(127, 'a')));
    EXPECT_EQ(full.size(), 254u);

    // The last place holds one whole character, also when it comes from two input bytes.
    EXPECT_EQ(ToFullWidth(std::string(126, 'a') + "\xB6\xDE" "b"),
              ToFullWidth(std::string(126, 'a')) + Sjis("ガ"));
    EXPECT_EQ(ToFullWidth(std::string(127, 'a') + Sjis("漢")), full);
}

// ---- ToUnitCharset, FoldAccents ----

TEST(TitleTextToUnitCharset, ReducesToTheUnitsSingleByteSet) {
    const std::vector<Case> cases = {
        {"Caf\xE9 [x]", "Caf*  x "},
        {"\x01\x1F[\\]^_`z{|}~\x7F", "      _`z*****"},
        {"@AZ 09!?", "@AZ 09!?"},
        {"\x80\xA6\xDF\xFF", "****"},                 // kana and high bytes
        {Sjis("Ａ"), "*`"},                           // a double-byte character keeps its length
        {"ok" + std::string(2, '\0'), "ok"},          // zero padding is not part of the title
    };
    for (const Case& c : cases) EXPECT_EQ(ToUnitCharset(c.input), c.expected);
}

TEST(TitleTextFoldAccents, FoldsLatin1LettersToPlainAscii) {
    const std::vector<Case> cases = {
        {"\xC6r\xF8", " ro"},
        {"\xC0\xC5\xC7\xC8\xCB\xCC\xCF\xD0\xD1\xD2\xD6\xD8\xD9\xDC\xDD", "AACEEIIDNOOOUUY"},
        {"\xE0\xE5\xE7\xE8\xEB\xEC\xEF\xF0\xF1\xF2\xF6\xF8\xF9\xFC\xFD\xFF", "aaceeiidnooouuyy"},
        {"\xA0\xBF\xC6\xD7\xDE\xDF\xE6\xF7\xFE", "         "},
        {"Abc\x7F\x80\x9F", "Abc\x7F\x80\x9F"},  // below 0xA0 untouched
    };
    for (const Case& c : cases) EXPECT_EQ(FoldAccents(c.input), c.expected);
}

// What a CD title typed as Unicode is stored as: folded, converted to code page 932, reduced.
TEST(TitleTextCdTitles, KanjiAndKanaBecomeMarksAndLatin1FoldsAsTheCdText) {
    struct CdCase {
        const char* typed;
        const char* stored;
        bool folded;
    };
    const std::vector<CdCase> cases = {
        {"秋の歌", "******", false},          // 秋 is 8F 48: its trail byte is an "H"
        {"ソナタ", "******", false},          // 83 5C: a trail byte "\\" is no space either
        {"ﾅﾂﾉ ｺﾞｺﾞ", "*** ****", false},      // half-width katakana, one mark each
        {"Café Noël", "Cafe Noel", true},
        {"Ærø «x»", " ro  x ", true},         // Latin-1 signs and letters without a plain form
        {"Abc [1] ~z", "Abc  1  *z", false},  // ASCII as the unit's set has it
    };
    for (const CdCase& c : cases) {
        SCOPED_TRACE(c.typed);
        bool folded = !c.folded;
        const std::string plain = FoldLatin1(c.typed, &folded);
        EXPECT_EQ(folded, c.folded);
        EXPECT_EQ(ToCdCharset(Sjis(plain)), c.stored);
    }
    EXPECT_EQ(ToCdCharset(std::string("\x8F", 1)), "*");  // a lead byte alone
}

// ---- HasDoubleByte, EncodedLength, IsNumeric ----

TEST(TitleTextHasDoubleByte, FindsLeadBytesOnly) {
    EXPECT_FALSE(HasDoubleByte(""));
    EXPECT_FALSE(HasDoubleByte("Title 1"));
    EXPECT_FALSE(HasDoubleByte("\xB6\xC0\xB6\xC5\xA1\xDF\x80\xA0\xFD\xFF"));
    EXPECT_TRUE(HasDoubleByte("ab" + Sjis("あ")));
    EXPECT_TRUE(HasDoubleByte("\x81"));
    EXPECT_TRUE(HasDoubleByte("\x9F"));
    EXPECT_TRUE(HasDoubleByte("\xE0"));
    EXPECT_TRUE(HasDoubleByte("\xFC"));
}

TEST(TitleTextEncodedLength, CountsKanaRunsWithTheirShifts) {
    const std::vector<std::pair<std::string, std::uint16_t>> cases = {
        {"", 0},
        {"abc", 3},
        {"\x41\xB1\xB2\x42", 8},
        {"\xB1", 3},               // kana, then the shift out at the end
        {"\xB1\x41", 4},
        {"\x41\xB1", 5},
        {"\xA5\xA6", 1 + 1 + 2 + 1},  // 0xA5 is still a single unit
        {"\xB1\x41\xB2", 2 + 1 + 1 + 1 + 2 + 1},
        {"abc" + std::string(1, '\0') + "\xB1", 3},
    };
    for (const auto& [text, units] : cases) EXPECT_EQ(EncodedLength(text), units) << text.size();
    // A huge text must not wrap round to a small count that passes a capacity check.
    EXPECT_EQ(EncodedLength(std::string(40000, '\xB1')), 0xFFFF);
}

TEST(TitleTextIsNumeric, AcceptsOnlyBytesUpToColonWithoutDot) {
    EXPECT_TRUE(IsNumeric(""));
    EXPECT_TRUE(IsNumeric("042"));
    EXPECT_TRUE(IsNumeric("1:"));
    EXPECT_FALSE(IsNumeric("1.5"));
    EXPECT_FALSE(IsNumeric("12a"));
    EXPECT_FALSE(IsNumeric("1;"));
    EXPECT_FALSE(IsNumeric("\xB1"));
    EXPECT_FALSE(IsNumeric(Sjis("１")));
}

// ---- PcToUnitCodes, UnitToPcCodes ----

TEST(TitleTextCodeRanges, TranslatesSpecialCharactersAtTheRangeEdges) {
    const std::vector<std::pair<std::uint16_t, std::uint16_t>> pcToUnit = {
        {0x8740, 0xF6C9}, {0x8753, 0xF6DC},  // ① ⑳
        {0x8754, 0xF6BF}, {0x8758, 0xF6C3},  // Ⅰ Ⅴ
        {0x8785, 0xF6E5}, {0x8787, 0xF6E7},  // ㊤ ㊦
    };
    for (const auto& [pc, unit] : pcToUnit) {
        EXPECT_EQ(PcToUnitCodes(Codes({pc})), Codes({unit})) << std::hex << pc;
        EXPECT_EQ(UnitToPcCodes(Codes({unit})), Codes({pc})) << std::hex << unit;
    }
    // Neighbours of the ranges and ordinary characters pass unchanged both ways.
    for (std::uint16_t code : {0x873F, 0x8759, 0x8784, 0x8788, 0x8260, 0xF6C4, 0xF6C8, 0xF6E8, 0xF83F}) {
        EXPECT_EQ(PcToUnitCodes(Codes({code})), Codes({code})) << std::hex << code;
        EXPECT_EQ(UnitToPcCodes(Codes({code})), Codes({code})) << std::hex << code;
    }
}

TEST(TitleTextCodeRanges, SpecialCharactersOfATitleRoundTrip) {
    const std::string title = ToFullWidth(Sjis("Disc ①-⑳ Ⅰ㊤㊦ 曲"));
    const std::string unit = PcToUnitCodes(title);
    EXPECT_EQ(unit.find('\0'), std::string::npos);
    EXPECT_EQ(unit.size(), title.size());  // the size the capacity check compares
    EXPECT_EQ(UnitToPcCodes(unit), title);
}

TEST(TitleTextCodeRanges, DecksHalfWidthCodesComeBackAsSingleBytes) {
    const std::vector<Case> cases = {
        {Codes({0xF840}), " "},
        {Codes({0xF861, 0xF862}), "AB"},
        {Codes({0xF89E}), "~"},
        {Codes({0xF997}), "\xA6"},
        {Codes({0xF9D0}), "\xDF"},
        {Codes({0xF861, 0x8260, 0xF9A2, 0xF6C9}), "A" + Sjis("Ａ") + "\xB1" + Sjis("①")},
        // Beyond the image of the PC's characters: no PC character, kept as the deck's code.
        {Codes({0xF89F, 0xF9D1, 0xF9EA, 0xF861}), Codes({0xF89F, 0xF9D1, 0xF9EA}) + "A"},
    };
    for (const Case& c : cases) {
        const std::string pc = UnitToPcCodes(c.input);
        EXPECT_EQ(pc, c.expected);
        EXPECT_EQ(pc.find('\0'), std::string::npos);
    }
    // Written back, a half-width character becomes full width like everything typed.
    EXPECT_EQ(PcToUnitCodes(ToFullWidth(UnitToPcCodes(Codes({0xF861, 0xF89F})))), Codes({0x8260, 0xF89F}));
}

TEST(TitleTextCodeRanges, ReadAtMost127WholeCodes) {
    EXPECT_EQ(PcToUnitCodes(Codes({0x8740}) + "\x87"), Codes({0xF6C9}));  // odd last byte
    EXPECT_EQ(UnitToPcCodes(Codes({0xF6C9}) + "\xF6"), Codes({0x8740}));
    EXPECT_EQ(UnitToPcCodes(Codes({0xF861}) + std::string(4, '\0')), "A");  // zero padding

    std::string many;
    for (int i = 0; i < 130; ++i) many += Codes({0x8740});
    const std::string unit = PcToUnitCodes(many);
    EXPECT_EQ(unit.size(), 254u);
    EXPECT_EQ(UnitToPcCodes(unit + Codes({0xF6C9})), many.substr(0, 254));
}

// ---- the UTF-8 edge ----

TEST(Cp932Conversion, KanjiKanaAndAsciiRoundTrip) {
    const std::string text = "日本語のタイトル ｶﾀｶﾅ ABC xyz 123 ①Ⅰ㊤ ー～";
    std::string cp932, back, error;
    ASSERT_TRUE(Utf8ToCp932(text, cp932, &error)) << error;
    EXPECT_EQ(cp932.substr(0, 6), "\x93\xfa\x96\x7b\x8c\xea");
    EXPECT_NE(cp932.find("\xB6\xC0\xB6\xC5 ABC"), std::string::npos);
    ASSERT_TRUE(Cp932ToUtf8(cp932, back, &error)) << error;
    EXPECT_EQ(back, text);
}

TEST(Cp932Conversion, RefusesACharacterTheCodePageLacksAndNamesIt) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Caf\xC3\xA9 \xE2\x82\xAC", "\"é\" (U+00E9) at position 4"},
        {"ab€", "\"€\" (U+20AC) at position 3"},
        {"曲😀", "\"😀\" (U+1F600) at position 2"},
        {"A\xEF\xBF\xBD", "could not be read (shown as \"\xEF\xBF\xBD\") at position 2"},
        {"AB\xC3", "not valid UTF-8 at position 3"},
        {"A\xFF" "B", "not valid UTF-8 at position 2"},
        {std::string("AB\0C", 4), "zero character at position 3"},
    };
    for (const auto& [text, words] : cases) {
        std::string cp932 = "untouched", error;
        EXPECT_FALSE(Utf8ToCp932(text, cp932, &error)) << text;
        EXPECT_NE(error.find(words), std::string::npos) << error;
        EXPECT_EQ(cp932, "untouched");
    }
    std::string cp932;
    EXPECT_FALSE(Utf8ToCp932("€", cp932, nullptr));
}

TEST(Cp932Conversion, YenOverlineAndBackslashTildeChoices) {
    EXPECT_EQ(Sjis("\\~"), "\x5C\x7E");
    EXPECT_EQ(Utf8("\x5C\x7E"), "\\~");  // read back as typed
    EXPECT_EQ(Sjis("¥‾"), "\x5C\x7E");  // also accepted
    EXPECT_EQ(Utf8(ToFullWidth("\\~")), "￥￣");  // what a kanji title shows on the deck
    // Characters held twice come out as the codes the deck's special ranges use.
    EXPECT_EQ(Sjis("①Ⅰ㊤"), Codes({0x8740, 0x8754, 0x8785}));
    EXPECT_EQ(Sjis(Utf8("\xED\x40")), "\xFA\x5C");  // IBM extension kanji
    EXPECT_EQ(Sjis("〜"), Sjis("～"));
}

TEST(Cp932Conversion, DecksOwnCharactersSurviveEditing) {
    const std::string deck = Codes({0xF6C4, 0xF89F, 0xF9D1, 0xF040, 0xF9FC});
    const std::string shown = Utf8(deck);
    EXPECT_EQ(Utf8(Codes({0xF040})), "\uE000");  // the first private-use character
    EXPECT_EQ(shown.size(), 5u * 3u);
    for (std::size_t i = 0; i < shown.size(); i += 3) EXPECT_EQ(shown[i], '\xEE');  // U+E000-U+EFFF
    EXPECT_EQ(Sjis(shown), deck);
}

TEST(Cp932Conversion, ShowsUndecodableBytesAsReplacementCharacters) {
    const std::vector<Case> cases = {
        {"A\x80" "B", "A�B"},
        {"\xA0\xFD\xFE\xFF", "����"},
        {"\x85\x40" "A", "�A"},        // unassigned pair: one character
        {"\x81\x20" "A", "� A"},       // no trail byte: the space is kept
        {"\x81\x7F", "�\x7F"},
        {"AB\x82", "AB�"},             // half a character at the end
        {std::string("AB\0\x80", 4), "AB"},
        {"\x82\xA0\x80\x82\xA2", "あ�い"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8(c.input), c.expected);
}
