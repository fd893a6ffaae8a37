// The main frame (CMainFrame): a caption-less bar across the top of the work area, 31 or 70
// pixels high, that holds the main bar's view. It moves only up and down (on Wayland alone, where
// a client cannot place itself, the window manager moves it after a small drag). Its close is
// put off while the core is busy. Keyboard: the accelerators of the main frame.
#pragma once

#include <functional>

#include <QWidget>

class CCorvinetView;
class IMainBarHost;

class CMainFrame final : public QWidget {
public:
    explicit CMainFrame(IMainBarHost& host);
    CCorvinetView& View() { return *m_pView; }
    // Puts the bar at the work area's top-left corner, its width and the bar's height.
    void Place(const QRect& workArea, bool lowerRow);
    // Height only (the lower row toggled); position and stacking stay.
    void SetBarHeight(const QRect& workArea, bool lowerRow);
    // Called when a close is allowed: the application's shutdown.
    std::function<bool()> onCloseRequest;  // false: not now (the gate put it off)
    std::function<void(QPoint)> onMoved;

    void BeginMove(QPoint globalPress);
    void MoveTo(QPoint globalPos, const QRect& workArea);
    void EndMove();

protected:
    void closeEvent(QCloseEvent*) override;
    void moveEvent(QMoveEvent*) override;

private:
    CCorvinetView* m_pView;
    QPoint m_pressGlobal;
    int m_nStartY = 0;
    bool m_bSystemMove = false;
};
