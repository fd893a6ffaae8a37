/*
 * Paints the deck's track list from a TrackPaintState snapshot: a grid of empty cells, one row per
 * track with number, title and time cells, an orange insertion line for drops, and the play or
 * record animation over one row's icon. PaintAll first clears the clip, then lays the grid, then
 * draws the track rows over it, so cells below the last track still look like empty rows. Row
 * colours come from the deck's per-track attribute bits, and titles are decoded from CP932 before
 * they are drawn. The two row icons are cached per device pixel ratio in the drawer.
 */
#include "views/qt/track_drawer.h"

#include <algorithm>
#include <string>

#include <QFontMetrics>
#include <QPainter>

#include "shell/qt/qt_skin.h"
#include "text/cp932.h"
#include "units/deck_unit.h"
#include "views/track_drop.h"

namespace {

const QColor kBack = QColor::fromRgb(skin::kPanel);
const QColor kSep = QColor::fromRgb(skin::kSeparator);
const QColor kCellSel = QColor::fromRgb(skin::kCell);
const QColor kTitleInk = QColor::fromRgb(skin::kTitle);
const QColor kHot = QColor::fromRgb(skin::kHighlight);
const QColor kInsert = QColor::fromRgb(0xFF8040);

// Turns a cell rectangle from TrackCellsFor into a QRect moved down by a row's top.
QRect Q(const TrackRect& r, int dy) { return QRect(r.left, r.top + dy, r.Width(), r.Height()); }

QString TitleOf(const std::string& cp932) {
    std::string utf8;
    Cp932ToUtf8(cp932, utf8, nullptr);
    return QString::fromStdString(utf8);
}

}  // namespace

CTrackDrawer::CTrackDrawer(const CDeckUnit& deck) : m_deck(deck), m_font(CSkin::Font(14)), m_metrics(m_font) {}

// Both pictures are reloaded only when the pixel ratio changes, so repeated paints on one screen
// reuse them. The returned reference stays valid until the ratio changes again.
const QPixmap& CTrackDrawer::Icon(bool selected, qreal dpr) const {
    if (dpr != m_iconDpr) {
        m_iconDpr = dpr;
        m_icons[0] = CSkin::Instance().Pixmap(QStringLiteral("track_icon_normal"), dpr);
        m_icons[1] = CSkin::Instance().Pixmap(QStringLiteral("track_icon_selected"), dpr);
    }
    return m_icons[selected ? 1 : 0];
}

// One pixel taller than a row so that it also covers the separator line PaintGrid draws at top +
// kTrackRowH.
QRect CTrackDrawer::RowRect(const TrackPaintState& s, int track) {
    return QRect(0, TrackRowTop(track, s.nScrollY), s.nWidth, kTrackRowH + 1);
}

void CTrackDrawer::PaintGrid(QPainter& p, const TrackPaintState& s, int firstRow, int lastRow) const {
    const TrackCells c = TrackCellsFor(s.nWidth);
    // The line above row 1 is only painted when the range starts at the first row.
    if (firstRow <= 1) p.fillRect(QRect(0, TrackRowTop(1, s.nScrollY), s.nWidth, 1), kBack);
    for (int r = firstRow; r <= lastRow; ++r) {
        const int top = TrackRowTop(r, s.nScrollY);
        p.fillRect(Q(c.number, top), kBack);
        p.fillRect(Q(c.time, top), kBack);
        p.fillRect(Q(c.title, top), Qt::black);
        p.fillRect(QRect(0, top + kTrackRowH, s.nWidth, 1), kSep);
    }
}

