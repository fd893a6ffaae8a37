// Disc libraries of the simulated component system: which units are on the bus and which
// discs they hold, read from a JSON file (the format is in the README, "Disc libraries").
//
// Titles are kept exactly as the units hold them:
//  - MD kanji titles in the deck's own codes: the UTF-8 text of the file converted to code
//    page 932, made full-width (ToFullWidth) and mapped with PcToUnitCodes;
//  - MD kana titles as single code page 932 bytes (ASCII and half-width katakana);
//  - CD text as single Latin-1 bytes.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct SimTrack {
    int nSeconds = 0;
    std::string strTitle;  // MD: kanji title (deck codes); CD: CD text
    std::string strKana;   // MD only: kana title

    bool operator==(const SimTrack&) const = default;
};

struct SimMdDisc {
    std::string strTitle;  // kanji disc title (deck codes)
    std::string strKana;   // kana disc title
    std::vector<SimTrack> tracks;
    int nCapacitySeconds = 74 * 60;  // recordable time of the blank disc
    bool bWriteProtected = false;    // the disc's record-protect tab is set
    bool bRecordable = true;         // false for a premastered (playback-only) disc
    int nKanjiTextCapacity = 1792;  // bytes of deck codes the kanji text memory holds
    int nKanaTextCapacity = 1792;   // units the kana text memory holds (EncodedLength)

    bool operator==(const SimMdDisc&) const = default;
};

struct SimCdDisc {
    int nSlot = 1;
    std::string strTitle;  // CD text disc title, empty when the disc has none
    std::vector<SimTrack> tracks;

    bool operator==(const SimCdDisc&) const = default;
};

// The MD deck's input selector, as the second state byte of its status carries it.
constexpr int kMdInputAnalog = 0x01;
constexpr int kMdInputOptical1 = 0x03;
constexpr int kMdInputOptical2 = 0x04;
constexpr int kMdInputCoaxial = 0x05;
// The input's code from its library and command name ("analog", "optical1", "optical2",
// "coaxial"); 0 for any other name.
int MdInputFromName(const std::string& name);

// Slot counts a CD unit can have.
constexpr int kCdUnitSlotCounts[] = {1, 5, 50, 51, 200, 300};

struct SimLibrary {
    bool bHasMd = false;               // an MD deck is on the bus (as unit 5)
    std::optional<SimMdDisc> mdDisc;   // the disc in it, none when the deck is empty
    int nMdInput = 0;                  // the deck's input selector; 0: optical 1 when a CD unit
                                       // is on the bus (its digital output), analog otherwise
    int nCdSlots = 0;                  // 0: no CD unit; otherwise one of kCdUnitSlotCounts
    int nCdCurrent = 1;                // the slot in the drive at power-on
    std::vector<SimCdDisc> cdDiscs;    // by ascending slot

    bool operator==(const SimLibrary&) const = default;
};

// Reads a library from JSON text. On failure returns false and puts into *error the file name,
// the place and what is wrong: "FILE:LINE:COLUMN: ..." for text that is not JSON,
// "FILE: cd.discs[2].tracks[0].time: ..." for a value that is not a valid library entry.
bool ParseSimLibrary(const std::string& json, const std::string& fileName, SimLibrary& out,
                     std::string* error);
bool LoadSimLibrary(const std::string& path, SimLibrary& out, std::string* error);

// The demo library: the content of sim/demo_library.json, parsed from a copy built into the
// program (DemoLibraryJson).
SimLibrary DemoLibrary();
const char* DemoLibraryJson();
