// The three files a disc's titles leave the program in, as exact bytes: the label maker's title
// file TITLE.INF, the smart label printer's work file $MDWORK$.TXT, and the track list as CSV.
// Titles go in as the record holds them (code page 932 bytes); every line ends in a line feed.
//
// Times are the record's time words: minutes in the high byte, seconds in the low byte, 0xFFFF
// when not known.
#pragma once

#include <string>
#include <vector>

class CDiscRecord;

// What a file is made from: the record, the title kind (its text set: 0 kanji, 1 kana) and the
// number of tracks.
struct LabelSource {
    const CDiscRecord& record;
    int nKind = 0;
    int nTracks = 0;
};

// One positioned text of the title file: its type (0 to 15) picks place, size and style in the
// layout; track 0 is the disc title.
struct LabelBlock {
    int nType = 0;
    int nTrack = 0;
};

// The blocks of the title file in their order, for `tracks` tracks in layout 1 (the MD label
// template) or 0 (the label-sheet template).
std::vector<LabelBlock> TitleFileBlocks(int layout, int tracks);
// toffsetY of a block, in single precision as the label maker has always been given it.
float TitleBlockOffsetY(int layout, const LabelBlock& block);

std::string TitleFileText(const LabelSource& src, int layout);
// SongNum is at most 99; a track title longer than 255 bytes is cut to 252 and "..." follows.
std::string WorkFileText(const LabelSource& src);
std::string CsvFileText(const LabelSource& src);
