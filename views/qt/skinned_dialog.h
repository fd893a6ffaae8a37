// The skinned dialogs' common parts: a caption-less dialog painted in the skin's dialog grey
// that moves when dragged anywhere on its free surface, its title picture, picture buttons, and
// the position slider of the divide and A-B erase dialogs.
//
// Keyboard: Tab walks the buttons and the slider, Enter presses the focused button (or the
// default one), Escape cancels; the slider takes the arrow keys. Every part has an accessible
// name, so a screen reader says what it reads.
#pragma once

#include <functional>

#include <QAbstractSlider>
#include <QDialog>
#include <QElapsedTimer>
#include <QPoint>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include "views/md_edit_model.h"

class QLabel;

// A button drawn from the skin: one picture for its normal and one for its pressed state
// ("dialog_ok" gives dialog_ok_normal and dialog_ok_pressed). Keyboard focus is drawn as a
// highlight frame round it.
class CPictureButton final : public QPushButton {
public:
    CPictureButton(const QString& picture, const QString& text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_strPicture;
    bool m_bHasDisabled = false;
    bool m_bHasHover = false;
};

class CSkinnedDialog : public QDialog {
public:
    explicit CSkinnedDialog(QWidget* parent = nullptr);

    // The title picture (a skin name, e.g. "dialog_title_erase"), drawn centred at the top.
    void SetTitlePicture(const QString& picture);
    // A static text of the dialog in its font, on the dialog's grey.
    QLabel* AddText(const QString& text, const QRect& box, Qt::Alignment align = Qt::AlignCenter);
    // A picture button (OK, Cancel, Swap) at `pos`; `run` is what pressing it does.
    CPictureButton* AddButton(const QString& picture, const QString& text, QPoint pos, std::function<void()> run);
    // True while a drag of the dialog's surface is moving it by hand (no system move).
    bool IsMovingByHand() const { return m_bDragging; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    QRect TitleRect() const;

private:
    QString m_strTitle;
    bool m_bDragging = false;
    QPoint m_dragOffset;
};

// The position slider: a value from -128 to 127, the knob's offset from the middle of its
// track, with a step-down arrow left and a step-up arrow right of the track and a seconds scale.
// The value is reported once a gesture is over (a drag let go, an arrow released, a press on the
// track, a key let go), never while it goes on.
class CPositionSlider final : public QAbstractSlider {
public:
    enum class Scale {
        TicksBelow,     // ticks 2 px below the track, no labels (A-B erase, point A)
        LabelsHigh,     // ticks above, labels 30 px above the track (A-B erase, point B)
        LabelsLow,      // ticks above, labels 20 px above the track (divide)
    };
    CPositionSlider(Scale scale, const QString& accessibleName, QWidget* parent);

    // Moves the knob; true when it stood there already.
    bool SetPosition(int value);
    void Enable(bool on) { setEnabled(on); }
    // Places the slider so that its track's left edge is at x and its top at y (parent's pixels).
    void PlaceTrack(int x, int y);
    // The value the user settled on.
    std::function<void(int)> onReport;

    static constexpr int kKnobWidth = 14;
    static constexpr int kArrowWidth = 12;
    static constexpr int kTrackHeight = 20;
    QRect TrackRect() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    int TrackX(const QPoint& p) const { return p.x() - TrackRect().left(); }
    void Report();
    void OnRepeat();

    Scale m_scale;
    mdedit::slider::CGesture m_gesture;
    mdedit::slider::Part m_hover = mdedit::slider::Part::None;
    QElapsedTimer m_held;
    QTimer m_repeat;
    bool m_bKeyPending = false;
};
