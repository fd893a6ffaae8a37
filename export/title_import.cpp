#include "export/title_import.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "md/md_unit.h"
#include "units/disc_record.h"
#include "text/cp932.h"
#include "text/title_text.h"

namespace {

constexpr int kMaxTrack = 255;
constexpr int kKanjiSet = CMdUnit::kKanji;
constexpr int kKanaSet = CMdUnit::kKana;

// Result codes of the MD deck's title operations, as the preview predicts them.
constexpr int kErrKanaFull = kMdErrKanaFull;
constexpr int kErrKanjiFull = kMdErrKanjiFull;
constexpr int kErrFullSizeInKana = kMdErrFullSizeInKana;

constexpr const char* kNoteBrackets = "[ \\ ] ^ become spaces";
constexpr const char* kNoteControlToSpace = "control characters become spaces";
constexpr const char* kNoteStars = "characters other than letters, digits and signs become *";
constexpr const char* kNoteFullWidthInKana = "full-width characters are not allowed in kana titles";
constexpr const char* kNoteToFullWidth = "half-width characters become full width";
constexpr const char* kNoteControlDropped = "control characters are dropped";
constexpr const char* kNoteStrayDropped = "bytes that are no characters of code page 932 are dropped";
constexpr const char* kNoteCut = "cut to 127 characters";
constexpr const char* kNoteFolded = "accented letters become plain letters, as the CD's own text";
constexpr const char* kNoteUnchanged = "unchanged";
constexpr const char* kNoteNoTrack = "the disc has no such track";
constexpr const char* kNoteKanaFull = "does not fit into the kana text memory left on the disc";
constexpr const char* kNoteKanjiFull = "does not fit into the kanji text memory left on the disc";
constexpr const char* kNotePoolFull = "the disc's titles would take more than 2000 bytes";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return s;
}

// Neither encoding has a space or a tab inside a character (code page 932 trail bytes start at
// 0x40), so trimming never cuts one.
std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

bool IsBlankLine(std::string_view s) { return Trim(s).empty(); }

// The lines of the file, without their "\n", "\r\n" or "\r" (old Mac text files end their
// lines in "\r" alone); a last line without an end counts.
std::vector<std::string_view> Lines(std::string_view s) {
    std::vector<std::string_view> lines;
    while (!s.empty()) {
        const std::size_t end = s.find_first_of("\r\n");
        lines.push_back(s.substr(0, end));
        if (end == std::string_view::npos) break;
        const std::size_t next = s.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
        s.remove_prefix(next);
    }
    return lines;
}

int LineOfOffset(std::string_view s, std::size_t offset) {
    return static_cast<int>(Lines(s.substr(0, offset + 1)).size());
}

// A whole number of decimal digits within lo..hi; -1 otherwise.
int Number(std::string_view s, int lo, int hi) {
    if (s.empty() || s.size() > 4) return -1;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v >= lo && v <= hi ? v : -1;
}

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The first word of a line and what follows it.
std::string_view FirstWord(std::string_view line, std::string_view* rest) {
    line = TrimLeft(line);
    std::size_t end = 0;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    if (rest) *rest = TrimLeft(line.substr(end));
    return line.substr(0, end);
}

// Turns the values of one file into titles, in its encoding, and notes what cannot be.
class TitleReader {
public:
    TitleReader(bool utf8, ImportTarget target, std::vector<ImportProblem>& problems)
        : m_bUtf8(utf8), m_target(target), m_problems(problems) {}

    // `value` lies on line `lineNo` (whose text is `line`).
    ImportedTitle Take(std::string_view value, std::string_view line, int lineNo) {
        ImportedTitle t;
        t.bGiven = true;
        t.nLine = lineNo;
        if (!m_bUtf8) {
            t.strText = value;
            // A byte that is no character of code page 932 would reach the deck as something
            // the user never typed.
            const int bad = FirstNonCp932(t.strText);
            if (bad > 0) {
                t.strError = "Byte " + std::to_string(bad) + " of this title is no character of code page 932.";
                Problem(lineNo, t.strError);
            }
            return t;
        }
        std::string text(value), whole(line);
        // The CD's titles fold accented letters as the unit folds its own CD text.
        if (m_target == ImportTarget::Cd) {
            text = FoldLatin1(text, &t.bFolded);
            whole = FoldLatin1(whole, nullptr);
        }
        std::string why;
        if (!Utf8ToCp932(text, t.strText, &why)) {
            // Said with the position in the line, which is where the user looks for it.
            std::string ignored, lineWhy;
            if (!Utf8ToCp932(whole, ignored, &lineWhy)) why = lineWhy;
            t.strText.clear();
            t.strError = why;
            Problem(lineNo, why);
        }
        return t;
    }

