// Titles brought in from a file for the current disc, and the preview of what writing them would
// do. The file is one of three kinds:
//  - the program's own CSV track list read back (the export's bytes: a disc line
//    `,"TITLE",MMM'SS",` and track lines `  N,"TITLE",MMM'SS",` or `--'--",`, quotes inside a
//    title doubled);
//  - plain text, one title per line, track 1 first; it does not set the disc title. Trailing
//    blank lines are ignored, a blank line between titles is an empty title for its track, and
//    spaces at the end of a line are not part of the title;
//  - a cue sheet: TITLE and PERFORMER before the first TRACK are the disc's, after a TRACK line
//    that track's; values quoted or bare; every other command is ignored.
// A file that is valid UTF-8 (with or without a byte order mark) is read as UTF-8 and converted
// to code page 932, unless it has no byte order mark and reads as half-width katakana (see
// KanaReadAsUtf8 in the source); any other file is taken as code page 932 bytes, and a byte of
// it that is no character of the code page is a problem. Lines end in "\n", "\r\n" or "\r".
// For the CD, accented Latin-1 letters of a UTF-8 file are folded to plain letters.
//
// Nothing here talks to a deck: the parse reads bytes, and the preview compares them with the
// titles of the deck's disc record and the room the deck reported, so that the command-line tool
// and the windowed program's import dialog show the same thing.
#pragma once

#include <string>
#include <vector>

class CDiscRecord;

// Where the titles go. It decides the conversion, and for a cue sheet where the performer goes.
enum class ImportTarget {
    MdKana,   // the MD's kana titles (text set 1)
    MdKanji,  // the MD's kanji titles (text set 0)
    Cd,       // the CD deck's titles and disc artist (text set 0 of the title database)
};

enum class ImportFileKind { Csv, Text, CueSheet };

// One title of the file, as code page 932 bytes.
struct ImportedTitle {
    bool bGiven = false;   // the file has this title
    std::string strText;   // code page 932 bytes, exactly as the file gives it
    int nLine = 0;         // the line it came from (a cue track: its TITLE line)
    std::string strError;  // not empty: a character of it that code page 932 cannot hold
    bool bFolded = false;  // CD: accented Latin-1 letters were folded to plain ones
};

// Something that keeps the file from being written. Line 0: the file as a whole.
struct ImportProblem {
    int nLine = 0;
    std::string strText;
};

struct ImportedTitles {
    ImportFileKind kind = ImportFileKind::Text;
    bool bUtf8 = false;                   // read as UTF-8; otherwise as code page 932 bytes
    ImportedTitle disc;                   // the disc title
    ImportedTitle artist;                 // the disc artist (cue PERFORMER, CD only)
    std::vector<ImportedTitle> tracks;    // [t - 1] is track t; bGiven false: the file has none
    std::vector<ImportProblem> problems;  // in the order of the file
};

// Reads a file's bytes. A cue sheet's performer goes into the disc artist for the CD and into
// the disc title ("TITLE / PERFORMER") for the MD, which has no artist; a track's own PERFORMER
// is appended to its title (" / PERFORMER") when it differs from the disc's.
ImportedTitles ParseTitleImport(const std::string& bytes, ImportTarget target);

enum class ImportItem { DiscTitle, DiscArtist, Track };

enum class ImportAction {
    Write,        // the title changes and is written
    Unchanged,    // the disc already has it: nothing is written
    NoSuchTrack,  // the disc has no such track: not written
    Refused,      // writing it would be refused (nCode says why)
};

struct ImportRow {
    ImportItem item = ImportItem::Track;
    int nTrack = 0;            // tracks only
    std::string strNow;        // the title the disc record holds now
    std::string strFile;       // the title as the file gives it: what the deck's title operation is given
    std::string strNew;        // the title as it would be stored, after the deck's conversion
    ImportAction action = ImportAction::Write;
    // Refused: the result code the deck's operation would give (-8009 full-width characters in
    // a kana title, -8007 / -8008 no room left in the kana / kanji text memory, -8502 the title
    // database's 2000 bytes for the disc's titles), or 0 for a character code page 932 cannot
    // hold (the refusal is then the title's strError).
    int nCode = 0;
    std::vector<std::string> notes;  // what the conversion changes, in plain words
};

struct ImportPreview {
    std::vector<ImportRow> rows;  // in the order they are written: disc title, artist, tracks
    // The titles' memory, known when the room was: MD kana titles in the deck's units
    // (EncodedLength), MD kanji titles in bytes of the deck's codes, CD titles in bytes of the
    // title database's 2000-byte pool.
    bool bCapacity = false;
    int nCapacity = 0;  // the whole memory
    int nUsed = 0;      // taken after the import (titles that would be refused left out)
    int nLeft = 0;      // free after the import

    int Count(ImportAction action) const;
};

// Compares the file's titles with the disc record of the deck (`trackCount` tracks). For the MD,
// `room` is what the deck answers to the title-capacity request for the disc title of that kind
// (its text memory less what the tracks' titles take), or -1 when it is not known: no capacity
// figures and no refusal for lack of room then. The CD's titles take room in the record's own
// pool, so `room` is not used for it.
//
// Each title that changes is checked as the deck's operation would check it, in the order the
// titles are written, each with the room the titles before it leave.
ImportPreview PreviewTitleImport(const ImportedTitles& titles, const CDiscRecord& record, int trackCount,
                                 ImportTarget target, int room);
