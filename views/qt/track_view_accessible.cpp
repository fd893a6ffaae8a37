/*
 * Gives each track list an accessibility interface of role List whose children are its rows, each
 * a small interface created on first request and cached by track number. The factory, installed
 * once, hands every CTrackView a CTrackViewAccessible. A row holds only a guarded pointer to the
 * view and its track number, and reads its name, selection, focus and rectangle from the view and
 * its deck on every query. The list's map of registered row ids is released when the list's
 * interface is destroyed.
 */
#include "views/qt/track_view_accessible.h"

#include <map>
#include <string>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QScrollBar>
#include <QWindow>

#include "text/cp932.h"
#include "units/deck_unit.h"
#include "views/qt/track_view.h"

namespace {

// Builds "number title time" from scratch on each call: on the MD the title comes from the title
// set of the view's current mode, on other decks from set 0, and it is converted from code page
// 932 to UTF-8 before joining.
QString RowName(const CTrackView& view, int track) {
    const CDeckUnit& deck = view.Deck();
    const bool md = view.DeckKind() == kKindMd;
    std::string title, utf8;
    deck.GetTrackTitle(md ? TitleSetOf(view.ViewMode()) : 0, track, title, 0);
    Cp932ToUtf8(title, utf8, nullptr);
    return QString::fromStdString(TrackNumberText(track, md)) + QLatin1Char(' ') + QString::fromStdString(utf8) +
           QLatin1Char(' ') + QString::fromStdString(TrackTimeText(deck.GetTrackTime(0, track)));
}

class CTrackRowAccessible final : public QAccessibleInterface {
public:
    CTrackRowAccessible(CTrackView* view, int track) : m_view(view), m_nTrack(track) {}

    // A row whose view is gone, or whose track lies beyond a list that has since shrunk, reports
    // itself invalid instead of reading a track that does not exist.
    bool isValid() const override { return m_view && m_nTrack >= 1 && m_nTrack <= m_view->RowCount(); }
    // Rows are not QObjects, so there is no object behind them.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        // Name and Description give the same row text; every other text kind is empty.
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Description)) return {};
        return RowName(*m_view, m_nTrack);
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!m_view) return {};
        // One pixel shorter than RowRect, then moved to screen coordinates through the viewport.
        const QRect r = m_view->RowRect(m_nTrack).adjusted(0, 0, 0, -1);
        return QRect(m_view->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        s.multiSelectable = true;
        // The selection is the kTrackSelected bit of the track's attribute word in the deck, so it
        // follows changes made anywhere.
        s.selected = (m_view->Deck().GetTrackAttr(m_nTrack, 0) & kTrackSelected) != 0;
        s.focused = m_view->hasFocus() && m_view->FocusRow() == m_nTrack;
        const QRect r = m_view->RowRect(m_nTrack);
        // Offscreen when the row lies wholly above the viewport or starts at or below its bottom
        // edge.
        s.offscreen = r.bottom() < 0 || r.top() >= m_view->viewport()->height();
        s.invisible = !m_view->isVisible();
        return s;
    }

private:
    QPointer<CTrackView> m_view;
    int m_nTrack;
};

class CTrackViewAccessible final : public QAccessibleWidget {
public:
    explicit CTrackViewAccessible(CTrackView* view) : QAccessibleWidget(view, QAccessible::List) {}
    ~CTrackViewAccessible() override {
        for (auto& [track, id] : m_rows) QAccessible::deleteAccessibleInterface(id);
    }
    CTrackView* View() const { return static_cast<CTrackView*>(widget()); }
    // The count follows the deck live, so rows appear and vanish with the disc.
    int childCount() const override { return View()->RowCount(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        // Child indexes start at 0, tracks at 1: index 0 is track 1.
        const int track = index + 1;
        auto it = m_rows.find(track);
        if (it != m_rows.end()) return QAccessible::accessibleInterface(it->second);
        // Made on first request and registered; the map keeps the id so that later requests return
        // the same interface.
        auto* iface = new CTrackRowAccessible(View(), track);
        m_rows[track] = QAccessible::registerAccessibleInterface(iface);
        return iface;
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        for (const auto& [track, id] : m_rows)
            if (QAccessible::accessibleInterface(id) == c) return track <= childCount() ? track - 1 : -1;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Qt asks with screen coordinates; they are mapped into the viewport and turned into a
        // track with the current scroll offset.
        const QPoint p = View()->viewport()->mapFromGlobal(QPoint(x, y));
        if (!View()->viewport()->rect().contains(p)) return nullptr;
        const int track = TrackRowAt(p.y(), View()->ScrollY());
        return track >= 1 && track <= childCount() ? child(track - 1) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        const int t = View()->FocusRow();
        return t >= 1 && t <= childCount() ? child(t - 1) : nullptr;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return View()->accessibleName();
        return QAccessibleWidget::text(t);
    }

private:
    // Mutable because the const child() fills the cache.
    mutable std::map<int, QAccessible::Id> m_rows;
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
    // The factory is asked about every object; anything that is not a track list gets nullptr and
    // keeps Qt's own interface.
    if (auto* view = dynamic_cast<CTrackView*>(object)) return new CTrackViewAccessible(view);
    return nullptr;
}

}  // namespace

void InstallTrackViewAccessibility() {
    // The static flag turns every call after the first into a no-op, so the factory is installed
    // only once.
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(Factory);
}

void ResetTrackViewAccessibility(CTrackView* view) {
    // Asked for while QWidget's constructor ran, the list got the plain widget's interface: drop
    // it so that the next question gets the list's.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view);
    // An interface that is already the list's own is left in place.
    if (iface && !dynamic_cast<CTrackViewAccessible*>(iface))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}