    void Problem(int line, std::string text) { m_problems.push_back({line, std::move(text)}); }

private:
    // The position (from 1) of the first byte that does not begin a character of code page 932,
    // 0 when every byte does.
    static int FirstNonCp932(const std::string& text) {
        std::string utf8;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            if (!IsLeadByte(byte)) {
                if (byte == 0x80 || byte == 0xA0 || byte >= 0xFD) return static_cast<int>(i) + 1;
                continue;
            }
            // Half a character, or a pair the code page leaves unassigned (it reads as U+FFFD).
            if (i + 1 >= text.size() || !IsTrailByte(static_cast<unsigned char>(text[i + 1])) ||
                !Cp932ToUtf8(text.substr(i, 2), utf8, nullptr) || utf8 == "\xEF\xBF\xBD")
                return static_cast<int>(i) + 1;
            ++i;
        }
        return 0;
    }

    bool m_bUtf8;
    ImportTarget m_target;
    std::vector<ImportProblem>& m_problems;
};

// Stores the title of track `track`, refusing a second one for the same track.
void SetTrack(ImportedTitles& out, TitleReader& reader, int track, ImportedTitle title) {
    if (out.tracks.size() < static_cast<std::size_t>(track)) out.tracks.resize(static_cast<std::size_t>(track));
    ImportedTitle& slot = out.tracks[static_cast<std::size_t>(track - 1)];
    if (slot.bGiven) {
        reader.Problem(title.nLine, "Track " + std::to_string(track) + " has a title already (line " +
                                        std::to_string(slot.nLine) + ").");
        return;
    }
    slot = std::move(title);
}

