#include "views/qt/disc_window.h"

#include <QPainter>

#include "shell/qt/qt_skin.h"

CDiscWin::CDiscWin(SubWindow which, const QString& title, uint32_t kind, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint), m_which(which), m_nKind(kind) {
    setWindowTitle(title);
    setAccessibleName(title);
    resize(400, 300);
    hide();
}

void CDiscWin::CreateViews(uint32_t deckKind, const CViewContext&) { m_nViewDeck = deckKind; }

void CDiscWin::Nudge() {
    resize(width() + 1, height());
    resize(width() - 1, height());
}

void CDiscWin::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgb(skin::kPanel));
    p.setPen(QColor::fromRgb(skin::kSeparator));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(QColor::fromRgb(skin::kTitle));
    p.setFont(CSkin::Font(12, true));
    p.drawText(QRect(8, 4, width() - 16, 18), Qt::AlignVCenter | Qt::TextSingleLine, windowTitle());
}
