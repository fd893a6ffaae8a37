/*
 * Counts and cuts titles in code page 932 bytes while the field holds Unicode. LimitEdit uses the
 * counting helpers to keep each edit within the limit, CutCp932 cuts stored bytes at a character
 * boundary, and FinishedTitle converts the field's text and cuts it with CutCp932.
 */
#include "views/title_entry.h"

#include <algorithm>

#include "text/cp932.h"
#include "text/title_text.h"

std::size_t Cp932CharBytes(char32_t c) {
    if (c < 0x80) return 1;
    if (c >= 0xFF61 && c <= 0xFF9F) return 1;
    if (c == 0x00A5 || c == 0x203E) return 1;
    return 2;
}

std::size_t Cp932Length(std::u32string_view text) {
    std::size_t n = 0;
    for (char32_t c : text) n += Cp932CharBytes(c);
    return n;
}

std::size_t Cp932Fit(std::u32string_view text, std::size_t budget) {
    std::size_t used = 0, count = 0;
    for (char32_t c : text) {
        const std::size_t b = Cp932CharBytes(c);
        // Counting stops at the first character that does not fit, even if a later one-byte
        // character would.
        if (used + b > budget) break;
        used += b;
        ++count;
    }
    return count;
}

std::string CutCp932(std::string_view cp932, std::size_t maxBytes) {
    std::size_t pos = 0;
    while (pos < cp932.size()) {
        const auto byte = static_cast<unsigned char>(cp932[pos]);
        // A lead byte with no byte after it counts as one byte.
        const std::size_t len = (IsLeadByte(byte) && pos + 1 < cp932.size()) ? 2 : 1;
        // Cutting "aあ" (1 + 2 bytes) at 2 bytes keeps "a" rather than half of the kanji.
        if (pos + len > maxBytes) break;
        pos += len;
    }
    return std::string(cp932.substr(0, pos));
}

LimitedEdit LimitEdit(std::u32string_view before, std::u32string_view after, std::size_t cursor,
                      std::size_t maxBytes) {
    LimitedEdit out;
    cursor = std::min(cursor, after.size());
    if (Cp932Length(after) <= maxBytes) {
        out.text = after;
        out.cursor = cursor;
        return out;
    }
    // Where the insertion lies: it ends at the caret when the text behind the caret is what
    // ended the old text; otherwise (an edit that did not leave the caret behind it) the part
    // between the longest common start and end.
    std::size_t tail = after.size() - cursor;
    std::size_t head = 0;
    // When the text behind the caret is unchanged, the common start is looked for only before the
    // caret and only within the part of the old text before that unchanged end.
    if (tail <= before.size() && before.substr(before.size() - tail) == after.substr(cursor)) {
        const std::size_t most = std::min(cursor, before.size() - tail);
        while (head < most && before[head] == after[head]) ++head;
    } else {
        const std::size_t most = std::min(before.size(), after.size());
        while (head < most && before[head] == after[head]) ++head;
        // Otherwise the common end is counted from both ends, but it never reaches into the common
        // start.
        tail = 0;
        while (tail < most - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
    }
    const std::u32string_view start = after.substr(0, head);
    const std::u32string_view inserted = after.substr(head, after.size() - tail - head);
    const std::u32string_view end = after.substr(after.size() - tail);
    const std::size_t kept = Cp932Length(start) + Cp932Length(end);
    // The inserted part gets only what the kept parts leave. With a limit of 10, "abcdefgh" (8
    // bytes) and "漢字" typed at the end, the budget is 2, one kanji stays, the caret goes to 9 and
    // cut is true.
    const std::size_t n = Cp932Fit(inserted, kept < maxBytes ? maxBytes - kept : 0);
    out.text.reserve(head + n + tail);
    out.text.append(start).append(inserted.substr(0, n)).append(end);
    out.cursor = head + n;
    out.cut = n < inserted.size();
    return out;
}

std::u32string_view FirstLine(std::u32string_view text) {
    const std::size_t end = text.find_first_of(U"\r\n");
    return end == std::u32string_view::npos ? text : text.substr(0, end);
}

bool FinishedTitle(const std::string& utf8, std::size_t maxBytes, std::string& cp932, std::string& problem) {
    std::string bytes;
    // When a character cannot be converted the result is false and problem holds Utf8ToCp932's
    // sentence.
    if (!Utf8ToCp932(utf8, bytes, &problem)) return false;
    cp932 = bytes.size() > maxBytes ? CutCp932(bytes, maxBytes) : std::move(bytes);
    problem.clear();
    return true;
}
