// A title database read as it lies on disk, whatever state it is in, for the tools that show or
// check one, and the check of every rule such a file keeps.
#pragma once

#include <string>
#include <vector>

#include "platform/block_file.h"
#include "units/disc_record.h"
#include "units/title_db_layout.h"

struct TitleDbRawRecord {
    bool bKeyRead = false;   // the key block was read whole
    TitleDbKeyImage key;
    bool bBodyRead = false;  // the body was read whole
    CDiscRecord body;        // as stored; safe to use only when bodyProblems is empty
    std::vector<std::string> bodyProblems;
};

// False when the file is shorter than a header.
bool TitleDbReadHeaderRaw(IBlockFile& file, TitleDbHeaderImage& header);
// Record n of a file whose header passed DbHeaderUsable.
void TitleDbReadRecordRaw(IBlockFile& file, const TitleDbHeaderImage& header, int n,
                          TitleDbRawRecord& out);
// Appends a sentence for every broken rule (format mark, header counts, sizes, hash chains, slot
// map, text pools) and returns how many there are; 0 for a sound file.
int TitleDbCheckFile(IBlockFile& file, std::vector<std::string>& problems);
