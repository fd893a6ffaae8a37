/*
 * Builds and drives one deck's four views inside a parent: disc list, single disc, track list and
 * control panel. CreateDeckViews creates them hidden and, when the parent is a CDiscWin, routes
 * the track list's and panel's callbacks to it. The other functions take the DeckViews and forward
 * to each non-null view, mostly by static_cast, so each slot must hold the type CreateDeckViews
 * put there.
 */
#include "views/qt/deck_views.h"

#include <QAbstractScrollArea>
#include <QWidget>

#include "views/qt/disc_list_view.h"
#include "views/qt/disc_window.h"
#include "views/qt/panel_view.h"
#include "views/qt/single_disc_view.h"
#include "views/qt/track_view.h"
#include "views/qt/view_context.h"
#include "views/track_list_model.h"

namespace {

// A scroll area paints in its viewport, so the viewport is updated as well as the widget; null is
// ignored.
void Repaint(QWidget* w) {
    if (!w) return;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) area->viewport()->update();
    w->update();
}

}  // namespace

DeckViews CreateDeckViews(const CViewContext& ctx, uint32_t deckKind, QWidget* parent) {
    DeckViews v;
    v.discList = new CDisclistView(ctx, deckKind, parent);
    v.singleDisc = new C1DiscView(ctx, deckKind, parent);
    auto* tracks = new CTrackView(ctx, deckKind, parent);
    // Under any other parent the callbacks stay unset.
    if (auto* win = dynamic_cast<CDiscWin*>(parent)) {
        tracks->onViewMode = [win, tracks](uint32_t mode) { win->ViewModeChanged(tracks, mode); };
        tracks->onExportCsv = [win](uint32_t kind) { win->ExportCsv(kind); };
    }
    v.trackList = tracks;
    auto* panel = new CPanelView(ctx, deckKind, parent);
    if (auto* win = dynamic_cast<CDiscWin*>(parent)) {
        panel->onToggleDiscView = [win, panel] { win->ToggleDiscView(panel); };
        panel->onPrintLabel = [win] { win->PrintLabel(); };
    }
    v.panel = panel;
    // All four start hidden; the caller decides which to show.
    for (QWidget* w : {v.discList, v.singleDisc, v.trackList, v.panel}) w->hide();
    return v;
}

void PlaceDeckViews(const DeckViews& views, const QRect& half) {
    if (views.panel) static_cast<CPanelView*>(views.panel)->Place(half);
    if (views.trackList) static_cast<CTrackView*>(views.trackList)->Place(half);
    if (views.discList) static_cast<CDisclistView*>(views.discList)->Place(half);
    if (views.singleDisc) static_cast<C1DiscView*>(views.singleDisc)->Place(half);
}

void SetDeckViewMode(const DeckViews& views, uint32_t mode, const QWidget* except) {
    // Any mode with the kKanaMode bit becomes kKanaMode and every other mode kKanjiMode; `except`
    // skips the view that reported the change, such as the track view through onViewMode.
    if (views.discList && views.discList != except) static_cast<CDisclistView*>(views.discList)->SetViewMode(mode & kKanaMode ? kKanaMode : kKanjiMode);
    if (views.singleDisc && views.singleDisc != except) static_cast<C1DiscView*>(views.singleDisc)->SetViewMode(mode & kKanaMode ? kKanaMode : kKanjiMode);
    if (views.trackList && views.trackList != except)
        static_cast<CTrackView*>(views.trackList)->SetViewMode(mode & kKanaMode ? kKanaMode : kKanjiMode);
}

void SelectAllDeckTracks(const DeckViews& views) {
    // dynamic_cast skips a null or differently typed slot.
    if (auto* tracks = dynamic_cast<CTrackView*>(views.trackList)) tracks->SelectAll();
}

void SetDeckDiscListShown(const DeckViews& views, bool shown) {
    if (views.panel) static_cast<CPanelView*>(views.panel)->SetDiscListShown(shown);
}

void ResetDeckTrackView(const DeckViews& views) {
    if (auto* tracks = dynamic_cast<CTrackView*>(views.trackList)) tracks->ResetView();
}

void SelectDeckDisc(const DeckViews& views, int disc) {
    if (views.discList) static_cast<CDisclistView*>(views.discList)->SetFocusDisc(disc);
}

void RefreshDeckViews(const DeckViews& views) {
    // Each repaint covers the view and, for scroll areas, their viewports.
    for (QWidget* w : {views.trackList, views.panel, views.discList, views.singleDisc}) Repaint(w);
}

void RefreshDeckDiscViews(const DeckViews& views) {
    for (QWidget* w : {views.discList, views.singleDisc}) Repaint(w);
}
