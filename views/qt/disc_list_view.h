// The disc list: one row per slot of a changer (or the MD's row) with its number, icon, title and
// total time. A click picks the disc to play, the title cell of the current disc types its title
// in place, and a row dragged out registers the whole disc on the MD or goes to a panel button.
// The keyboard moves a cursor over the rows (arrows, Page Up/Down, Home, End), Enter plays the
// disc under it, Space picks it as a click does and F2 types its title.
//
// What it decides is in views/disc_list_model.h; here it is painted and the pointer followed.
#pragma once

#include <cstdint>
#include <string>

#include <memory>

#include <QAbstractScrollArea>
#include <QPoint>
#include <QPointer>
#include <QTimer>

#include "views/disc_list_model.h"
#include "views/qt/drag_tracker.h"
#include "views/qt/title_edit.h"
#include "views/track_list_model.h"
#include "views/qt/view_context.h"
#include "views/view_hints.h"

class CDeckUnit;

class CDisclistView final : public QAbstractScrollArea, public ITitleEditOwner, public IDragTarget {
public:
    CDisclistView(const CViewContext& ctx, uint32_t deckKind, QWidget* parent);
    ~CDisclistView() override;

    // Takes its place in the disc area of `half` (client coordinates of the window).
    void Place(const QRect& half);
    // The title display mode (0x00040000 kanji, 0x00080000 kana); only the MD list follows it.
    void SetViewMode(uint32_t mode);
    uint32_t ViewMode() const { return m_nMode; }
    uint32_t DeckKind() const { return m_nKind; }
    ViewId Id() const { return m_nId; }

    // The disc title typed in place.
    void BeginDiscTitleEdit(int disc, int line);
    void EndDiscTitleEdit();
    int PasteDiscTitle(const std::string& cp932);
    CTitleEdit* TitleEdit() const { return m_pEdit; }
    int EditDisc() const { return m_nEditDisc; }

    // What the list shows (also read by the accessibility interface and the tests).
    int RowCount() const;
    int ScrollHeight() const;
    QString RowName(int disc) const;  // "001 Harbour Lights, 45'12\""
    QRect RowRect(int disc) const;    // viewport coordinates
    bool IsCurrent(int disc) const;
    int FocusDisc() const { return m_nFocusDisc; }
    void SetFocusDisc(int disc);
    int BusyDisc() const { return m_bBusyShown ? m_nBusyDisc : 0; }
    // After a drag of `disc` ended where the tracker says: broadcasts what the drop does. True
    // when a hint went out.
    bool FinishDiscDrag(int disc, const CDragTracker::Result& hit);

    // IDragTarget: the MD's list takes discs and tracks of the other decks.
    uint32_t DragTargetView() const override { return kViewDiscList; }
    uint32_t DragTargetKind() const override { return m_nKind; }
    bool DragAccepts(const CTrackDrag& drag) const override;
    void DragHover(const CTrackDrag& drag, const QPoint& local) override;
    void DragLeave() override;
    int DragDrop(const CTrackDrag& drag, const QPoint& local) override;
    int HoverDisc() const { return m_nHoverDisc; }

    // ITitleEditOwner.
    void TitleEditDone(const std::string& cp932, bool tab) override;
    void TitleEditLeft(const std::string& cp932) override;
    void TitleEditCancelled() override;
    int PasteTitles(const std::string& cp932) override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;

private:
    CDeckUnit* Deck() const;
    bool IsMd() const { return m_nKind == kKindMd; }
    bool IsKana() const { return IsMd() && (m_nMode & kKanaMode) != 0; }
    bool MdDubbing() const;
    bool DeckBusy() const;
    int ScrollY() const;
    int DiscAtViewport(int y) const;
    void OnHint(const ViewHint& hint);
    void UpdateScroll();
    void ShowBusy(int disc);
    void Pick(int disc, disclist::Cell cell);
    void Play(int disc);
    void WriteTitle(const std::string& cp932);
    void CloseEdit();
    void ShowError(int code);
    void RepaintDisc(int disc);
    void NotifyFocus();
    void EndDrag(const QPoint& global);

    CViewContext m_ctx;
    uint32_t m_nKind;
    uint32_t m_nMode = kKanjiMode;
    ViewId m_nId = kNoSender;
    CTitleEdit* m_pEdit = nullptr;
    int m_nEditDisc = 0;
    // The click: the disc pressed and where.
    int m_nPressDisc = 0;
    QPoint m_pressPos;
    std::unique_ptr<CDragTracker> m_pDrag;
    int m_nFocusDisc = 1;
    int m_nHoverDisc = 0;  // the row framed under a drag
    // The busy animation.
    QTimer m_busyTimer;
    int m_nBusyDisc = 0;
    int m_nBusyFrame = 0;
    bool m_bBusyShown = false;
};
