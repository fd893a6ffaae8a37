/*
 * Shows the About box, or the model information dialog, depending on the modifier keys held. With
 * animation on, the constructor cuts a skin strip into frames, and a repeating timer calls Tick.
 * Tick moves to the next frame, picks the next of four reveal effects and runs ten repaint steps
 * with nested event loops. paintEvent draws the version picture and clips the current frame to the
 * reveal. A left click stops the timer, drops the frames and accepts.
 */
#include "shell/qt/about_box.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

#include "shell/model_info.h"
#include "shell/qt/app_version.h"
#include "shell/qt/qt_skin.h"
#include "shell/qt/splash_window.h"

CAboutBox::CAboutBox(bool animate, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("About Tessaline"));
    setAccessibleName(QStringLiteral("About Tessaline"));
    setAccessibleDescription(QStringLiteral("Tessaline Ver.") + AppFileVersion());
    setFixedSize(CStartSplash::kWidth, CStartSplash::kHeight);
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    if (animate) {
        const qreal dpr = devicePixelRatioF();
        const QPixmap strip = CSkin::Instance().Pixmap(QStringLiteral("bmp_304"), dpr);
        // Frames are cut in device-independent units and scaled back by dpr for the copy; for
        // example, a 400-wide strip at dpr 1 gives frames at x 0, 80, 160, 240 and 320, and a
        // trailing piece narrower than kFrameWidth is dropped.
        const int w = qRound(strip.width() / dpr);
        const int h = qRound(strip.height() / dpr);
        for (int x = 0; x + kFrameWidth <= w; x += kFrameWidth)
            m_frames.push_back(strip.copy(QRect(QPoint(qRound(x * dpr), 0), QSize(qRound(kFrameWidth * dpr), qRound(h * dpr)))));
        for (QPixmap& f : m_frames) f.setDevicePixelRatio(dpr);
        // With no frames the timer never starts, m_nFrame stays -1, and only the version picture
        // is painted.
        if (!m_frames.empty()) {
            m_timer.setInterval(kAnimationMs);
            connect(&m_timer, &QTimer::timeout, this, [this] { Tick(); });
            m_timer.start();
        }
    }
}

void CAboutBox::Tick() {
    // The nested event loops let the timer fire again during a transition; that inner tick returns
    // at once instead of starting a second transition.
    if (m_frames.empty() || m_bInTick) return;
    m_bInTick = true;
    m_nFrame = (m_nFrame + 1) % FrameCount();
    // paintEvent uses the effect saved here, while m_nEffect already names the one the next tick
    // will use, cycling 0 to 3.
    m_nStepEffect = m_nEffect;
    m_nEffect = (m_nEffect + 1) % 4;
    // Each effect runs to its end inside the tick, 10 steps 50 ms apart; the box is painted
    // between steps.
    for (m_nStep = 1; m_nStep <= 10; ++m_nStep) {
        repaint();
        if (m_nStep < 10) {
            QEventLoop loop;
            QTimer::singleShot(kStepMs, &loop, &QEventLoop::quit);
            // User input is held back while the step waits, so a click cannot close the box in the
            // middle of a step.
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }
    // The loop leaves m_nStep at 11; setting it back to 10 makes later repaints show the whole
    // frame (t = 1).
    m_nStep = 10;
    m_bInTick = false;
}

void CAboutBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintVersionPicture(p, devicePixelRatioF());
    if (m_nFrame < 0) return;
    const QPixmap& f = m_frames[static_cast<size_t>(m_nFrame)];
    const QSize size = f.deviceIndependentSize().toSize();
    const QRect full(QPoint(312, 42), size);
    // t runs from 0.1 to 1.0; at step 5 of effect 0, for example, an 80-wide frame is revealed
    // through a 40-wide rectangle centred on it.
    const double t = m_nStep / 10.0;
    QRect clip = full;
    switch (m_nStepEffect) {
    case 0: {  // grows from the centre
        const int w = qRound(size.width() * t), h = qRound(size.height() * t);
        clip = QRect(full.center() - QPoint(w / 2, h / 2), QSize(w, h));
        break;
    }
    case 1: clip.setWidth(qRound(size.width() * t)); break;          // wipe from the left
    case 2: clip.setTop(full.bottom() - qRound(size.height() * t)); break;  // wipe from below
    case 3: {  // opens from the middle outwards, side to side
        const int w = qRound(size.width() * t);
        clip = QRect(full.center().x() - w / 2, full.top(), w, size.height());
        break;
    }
    }
    p.setClipRect(clip);
    p.drawPixmap(full.topLeft(), f);
}

void CAboutBox::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        m_timer.stop();
        m_frames.clear();
        m_nFrame = -1;
        accept();
    }
}

QString CModelInfoDialog::Text() { return QString::fromStdString(ModelInfoText()); }

CModelInfoDialog::CModelInfoDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Model Infomation"));
    auto* layout = new QVBoxLayout(this);
    auto* edit = new QPlainTextEdit(this);
    edit->setObjectName(QStringLiteral("info"));
    edit->setAccessibleName(QStringLiteral("Model information"));
    edit->setReadOnly(true);
    edit->setPlainText(Text());
    layout->addWidget(edit);
    resize(360, 340);
}

void RunAbout(Qt::KeyboardModifiers mods, QWidget* parent) {
    if ((mods & Qt::ControlModifier) && (mods & Qt::ShiftModifier)) {
        CModelInfoDialog dlg(parent);
        dlg.exec();
        return;
    }
    CAboutBox box((mods & Qt::ControlModifier) != 0, parent);
    box.exec();
}
