/*
 * Decides which rows of an import preview go to a deck and sends them in order through a
 * caller-given write function, stopping at the first negative result code. ImportRowIsSent is the
 * single rule behind both ImportRowsToSend and ApplyTitleImport, so the total reported to progress
 * matches the rows actually tried. MdImportRoom asks an MD deck for the room a preview is checked
 * against.
 */
#include "export/title_import_apply.h"

#include <algorithm>

#include "link/link_requests.h"
#include "link/link_state.h"
#include "md/md_unit.h"
#include "units/deck_unit.h"

std::string ImportRowLabel(const ImportRow& row) {
    switch (row.item) {
    case ImportItem::DiscTitle: return "disc title";
    case ImportItem::DiscArtist: return "disc artist";
    case ImportItem::Track: break;
    }
    return "track " + std::to_string(row.nTrack);
}

const char* ImportActionName(ImportAction action) {
    switch (action) {
    case ImportAction::Write: return "write";
    case ImportAction::Unchanged: return "unchanged";
    case ImportAction::NoSuchTrack: return "no such track";
    case ImportAction::Refused: break;
    }
    return "refused";
}

bool ImportRowIsSent(const ImportRow& row) {
    // Rows refused with nCode 0 hold a character code page 932 cannot hold and are never sent; a
    // nonzero code is the deck's own refusal, so the deck is asked anyway.
    return row.action == ImportAction::Write || (row.action == ImportAction::Refused && row.nCode != 0);
}

int ImportRowsToSend(const ImportPreview& preview) {
    return static_cast<int>(std::count_if(preview.rows.begin(), preview.rows.end(), ImportRowIsSent));
}

int WriteImportedTitle(CDeckUnit& deck, int set, const ImportRow& row, std::string& text) {
    switch (row.item) {
    case ImportItem::DiscTitle: return deck.SetDiscTitle(set, text, 0);
    case ImportItem::DiscArtist: return deck.SetDiscArtist(set, text, 0);
    case ImportItem::Track: break;
    }
    return deck.SetTrackTitle(set, row.nTrack, text, 0);
}

ImportApplied ApplyTitleImport(const ImportPreview& preview,
                               const std::function<int(const ImportRow&, std::string&)>& write,
                               const std::function<void(int, int)>& progress) {
    ImportApplied a;
    a.nTotal = ImportRowsToSend(preview);
    for (size_t i = 0; i < preview.rows.size(); ++i) {
        const ImportRow& row = preview.rows[i];
        if (!ImportRowIsSent(row)) continue;
        if (progress) progress(a.nWritten, a.nTotal);
        // A copy, since write converts the text in place and the preview is const.
        std::string text = row.strFile;
        const int code = write(row, text);
        if (code < 0) {
            // An index into preview.rows that counts skipped rows too: rows Unchanged, Write,
            // Write refused at the third give 2, with nWritten 1.
            a.nRefused = static_cast<int>(i);
            a.nCode = code;
            break;
        }
        ++a.nWritten;
    }
    if (progress) progress(a.nWritten, a.nTotal);
    return a;
}

int MdImportRoom(CMdUnit& md, ImportTarget target, int* linkError) {
    if (linkError) *linkError = 0;
    // A disc that cannot be written gives -1 with *linkError left 0, which tells it apart from a
    // link failure.
    if (!md.IsWritable(0)) return -1;
    uint16_t answer = 0;
    const int r = RequestTrackValue(Link().nPort, kAddrMdDeck, target == ImportTarget::MdKana ? 0 : 1, 0, &answer);
    if (r == 0) return answer;
    if (linkError) *linkError = r;
    return -1;
}
