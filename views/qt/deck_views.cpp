#include "views/qt/deck_views.h"

#include <QWidget>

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

DeckViews CreateDeckViews(const CViewContext&, uint32_t, QWidget* parent) {
    DeckViews v;
    v.discList = Placeholder(parent, "discList", "Disc list");
    v.singleDisc = Placeholder(parent, "singleDisc", "Disc");
    v.trackList = Placeholder(parent, "trackList", "Tracks");
    v.panel = Placeholder(parent, "panel", "Control panel");
    return v;
}

void PlaceDeckViews(const DeckViews& views, const QRect& half) {
    const WinRect h{half.x(), half.y(), half.width(), half.height()};
    if (views.panel) views.panel->setGeometry(ToQRect(PanelRect(h)));
    if (views.trackList) views.trackList->setGeometry(ToQRect(TrackListRect(h)));
    for (QWidget* disc : {views.discList, views.singleDisc})
        if (disc) disc->setGeometry(ToQRect(DiscAreaRect(h)));
}

void SetDeckViewMode(const DeckViews&, uint32_t, const QWidget*) {}

void SelectAllDeckTracks(const DeckViews&) {}
