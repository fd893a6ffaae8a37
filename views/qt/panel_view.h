// The control panel (CPanelView): the 58-pixel strip of skinned keys at the left of a deck's half
// of a sub-window. Its keys switch the disc view, refresh the disc's texts, send transport keys,
// open the MD editing dialogs and print a label; it takes drops of tracks and discs on its keys.
// What each key shows and does is decided in views/panel_model.*; here it is painted and the
// mouse and keyboard are turned into presses.
//
// Keyboard: Tab enters the panel at one key (the last one used), the arrow keys move between the
// keys, Space holds a key down for as long as it is down, Enter presses and releases it. To a
// screen reader the panel is a tool bar of push buttons with their names and enabled state.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QPoint>
#include <QTimer>
#include <QWidget>

#include "views/qt/drag_tracker.h"

#include "views/panel_model.h"
#include "views/qt/view_context.h"
#include "views/view_hints.h"

class CDeckUnit;
class CPanelButton;
class QAbstractButton;

class CPanelView final : public QWidget, public IDragTarget {
public:
    CPanelView(const CViewContext& ctx, uint32_t deckKind, QWidget* parent);
    ~CPanelView() override;

    // Fills the half's height, 58 pixels wide at its left edge.
    void Place(const QRect& half);
    uint32_t DeckKind() const { return m_nKind; }

    // What the sub-window does for the panel: switch between the disc list and the single-disc
    // view (items 0 and 1), print the disc's label (item 17).
    std::function<void()> onToggleDiscView;
    std::function<void()> onPrintLabel;
    // Which disc view the window shows: item 1 goes with the disc list, item 0 with the
    // single-disc view.
    void SetDiscListShown(bool shown);

    // A drop from a view of the deck sourceKind (kViewSingleDisc, kViewDiscList, kViewTrackList)
    // on an item: the disc it came from and the tracks dragged (none for a disc). True when the
    // item took it.
    bool DropOnItem(uint32_t sourceKind, uint32_t sourceView, int disc, const std::vector<int>& tracks, int item);
    // While such a drag is over the panel: the item under the pointer, -1 when it left or ended.
    void DragFeedback(uint32_t sourceKind, uint32_t sourceView, int item);
    // The item whose key is at pos, or -1.
    int ItemAt(QPoint pos) const;

    // IDragTarget: tracks and discs dragged from the lists onto a key. The list that started the
    // drag broadcasts what the drop does; the panel carries it out when the hint reaches it.
    uint32_t DragTargetView() const override;
    uint32_t DragTargetKind() const override { return m_nKind; }
    bool DragAccepts(const CTrackDrag& drag) const override;
    void DragHover(const CTrackDrag& drag, const QPoint& local) override;
    void DragLeave() override;
    int DragDrop(const CTrackDrag& drag, const QPoint& local) override;

    // The key of an item, null when this panel has none.
    QAbstractButton* Button(int item) const;
    PanelLook Look(int item) const { return m_looks[item]; }
    // As it is drawn: during a drag the drop keys show whether they take the drop.
    PanelLook DrawnLook(int item) const;

    // A key goes down and comes up (the mouse, the keyboard and a screen reader's press).
    void PressItem(int item);
    void ReleaseItem(int item);

    // Keyboard focus moves to the next (+1) or previous (-1) key that can be pressed.
    void MoveFocus(int fromItem, int direction);
    void OnKeyFocused(int item);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    CDeckUnit* Deck() const;
    CDeckUnit* DeckOf(uint32_t kind) const;
    PanelState ReadState() const;
    // Every key drawn again from the decks' state.
    void Redraw();
    void ApplyLooks();
    void UpdateTabStop();
    void OnHint(const ViewHint& h);
    // Only the MD panel of the MD window carries out drops.
    bool IsDropHandler() const;
    void OnDrop(const CDropHint& hint);
    void OpenDialog(int item);
    void AskThenRefresh();
    void Activate();
    void OnRepeatTick();
    void ShowPosition();
    uint32_t Now() const;

    CViewContext m_ctx;
    uint32_t m_nKind;
    ViewId m_nId = kNoSender;
    std::vector<CPanelButton*> m_keys;  // by item; null for items this panel has not
    PanelLook m_looks[kPanelItems] = {};
    bool m_bDiscList = false;
    bool m_bEditDimmed = false;
    bool m_bBlink = false;
    // During a drag over the panel: the item under the pointer and whether it would take it.
    int m_nDragItem = -1;
    bool m_bDragAccepted = false;
    bool m_bDragging = false;
    int m_nHeld = -1;      // the key held down
    int m_nFollowUp = -1;  // the held key whose release the deck must be told of
    int m_nTabStop = -1;   // the key Tab enters the panel at
    CHeldRepeat m_repeat;
    int m_nSeeks = 0;  // seeks made while the key is held
    QTimer m_repeatTimer;
    // Moving the window by hand where the window system cannot.
    bool m_bMoving = false;
    QPoint m_moveOffset;
};
