// The single-disc view: the current disc's title (typed in place), the time display with its time
// menu, for the MD the progress bar, and the previous and next disc keys of a changer. The disc
// picture drags the whole disc (a click on it reads a changer's disc that has not been read); the
// MD's view takes discs and tracks dropped on it.
//
// Keyboard: F2 types the title, T opens the time menu, Page Up and Page Down step to the previous
// and next disc; the keys themselves take the focus with Tab.
#pragma once

#include <cstdint>
#include <string>

#include <QAbstractButton>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include "views/qt/disc_drag.h"
#include "views/qt/title_edit.h"
#include "views/qt/view_context.h"
#include "views/view_hints.h"

class CDeckUnit;
class QMenu;

// A skinned 16 x 16 key of the disc views ("prev", "next", "timemenu"): its picture pressed while
// the button is held.
class CDiscKey final : public QAbstractButton {
public:
    CDiscKey(const QString& picture, const QString& name, QWidget* parent);
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_strPicture;
};

class C1DiscView final : public QWidget, public ITitleEditOwner {
public:
    C1DiscView(const CViewContext& ctx, uint32_t deckKind, QWidget* parent);
    ~C1DiscView() override;

    void Place(const QRect& half);
    void SetViewMode(uint32_t mode);
    uint32_t ViewMode() const { return m_nMode; }
    uint32_t DeckKind() const { return m_nKind; }
    ViewId Id() const { return m_nId; }

    // The time display.
    int TimeKind() const { return m_nTimeKind; }
    // The time menu's command (32778 to 32781); a kind the deck cannot show, or the current one,
    // changes nothing.
    void OnTimeCommand(int command);
    // The menu as it opens: four items, the current kind checked.
    QMenu* BuildTimeMenu(QWidget* parent) const;
    QString TimeLabel() const;
    QString TimeValue() const;
    QString TitleText() const;

    // The disc title typed in place.
    void BeginDiscTitleEdit(int disc, int line);
    void EndDiscTitleEdit();
    int PasteDiscTitle(const std::string& cp932);
    CTitleEdit* TitleEdit() const { return m_pEdit; }

    // The parts, in view coordinates (tests and the drag).
    QRect TitleRect() const;
    QRect TimeRect() const;
    QRect BarRect() const;
    QRect DiscPictureRect() const;
    CDiscKey* PrevKey() const { return m_pPrev; }
    CDiscKey* NextKey() const { return m_pNext; }
    CDiscKey* TimeKey() const { return m_pTimeKey; }
    bool IsBusyShown() const { return m_bBusyShown; }
    bool FinishDiscDrag(QObject* target);

    // ITitleEditOwner.
    void TitleEditDone(const std::string& cp932, bool tab) override;
    void TitleEditLeft(const std::string& cp932) override;
    void TitleEditCancelled() override;
    int PasteTitles(const std::string& cp932) override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dragLeaveEvent(QDragLeaveEvent*) override;
    void dropEvent(QDropEvent*) override;

private:
    CDeckUnit* Deck() const;
    bool IsMd() const { return m_nKind == kKindMd; }
    bool IsKana() const { return IsMd() && (m_nMode & 0x00080000) != 0; }
    bool DeckBusy() const;
    void OnHint(const ViewHint& hint);
    void StepDisc(bool next);
    void OpenTimeMenu();
    void LayOutKeys();
    void WriteTitle(const std::string& cp932);
    void CloseEdit();
    void UpdateAccessibleText();

    CViewContext m_ctx;
    uint32_t m_nKind;
    uint32_t m_nMode = 0x00040000;
    int m_nTimeKind = 0;
    ViewId m_nId = kNoSender;
    CTitleEdit* m_pEdit = nullptr;
    CDiscKey* m_pPrev = nullptr;
    CDiscKey* m_pNext = nullptr;
    CDiscKey* m_pTimeKey = nullptr;
    bool m_bPressOnDisc = false;
    QPoint m_pressPos;
    bool m_bDropHover = false;
    QTimer m_busyTimer;
    int m_nBusyFrame = 0;
    bool m_bBusyShown = false;
};
