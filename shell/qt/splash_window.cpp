/*
 * Draws the version picture and runs the start-up splash window. PaintVersionPicture lays the skin
 * bitmap at the origin and writes "Ver." and the application version over it. CStartSplash is a
 * frameless splash that takes no mouse or focus, sits centred on the primary screen, and polls
 * m_ready every kCheckMs milliseconds. On the first non-zero answer it stops polling, closes, and
 * calls giveWay once, passing whether the answer was negative.
 */
#include "shell/qt/splash_window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "shell/qt/app_version.h"
#include "shell/qt/qt_skin.h"

QString AppFileVersion() { return QCoreApplication::applicationVersion(); }

void PaintVersionPicture(QPainter& p, qreal dpr) {
    p.drawPixmap(0, 0, CSkin::Instance().Pixmap(QStringLiteral("bmp_102"), dpr));
    p.setFont(CSkin::Font(16, true));
    p.setPen(QColor::fromRgb(skin::kVersion));
    // Top-left corner of the text at 20, 150: a single line, no prefix processing.
    const QFontMetrics fm(p.font());
    // drawText takes a baseline point, so adding the ascent puts the top of the text at y 150.
    // With an ascent of 17 the baseline lands at 167.
    p.drawText(QPointF(20, 150 + fm.ascent()), QStringLiteral("Ver.") + AppFileVersion());
}

CStartSplash::CStartSplash(std::function<int()> ready, std::function<void(bool)> giveWay)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint),
      m_ready(std::move(ready)), m_giveWay(std::move(giveWay)) {
    setWindowTitle(QStringLiteral("Tessaline"));
    setAccessibleName(QStringLiteral("Tessaline is starting"));
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::ArrowCursor);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Without a primary screen the window keeps its default position.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(kWidth / 2, kHeight / 2));
    m_timer.setInterval(kCheckMs);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Check(); });
    m_timer.start();
}

void CStartSplash::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintVersionPicture(p, devicePixelRatioF());
}

void CStartSplash::Check() {
    const int r = m_ready ? m_ready() : 0;
    if (r == 0) return;
    m_timer.stop();
    // The callback is moved into a local before close(), so it survives even if closing deletes
    // the window. The stopped timer keeps Check from running again.
    auto giveWay = std::move(m_giveWay);
    close();
    if (giveWay) giveWay(r < 0);
}