// A quoted CSV field that starts at line[pos] ('"'), its doubled quotes made single. The position
// after its closing quote, or npos when it has none.
std::size_t CsvField(std::string_view line, std::size_t pos, std::string& out) {
    out.clear();
    for (std::size_t i = pos + 1; i < line.size(); ++i) {
        if (line[i] != '"') {
            out += line[i];
        } else if (i + 1 < line.size() && line[i + 1] == '"') {
            out += '"';
            ++i;
        } else {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

bool IsCsv(const std::vector<std::string_view>& lines) {
    for (std::string_view line : lines)
        if (!IsBlankLine(line)) return line.size() >= 2 && line[0] == ',' && line[1] == '"';
    return false;
}

// A cue sheet has a FILE command and TRACK nn TYPE lines; a list of titles has neither shape.
bool IsCueSheet(const std::vector<std::string_view>& lines) {
    bool file = false, track = false;
    for (std::string_view line : lines) {
        std::string_view rest;
        const std::string word = Upper(FirstWord(line, &rest));
        if (word == "FILE" && !rest.empty()) file = true;
        if (word == "TRACK") {
            std::string_view type;
            const std::string_view number = FirstWord(rest, &type);
            if (Number(number, 0, 9999) >= 0 && !type.empty()) track = true;
        }
    }
    return file && track;
}

void ParseCsv(const std::vector<std::string_view>& lines, TitleReader& reader, ImportedTitles& out) {
    const char* shape = "This is not a line of the program's CSV file (number, \"title\", time).";
    bool discLine = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const int lineNo = static_cast<int>(i) + 1;
        if (IsBlankLine(line)) continue;
        std::size_t pos = 1;  // the disc line: IsCsv found `,"` at its start
        int track = 0;
        if (!discLine) {
            const std::size_t comma = line.find(',');
            const std::string_view number = Trim(line.substr(0, comma));
            track = Number(number, 1, kMaxTrack);
            if (comma == std::string_view::npos || track < 0 || comma + 1 >= line.size() || line[comma + 1] != '"') {
                const bool range = comma != std::string_view::npos && track < 0 && Number(number, 0, 9999) >= 0;
                reader.Problem(lineNo, range ? "Track numbers run from 1 to 255." : shape);
                continue;
            }
            pos = comma + 1;
        }
        discLine = false;
        std::string value;
        const std::size_t end = CsvField(line, pos, value);
        if (end == std::string_view::npos) {
            reader.Problem(lineNo, "The title's closing quote is missing.");
            continue;
        }
        if (end >= line.size() || line[end] != ',') {
            reader.Problem(lineNo, shape);
            continue;
        }
        ImportedTitle title = reader.Take(value, line, lineNo);
        if (track == 0) out.disc = std::move(title);
        else SetTrack(out, reader, track, std::move(title));
    }
}

void ParseText(const std::vector<std::string_view>& lines, TitleReader& reader, ImportedTitles& out) {
    std::size_t count = lines.size();
    while (count > 0 && IsBlankLine(lines[count - 1])) --count;
    for (std::size_t i = 0; i < count; ++i) {
        const int lineNo = static_cast<int>(i) + 1;
        if (lineNo > kMaxTrack) {
            reader.Problem(lineNo, "A disc has 255 tracks at most: this line and those after it are not read.");
            break;
        }
        SetTrack(out, reader, lineNo, reader.Take(TrimRight(lines[i]), lines[i], lineNo));
    }
}

// A cue command's value: quoted (up to the last quote on the line) or bare.
std::string_view CueValue(std::string_view rest, bool* unclosed) {
    rest = Trim(rest);
    *unclosed = false;
    if (rest.empty() || rest.front() != '"') return rest;
    const std::size_t close = rest.rfind('"');
    if (close == 0) {
        *unclosed = true;
        return rest.substr(1);
    }
    return rest.substr(1, close - 1);
}

struct CueTexts {
    ImportedTitle title;
    ImportedTitle performer;
};

// "TITLE / PERFORMER", the error of either part kept.
ImportedTitle Joined(const ImportedTitle& title, const ImportedTitle& performer) {
    ImportedTitle t = title;
    t.strText += " / " + performer.strText;
    if (t.strError.empty()) t.strError = performer.strError;
    return t;
}

void ParseCue(const std::vector<std::string_view>& lines, ImportTarget target, TitleReader& reader,
              ImportedTitles& out) {
    CueTexts disc;
    std::vector<CueTexts> tracks;
    std::vector<int> trackLine;  // where each track's TRACK line stands, 0 when none
    int current = 0;             // 0: the disc's commands
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const int lineNo = static_cast<int>(i) + 1;
        std::string_view rest;
        const std::string word = Upper(FirstWord(line, &rest));
        if (word == "TRACK") {
            const int n = Number(FirstWord(rest, nullptr), 1, kMaxTrack);
            if (n < 0) {
                reader.Problem(lineNo, "A TRACK line needs a track number from 1 to 255.");
                current = -1;  // its TITLE and PERFORMER belong to no track
                continue;
            }
            if (tracks.size() < static_cast<std::size_t>(n)) {
                tracks.resize(static_cast<std::size_t>(n));
                trackLine.resize(static_cast<std::size_t>(n));
            }
            if (trackLine[static_cast<std::size_t>(n - 1)] != 0) {
                reader.Problem(lineNo, "Track " + std::to_string(n) + " was begun before (line " +
                                           std::to_string(trackLine[static_cast<std::size_t>(n - 1)]) + ").");
                current = -1;
                continue;
            }
            trackLine[static_cast<std::size_t>(n - 1)] = lineNo;
            current = n;
        } else if (word == "TITLE" || word == "PERFORMER") {
            if (current < 0) continue;
            bool unclosed = false;
            const std::string_view value = CueValue(rest, &unclosed);
            if (unclosed) reader.Problem(lineNo, "The value's closing quote is missing.");
            CueTexts& texts = current == 0 ? disc : tracks[static_cast<std::size_t>(current - 1)];
            (word == "TITLE" ? texts.title : texts.performer) = reader.Take(value, line, lineNo);
        }
    }

    const bool discPerformer = disc.performer.bGiven && !disc.performer.strText.empty();
    if (target == ImportTarget::Cd) {
        out.disc = disc.title;
        out.artist = disc.performer;
    } else if (disc.title.bGiven) {
        // The MD has no artist: the performer goes with the disc title.
        out.disc = discPerformer ? Joined(disc.title, disc.performer) : disc.title;
    }
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const CueTexts& texts = tracks[t];
        if (!texts.title.bGiven) continue;
        const bool own = texts.performer.bGiven && !texts.performer.strText.empty() &&
                         (!disc.performer.bGiven || texts.performer.strText != disc.performer.strText);
        SetTrack(out, reader, static_cast<int>(t) + 1, own ? Joined(texts.title, texts.performer) : texts.title);
    }
}

