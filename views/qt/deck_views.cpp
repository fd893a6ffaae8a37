#include "views/qt/deck_views.h"

#include <QAbstractScrollArea>
#include <QWidget>

#include "views/disc_window_model.h"
#include "views/qt/disc_list_view.h"
#include "views/qt/disc_views_host.h"
#include "views/qt/disc_window.h"
#include "views/qt/panel_view.h"
#include "views/qt/single_disc_view.h"
#include "views/qt/view_context.h"

namespace {

QWidget* Placeholder(QWidget* parent, const char* name, const char* accessibleName) {
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setAccessibleName(QString::fromLatin1(accessibleName));
    w->hide();
    return w;
}

QRect ToQRect(const WinRect& r) { return QRect(r.x, r.y, r.width, r.height); }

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
    v.trackList = Placeholder(parent, "trackList", "Tracks");
    auto* panel = new CPanelView(ctx, deckKind, parent);
    // The panel's disc-view key and label key act on the window that hosts it.
    panel->onToggleDiscView = [panel] {
        if (IDiscViewsHost* host = FindDiscViewsHost(panel)) host->ToggleDiscView(panel);
    };
    panel->onPrintLabel = [panel] {
        if (auto* win = dynamic_cast<CDiscWin*>(panel->parentWidget())) win->PrintLabel();
    };
    v.panel = panel;
    for (QWidget* w : {v.discList, v.singleDisc, v.panel}) w->hide();
    return v;
}

void PlaceDeckViews(const DeckViews& views, const QRect& half) {
    const WinRect h{half.x(), half.y(), half.width(), half.height()};
    if (views.panel) static_cast<CPanelView*>(views.panel)->Place(half);
    if (views.trackList) views.trackList->setGeometry(ToQRect(TrackListRect(h)));
    if (views.discList) static_cast<CDisclistView*>(views.discList)->Place(half);
    if (views.singleDisc) static_cast<C1DiscView*>(views.singleDisc)->Place(half);
}

void SetDeckViewMode(const DeckViews& views, uint32_t mode, const QWidget* except) {
    if (views.discList && views.discList != except) static_cast<CDisclistView*>(views.discList)->SetViewMode(mode);
    if (views.singleDisc && views.singleDisc != except) static_cast<C1DiscView*>(views.singleDisc)->SetViewMode(mode);
}

void SelectAllDeckTracks(const DeckViews&) {}

// The placeholder list keeps nothing to forget.
void ResetDeckTrackView(const DeckViews&) {}

void SelectDeckDisc(const DeckViews& views, int disc) {
    if (views.discList) static_cast<CDisclistView*>(views.discList)->SetFocusDisc(disc);
}

void RefreshDeckViews(const DeckViews& views) {
    for (QWidget* w : {views.trackList, views.panel, views.discList, views.singleDisc}) Repaint(w);
}

void RefreshDeckDiscViews(const DeckViews& views) {
    for (QWidget* w : {views.discList, views.singleDisc}) Repaint(w);
}

void ShowDeckDiscView(const DeckViews& views, bool list, bool focus) {
    QWidget* shown = list ? views.discList : views.singleDisc;
    QWidget* hidden = list ? views.singleDisc : views.discList;
    if (hidden) hidden->hide();
    if (shown) {
        shown->show();
        if (focus) shown->setFocus(Qt::OtherFocusReason);
    }
    // The panel's key offers the other view.
    if (views.panel) static_cast<CPanelView*>(views.panel)->SetDiscListShown(list);
}
