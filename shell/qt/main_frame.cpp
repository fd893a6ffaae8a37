/*
 * Builds the frameless window that holds the bar view with no margins, sizes it from the work
 * area, and drags it up and down. BeginMove records the press and the start height, MoveTo follows
 * the pointer, and EndMove ends the drag.
 */
#include "shell/qt/main_frame.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QVBoxLayout>
#include <QWindow>

#include "shell/main_bar_model.h"
#include "shell/qt/main_bar.h"

CMainFrame::CMainFrame(IMainBarHost& host) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("Tessaline"));
    setObjectName(QStringLiteral("mainFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pView = new CCorvinetView(host, this);
    layout->addWidget(m_pView);
}

void CMainFrame::Place(const QRect& workArea, bool lowerRow) {
    setFixedSize(workArea.width(), BarHeight(lowerRow));
    move(workArea.topLeft());
}

void CMainFrame::SetBarHeight(const QRect& workArea, bool lowerRow) {
    setFixedSize(workArea.width(), BarHeight(lowerRow));
}

static bool WaylandOnly() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

void CMainFrame::BeginMove(QPoint globalPress) {
    m_pressGlobal = globalPress;
    m_nStartY = y();
    m_bSystemMove = false;
}

void CMainFrame::MoveTo(QPoint globalPos, const QRect& workArea) {
    if (WaylandOnly()) {
        // A Wayland client cannot move itself: after a small drag the compositor takes over.
        if (!m_bSystemMove && (globalPos - m_pressGlobal).manhattanLength() > 4 && windowHandle()) {
            m_bSystemMove = true;
            windowHandle()->startSystemMove();
        }
        return;
    }
    int ny = m_nStartY + (globalPos.y() - m_pressGlobal.y());
    // Keeps the whole bar inside the work area, and the upper bound is never below the top, so a
    // bar taller than the area stays at the top. For example, top 0, bottom 1079 and height 70
    // allow 0 to 1010.
    ny = qBound(workArea.top(), ny, qMax(workArea.top(), workArea.bottom() - height() + 1));
    move(workArea.left(), ny);  // only vertically: left and right stay on the work area's
}

void CMainFrame::EndMove() { m_bSystemMove = false; }

void CMainFrame::closeEvent(QCloseEvent* e) {
    // With no callback the close goes ahead.
    if (onCloseRequest && !onCloseRequest()) {
        e->ignore();
        return;
    }
    e->accept();
}

void CMainFrame::moveEvent(QMoveEvent*) {
    if (onMoved) onMoved(pos());
}