// Whether valid UTF-8 without a byte order mark is in truth code page 932 half-width katakana:
// pairs of them are often valid UTF-8 (ﾄｳ, C4 B3, reads as "ĳ"), and the program's own kana
// CSV holds nothing else. Such a file has no byte outside ASCII and 0xA1-0xDF, so read as UTF-8
// it holds only characters from U+00A1 to U+07FF. A user's UTF-8 file of that shape is nearly
// always Latin-1 (accented letters, whose leads are C2 and C3); a character beyond Latin-1
// there (Latin Extended, Greek, Cyrillic, ...) is taken as the sign of katakana.
bool KanaReadAsUtf8(std::string_view body) {
    bool beyondLatin1 = false;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const auto byte = static_cast<unsigned char>(body[i]);
        if (byte < 0x80) continue;
        if (byte < 0xA1 || byte > 0xDF) return false;
        if (byte >= 0xC4) beyondLatin1 = true;  // a lead of U+0100 and above
    }
    return beyondLatin1;
}

}  // namespace

ImportedTitles ParseTitleImport(const std::string& bytes, ImportTarget target) {
    ImportedTitles out;
    TitleReader problems(false, target, out.problems);
    std::string_view body(bytes);
    const bool bom = body.substr(0, 3) == "\xEF\xBB\xBF";
    if (bom) body.remove_prefix(3);

    const std::size_t zero = body.find('\0');
    if (zero != std::string_view::npos) {
        problems.Problem(LineOfOffset(body, zero),
                         "The file holds a zero byte: it is no text file (a UTF-16 file must be saved as "
                         "UTF-8 first).");
        return out;
    }
    const std::size_t bad = FirstInvalidUtf8(body);
    if (bom && bad != std::string_view::npos) {
        problems.Problem(LineOfOffset(body, bad),
                         "The file begins as UTF-8 (with a byte order mark), but this line is not valid UTF-8.");
        return out;
    }
    out.bUtf8 = bad == std::string_view::npos && (bom || !KanaReadAsUtf8(body));

    TitleReader reader(out.bUtf8, target, out.problems);
    const std::vector<std::string_view> lines = Lines(body);
    if (IsCsv(lines)) {
        out.kind = ImportFileKind::Csv;
        ParseCsv(lines, reader, out);
    } else if (IsCueSheet(lines)) {
        out.kind = ImportFileKind::CueSheet;
        ParseCue(lines, target, reader, out);
    } else {
        out.kind = ImportFileKind::Text;
        ParseText(lines, reader, out);
    }
    const bool any = out.disc.bGiven || out.artist.bGiven ||
                     std::any_of(out.tracks.begin(), out.tracks.end(), [](const ImportedTitle& t) { return t.bGiven; });
    if (!any && out.problems.empty()) reader.Problem(0, "The file holds no titles.");
    return out;
}

int ImportPreview::Count(ImportAction action) const {
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [action](const ImportRow& r) { return r.action == action; }));
}