void CTrackDrawer::PaintAll(QPainter& p, const TrackPaintState& s) const {
    const QRect clip = p.hasClipping() ? p.clipBoundingRect().toAlignedRect() : QRect(0, 0, s.nWidth, s.nHeight);
    p.fillRect(clip, kBack);
    // The rows a screen holds, plus one for a partly shown row: with a row height of 16, a 100 px
    // view gives 100 / 16 + 1 = 7.
    const int fit = s.nHeight / kTrackRowH + 1;
    // Starts one row above the clip's top row, but never before row 1, so a row only partly inside
    // the clip is still repainted.
    const int first = std::max(1, TrackRowAt(clip.top(), s.nScrollY) - 1);
    // The grid reaches the larger of the track count and a full screenful, so a short or empty
    // list still shows empty cells, but it never goes past the clip's bottom row.
    const int gridLast = std::min(std::max(s.nRowCount, FirstVisibleRow(s.nScrollY) + fit),
                                  TrackRowAt(clip.bottom(), s.nScrollY));
    PaintGrid(p, s, first, gridLast);
    // Only rows that hold a track get content.
    const int last = std::min(s.nRowCount, TrackRowAt(clip.bottom(), s.nScrollY));
    for (int t = first; t <= last; ++t) PaintRow(p, s, t);
    // Drawn after the rows so it lies over them; it spans the number cell through the time cell,
    // and a value below 1 draws no line.
    if (s.nInsertAt >= 1) {
        const TrackCells c = TrackCellsFor(s.nWidth);
        p.fillRect(QRect(c.number.left, InsertionLineY(s.nInsertAt, s.nScrollY), c.time.right - c.number.left, 1),
                   kInsert);
    }
}

void CTrackDrawer::PaintRow(QPainter& p, const TrackPaintState& s, int track) const {
    if (track < 1 || track > s.nRowCount) return;
    const TrackCells c = TrackCellsFor(s.nWidth);
    const int top = TrackRowTop(track, s.nScrollY);
    const uint16_t attr = m_deck.GetTrackAttr(track, 0);
    // A selected row takes the selection colours even when it is also highlighted.
    const bool selected = (attr & kTrackSelected) != 0;
    const bool hot = (attr & kTrackHighlighted) != 0;
    p.setFont(m_font);

    // Number cell: the icon at its left, the number 16 px in and 2 px below the middle.
    const QRect number = Q(c.number, top);
    p.fillRect(number, selected ? kCellSel : kBack);
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    p.drawPixmap(QPoint(number.left(), number.top()), Icon(selected, dpr));
    p.setPen(selected ? QColor(Qt::black) : hot ? kHot : QColor(Qt::white));
    p.drawText(number.adjusted(16, 2, 0, 2), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QString::fromStdString(TrackNumberText(track, s.bMd)));

    // Title cell: the title of the mode's set, single line, ended by an ellipsis when too long.
    const QRect title = Q(c.title, top);
    p.fillRect(title, selected ? kTitleInk : QColor(Qt::black));
    std::string text;
    // An MD takes the title set of the current mode; otherwise set 0 is used.
    m_deck.GetTrackTitle(s.bMd ? TitleSetOf(s.dwMode) : 0, track, text, 0);
    // Insets the text 8 px from the left, 2 px from the right and 2 px from the top, keeping the
    // bottom edge.
    const QRect textRect = title.adjusted(2 + 6, 1 + 1, -2, -1 + 1);
    const QString shown = m_metrics.elidedText(TitleOf(text), Qt::ElideRight, textRect.width());
    p.setPen(selected ? QColor(Qt::black) : hot ? kHot : kTitleInk);
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);

    // Time cell.
    const QRect time = Q(c.time, top);
    p.fillRect(time, selected ? kCellSel : kBack);
    p.setPen(selected ? QColor(Qt::black) : hot ? kHot : QColor(Qt::white));
    p.drawText(time, Qt::AlignCenter | Qt::TextSingleLine,
               QString::fromStdString(TrackTimeText(m_deck.GetTrackTime(0, track))));

    // Drawn last so the animation frame covers the row's icon.
    if (track == s.nAnimatedRow) PaintAnimation(p, s);
}

void CTrackDrawer::PaintAnimation(QPainter& p, const TrackPaintState& s) const {
    if (s.nAnimatedRow < 1 || s.nAnimatedRow > s.nRowCount) return;
    const TrackCells c = TrackCellsFor(s.nWidth);
    const int top = TrackRowTop(s.nAnimatedRow, s.nScrollY) + c.number.top;
    const QString name = QStringLiteral("track_%1_%2")
                             .arg(s.bRecordAnim ? QStringLiteral("record") : QStringLiteral("play"))
                             .arg(((s.nAnimFrame % kAnimFrames) + kAnimFrames) % kAnimFrames);
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Clears the 16 x 16 icon area in the row's background first, so the previous frame does not
    // show through a transparent one.
    p.fillRect(QRect(c.number.left, top, 16, 16), m_deck.GetTrackAttr(s.nAnimatedRow, 0) & kTrackSelected ? kCellSel : kBack);
    p.drawPixmap(QPoint(c.number.left, top), CSkin::Instance().Pixmap(name, dpr));
}
