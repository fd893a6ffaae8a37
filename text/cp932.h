// The edge between the Unicode text of the user interface (UTF-8) and the code page 932 bytes
// that the core, the title files and the units keep. Conversion goes through the C library's
// iconv ("CP932", Microsoft's table of the code page), so it is the same table Japanese
// Windows used for these titles.
//
// Characters that need a word:
//  - Byte 0x5C is "\" and byte 0x7E is "~" both ways, as in the code page's own table, so
//    whatever is typed comes back exactly as typed (the yen key of a Japanese keyboard under
//    Linux types "\"). "¥" (U+00A5) and "‾" (U+203E) are also accepted and become 0x5C and
//    0x7E: in kanji titles the deck shows those bytes as ￥ and ￣ in any case.
//  - Characters the code page holds twice come out as the code that Windows wrote: the
//    circled numbers ①-⑳, Roman numerals Ⅰ-Ⅹ and the other symbols of row 13 as their
//    0x87xx codes, so the deck's own codes are used for them; the IBM extension kanji as
//    0xFAxx-0xFCxx even when read from their duplicate 0xEDxx-0xEExx codes.
//  - JIS forms of a few signs are taken as the code page's sign: "〜" (U+301C) as "～",
//    "−" (U+2212) as "－", "‖" as "∥", "—" as "―", "¢", "£", "¬" as their full-width forms.
//  - The user-defined area 0xF040-0xF9FC (where the deck keeps its own characters, e.g.
//    0xF6xx, 0xF8xx, 0xF9xx codes that have no PC character) maps to the private-use
//    characters U+E000-U+E757 and back, so such a character survives editing the title
//    unchanged; it shows as whatever the font has for it, usually an empty box.
//
// A zero byte ends a title (see TitleBytes): Cp932ToUtf8 stops there, and Utf8ToCp932 refuses
// U+0000 instead of letting it cut the title short.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Converts text typed or pasted by the user. Returns false, leaves cp932 as it was and puts a
// sentence for the user into *error (when error is not null) if a character cannot be stored in
// a title: one the code page does not have (naming it, its code point and its position, counted
// in characters from 1), U+0000, or text that is not valid UTF-8. Nothing is dropped or replaced.
bool Utf8ToCp932(const std::string& utf8, std::string& cp932, std::string* error);

// Converts a title for display. Every byte sequence converts: a byte that is not a character
// of the code page (0x80, 0xA0, 0xFD-0xFF, a lead byte without a valid trail byte, half a
// character at the end) and a double-byte code the code page leaves unassigned (e.g.
// 0x85 0x40) show as U+FFFD "�", one for each such byte or pair; a lead byte followed by a
// byte that cannot be a trail byte replaces the lead byte alone, and the next byte is read as
// a character of its own. Utf8ToCp932 refuses "�" with its own message, so a damaged
// character is never written back as something else without the user seeing it.
// Returns false (with *error) only when the C library has no CP932 converter.
bool Cp932ToUtf8(const std::string& cp932, std::string& utf8, std::string* error);

// The byte offset of the first byte that does not begin a valid UTF-8 character (overlong forms,
// surrogates and code points beyond U+10FFFF included), or std::string_view::npos when the whole
// text is valid UTF-8.
std::size_t FirstInvalidUtf8(std::string_view text);
