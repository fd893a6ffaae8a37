/*
 * Serves the compiled-in SVG pictures by name as pixmaps and hands out the skin's font. Instance
 * builds the single CSkin on its first call and registers the skin and manual resources then,
 * before any picture is looked up. Pixmap renders into a transparent pixmap at device pixels and
 * keeps it in m_cache, so a repeated request returns the stored pixmap. Size reads a picture's
 * default size without caching it.
 */
#include "shell/qt/qt_skin.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

static void InitSkinResources() {
    Q_INIT_RESOURCE(skin);
    Q_INIT_RESOURCE(manual);
}

CSkin& CSkin::Instance() {
    static CSkin skin;
    // The comma expression registers the resources once, as part of the same static initialisation
    // that makes the instance.
    static bool loaded = (InitSkinResources(), true);
    (void)loaded;
    return skin;
}

// A name maps straight to a resource path: "key_play_pressed" becomes
// ":/skin/key_play_pressed.svg".
static QString PathOf(const QString& name) { return QStringLiteral(":/skin/") + name + QStringLiteral(".svg"); }

QSize CSkin::Size(const QString& name) {
    QSvgRenderer r(PathOf(name));
    return r.isValid() ? r.defaultSize() : QSize();
}

QPixmap CSkin::Pixmap(const QString& name, qreal dpr, QSize size) {
    // The key holds the name, ratio and requested size before any default is filled in. For
    // example, "bmp_102" at ratio 2 with no size gives "bmp_102@2/-1x-1", because a default QSize
    // is -1 by -1.
    const QString key = name + QLatin1Char('@') + QString::number(dpr) + QLatin1Char('/') +
                        QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
    auto it = m_cache.constFind(key);
    if (it != m_cache.constEnd()) return *it;
    QSvgRenderer r(PathOf(name));
    if (!r.isValid()) return {};
    if (size.isEmpty()) size = r.defaultSize();
    // Drawn at the device's pixels, not scaled from a 1x picture.
    QPixmap pm(QSize(qRound(size.width() * dpr), qRound(size.height() * dpr)));
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        r.render(&p);
    }
    pm.setDevicePixelRatio(dpr);
    m_cache.insert(key, pm);
    return pm;
}

QFont CSkin::Font(int pixelHeight, bool bold) {
    QFont f(QStringLiteral("Noto Sans CJK JP"));
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    return f;
}
