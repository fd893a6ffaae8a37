/*
 * Decides a track drop without a widget: where in the list the insertion line falls, when the view
 * auto-scrolls, where a moved track lands, which hint a drop broadcasts, and which deck states
 * refuse the move or the registration, with the message for each error.
 */
#include "views/track_drop.h"

#include <algorithm>

#include "md/md_unit.h"
#include "resources/strings.h"
#include "views/track_list_model.h"

int DropPositionAt(int y, int scrollY, int rowCount) {
    const int doc = std::max(0, y + scrollY);
    // The lower half of a row puts the line after it: with 17 px rows, y plus scroll 30 is row 2
    // plus 13 px, so the position is 3.
    int p = doc / kTrackRowH + 1;
    if (doc % kTrackRowH >= kTrackRowH / 2) ++p;
    // An empty list still gives position 1; the last position is after the last row.
    return std::clamp(p, 1, std::max(1, rowCount + 1));
}

int InsertionLineY(int position, int scrollY) { return (position - 1) * kTrackRowH - scrollY; }

int AutoScrollDirection(int y, int viewHeight, int scrollY, int maxScroll) {
    const int half = kTrackRowH / 2;
    // The edge zone is half a row, and scrolling starts only where there is still room to scroll.
    if (y < half && scrollY > 0) return -1;
    if (y >= viewHeight - half && scrollY < maxScroll) return 1;
    return 0;
}

std::optional<int> MoveTargetOf(int source, int position) {
    if (source == position) return std::nullopt;
    // A move down counts the position before the track leaves its place: track 2 dropped at
    // position 5 ends as track 4.
    return position > source ? position - 1 : position;
}

std::optional<CDropHint> DropHintFor(const CTrackDrag& drag, uint32_t targetView, uint32_t targetKind,
                                     int result) {
    CDropHint h;
    h.dwSourceDeck = drag.dwSourceKind;
    h.dwTargetDeck = targetKind;
    h.nOperandA = 0;
    h.nSourceTrack = drag.nTrack;
    switch (targetView) {
    case kViewSingleDisc:
    case kViewDiscList:
        // A drop on a disc view from the same deck, or with a zero result, is not broadcast.
        if (targetKind == drag.dwSourceKind || result == 0) return std::nullopt;
        h.nOperation = kDropRegisterTracks;
        h.nOperandB = result;
        return h;
    case kViewTrackList:
        if (result == 0) return std::nullopt;
        // Within the same deck's list the drop is a move; from another deck it is a registration.
        h.nOperation = targetKind == drag.dwSourceKind ? kDropMoveInMd : kDropRegisterTracks;
        h.nDropPosition = result;
        return h;
    case kViewControlPanel:
        if (targetKind != drag.dwSourceKind || !PanelAcceptsItem(drag.dwSourceView, drag.dwSourceKind, result))
            return std::nullopt;
        h.nOperation = kDropTracksOnPanel;
        h.nDropPosition = result;
        return h;
    default:
        return std::nullopt;
    }
}

bool PanelAcceptsItem(uint32_t sourceView, uint32_t sourceKind, int item) {
    const bool md = sourceKind == kKindMd;
    if (sourceView == kViewSingleDisc || sourceView == kViewDiscList)
        return item == 3 || (md && item == 16);
    if (sourceView == kViewTrackList) return md && item >= 12 && item <= 16;
    return false;
}

const char* MoveRefusal(uint16_t mdState) {
    const uint16_t s = mdState & 0x0F00;
    // A move is refused while the MD records or pauses in recording.
    return s == kMdRecording || s == kMdRecordingPause ? str::kCannotExecuteWhileRecording : nullptr;
}

const char* RegisterRefusal(uint16_t sourceState, uint16_t mdState) {
    const uint16_t src = sourceState & 0x0F00, md = mdState & 0x0F00;
    // The source deck's state is checked before the MD's, so its message wins when both would
    // refuse.
    if (src == 0x0100 || src == 0x0200) return str::kCannotExecuteWhilePlayingCd;
    if (md == kMdPlaying || md == kMdPaused) return str::kCannotExecuteWhilePlayingMd;
    if (md == kMdRecording) return str::kCannotExecuteWhileRecording;
    return nullptr;
}

std::string DropErrorText(int code) {
    switch (code) {
    case -8023: return str::kCdNotReady;
    case -8022: return str::kNowReadingDiscInfo;
    case kMdErrDeckRecording: return str::kCannotExecuteWhileRecording;
    default: break;
    }
    // Codes without a message of their own take the MD's registration text, or the general refusal
    // when it has none.
    const char* text = CMdUnit::RegistrationErrorText(code);
    return text ? text : str::kCannotExecute;
}

bool DragSourceUnchanged(const CTrackDrag& drag, int currentDisc, int currentRowCount) {
    // A drop goes ahead only when the source still shows the same disc with the same row count as
    // at the start of the drag.
    return drag.nDisc == currentDisc && drag.nRowCount == currentRowCount;
}
