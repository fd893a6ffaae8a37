/*
 * Runs one drag between views. The constructor adds the drag to the program-wide count and starts
 * a 300 ms timer; Move places the row outline, and Evaluate sends hover and leave calls to the
 * target under the pointer. Release or Cancel end the drag through Finish, which stops the timer,
 * hides the outline and lowers the count. m_bDone makes Finish act only once, so the destructor
 * after a Release changes nothing.
 */
#include "views/qt/drag_tracker.h"

#include <QApplication>
#include <QRubberBand>
#include <QWidget>

int CDragTracker::s_nDragging = 0;

// The returned reference can be assigned to replace the widget lookup for every tracker.
std::function<QWidget*(const QPoint&)>& CDragTracker::FindWidget() {
    static std::function<QWidget*(const QPoint&)> find = [](const QPoint& global) {
        return QApplication::widgetAt(global);
    };
    return find;
}

CDragTracker::CDragTracker(QWidget& source, CTrackDrag drag, QPoint grab, QSize rowSize)
    : m_source(source), m_drag(std::move(drag)), m_grab(grab) {
    ++s_nDragging;
    // The row's outline follows the pointer, held where it was taken.
    m_pFrame = std::make_unique<QRubberBand>(QRubberBand::Rectangle);
    // TargetAt also stops at the outline, returning no target while the pointer finds the outline
    // itself.
    m_pFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pFrame->resize(rowSize);
    // Evaluating every 300 ms keeps hovering alive while the pointer rests, so a track list can
    // scroll.
    m_timer.setInterval(300);
    connect(&m_timer, &QTimer::timeout, this, [this] { Evaluate(); });
    m_timer.start();
}

CDragTracker::~CDragTracker() { Finish(); }

IDragTarget* CDragTracker::TargetAt(const QPoint& global, QWidget** widget) const {
    QWidget* w = FindWidget()(global);
    // A child without a target of its own (the title field, a scroll bar) stands for its parent.
    for (; w; w = w->parentWidget()) {
        if (w == m_pFrame.get()) return nullptr;
        // The first ancestor that is a target and accepts this drag wins; a target that refuses is
        // passed over for its parents.
        if (auto* t = dynamic_cast<IDragTarget*>(w); t && t->DragAccepts(m_drag)) {
            *widget = w;
            return t;
        }
    }
    return nullptr;
}

void CDragTracker::Move(const QPoint& global) {
    if (m_bDone) return;
    m_last = global;
    m_pFrame->move(global - m_grab);
    if (!m_pFrame->isVisible()) m_pFrame->show();
    Evaluate();
}

void CDragTracker::Evaluate() {
    if (m_bDone) return;
    QWidget* w = nullptr;
    IDragTarget* t = TargetAt(m_last, &w);
    // A change of target or widget sends DragLeave to the old one first. m_targetWidget is a
    // QPointer, so a deleted widget reads null and its target gets no leave call.
    if (t != m_pTarget || w != m_targetWidget) {
        if (m_pTarget && m_targetWidget) m_pTarget->DragLeave();
        m_pTarget = t;
        m_targetWidget = w;
    }
    if (m_pTarget && m_targetWidget) m_pTarget->DragHover(m_drag, m_targetWidget->mapFromGlobal(m_last));
}

CDragTracker::Result CDragTracker::Release(const QPoint& global) {
    Result r;
    if (m_bDone) return r;
    m_last = global;
    QWidget* w = nullptr;
    IDragTarget* t = TargetAt(global, &w);
    // The old target gets DragLeave here only when the drop lands elsewhere; the drop target gets
    // its DragLeave after DragDrop.
    if (m_pTarget && m_targetWidget && (t != m_pTarget || w != m_targetWidget)) m_pTarget->DragLeave();
    m_pTarget = nullptr;
    if (t) {
        r.dwView = t->DragTargetView();
        r.dwKind = t->DragTargetKind();
        r.nResult = t->DragDrop(m_drag, w->mapFromGlobal(global));
        t->DragLeave();
    }
    Finish();
    return r;
}

void CDragTracker::Cancel() {
    if (m_bDone) return;
    if (m_pTarget && m_targetWidget) m_pTarget->DragLeave();
    m_pTarget = nullptr;
    Finish();
}

void CDragTracker::Finish() {
    if (m_bDone) return;
    m_bDone = true;
    m_timer.stop();
    if (m_pFrame) m_pFrame->hide();
    --s_nDragging;
}