namespace {

int SetOf(ImportTarget target) { return target == ImportTarget::MdKana ? kKanaSet : kKanjiSet; }

int ItemOf(const ImportRow& row) {
    switch (row.item) {
    case ImportItem::DiscTitle: return 0;
    case ImportItem::DiscArtist: return 1;
    case ImportItem::Track: return row.nTrack + 1;
    }
    return 0;
}

// What a title takes in the memory of its kind: the deck's units for kana, the bytes of the
// deck's codes for kanji; in the title database every stored text takes its bytes, and an empty
// one its terminating zero byte.
int Room(ImportTarget target, const std::string& text) {
    switch (target) {
    case ImportTarget::MdKana: return EncodedLength(text);
    case ImportTarget::MdKanji: return static_cast<int>(PcToUnitCodes(text).size());
    case ImportTarget::Cd: return std::max<int>(1, static_cast<int>(TitleBytes(text).size()));
    }
    return 0;
}

// What an item of the record takes now: on the MD its title, in the title database its text,
// nothing for an item without one.
int RoomNow(ImportTarget target, const CDiscRecord& record, int item, const std::string& now) {
    if (target != ImportTarget::Cd) return Room(target, now);
    if (record.m_nSets < 1 || record.m_set[0].entry[item].nOffset < 0) return 0;
    return Room(target, now);
}

// Single-byte characters and whole double-byte characters of a title, for the notes.
template <typename Visit>
void ForEachCharacter(const std::string& text, Visit visit) {
    const std::string_view s = TitleBytes(text);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto byte = static_cast<unsigned char>(s[i]);
        const bool pair = IsLeadByte(byte) && i + 1 < s.size() && IsTrailByte(static_cast<unsigned char>(s[i + 1]));
        visit(byte, pair);
        if (pair) ++i;
    }
}

// keepKatakana: an MD kana title, which keeps half-width katakana (0xA1-0xDF).
void UnitCharsetNotes(const std::string& text, std::vector<std::string>& notes, bool keepKatakana) {
    bool brackets = false, control = false, stars = false;
    ForEachCharacter(text, [&](unsigned char byte, bool pair) {
        if (!pair && keepKatakana && byte >= 0xA1 && byte <= 0xDF) return;
        if (pair || byte >= 0x7B) stars = true;
        else if (byte < 0x20) control = true;
        else if (byte >= 0x5B && byte <= 0x5E) brackets = true;
    });
    if (brackets) notes.emplace_back(kNoteBrackets);
    if (control) notes.emplace_back(kNoteControlToSpace);
    if (stars) notes.emplace_back(kNoteStars);
}

// Whether ToFullWidth leaves out characters because the title is longer than 127: the shortest
// beginning of the title that converts to the same result is followed by more characters.
bool CutByFullWidth(const std::string& text) {
    const std::string full = ToFullWidth(text);
    if (full.size() < 254) return false;
    const std::string_view s = TitleBytes(text);
    for (std::size_t i = 0; i < s.size();) {
        const auto byte = static_cast<unsigned char>(s[i]);
        i += IsLeadByte(byte) && i + 1 < s.size() && IsTrailByte(static_cast<unsigned char>(s[i + 1])) ? 2 : 1;
        if (ToFullWidth(std::string(s.substr(0, i))) == full) return !ToFullWidth(std::string(s.substr(i))).empty();
    }
    return false;
}

void FullWidthNotes(const std::string& text, std::vector<std::string>& notes) {
    bool half = false, control = false, stray = false;
    ForEachCharacter(text, [&](unsigned char byte, bool pair) {
        if (pair) return;
        if ((byte >= 0x20 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xDF)) half = true;
        else if (byte < 0x20 || byte == 0x7F) control = true;
        else stray = true;
    });
    if (half) notes.emplace_back(kNoteToFullWidth);
    if (control) notes.emplace_back(kNoteControlDropped);
    if (stray) notes.emplace_back(kNoteStrayDropped);
    if (CutByFullWidth(text)) notes.emplace_back(kNoteCut);
}

