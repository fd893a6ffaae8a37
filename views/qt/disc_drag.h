// Whole discs dragged out of the disc views, and the disc views as drop targets.
//
// Every view that takes part in drags names itself through two properties: "tessalineView" (its
// view identifier, kViewDiscList, ...) and "tessalineDeck" (its unit kind). The view a drag is
// dropped on leaves its result in the property "tessalineDropResult" (a disc view: the disc the
// drop registers onto; a track list: the insertion position; the panel: the item), 0 when it
// took nothing. The source then broadcasts what the drop does.
#pragma once

#include <cstdint>

#include <QByteArray>

class QMimeData;
class QObject;
class QPixmap;
class QWidget;
class CViewHints;

constexpr const char* kDiscDragMime = "application/x-tessaline-disc";
constexpr const char* kPropView = "tessalineView";
constexpr const char* kPropDeck = "tessalineDeck";
constexpr const char* kPropDropResult = "tessalineDropResult";

// What a dragged disc carries.
struct CDiscDrag {
    uint32_t dwSourceKind = 0;
    uint32_t dwSourceView = 0;
    int nDisc = 0;
};
QByteArray EncodeDiscDrag(const CDiscDrag& drag);
bool DecodeDiscDrag(const QByteArray& bytes, CDiscDrag& drag);

// Marks a view for the drags.
void SetDragIdentity(QWidget* view, uint32_t viewId, uint32_t deckKind);

// Runs the drag of disc `drag` from `source` (modal until the drop) and returns the view it was
// dropped on (null for none).
QWidget* RunDiscDrag(QWidget* source, const CDiscDrag& drag, const QPixmap& picture);
// After the drop: broadcasts the hint the drop on `target` makes (nothing when it makes none).
// True when a hint went out.
bool BroadcastDiscDrop(CViewHints& hints, int sender, const CDiscDrag& drag, QObject* target);

// A drag the MD's disc views take: a disc of another deck, or tracks (whose source decides).
bool IsDropForMdDiscView(const QMimeData* mime);
