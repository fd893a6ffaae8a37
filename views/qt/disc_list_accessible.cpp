/*
 * Gives every disc list an accessibility interface of role List whose children are one small row
 * interface per disc, made when first asked for and registered with QAccessible so each disc keeps
 * one id. Rows read their name, place and state live from the list through a QPointer, so a row
 * left after its list is gone reports itself invalid. The factory is installed once per process by
 * the list's constructor, and ResetDiscListAccessibility must run at the end of that constructor
 * to drop any plain-widget interface created earlier.
 */
#include "views/qt/disc_list_accessible.h"

#include <map>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QScrollBar>
#include <QWindow>

#include "views/qt/disc_list_view.h"

namespace {

class CDiscRowAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // Rows hold 1-based disc numbers; the list's child index is always disc minus one.
    CDiscRowAccessible(CDisclistView* list, int disc) : m_list(list), m_nDisc(disc) {}

    // A row turns invalid once its disc lies beyond the list's current row count, e.g. after the
    // deck reports fewer slots.
    bool isValid() const override { return !m_list.isNull() && m_nDisc <= m_list->RowCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return m_list ? QAccessible::queryAccessibleInterface(m_list) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (!m_list || t != QAccessible::Name) return {};
        return m_list->RowName(m_nDisc);
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!m_list) return {};
        const QRect r = m_list->RowRect(m_nDisc);
        // RowRect is in viewport coordinates and already shifted by the scroll position, so only
        // the top-left needs mapping to screen coordinates.
        return QRect(m_list->viewport()->mapToGlobal(r.topLeft()), r.size());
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
        s.selected = m_list->IsCurrent(m_nDisc);
        // Focused only when the list widget itself holds focus and the keyboard cursor sits on
        // this disc.
        s.focused = m_list->hasFocus() && m_list->FocusDisc() == m_nDisc;
        const QRect r = m_list->RowRect(m_nDisc);
        s.invisible = !m_list->isVisible();
        // Offscreen when the row ends above the viewport or starts at or below its bottom edge;
        // with a viewport 100 high, a row at top 100 is offscreen.
        s.offscreen = r.bottom() < 0 || r.top() >= m_list->viewport()->height();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    // Pressing moves the keyboard cursor to the disc and then sends a Space key press, so it takes
    // the list's own Space path instead of a second one.
    void doAction(const QString& name) override {
        if (!m_list || name != pressAction()) return;
        m_list->SetFocusDisc(m_nDisc);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
        QCoreApplication::sendEvent(m_list, &press);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<CDisclistView> m_list;
    int m_nDisc;
};

class CDiscListAccessible final : public QAccessibleWidget {
public:
    explicit CDiscListAccessible(CDisclistView* list) : QAccessibleWidget(list, QAccessible::List) {}
    ~CDiscListAccessible() override {
        // The rows were registered by this object, so deleting their ids here ends them with the
        // list's interface.
        for (auto& [disc, id] : m_rows) QAccessible::deleteAccessibleInterface(id);
    }
    CDisclistView* List() const { return static_cast<CDisclistView*>(widget()); }
    int childCount() const override { return List()->RowCount(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        const int disc = index + 1;
        auto it = m_rows.find(disc);
        // The cached id returns the same row interface each time, keeping the ids tools see
        // stable.
        if (it != m_rows.end()) return QAccessible::accessibleInterface(it->second);
        auto* iface = new CDiscRowAccessible(List(), disc);
        m_rows[disc] = QAccessible::registerAccessibleInterface(iface);
        return iface;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (auto& [disc, id] : m_rows)
            if (QAccessible::accessibleInterface(id) == child) return disc - 1;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint local = List()->viewport()->mapFromGlobal(QPoint(x, y));
        if (!List()->viewport()->rect().contains(local)) return nullptr;
        // The screen point becomes a content y by adding the scroll value, then divides by the row
        // height; with rows of 20, local y 30 and scroll 40 give index 3, which is disc 4.
        const int index = (local.y() + List()->verticalScrollBar()->value()) / disclist::kRowH;
        return child(index);
    }
    QAccessibleInterface* focusChild() const override {
        // FocusDisc is 1-based, hence the minus one.
        return List()->hasFocus() ? child(List()->FocusDisc() - 1) : nullptr;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return List()->accessibleName();
        return QAccessibleWidget::text(t);
    }

private:
    // Mutable because the const child() fills the cache on demand.
    mutable std::map<int, QAccessible::Id> m_rows;
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
    // Only disc lists get this interface; for any other object null lets Qt fall back to its usual
    // interfaces.
    if (auto* list = dynamic_cast<CDisclistView*>(object)) return new CDiscListAccessible(list);
    return nullptr;
}

}  // namespace

void InstallDiscListAccessibility() {
    // Guards against installing the same factory twice when several lists are built.
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(Factory);
}

void ResetDiscListAccessibility(QWidget* list) {
    // An interface asked for while QWidget's constructor ran is the plain widget's: drop it so
    // that the next question gets the list's.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
    // An interface that is already the list's is kept; only a plain one is removed.
    if (iface && !dynamic_cast<CDiscListAccessible*>(iface))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}
