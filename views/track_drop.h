// Where a drag of tracks lands on a track list and what the drop then does: the insertion
// position under the pointer, the insertion line, the auto-scroll near the edges, the hint that a
// finished drag broadcasts, the rules that refuse a drop and the messages of a failed one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "views/track_drag.h"
#include "views/view_hints.h"

// The insertion position under view y (scrollY: the scroll position): insert before track p,
// 1..rowCount + 1; the lower half of a row counts as below it.
int DropPositionAt(int y, int scrollY, int rowCount);
// The view y of the insertion line for position p.
int InsertionLineY(int position, int scrollY);
// Auto-scroll while hovering: -1 (one row up) within the top half-row of a view scrolled down,
// +1 within the bottom half-row of a list not at its end, 0 otherwise.
int AutoScrollDirection(int y, int viewHeight, int scrollY, int maxScroll);

// MoveTrack's target for MD track `source` dropped at position p; nothing when p is the track's
// own place.
std::optional<int> MoveTargetOf(int source, int position);

// The hint a finished drag of row `sourceTrack` broadcasts, by the view it hit (its identifier,
// 0 for none), its deck and its result (a track list's drop position, a disc view's drop result,
// a panel's item). None when the drop does nothing.
std::optional<CDropHint> DropHintFor(const CTrackDrag& drag, uint32_t targetView, uint32_t targetKind,
                                     int result);
// Whether a control panel takes a drop on item k from this source.
bool PanelAcceptsItem(uint32_t sourceView, uint32_t sourceKind, int item);

// The refusals, as the message shown; null when the operation may go ahead. States are the
// transport bits (8-11) of the decks' state words.
const char* MoveRefusal(uint16_t mdState);
const char* RegisterRefusal(uint16_t sourceState, uint16_t mdState);

// The message of a failed drop (box "Dubbing to MD deck"); a generic text for a code without one.
std::string DropErrorText(int code);

// Whether the source of a drag still lists what it listed when the drag began.
bool DragSourceUnchanged(const CTrackDrag& drag, int currentDisc, int currentRowCount);