ImportRow MakeRow(ImportItem item, int track, const std::string& now, const ImportedTitle& file,
                  ImportTarget target) {
    ImportRow row;
    row.item = item;
    row.nTrack = track;
    row.strNow = now;
    row.strFile = file.strText;
    if (!file.strError.empty()) {
        row.strNew = file.strText;
        row.action = ImportAction::Refused;
        row.notes.push_back(file.strError);
        return row;
    }
    // The file giving the title the disc has is no change, even where the deck's conversion
    // would make something else of it: a kana title read from the deck may hold half-width
    // katakana, which a write would turn into *, and a list exported and read back unedited
    // must not damage the disc.
    if (file.strText == now) {
        row.strNew = now;
        row.action = ImportAction::Unchanged;
        row.notes.emplace_back(kNoteUnchanged);
        return row;
    }
    std::vector<std::string> notes;
    if (item == ImportItem::DiscArtist) {
        row.strNew = file.strText;  // the artist is stored as it is given
    } else if (target == ImportTarget::MdKanji) {
        row.strNew = ToFullWidth(file.strText);
        FullWidthNotes(file.strText, notes);
    } else if (target == ImportTarget::MdKana && HasDoubleByte(file.strText)) {
        row.strNew = file.strText;
        row.action = ImportAction::Refused;
        row.nCode = kErrFullSizeInKana;
        row.notes.emplace_back(kNoteFullWidthInKana);
        return row;
    } else if (target == ImportTarget::Cd) {
        row.strNew = ToCdCharset(file.strText);
        if (file.bFolded) notes.emplace_back(kNoteFolded);
        UnitCharsetNotes(file.strText, notes, false);
    } else {
        row.strNew = ToKanaTitle(file.strText);  // the MD's kana titles
        UnitCharsetNotes(file.strText, notes, true);
    }
    if (row.strNew == now) {
        row.action = ImportAction::Unchanged;
        row.notes.emplace_back(kNoteUnchanged);
        return row;
    }
    row.notes = std::move(notes);
    return row;
}

}  // namespace

ImportPreview PreviewTitleImport(const ImportedTitles& titles, const CDiscRecord& record, int trackCount,
                                 ImportTarget target, int room) {
    ImportPreview preview;
    const int set = SetOf(target);
    std::string now;
    if (titles.disc.bGiven) {
        record.GetText(set, 0, now);
        preview.rows.push_back(MakeRow(ImportItem::DiscTitle, 0, now, titles.disc, target));
    }
    if (titles.artist.bGiven && target == ImportTarget::Cd) {
        record.GetText(set, 1, now);
        preview.rows.push_back(MakeRow(ImportItem::DiscArtist, 0, now, titles.artist, target));
    }
    for (std::size_t i = 0; i < titles.tracks.size(); ++i) {
        const ImportedTitle& file = titles.tracks[i];
        if (!file.bGiven) continue;
        const int track = static_cast<int>(i) + 1;
        if (track > trackCount) {
            ImportRow row;
            row.nTrack = track;
            row.strFile = file.strText;
            row.strNew = file.strText;
            row.action = ImportAction::NoSuchTrack;
            row.notes.emplace_back(kNoteNoTrack);
            preview.rows.push_back(std::move(row));
            continue;
        }
        record.GetText(set, track + 1, now);
        preview.rows.push_back(MakeRow(ImportItem::Track, track, now, file, target));
    }

    // The memory as the titles are written one after the other: each may take the room of the
    // title it replaces and what the titles before it left.
    int left = 0;
    if (target == ImportTarget::Cd) {
        preview.nCapacity = kRecordPoolBytes;
        left = kRecordPoolBytes - (record.m_nSets >= 1 ? record.m_set[0].wUsed : 0);
    } else {
        if (room < 0) return preview;
        // The deck's room for the disc title is its memory less what the tracks' titles take.
        int tracks = 0;
        for (int t = 1; t <= trackCount; ++t) {
            record.GetText(set, t + 1, now);
            tracks += Room(target, now);
        }
        record.GetText(set, 0, now);
        preview.nCapacity = room + tracks;
        left = room - Room(target, now);
    }
    preview.bCapacity = true;
    for (ImportRow& row : preview.rows) {
        if (row.action != ImportAction::Write) continue;
        const int available = left + RoomNow(target, record, ItemOf(row), row.strNow);
        const int needed = Room(target, row.strNew);
        // The MD refuses any title, an empty one too, when it reports no room at all.
        const bool fits = needed <= available && (target == ImportTarget::Cd || available >= 1);
        if (fits) {
            left = available - needed;
            continue;
        }
        row.action = ImportAction::Refused;
        row.nCode = target == ImportTarget::Cd        ? kRecordErrPoolFull
                    : target == ImportTarget::MdKana ? kErrKanaFull
                                                     : kErrKanjiFull;
        row.notes.emplace_back(target == ImportTarget::Cd        ? kNotePoolFull
                               : target == ImportTarget::MdKana ? kNoteKanaFull
                                                                : kNoteKanjiFull);
    }
    preview.nLeft = left;
    preview.nUsed = preview.nCapacity - left;
    return preview;
}
