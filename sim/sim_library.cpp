/*
 * Reads a disc library from JSON text into a SimLibrary: an optional MD input and MD disc, and a
 * CD unit's slot count, current slot and discs. ParseSimLibrary parses with nlohmann::json and
 * turns a syntax error into a file:line:column message. It then hands the tree to Reader, which
 * checks each field and stops at the first bad one with a message naming its path. Titles are
 * converted along the way: MD titles into the deck's kanji codes or single-byte kana, CD titles
 * into Latin-1. LoadSimLibrary and DemoLibrary feed it a file or the built-in demo text.
 */
#include "sim/sim_library.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include <nlohmann/json.hpp>

#include "text/cp932.h"
#include "text/title_text.h"

using nlohmann::json;

namespace {

constexpr int kMaxKanjiChars = 127;  // ToFullWidth keeps at most 254 bytes
constexpr int kMaxSingleByteTitle = 255;
constexpr int kMaxMdMinutes = 159;  // what the deck's minute digits can carry
constexpr int kMaxCdMinutes = 99;
constexpr int kMaxMdTracks = 255;
constexpr int kMaxCdTracks = 99;

// One character of UTF-8 text: its code point and its bytes; length 0 for invalid bytes.
struct Utf8Char {
    char32_t cp = 0;
    size_t length = 0;
};

// Decodes the character at pos, which must be below s.size(). Leads C2 to DF start two bytes, E0
// to EF three, F0 to F4 four. Any other lead, a truncated sequence or a byte not of the form
// 10xxxxxx gives length 0. Example: C3 A9 gives (0x03 << 6) | 0x29 = U+00E9, length 2.
Utf8Char NextUtf8(const std::string& s, size_t pos) {
    const auto lead = static_cast<unsigned char>(s[pos]);
    if (lead < 0x80) return {lead, 1};
    size_t len;
    char32_t cp;
    if (lead >= 0xC2 && lead <= 0xDF) len = 2, cp = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF) len = 3, cp = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4) len = 4, cp = lead & 0x07;
    else return {};
    if (pos + len > s.size()) return {};
    for (size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) return {};
        cp = cp << 6 | (b & 0x3F);
    }
    return {cp, len};
}

std::string CodePoint(char32_t cp) {
    char buf[16];
    // At least four hex digits: 0xE9 gives "U+00E9" and 0x1F600 gives "U+1F600".
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

// Names a JSON value's type in the words the error messages use.
const char* TypeName(const json& v) {
    switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::object: return "an object";
    case json::value_t::array: return "a list";
    case json::value_t::string: return "a string";
    case json::value_t::boolean: return "true or false";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "a whole number";
    case json::value_t::number_float: return "a number with a fraction";
    default: return "something else";
    }
}

// Walks the parsed document and reports the first entry that is not a valid library entry,
// naming it by its path (md.disc.tracks[3].kana).
class Reader {
public:
    explicit Reader(std::string* error) : m_error(error) {}

    // A null md or cd counts as absent. bHasMd is set for any non-null md, also one that holds no
    // disc.
    bool Library(const json& root, SimLibrary& lib) {
        if (!root.is_object()) return Fail("(top level)", std::string("expected an object, found ") + TypeName(root));
        if (!Keys(root, "", {"md", "cd", "comment"})) return false;
        if (root.contains("md") && !root["md"].is_null()) {
            lib.bHasMd = true;
            if (!Md(root["md"], "md", lib)) return false;
        }
        if (root.contains("cd") && !root["cd"].is_null()) {
            if (!Cd(root["cd"], "cd", lib)) return false;
        }
        return true;
    }

private:
    // Returns false so that a check can end with return Fail(...). m_error may be null, and the
    // message is then dropped.
    bool Fail(const std::string& path, const std::string& what) {
        if (m_error) *m_error = path + ": " + what;
        return false;
    }

    static std::string Join(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }

