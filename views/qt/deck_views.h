// The views of one deck in a half of a sub-window: the track list, the control panel and the two
// disc views. Everything the window does with them by their own classes goes through here, so the
// window itself knows them only as widgets.
#pragma once

#include <cstdint>

#include <QRect>

class QWidget;
struct CViewContext;

struct DeckViews {
    QWidget* trackList = nullptr;
    QWidget* panel = nullptr;
    QWidget* discList = nullptr;
    QWidget* singleDisc = nullptr;

    explicit operator bool() const { return trackList != nullptr; }
    bool Has(const QWidget* w) const { return w && (w == trackList || w == panel || w == discList || w == singleDisc); }
};

// Creates the four views of `deckKind` as children of `parent`, hidden.
DeckViews CreateDeckViews(const CViewContext& ctx, uint32_t deckKind, QWidget* parent);
// Each view places itself in `half` (client coordinates of the window) by its own rule.
void PlaceDeckViews(const DeckViews& views, const QRect& half);
// The title display mode (kanji or kana bits of a view-mode word) for every view but `except`.
void SetDeckViewMode(const DeckViews& views, uint32_t mode, const QWidget* except);
// The track list selects all its tracks.
void SelectAllDeckTracks(const DeckViews& views);
// The track list forgets its selection and scroll position (a disc change).
void ResetDeckTrackView(const DeckViews& views);
// The disc list moves its cursor to `disc` and scrolls it into sight.
void SelectDeckDisc(const DeckViews& views, int disc);
// Every view of the half paints itself again from the deck.
void RefreshDeckViews(const DeckViews& views);
// Only the disc views (disc list, single disc) paint again.
void RefreshDeckDiscViews(const DeckViews& views);
// The disc area shows the disc list (true) or the single disc: the panel's disc-view key follows.
void SetDeckDiscListShown(const DeckViews& views, bool shown);
