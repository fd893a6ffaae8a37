// Writing an import's titles to a deck, shared by `md import` / `cd import --apply` and the
// windows' import dialog: which rows of a preview go to the deck, the deck's own title
// operation for each, the first refusal stopping the rest, and the room an MD import is
// previewed against.
#pragma once

#include <functional>
#include <string>

#include "export/title_import.h"

class CDeckUnit;
class CMdUnit;

// "disc title", "disc artist", "track 3".
std::string ImportRowLabel(const ImportRow& row);
// "write", "unchanged", "no such track", "refused".
const char* ImportActionName(ImportAction action);

// A title that changes, or one the preview foresees as refused for a reason the deck decides
// (nCode != 0): the deck is asked, and it decides.
bool ImportRowIsSent(const ImportRow& row);
int ImportRowsToSend(const ImportPreview& preview);

// The deck's own operation for the row: disc title, disc artist or track title in text set
// `set` (the MD's kanji 0 or kana 1; 0 for a CD). text is the file's title, converted in place.
int WriteImportedTitle(CDeckUnit& deck, int set, const ImportRow& row, std::string& text);

struct ImportApplied {
    int nTotal = 0;     // rows to send
    int nWritten = 0;   // sent and taken
    int nRefused = -1;  // index into the preview's rows of the one refused, -1 for none
    int nCode = 0;      // the refusal's result code
};

// Sends the rows in the preview's order through write(row, text) (text starts as the file's
// title); a negative result stops it. progress(done, total) is told before each title and at
// the end.
ImportApplied ApplyTitleImport(const ImportPreview& preview,
                               const std::function<int(const ImportRow&, std::string&)>& write,
                               const std::function<void(int, int)>& progress = {});

// The room the MD deck gives the disc title of the target's kind (its text memory less what the
// tracks' titles take), asked of the deck (asking writes nothing); -1 when it is not known: the
// disc cannot be written (*linkError 0), or the deck did not say (*linkError its link error).
int MdImportRoom(CMdUnit& md, ImportTarget target, int* linkError);
