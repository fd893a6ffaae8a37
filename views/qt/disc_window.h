// A deck's sub-window (CD, MD, CD-MD, PC-CD, PC-CD-MD): a caption-less skinned window owned by
// the main bar, created hidden at start-up. Its views come with the views themselves; until then
// it shows its frame and title.
#pragma once

#include <QWidget>

#include "units/deck_host.h"
#include "views/qt/view_context.h"

class CDiscWin final : public QWidget {
public:
    // kind: the window's type flags (0x01000000 CD, 0x02000000 MD, 0x04000000 CD-MD; a PC window
    // carries 0x08000000 as well).
    CDiscWin(SubWindow which, const QString& title, uint32_t kind, QWidget* owner);
    SubWindow Which() const { return m_which; }
    uint32_t Kind() const { return m_nKind; }
    // The views' deck (0 until start-up gives the window its views).
    uint32_t ViewDeck() const { return m_nViewDeck; }
    void CreateViews(uint32_t deckKind, const CViewContext& ctx);
    // Forces the window's layout: its size one pixel larger and back.
    void Nudge();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    SubWindow m_which;
    uint32_t m_nKind;
    uint32_t m_nViewDeck = 0;
};
