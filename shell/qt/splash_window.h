// The start-up splash window: bitmap 102 with the version, centred on the screen, no input.
// Its 200 ms timer gives way to the main bar once the MD deck or the CD deck is ready, or closes
// the program when start-up failed.
#pragma once

#include <functional>

#include <QTimer>
#include <QWidget>

class CStartSplash final : public QWidget {
public:
    // ready(): 1 a deck is ready, -1 start-up failed, 0 wait; then giveWay(failed) runs once
    // and the window closes itself.
    CStartSplash(std::function<int()> ready, std::function<void(bool failed)> giveWay);
    static constexpr int kWidth = 399;
    static constexpr int kHeight = 224;
    static constexpr int kCheckMs = 200;  // timer 3

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void Check();
    std::function<int()> m_ready;
    std::function<void(bool)> m_giveWay;
    QTimer m_timer;
};

// Bitmap 102 with "Ver." and the version over it, as the splash window and the About box draw it.
void PaintVersionPicture(QPainter& p, qreal dpr);
