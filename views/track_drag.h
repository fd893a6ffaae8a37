// What a drag of tracks carries from its source view to the view it is dropped on: which deck and
// view it came from, the disc, the tracks, and how many rows the source listed when the drag
// began (the link keeps running during a drag, so the list may change before the drop).
#pragma once

#include <cstdint>
#include <vector>

struct CTrackDrag {
    uint32_t dwSourceKind = 0;  // unit kind code of the source deck (kKindCd, kKindMd, kKindPcCd)
    uint32_t dwSourceView = 0;  // the source view's identifier (kViewTrackList, kViewDiscList, ...)
    int nDisc = 0;              // the source deck's disc (slot number)
    int nTrack = 0;             // the row the drag started from; 0 when a whole disc is dragged
    std::vector<int> tracks;    // the selected tracks at the start
    int nRowCount = 0;          // the source's row count at the start
};
