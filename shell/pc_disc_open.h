// Opening the PC's audio files as the disc of the PC-CD deck from the windows (Ctrl+O): what was
// chosen in the file dialog becomes the drive's source, and the deck reads the new "disc" as it
// reads a disc at start-up: tracks, lengths, the files' titles, or those kept in pccd1.db.
#pragma once

#include <string>

class CDeckDocument;

// The source a chosen file stands for: a playlist or a cue sheet itself; any other file (an
// audio file) its folder. A folder stays as it is.
std::string PcDiscSourceFor(const std::string& chosen);

struct PcDiscOpenResult {
    int nCode = 0;           // 0, or the drive's or the deck's failure
    std::string strReason;   // what went wrong, in plain words
    bool bFirstOpen = false; // the drive was not open before: the deck's windows are new to it
};

// Opens `source` in the PC's drive and reads it into the PC-CD deck. Refused while the MD deck
// records or dubs (the drive may be its source).
PcDiscOpenResult OpenPcDisc(CDeckDocument& doc, const std::string& source);