    // Stops at the first key not allowed, in the object's iteration order. "comment" is accepted
    // wherever it is listed but left out of the list the message offers.
    bool Keys(const json& obj, const std::string& path, std::initializer_list<const char*> allowed) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool ok = false;
            for (const char* a : allowed) ok = ok || it.key() == a;
            if (ok) continue;
            std::string list;
            for (const char* a : allowed) {
                if (std::strcmp(a, "comment") == 0) continue;
                list += list.empty() ? "" : ", ";
                list += a;
            }
            return Fail(Join(path, it.key()), "unknown field (expected one of: " + list + ")");
        }
        return true;
    }

    bool Object(const json& v, const std::string& path) {
        if (v.is_object()) return true;
        return Fail(path, std::string("expected an object, found ") + TypeName(v));
    }

    bool Int(const json& v, const std::string& path, int lo, int hi, int& out) {
        if (!v.is_number_integer()) return Fail(path, std::string("expected a whole number, found ") + TypeName(v));
        // Read as long long and range-checked, bounds included, before narrowing to int.
        const long long n = v.get<long long>();
        if (n < lo || n > hi) return Fail(path, std::to_string(n) + " is out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
        out = static_cast<int>(n);
        return true;
    }

    bool Bool(const json& v, const std::string& path, bool& out) {
        if (!v.is_boolean()) return Fail(path, std::string("expected true or false, found ") + TypeName(v));
        out = v.get<bool>();
        return true;
    }

    bool String(const json& v, const std::string& path, std::string& out) {
        if (!v.is_string()) return Fail(path, std::string("expected a string, found ") + TypeName(v));
        out = v.get<std::string>();
        return true;
    }

    // "m:ss": minutes of one to three digits, seconds of two digits below 60.
    bool Time(const json& v, const std::string& path, int maxMinutes, int& seconds) {
        std::string s;
        const std::string expected = "expected \"m:ss\"";
        if (!v.is_string()) return Fail(path, expected + ", found " + TypeName(v));
        s = v.get<std::string>();
        const size_t colon = s.find(':');
        auto digits = [](const std::string& t) {
            return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
        };
        // A colon at index 1 to 3 allows one to three minute digits; "1000:00" fails here with the
        // plain format message rather than the length one.
        if (colon == std::string::npos || colon == 0 || colon > 3) return Fail(path, expected);
        const std::string m = s.substr(0, colon), sec = s.substr(colon + 1);
        // Exactly two seconds digits and no sign, so stoi below sees at most three digits. "1:2:3"
        // fails because "2:3" is not all digits.
        if (!digits(m) || !digits(sec) || sec.size() != 2) return Fail(path, expected);
        const int mm = std::stoi(m), ss = std::stoi(sec);
        if (ss > 59) return Fail(path, expected + " with seconds from 00 to 59");
        // Example: "160:00" on an MD, whose limit is 159, fails as longer than 159:59, while
        // "74:00" gives 4440 seconds.
        if (mm > maxMinutes) return Fail(path, "\"" + s + "\" is longer than " + std::to_string(maxMinutes) + ":59");
        seconds = mm * 60 + ss;
        return true;
    }

    // Control characters never belong in a title; the units would show them as garbage.
    bool NoControls(const std::string& text, const std::string& path) {
        // index counts characters from 1 for the messages, not bytes.
        size_t pos = 0, index = 1;
        while (pos < text.size()) {
            const Utf8Char c = NextUtf8(text, pos);
            if (c.length == 0) return Fail(path, "not valid UTF-8 at character " + std::to_string(index));
            // Rejects C0 controls below U+0020, DEL, and the C1 range U+0080 to U+009F.
            if (c.cp < 0x20 || (c.cp >= 0x7F && c.cp < 0xA0))
                return Fail(path, "control character " + CodePoint(c.cp) + " at character " + std::to_string(index));
            pos += c.length;
            ++index;
        }
        return true;
    }

    static size_t CharCount(const std::string& utf8) {
        // Counts the bytes that do not start with bits 10, which is one per UTF-8 character; this
        // holds because NoControls has already checked the encoding.
        return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    }

    bool KanjiTitle(const json& v, const std::string& path, std::string& out) {
        std::string utf8, cp932, why;
        if (!String(v, path, utf8) || !NoControls(utf8, path)) return false;
        // The limit counts characters before conversion: 127 characters at two bytes each fit the
        // 254 bytes that ToFullWidth keeps.
        if (CharCount(utf8) > kMaxKanjiChars)
            return Fail(path, "a kanji title holds at most " + std::to_string(kMaxKanjiChars) + " characters");
        if (!Utf8ToCp932(utf8, cp932, &why)) return Fail(path, why);
        const std::string full = ToFullWidth(cp932);
        // ToFullWidth leaves out bytes that are no character of the code page; such a title
        // would not come back from the deck as written.
        size_t chars = 0;
        // Walks cp932 one character at a time, stepping over the trail byte after each lead byte.
        // The check below expects two bytes in full for each character: three characters must give
        // six bytes, and one dropped leaves 4 / 2 = 2.
        for (size_t i = 0; i < cp932.size(); ++i, ++chars)
            if (IsLeadByte(static_cast<unsigned char>(cp932[i]))) ++i;
        if (full.size() / 2 != chars) return Fail(path, "holds a character that the deck cannot show");
        // The title is kept in unit codes, so the disc's kanji text memory total in Md counts
        // bytes of this form.
        out = PcToUnitCodes(full);
        return true;
    }

    bool KanaTitle(const json& v, const std::string& path, std::string& out) {
        std::string utf8, cp932, why;
        if (!String(v, path, utf8) || !NoControls(utf8, path)) return false;
        size_t pos = 0, index = 1;
        while (pos < utf8.size()) {
            // NoControls has already checked the encoding, so c.length is never 0 here.
            const Utf8Char c = NextUtf8(utf8, pos);
            std::string one;
            // Each character is converted on its own, so a character needing two code-page bytes
            // is caught and named with its position.
            if (!Utf8ToCp932(utf8.substr(pos, c.length), one, &why)) return Fail(path, why);
            if (one.size() != 1) {
                return Fail(path, "\"" + utf8.substr(pos, c.length) + "\" (" + CodePoint(c.cp) + ") at character " +
                                      std::to_string(index) + " is a full-width character; kana titles take "
                                      "half-width characters only (ASCII and half-width katakana such as ｱｲｳ)");
            }
            cp932 += one;
            pos += c.length;
            ++index;
        }
        // One byte per character, so the 255 limit counts characters.
        if (cp932.size() > kMaxSingleByteTitle)
            return Fail(path, "a kana title holds at most " + std::to_string(kMaxSingleByteTitle) + " characters");
        out = cp932;
        return true;
    }

    bool CdText(const json& v, const std::string& path, std::string& out) {
        std::string utf8;
        if (!String(v, path, utf8) || !NoControls(utf8, path)) return false;
        std::string latin1;
        size_t pos = 0, index = 1;
        while (pos < utf8.size()) {
            const Utf8Char c = NextUtf8(utf8, pos);
            if (c.cp > 0xFF) {
                return Fail(path, "\"" + utf8.substr(pos, c.length) + "\" (" + CodePoint(c.cp) + ") at character " +
                                      std::to_string(index) + " is not a Latin-1 character; CD text holds Latin-1 only");
            }
            // A code point up to U+00FF is its own Latin-1 byte: "é" (U+00E9) becomes 0xE9.
            latin1.push_back(static_cast<char>(c.cp));
            pos += c.length;
            ++index;
        }
        if (latin1.size() > kMaxSingleByteTitle)
            return Fail(path, "CD text holds at most " + std::to_string(kMaxSingleByteTitle) + " characters");
        out = latin1;
        return true;
    }

    bool Tracks(const json& v, const std::string& path, bool md, std::vector<SimTrack>& out) {
        if (!v.is_array()) return Fail(path, std::string("expected a list, found ") + TypeName(v));
        // An MD disc takes up to 255 tracks and a CD 99, checked before any track is read.
        const size_t max = md ? kMaxMdTracks : kMaxCdTracks;
        if (v.size() > max) return Fail(path, std::to_string(v.size()) + " tracks; a disc holds at most " + std::to_string(max));
        for (size_t i = 0; i < v.size(); ++i) {
            // Paths name a track by its list index from 0, as in md.disc.tracks[3].time.
            const std::string p = path + "[" + std::to_string(i) + "]";
            const json& t = v[i];
            if (!Object(t, p)) return false;
            // Only MD tracks accept a kana title.
            if (md ? !Keys(t, p, {"time", "title", "kana", "comment"}) : !Keys(t, p, {"time", "title", "comment"})) return false;
            SimTrack track;
            if (!t.contains("time")) return Fail(p + ".time", "missing (every track has a time)");
            if (!Time(t["time"], p + ".time", md ? kMaxMdMinutes : kMaxCdMinutes, track.nSeconds)) return false;
            // The time format allows "0:00", which is refused here.
            if (track.nSeconds < 1) return Fail(p + ".time", "a track lasts at least 0:01");
            if (t.contains("title")) {
                // An MD title becomes kanji unit codes, a CD title Latin-1.
                if (md ? !KanjiTitle(t["title"], p + ".title", track.strTitle) : !CdText(t["title"], p + ".title", track.strTitle))
                    return false;
            }
            if (t.contains("kana") && !KanaTitle(t["kana"], p + ".kana", track.strKana)) return false;
            out.push_back(std::move(track));
        }
        return true;
    }

    bool Md(const json& v, const std::string& path, SimLibrary& lib) {
        if (!Object(v, path) || !Keys(v, path, {"disc", "input", "comment"})) return false;
        if (v.contains("input")) {
            std::string name;
            if (!String(v["input"], path + ".input", name)) return false;
            // MdInputFromName gives 0 for any name but the four.
            lib.nMdInput = MdInputFromName(name);
            if (lib.nMdInput == 0) return Fail(path + ".input", "expected analog, optical1, optical2 or coaxial");
        }
        // No disc, or a null one, leaves lib.mdDisc unset and keeps only the input.
        if (!v.contains("disc") || v["disc"].is_null()) return true;
        const json& d = v["disc"];
        const std::string p = path + ".disc";
        if (!Object(d, p)) return false;
        if (!Keys(d, p, {"title", "kana", "capacity", "write_protected", "recordable", "kanji_text_capacity",
                         "kana_text_capacity", "tracks", "comment"}))
            return false;
        // Fields not given keep what a default SimMdDisc holds, and the totals below are checked
        // against those values.
        SimMdDisc disc;
        if (d.contains("title") && !KanjiTitle(d["title"], p + ".title", disc.strTitle)) return false;
        if (d.contains("kana") && !KanaTitle(d["kana"], p + ".kana", disc.strKana)) return false;
        if (d.contains("capacity") && !Time(d["capacity"], p + ".capacity", kMaxMdMinutes, disc.nCapacitySeconds)) return false;
        if (d.contains("write_protected") && !Bool(d["write_protected"], p + ".write_protected", disc.bWriteProtected)) return false;
        if (d.contains("recordable") && !Bool(d["recordable"], p + ".recordable", disc.bRecordable)) return false;
        if (d.contains("kanji_text_capacity") &&
            !Int(d["kanji_text_capacity"], p + ".kanji_text_capacity", 0, 0xFFFF, disc.nKanjiTextCapacity))
            return false;
        if (d.contains("kana_text_capacity") &&
            !Int(d["kana_text_capacity"], p + ".kana_text_capacity", 0, 0xFFFF, disc.nKanaTextCapacity))
            return false;
        if (d.contains("tracks") && !Tracks(d["tracks"], p + ".tracks", true, disc.tracks)) return false;

        // Totals over the disc title and every track: seconds for the capacity, bytes of kanji
        // unit codes, and kana length as EncodedLength measures it.
        int total = 0;
        size_t kanji = disc.strTitle.size();
        size_t kana = EncodedLength(disc.strKana);
        for (const SimTrack& t : disc.tracks) {
            total += t.nSeconds;
            kanji += t.strTitle.size();
            kana += EncodedLength(t.strKana);
        }
        auto mss = [](int s) {
            char b[16];
            std::snprintf(b, sizeof b, "%d:%02d", s / 60, s % 60);
            return std::string(b);
        };
        // Example: a 74:00 disc with tracks of 60:00 and 15:00 totals 4500 seconds and fails as
        // lasting 75:00. Time is checked before either text memory.
        if (total > disc.nCapacitySeconds)
            return Fail(p + ".tracks", "the tracks last " + mss(total) + ", more than the disc's capacity of " + mss(disc.nCapacitySeconds));
        if (kanji > static_cast<size_t>(disc.nKanjiTextCapacity))
            return Fail(p, "the kanji titles take " + std::to_string(kanji) + " bytes of the disc's text memory, which holds " +
                               std::to_string(disc.nKanjiTextCapacity) + " (kanji_text_capacity)");
        if (kana > static_cast<size_t>(disc.nKanaTextCapacity))
            return Fail(p, "the kana titles take " + std::to_string(kana) + " units of the disc's text memory, which holds " +
                               std::to_string(disc.nKanaTextCapacity) + " (kana_text_capacity)");
        lib.mdDisc = std::move(disc);
        return true;
    }

    bool Cd(const json& v, const std::string& path, SimLibrary& lib) {
        if (!Object(v, path) || !Keys(v, path, {"slots", "current", "discs", "comment"})) return false;
        if (!v.contains("slots")) return Fail(path + ".slots", "missing (1, 5, 50, 51, 200 or 300)");
        int slots = 0;
        // The count must be a whole number, compared as long long against kCdUnitSlotCounts before
        // it is read as int.
        if (!v["slots"].is_number_integer() ||
            std::find(std::begin(kCdUnitSlotCounts), std::end(kCdUnitSlotCounts), v["slots"].get<long long>()) ==
                std::end(kCdUnitSlotCounts))
            return Fail(path + ".slots", "expected 1, 5, 50, 51, 200 or 300");
        slots = v["slots"].get<int>();
        lib.nCdSlots = slots;
        if (v.contains("discs")) {
            const json& discs = v["discs"];
            const std::string dp = path + ".discs";
            if (!discs.is_array()) return Fail(dp, std::string("expected a list, found ") + TypeName(discs));
            int previous = 0;
            for (size_t i = 0; i < discs.size(); ++i) {
                const std::string p = dp + "[" + std::to_string(i) + "]";
                const json& d = discs[i];
                if (!Object(d, p) || !Keys(d, p, {"slot", "title", "tracks", "comment"})) return false;
                SimCdDisc disc;
                // A disc without a slot takes the slot after the previous disc in the list, so
                // unnumbered discs fill 1, 2, 3; after a disc in slot 5, the next unnumbered one
                // goes to 6.
                disc.nSlot = previous + 1;
                if (d.contains("slot") && !Int(d["slot"], p + ".slot", 1, 300, disc.nSlot)) return false;
                // The range 1 to 300 is checked first; the unit's own count then narrows it.
                if (disc.nSlot > slots)
                    return Fail(p + ".slot", "slot " + std::to_string(disc.nSlot) + " is beyond the unit's " + std::to_string(slots) +
                                                 (slots == 1 ? " slot" : " slots"));
                // Duplicates are looked for among the discs read so far, which are still in list
                // order, so j is the list index the message names. Sorting waits until after the
                // loop.
                for (size_t j = 0; j < lib.cdDiscs.size(); ++j) {
                    if (lib.cdDiscs[j].nSlot == disc.nSlot)
                        return Fail(p + ".slot", "slot " + std::to_string(disc.nSlot) + " already holds " + dp + "[" + std::to_string(j) + "]");
                }
                if (d.contains("title") && !CdText(d["title"], p + ".title", disc.strTitle)) return false;
                if (!d.contains("tracks")) return Fail(p + ".tracks", "missing (a CD has at least one track)");
                if (!Tracks(d["tracks"], p + ".tracks", false, disc.tracks)) return false;
                if (disc.tracks.empty()) return Fail(p + ".tracks", "a CD has at least one track");
                int total = 0;
                for (const SimTrack& t : disc.tracks) total += t.nSeconds;
                // A CD's tracks together must stay below 100 minutes, so at most 99:59.
                if (total >= 100 * 60) return Fail(p + ".tracks", "the tracks last 100 minutes or more; a CD holds at most 99:59");
                previous = disc.nSlot;
                lib.cdDiscs.push_back(std::move(disc));
            }
            // Sorted by slot, whatever order the list gave.
            std::sort(lib.cdDiscs.begin(), lib.cdDiscs.end(), [](const SimCdDisc& a, const SimCdDisc& b) { return a.nSlot < b.nSlot; });
        }
        // current defaults to the lowest filled slot, or to 1 for an empty unit. When given, it
        // may be any slot from 1 to slots, filled or not.
        lib.nCdCurrent = lib.cdDiscs.empty() ? 1 : lib.cdDiscs.front().nSlot;
        if (v.contains("current") && !Int(v["current"], path + ".current", 1, slots, lib.nCdCurrent)) return false;
        return true;
    }

    std::string* m_error;
};

