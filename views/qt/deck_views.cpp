#include "views/qt/deck_views.h"

#include <QWidget>

#include "views/qt/disc_list_view.h"
#include "views/qt/disc_window.h"
#include "views/qt/single_disc_view.h"
#include "views/qt/track_view.h"

#include "views/disc_window_model.h"
#include "views/qt/view_context.h"

// Until the views' own classes are in, each view is a plain widget with its name, placed by the
// rules the views will follow.
namespace {

QWidget* Placeholder(QWidget* parent, const char* name, const char* accessibleName) {
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setAccessibleName(QString::fromLatin1(accessibleName));
    w->hide();
    return w;
}

QRect ToQRect(const WinRect& r) { return QRect(r.x, r.y, r.width, r.height); }

}  // namespace

DeckViews CreateDeckViews(const CViewContext& ctx, uint32_t deckKind, QWidget* parent) {
    DeckViews v;
    auto* discList = new CDisclistView(ctx, deckKind, parent);
    discList->hide();
    v.discList = discList;
    auto* singleDisc = new C1DiscView(ctx, deckKind, parent);
    singleDisc->hide();
    v.singleDisc = singleDisc;
    auto* tracks = new CTrackView(ctx, deckKind, parent);
    if (auto* win = dynamic_cast<CDiscWin*>(parent)) {
        tracks->onViewMode = [win, tracks](uint32_t mode) { win->ViewModeChanged(tracks, mode); };
        tracks->onExportCsv = [win](uint32_t kind) { win->ExportCsv(kind); };
    }
    tracks->hide();
    v.trackList = tracks;
    v.panel = Placeholder(parent, "panel", "Control panel");
    return v;
}

void PlaceDeckViews(const DeckViews& views, const QRect& half) {
    const WinRect h{half.x(), half.y(), half.width(), half.height()};
    if (views.panel) views.panel->setGeometry(ToQRect(PanelRect(h)));
    if (auto* tracks = dynamic_cast<CTrackView*>(views.trackList)) tracks->Place(half);
    else if (views.trackList) views.trackList->setGeometry(ToQRect(TrackListRect(h)));
    if (auto* list = dynamic_cast<CDisclistView*>(views.discList)) list->Place(half);
    if (auto* one = dynamic_cast<C1DiscView*>(views.singleDisc)) one->Place(half);
}

void SetDeckViewMode(const DeckViews& views, uint32_t mode, const QWidget* except) {
    if (auto* tracks = dynamic_cast<CTrackView*>(views.trackList); tracks && tracks != except)
        tracks->SetViewMode(mode & kKanaMode ? kKanaMode : kKanjiMode);
    if (auto* list = dynamic_cast<CDisclistView*>(views.discList); list && list != except)
        list->SetViewMode(mode & kKanaMode ? kKanaMode : kKanjiMode);
    if (auto* one = dynamic_cast<C1DiscView*>(views.singleDisc); one && one != except)
        one->SetViewMode(mode & kKanaMode ? kKanaMode : kKanjiMode);
}

void SelectAllDeckTracks(const DeckViews& views) {
    if (auto* tracks = dynamic_cast<CTrackView*>(views.trackList)) tracks->SelectAll();
}
