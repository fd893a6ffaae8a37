// A drag of tracks (or of a disc) from a view to another: the source hands the pointer's moves
// and the button's release to the tracker while the button is held; the tracker finds the view
// under the pointer, lets it show where the drop would go (and scroll), and on release asks it for
// its drop result. Other windows keep running meanwhile (the link too), so the views check at the
// drop that what was dragged is still there.
//
// Any view that takes drops implements IDragTarget: the MD track list, the disc list and the
// single-disc view of the MD deck, and the control panel of any deck.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QTimer>

#include "views/track_drag.h"

class QRubberBand;
class QWidget;

class IDragTarget {
public:
    virtual ~IDragTarget() = default;
    // The target's view identifier (kViewTrackList, kViewDiscList, ...) and deck (kKindMd, ...).
    virtual uint32_t DragTargetView() const = 0;
    virtual uint32_t DragTargetKind() const = 0;
    // Whether the view takes this drag at all.
    virtual bool DragAccepts(const CTrackDrag& drag) const = 0;
    // The pointer is over the view at `local`: show where the drop would go (a track list also
    // scrolls near its edges). Called on every move and every 300 ms while the pointer rests.
    virtual void DragHover(const CTrackDrag& drag, const QPoint& local) = 0;
    // The pointer left the view, or the drag ended: take the feedback away.
    virtual void DragLeave() = 0;
    // The button went up over the view: its drop result (a track list's insertion position, a
    // disc view's disc, a panel's item); 0 for none.
    virtual int DragDrop(const CTrackDrag& drag, const QPoint& local) = 0;
};

class CDragTracker final : public QObject {
public:
    struct Result {
        uint32_t dwView = 0;  // the view identifier hit, 0 for none
        uint32_t dwKind = 0;  // its deck
        int nResult = 0;      // its drop result
    };

    // `grab`: where in the dragged row the pointer took it; `rowSize`: the rectangle that follows
    // the pointer.
    CDragTracker(QWidget& source, CTrackDrag drag, QPoint grab, QSize rowSize);
    ~CDragTracker() override;

    void Move(const QPoint& global);
    Result Release(const QPoint& global);
    // Ends the drag without a drop (Escape, a lost button).
    void Cancel();

    const CTrackDrag& Drag() const { return m_drag; }
    // True while any drag runs (the program-wide dragging flag).
    static bool IsDragging() { return s_nDragging > 0; }
    // How the view under a global point is found; the window system's by default.
    static std::function<QWidget*(const QPoint&)>& FindWidget();

private:
    IDragTarget* TargetAt(const QPoint& global, QWidget** widget) const;
    void Evaluate();
    void Finish();

    QWidget& m_source;
    CTrackDrag m_drag;
    QPoint m_grab;
    QPoint m_last;
    QPointer<QWidget> m_targetWidget;
    IDragTarget* m_pTarget = nullptr;
    std::unique_ptr<QRubberBand> m_pFrame;
    QTimer m_timer;
    bool m_bDone = false;
    static int s_nDragging;
};
