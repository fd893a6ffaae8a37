// The About box (bitmap 102 with the version; a click closes it; with Ctrl held, the animation of
// bitmap 304 plays in it) and the model information dialog that Ctrl+Shift opens instead.
#pragma once

#include <vector>

#include <QDialog>
#include <QPixmap>
#include <QTimer>

class CAboutBox final : public QDialog {
public:
    explicit CAboutBox(bool animate, QWidget* parent = nullptr);
    static constexpr int kFrameWidth = 80;
    static constexpr int kAnimationMs = 2000;  // timer 100
    static constexpr int kStepMs = 50;
    // The frame shown now (-1 before the first tick) and the effect the next tick uses.
    int Frame() const { return m_nFrame; }
    int NextEffect() const { return m_nEffect; }
    int FrameCount() const { return static_cast<int>(m_frames.size()); }
    void Tick();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    std::vector<QPixmap> m_frames;
    QTimer m_timer;
    int m_nFrame = -1;
    int m_nEffect = 0;
    int m_nStep = 10;     // of the transition running: 10 is complete
    int m_nStepEffect = 0;
    bool m_bInTick = false;  // the timer comes due again while a transition runs
};

class CModelInfoDialog final : public QDialog {
public:
    explicit CModelInfoDialog(QWidget* parent = nullptr);
    // The text the box shows, lines ended by CR LF.
    static QString Text();
};

// The About command: with Ctrl and Shift held the model information, otherwise the About box
// (animated when Ctrl is held).
void RunAbout(Qt::KeyboardModifiers mods, QWidget* parent);
