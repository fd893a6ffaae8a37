// Title text conversions between what the PC keeps and what the units accept.
//
// Titles are byte strings in code page 932 (Shift-JIS): a double-byte character is a lead byte
// (0x81-0x9F, 0xE0-0xFC) and a trail byte; any other byte is a single-byte character (ASCII
// 0x20-0x7E, half-width katakana 0xA1-0xDF). On the deck and in the title files a title ends at
// its first zero byte, so every function here reads its input only up to the first zero byte
// (a reply padded with zeros converts like the text without its padding).
//
// Which conversion runs where:
//   ToFullWidth            kanji titles written to a unit
//   ToKanaTitle            MD kana titles written to the deck (ToUnitCharset keeping katakana)
//   ToCdCharset            CD titles typed or imported (the CD title database)
//   FoldAccents            CD titles received from a unit
//   FoldLatin1             CD titles typed or imported as Unicode, before code page 932
//   HasDoubleByte          refusing kana titles and registered titles with double-byte characters
//   EncodedLength          MD kana text capacity accounting
//   PcToUnitCodes          kanji titles on the way to an MD deck (after ToFullWidth)
//   UnitToPcCodes          kanji titles read from an MD deck
//   IsNumeric              numeric check of dialog input
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The part of a title that counts: everything before its first zero byte.
std::string_view TitleBytes(const std::string& text);

// True for a byte that starts a double-byte character of code page 932.
bool IsLeadByte(unsigned char byte);
// True for a byte that can end a double-byte character of code page 932.
bool IsTrailByte(unsigned char byte);

// Every character becomes a double-byte character; the result holds at most 254 bytes
// (127 characters) and a character that does not fit is left out whole.
//  - a double-byte character is copied as it is; a lead byte that no trail byte follows is dropped;
//  - control bytes (below 0x20) and 0x7F are dropped;
//  - 0x20-0x7E become their full-width forms (space -> ideographic space, "," -> "、",
//    "\" -> "￥", "~" -> "￣", "'" -> "’", ...);
//  - half-width punctuation 0xA1-0xA5 becomes 。「」、・, 0xB0 becomes ー, and half-width
//    katakana become full-width katakana; a kana followed by the voiced mark 0xDE or the
//    semi-voiced mark 0xDF becomes the one voiced kana when code page 932 has it (ｶﾞ -> ガ,
//    ﾊﾟ -> パ, ｳﾞ -> ヴ); any other mark stands alone as ゛ or ゜;
//  - 0x80, 0xA0 and 0xFD-0xFF are not characters of the code page and are dropped, like
//    control bytes: they only come from damaged data and would show as garbage on the deck.
std::string ToFullWidth(const std::string& text);

// Reduces every byte to the single-byte set the units accept, keeping the length:
// 0x20-0x5A and 0x5F-0x7A stay; control bytes and [ \ ] ^ become a space; every byte from
// 0x7B upward (including half-width katakana and the bytes of double-byte characters)
// becomes "*".
std::string ToUnitCharset(const std::string& text);

// The CD titles' character set, keeping the length: single bytes as ToUnitCharset reduces them
// for the CD (0x20-0x5A and 0x5F-0x7A stay, control bytes and [ \ ] ^ become a space, every byte
// from 0x7B upward becomes "*"), and both bytes of a double-byte character become "*", so a
// trail byte that happens to be a letter never stands in for the character ("秋" -> "**").
std::string ToCdCharset(const std::string& text);

// An MD kana title: ToUnitCharset, except that half-width katakana and their punctuation
// (0xA1-0xDF), which the MD's kana titles hold, stay as they are. Both bytes of a double-byte
// character still become "*".
std::string ToKanaTitle(const std::string& text);

// Folds Latin-1 letters (bytes from 0xA0 upward) to plain ASCII ("Ærø" -> " ro"); signs and
// letters without a plain form become a space. Bytes below 0xA0 stay. The length is kept.
std::string FoldAccents(const std::string& text);

// FoldAccents for UTF-8 text: every character U+00A0-U+00FF becomes the ASCII byte FoldAccents
// gives its Latin-1 byte ("Café" -> "Cafe", "«" -> " "); everything else is left as it is.
// Sets *folded when anything changed (folded may be null).
std::string FoldLatin1(const std::string& utf8, bool* folded);

// True when any byte of the text is a lead byte of code page 932.
bool HasDoubleByte(const std::string& text);

// The units the text takes in the MD's kana text memory: one per byte below 0xA6, two per
// byte from 0xA6 upward, one more for each change between the two kinds of byte, and one more
// when the text ends with a byte from 0xA6 upward (a text that starts with such a byte has no
// change before it).
// Example: 41 B1 B2 42 counts 1 + (1 + 2) + 2 + (1 + 1) = 8. A count beyond 0xFFFF is
// returned as 0xFFFF, so an oversized text can never pass a capacity check by wrapping round.
std::uint16_t EncodedLength(const std::string& text);

// The special characters of kanji titles between the PC's codes and the MD deck's codes.
// Both read the text as two-byte codes, high byte first: at most the first 254 bytes
// (127 codes) are read and an odd last byte is ignored. Each code is translated through the
// first of these ranges that holds it and any other code is kept:
//   1  PC 0x8754-0x8758  unit 0xF6BF-0xF6C3  Roman numerals Ⅰ-Ⅴ
//   2  PC 0x8740-0x8753  unit 0xF6C9-0xF6DC  circled numbers ①-⑳
//   3  PC 0x8785-0x8787  unit 0xF6E5-0xF6E7  ㊤㊥㊦
//   4  PC 0x0020-0x007E  unit 0xF840-0xF89E  the deck's own half-width ASCII
//   5  PC 0x00A6-0x00DF  unit 0xF997-0xF9D0  the deck's own half-width katakana
// The deck takes the codes followed by a two-byte zero; the results here are the code bytes
// alone, without that terminator, so their size() is the length the capacity check compares.
//
// PcToUnitCodes expects ToFullWidth output (every character double-byte): it pairs bytes
// without looking at characters, so ranges 4 and 5 (PC codes with a zero high byte) never
// match a title; they exist for the way back.
std::string PcToUnitCodes(const std::string& text);

// The way back. A code of range 4 or 5 becomes the single byte it stands for (0x20-0x7E or
// 0xA6-0xDF): a zero high byte would end the title. The deck's ranges 4 and 5 reach further
// than the PC characters (0xF89F and 0xF9D1-0xF9EA would stand for 0x7F and for lead bytes
// 0xE0-0xF9); those codes are kept as they are, like any code outside the ranges, so they are
// written back to the deck unchanged and no byte of the title is lost or misread.
std::string UnitToPcCodes(const std::string& text);

// True when no byte is above ":" (0x3A) and none is "."; an empty text is numeric.
bool IsNumeric(const std::string& text);
