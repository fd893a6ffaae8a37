// The track list of one deck's current disc (CD, MD or the PC's CD-ROM drive) inside a disc
// sub-window: number, title and time of every track, 17 px a row. Titles are typed in place in
// a title field over the row (Enter or Tab writes and goes on to the next row), tracks are
// selected with the mouse or the keyboard, played by a double click, dragged onto the MD to be
// registered for dubbing or moved within the MD, and the list is saved as a CSV file from its
// context menu.
//
// The widget translates events; the decisions are in views/track_list_model and
// views/track_drop, the painting in CTrackDrawer. Everything shown is read from the deck on each
// paint; the selection lives in the deck's track attribute words.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QTimer>

#include "views/qt/drag_tracker.h"
#include "views/qt/title_edit.h"
#include "views/qt/track_drawer.h"
#include "views/qt/view_context.h"
#include "views/track_list_model.h"
#include "views/view_hints.h"

class CDeckUnit;
class CMdUnit;

class CTrackView final : public QAbstractScrollArea, private ITitleEditOwner, public IDragTarget {
public:
    CTrackView(const CViewContext& ctx, uint32_t deckKind, QWidget* parent);
    ~CTrackView() override;

    // Takes its place in the half of the sub-window given (client coordinates of the parent).
    void Place(const QRect& half);
    // kKanjiMode or kKanaMode; a CD or PC CD-ROM list always shows the kanji titles.
    void SetViewMode(uint32_t mode);
    uint32_t ViewMode() const { return m_dwMode; }
    // Told when the mode changes, so that the sub-window can keep it.
    std::function<void(uint32_t mode)> onViewMode;
    // "Save to CSV FILE...": the sub-window exports the deck's list (by default the deck does).
    std::function<void(uint32_t deckKind)> onExportCsv;

    void BeginTitleEdit(int track, int line, bool active);
    void EndTitleEdit(bool noAdvance);
    int PasteTitles(const std::string& cp932) override;
    void RedrawRow(int track);
    void SelectAll();
    int GetSelectionCount() const;
    // t alone selected; 0 deselects everything. No broadcast.
    void SelectOnly(int track);
    // The play or record animation moves to the deck's current track.
    void UpdateAnimation(bool repaintAbove = false);
    // Forgets the selection and the scroll position (a new disc).
    void ResetView();

    uint32_t DeckKind() const { return m_dwKind; }
    int RowCount() const { return m_nRows; }
    int ScrollY() const;
    int EditTrack() const { return m_nEditTrack; }
    int AnimatedRow() const { return m_nAnimatedRow; }
    // The keyboard's row (arrows move it); 0 before one was chosen.
    int FocusRow() const { return m_sel.Focus(); }
    bool IsRecordAnimation() const { return m_bRecordAnim; }
    CTitleEdit* TitleField() const { return m_pEdit; }
    // The view rectangle of row `track` (viewport coordinates).
    QRect RowRect(int track) const;
    // The state the drawer paints from now.
    TrackPaintState PaintState() const;
    CDeckUnit& Deck() const;

    // IDragTarget: only the MD list takes drops.
    uint32_t DragTargetView() const override { return kViewTrackList; }
    uint32_t DragTargetKind() const override { return m_dwKind; }
    bool DragAccepts(const CTrackDrag& drag) const override;
    void DragHover(const CTrackDrag& drag, const QPoint& local) override;
    void DragLeave() override;
    int DragDrop(const CTrackDrag& drag, const QPoint& local) override;

    // The rows as the selection sees them (the deck's attribute words).
    class Rows;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // ITitleEditOwner.
    void TitleEditDone(const std::string& cp932, bool tab) override;
    void TitleEditLeft(const std::string& cp932) override;
    void TitleEditCancelled() override;

    bool IsMd() const { return m_dwKind == kKindMd; }
    CMdUnit* Md() const;
    bool MdRecordingOrDubbing() const;
    bool CheckingMdToDub() const;
    int TitleSet() const { return IsMd() ? TitleSetOf(m_dwMode) : 0; }
    void OnHint(const ViewHint& hint);
    void OnDropHint(const CDropHint& hint);
    bool HandlesDrops() const;
    void RefreshRows();
    void UpdateScrollBar();
    void SnapScroll();
    void Repaint(const std::vector<int>& rows);
    void BroadcastSelection();
    void CloseEdit();
    // Writes the edit track's title and closes the field; unless told not to (or the write
    // failed) the next row's field opens.
    void WriteEdit(const std::string& cp932, bool noAdvance);
    void Say(const std::string& text, const char* caption = nullptr);
    void SayDrop(const std::string& text);
    void OnKey(TrackKey key, bool ctrl, bool shift);
    void FocusMoved(int previous);
    void MoveSelectedTrack(int delta);
    void EraseSelectedTrack();
    void CopyTitles();
    void PasteFromClipboard();
    void StartDrag(int track, const QPoint& pos);
    void EndDrag(const QPoint& global);
    void AutoScroll(int direction);
    void ExportCsv();

    CViewContext m_ctx;
    uint32_t m_dwKind;
    uint32_t m_dwMode;
    ViewId m_nSelf = kNoSender;
    std::unique_ptr<Rows> m_pRows;
    CTrackDrawer m_drawer;
    CTrackSelection m_sel;
    CTitleEdit* m_pEdit = nullptr;
    int m_nRows = 0;
    int m_nEditTrack = 0;
    int m_nEditLine = -1;
    int m_nAnimatedRow = 0;
    bool m_bRecordAnim = false;
    int m_nAnimFrame = 0;
    QTimer m_animTimer;
    int m_nInsertAt = 0;
    QElapsedTimer m_lastAutoScroll;
    int m_nPressRow = 0;
    QPoint m_pressPos;
    bool m_bDragArmed = false;
    std::unique_ptr<CDragTracker> m_pDrag;
};
