// What the title entry field decides without Qt: how many code page 932 bytes a text takes,
// how an edit is cut to the field's byte limit, where a title is cut without splitting a
// double-byte character, and the text handed on when a title is finished.
//
// The field shows Unicode; the decks keep code page 932 bytes. A title's limit is a number of
// those bytes, so a kanji counts two and a letter or a half-width katakana one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The bytes one character takes in code page 932: 1 for ASCII, the half-width katakana
// (U+FF61-U+FF9F) and the two signs stored in ASCII's place ("¥" U+00A5, "‾" U+203E); 2 for
// everything else. A character the code page lacks also counts 2: it is refused when the title
// is finished, and counting it keeps the limit honest while it is in the field.
std::size_t Cp932CharBytes(char32_t c);

// The bytes the whole text takes.
std::size_t Cp932Length(std::u32string_view text);

// How many leading characters of text fit into budget bytes.
std::size_t Cp932Fit(std::u32string_view text, std::size_t budget);

// The longest start of a code page 932 title that takes at most maxBytes bytes and does not end
// with half of a double-byte character.
std::string CutCp932(std::string_view cp932, std::size_t maxBytes);

// One edit of the field held to its limit. `before` is the text the field held, `after` the text
// the edit made and `cursor` the caret after the edit (just behind what was inserted). When
// `after` fits it is kept as it is; otherwise only as much of the inserted text as fits is kept,
// whole characters from its start, and the caret goes behind it. What was there before is never
// shortened by an edit.
struct LimitedEdit {
    std::u32string text;
    std::size_t cursor = 0;
    bool cut = false;  // part of the insertion was left out
};
LimitedEdit LimitEdit(std::u32string_view before, std::u32string_view after, std::size_t cursor,
                      std::size_t maxBytes);

// The first line of a text (up to the first carriage return or line feed): what a single-line
// field keeps of a paste.
std::u32string_view FirstLine(std::u32string_view text);

// A finished title as the owner gets it: the text converted to code page 932. False, with a
// sentence for the user naming the character, when a character cannot be stored in a title.
// A text over the limit (it cannot come from the field) is cut at a character boundary.
bool FinishedTitle(const std::string& utf8, std::size_t maxBytes, std::string& cp932, std::string& problem);
