// A deck's sub-window (CD, MD, CD-MD, PC-CD, PC-CD-MD): a caption-less skinned window owned by
// the main bar, created hidden at start-up at the place it had when the program last ended. It
// hosts, for its deck (a combined window: the source deck on the left half, the MD on the right),
// the control panel, the track list and a disc area showing the disc list or the single disc.
//
// What it decides (kinds, stored words, halves, the height on whole rows) is in
// views/disc_window_model.h; here it is painted and the pointer is followed.
#pragma once

#include <array>

#include <QCursor>
#include <QPoint>
#include <QWidget>

#include "units/deck_host.h"
#include "views/disc_window_model.h"
#include "views/qt/deck_views.h"
#include "views/qt/disc_views_host.h"
#include "views/qt/view_context.h"

class CDeckUnit;

class CDiscWin final : public QWidget, public IDiscViewsHost {
public:
    // kind: the window's type flags (0x01000000 CD, 0x02000000 MD, 0x04000000 CD-MD; a PC window
    // carries 0x08000000 as well). The window reads its place and view mode from ctx.settings.
    CDiscWin(SubWindow which, const QString& title, uint32_t kind, const CViewContext& ctx, QWidget* owner);

    SubWindow Which() const { return m_which; }
    uint32_t Kind() const { return m_nKind; }
    // The kind it is placed and stored as (kWinCd, kWinMd, kWinCdMd, kWinPcCd, kWinPcCdMd).
    uint32_t PlaceKind() const { return m_nPlaceKind; }
    bool IsCombined() const { return KindIsCombined(m_nPlaceKind); }
    // The deck of the (left) views; 0 until start-up gives the window its views.
    uint32_t ViewDeck() const { return m_deck[0]; }
    // Half 0: the window's, or the left half's; half 1: the right (MD) half of a combined window.
    uint32_t ViewMode(int half = 0) const { return m_words[Half(half)]; }
    const DeckViews& Views(int half = 0) const { return m_views[Half(half)]; }

    void CreateViews(uint32_t deckKind);
    // Keeps the window's place and view mode(s) for the next run.
    void SaveSettings(ISettings& settings) const;
    // Forces the window's layout: its size one pixel larger and back.
    void Nudge();

    // What the views ask of their window.
    // A view's title display mode changed: the other views of its half follow, the word keeps it.
    void ViewModeChanged(const QWidget* sender, uint32_t mode) override;
    // The disc area of the half `from` belongs to (the left half when null) shows the other view.
    void ToggleDiscView(const QWidget* from = nullptr) override;
    // A disc view asks its half's track list to select every track.
    void SelectAllTracks(const QWidget* sender) override;
    // The MD disc's label, through the label program (MD windows only). The deck's result, or -1
    // when the window lists no MD.
    int PrintLabel();
    // The track list of the `unitKind` deck as a CSV file. The deck's result, or -1 when this
    // window has no track list of that deck.
    int ExportCsv(uint32_t unitKind) override;
    // Window commands: 141 hides the window.
    void OnCommand(int id);
    static constexpr int kCmdClose = 141;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    enum class Drag { None, Close, Move, Resize };

    int Half(int half) const { return half == 1 && IsCombined() ? 1 : 0; }
    int HalfOf(const QWidget* view) const;
    int HalfCount() const { return IsCombined() ? 2 : 1; }
    QRect HalfRect(int half) const;
    QRect ModeLabelRect() const;
    CDeckUnit* DeckOf(uint32_t deckKind) const;
    void ApplyPlace(const WinRect& place);
    void LayOut();
    void ShowDiscView(int half);
    void PressClose();
    void Closed();
    void Broadcast(uint32_t code, uint32_t detail);

    SubWindow m_which;
    uint32_t m_nKind;
    uint32_t m_nPlaceKind;
    CViewContext m_ctx;
    std::array<uint32_t, 2> m_deck{};   // deck kind of each half (0: none)
    std::array<uint32_t, 2> m_words{};  // view-mode word of each half (as read back until views exist)
    std::array<DeckViews, 2> m_views{};
    std::array<int, 2> m_discs{1, 1};   // discs the deck of each half holds
    bool m_bSnapping = false;
    // The pointer.
    Drag m_drag = Drag::None;
    bool m_bCloseHot = false;     // the pointer is over the close button
    bool m_bCloseInside = false;  // pressed on it and still over it
    QPoint m_dragOffset;          // manual move: press point in the window; resize: size - press
};
