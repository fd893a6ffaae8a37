/*
 * Gives the main bar its accessibility tree. A factory answers for any CCorvinetView with a
 * tool-bar interface, and that interface has one leaf child for each entry of the bar's
 * AccessibleParts(). Each leaf keeps only a guarded pointer to the bar and a copy of its Part, and
 * asks the bar again for text, state and rectangle on every query. Leaves are created on first
 * request, registered with Qt under a key built from part and button index, and deleted with the
 * tool-bar interface.
 */
#include "shell/qt/main_bar_accessible.h"

#include <map>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include "shell/qt/main_bar.h"

namespace {

// One painted control as a leaf; it has no QObject of its own, so Qt knows it only by the id that
// registration returns.
class CBarPartAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CBarPartAccessible(CCorvinetView* bar, CCorvinetView::Part part) : m_bar(bar), m_part(part) {}

    // QPointer turns null once the bar is destroyed, and from then on every method answers empty
    // or invalid.
    bool isValid() const override { return !m_bar.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_bar ? m_bar->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return m_bar ? QAccessible::queryAccessibleInterface(m_bar) : nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    // The name stays the one fixed in AccessibleParts, while Value and Description read the bar's
    // current text, so a reader sees live changes through the same leaf.
    QString text(QAccessible::Text t) const override {
        if (!m_bar) return {};
        const QString value = m_bar->PartText(m_part);
        switch (t) {
        case QAccessible::Name: return m_part.strName;
        case QAccessible::Value:
        case QAccessible::Description: return value;
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!m_bar) return {};
        QRect r;
        if (m_part.part == BarPart::LowerRow) {
            // The row's rectangles have exclusive right and bottom edges and QRect's corners are
            // inclusive, so 1 comes off: left 0 and right 40 give a width of 40.
            const BarRect& b = m_bar->WindowRow()[static_cast<size_t>(m_part.nWindowButton)].rc;
            r = QRect(QPoint(b.left, b.top), QPoint(b.right - 1, b.bottom - 1));
        } else {
            r = m_bar->PartRect(m_part.part);
        }
        // Qt expects screen coordinates, so the widget-local rectangle is moved to the bar's
        // global position and keeps its size.
        return QRect(m_bar->mapToGlobal(r.topLeft()), r.size());
    }
    // The deck selector and the disc and track fields open pop-ups, so they announce as menu
    // buttons; the time field is read-only text.
    QAccessible::Role role() const override {
        switch (m_part.part) {
        case BarPart::DiscField: case BarPart::TrackField: return QAccessible::ButtonMenu;  // open a pop-up
        case BarPart::TimeField: return QAccessible::StaticText;
        case BarPart::DeckSelector: return QAccessible::ButtonMenu;
        default: return QAccessible::Button;
        }
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!m_bar) {
            s.invalid = true;
            return s;
        }
        s.disabled = !m_bar->PartEnabled(m_part);
        s.pressed = m_bar->PartPressed(m_part);
        // Every part reads as invisible while the bar itself is hidden.
        s.invisible = !m_bar->isVisible();
        if (m_part.part == BarPart::LowerRowToggle) {
            s.checkable = true;
        }
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        // Only static text gets no action, so the time field is the one part a reader cannot
        // press.
        if (t == QAccessible::ActionInterface && role() != QAccessible::StaticText)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        // Enabled is checked again at the moment of the press, not taken from the state the reader
        // last read.
        if (m_bar && name == pressAction() && m_bar->PartEnabled(m_part)) m_bar->PressPart(m_part);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    const CCorvinetView::Part& Part() const { return m_part; }

private:
    QPointer<CCorvinetView> m_bar;
    CCorvinetView::Part m_part;
};

// The bar itself; it keeps the leaves it registered, so each part returns the same interface every
// time it is asked for.
class CMainBarAccessible final : public QAccessibleWidget {
public:
    explicit CMainBarAccessible(CCorvinetView* bar) : QAccessibleWidget(bar, QAccessible::ToolBar, QStringLiteral("Main bar")) {}
    ~CMainBarAccessible() override {
        for (auto& [key, id] : m_children) QAccessible::deleteAccessibleInterface(id);
    }
    CCorvinetView* Bar() const { return static_cast<CCorvinetView*>(widget()); }
    // Follows AccessibleParts() on each call, so leaves appear and vanish as the lower row is
    // rebuilt.
    int childCount() const override { return static_cast<int>(Bar()->AccessibleParts().size()); }
    QAccessibleInterface* child(int index) const override {
        const auto parts = Bar()->AccessibleParts();
        if (index < 0 || index >= static_cast<int>(parts.size())) return nullptr;
        const auto& p = parts[static_cast<size_t>(index)];
        // Part value times 16 plus button plus 1: a part with no button (-1) gets part*16, and a
        // part of value 7 with button 2 gets 115. Keys stay distinct while a row has at most 15
        // buttons.
        const int key = static_cast<int>(p.part) * 16 + p.nWindowButton + 1;
        auto it = m_children.find(key);
        if (it != m_children.end()) return QAccessible::accessibleInterface(it->second);
        // Qt's registry owns the new leaf until the destructor deletes it by id.
        auto* iface = new CBarPartAccessible(Bar(), p);
        m_children[key] = QAccessible::registerAccessibleInterface(iface);
        return iface;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child) return i;
        return -1;
    }
    // x and y are screen coordinates, as the leaves' rect() is, and the first part in order whose
    // rectangle holds the point wins.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y)) return c;
        return nullptr;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return QStringLiteral("Main bar");
        return QAccessibleWidget::text(t);
    }

private:
    // Mutable because const child() fills it; it holds registry ids rather than pointers.
    mutable std::map<int, QAccessible::Id> m_children;
};

// Qt asks each installed factory in turn; returning null leaves every other object to Qt's default
// interfaces.
QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (auto* bar = dynamic_cast<CCorvinetView*>(object)) return new CMainBarAccessible(bar);
    return nullptr;
}

}  // namespace

void InstallMainBarAccessibility() {
    // Repeated calls from several bars or tests install the factory only once.
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(Factory);
}

void ResetMainBarAccessibility(QWidget* bar) {
    // A screen reader that listens already asked for the bar while QWidget's constructor ran,
    // before it was a bar, and got the plain widget's interface: drop it so that the next
    // question gets the bar's.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(bar);
    // Only a foreign interface is deleted, so the bar's own interface and its registered leaves
    // survive.
    if (iface && !dynamic_cast<CMainBarAccessible*>(iface))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

void NotifyMainBarTextChanged(QWidget* bar) {
    // With no assistive client listening, a text change costs nothing here.
    if (!QAccessible::isActive()) return;
    QAccessibleEvent e(bar, QAccessible::VisibleDataChanged);
    QAccessible::updateAccessibility(&e);
}
