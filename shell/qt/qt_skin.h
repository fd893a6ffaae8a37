// The skin: the program's own pictures (SVG in resources/skin, compiled in), handed out by name
// as pixmaps drawn at the screen's device pixel ratio, so that they stay sharp at any scale.
#pragma once

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QString>

class CSkin {
public:
    static CSkin& Instance();
    // The picture `name` (e.g. "bmp_102", "key_play_pressed") at its own size in logical pixels
    // (or `size` when given), for device pixel ratio dpr. A null pixmap when there is no such
    // picture.
    QPixmap Pixmap(const QString& name, qreal dpr, QSize size = {});
    // The logical size of a picture (empty when there is none).
    QSize Size(const QString& name);

    // The font the skin writes in: Noto Sans CJK, so that kanji and kana titles draw, at a pixel
    // height.
    static QFont Font(int pixelHeight, bool bold = false);

private:
    QHash<QString, QPixmap> m_cache;
};

// The skin's colours.
namespace skin {
inline constexpr unsigned kPanel = 0x4A4A4A;
inline constexpr unsigned kSeparator = 0x848484;
inline constexpr unsigned kCell = 0xBDBDBD;
inline constexpr unsigned kTitle = 0xE7F7FF;
inline constexpr unsigned kHighlight = 0xFF410F;
inline constexpr unsigned kDialog = 0xC9C9C9;
inline constexpr unsigned kVersion = 0xA7A7A7;  // RGB(167, 167, 167)
}  // namespace skin