// Line and column (both from 1) of the byte at offset `byte` (from 0).
void Position(const std::string& text, size_t byte, size_t& line, size_t& column) {
    // Line and column count bytes, so the column is not a character count for multibyte text. An
    // offset past the end is clamped to the end.
    line = 1;
    size_t lineStart = 0;
    byte = std::min(byte, text.size());
    for (size_t i = 0; i < byte; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    column = byte - lineStart + 1;
}

}  // namespace

// 0 stands for no such input; the console and Reader both treat it as an error.
int MdInputFromName(const std::string& name) {
    if (name == "analog") return kMdInputAnalog;
    if (name == "optical1") return kMdInputOptical1;
    if (name == "optical2") return kMdInputOptical2;
    if (name == "coaxial") return kMdInputCoaxial;
    return 0;
}

bool ParseSimLibrary(const std::string& text, const std::string& fileName, SimLibrary& out, std::string* error) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        // The parser counts the bytes it has read, up to the last byte of the offending token;
        // the place shown is where that token starts.
        std::string what = e.what();
        // e.byte counts the bytes read, so byte - 1 is the offset of the last one; a count of 0
        // maps to offset 0.
        size_t at = std::min(e.byte > 0 ? e.byte - 1 : 0, text.size());
        auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.'; };
        // A misspelt literal ("tru") is found one byte after its end.
        if (what.find("invalid literal") != std::string::npos && at > 0 && at <= text.size() &&
            (at == text.size() || !word(text[at])) && word(text[at - 1]))
            --at;
        // At a string's closing quote, walk back to its opening quote. The loop stops just after
        // the first quote not preceded by a backslash, and the step after it lands on that quote;
        // for an empty string "" the loop stops at once.
        if (at < text.size() && text[at] == '"') {
            while (at > 0 && !(text[at - 1] == '"' && (at < 2 || text[at - 2] != '\\'))) --at;
            if (at > 0) --at;
        } else if (at < text.size() && word(text[at])) {
            while (at > 0 && word(text[at - 1])) --at;
        }
        size_t line, column;
        Position(text, at, line, column);
        // nlohmann's messages begin with an exception id and a position in the parser's own terms.
        // Everything through the ": " after "column " is cut, leaving only the description.
        const size_t col = what.find("column ");
        const size_t colon = col == std::string::npos ? std::string::npos : what.find(": ", col);
        if (colon != std::string::npos) what = what.substr(colon + 2);
        // The parser's echo of what it read is of no help next to the line and column.
        const size_t echo = what.find("; last read: '");
        if (echo != std::string::npos) {
            const size_t end = what.find("'; ", echo + 14);
            // Erases from "; last read: '" through the closing quote and keeps the "; " that
            // starts the rest; if that closing quote is not found, the erase runs to the end.
            what.erase(echo, end == std::string::npos ? std::string::npos : end + 1 - echo);
        }
        if (error) *error = fileName + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what;
        return false;
    }
    // Built in a local and moved into out only on success, so a failed parse leaves out untouched.
    SimLibrary lib;
    std::string why;
    // Reader errors carry a field path instead of a line and column, as in "file:
    // md.disc.tracks[3].kana: ...".
    if (!Reader(&why).Library(root, lib)) {
        if (error) *error = fileName + ": " + why;
        return false;
    }
    out = std::move(lib);
    return true;
}

bool LoadSimLibrary(const std::string& path, SimLibrary& out, std::string* error) {
    // Binary mode keeps the text, and the byte offsets a parse error is placed by, as the file's
    // bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // bad() catches a read that failed after the open; an empty file still goes on to the parser.
    if (in.bad()) {
        if (error) *error = path + ": cannot be read";
        return false;
    }
    return ParseSimLibrary(text.str(), path, out, error);
}

SimLibrary DemoLibrary() {
    SimLibrary lib;
    // The error text is discarded. If the demo text failed to parse, the default-constructed lib
    // would be returned, since out is set only on success.
    ParseSimLibrary(DemoLibraryJson(), "demo library", lib, nullptr);
    return lib;
}
