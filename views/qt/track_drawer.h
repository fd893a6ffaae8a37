// Paints the rows of a track list into any QPainter (the view, an image in a test, a benchmark),
// reading every title, time and attribute from the deck as it paints: nothing is kept here
// between two paints but the font and the pictures. Coordinates are the view's, in logical
// pixels; the painter's device pixel ratio decides how sharp it comes out.
#pragma once

#include <cstdint>

#include <QFont>
#include <QFontMetrics>
#include <QPixmap>
#include <QRect>

#include "views/track_list_model.h"

class CDeckUnit;
class QPainter;

// What one paint needs to know of the view.
struct TrackPaintState {
    int nWidth = 0;
    int nHeight = 0;
    int nScrollY = 0;
    int nRowCount = 0;
    uint32_t dwMode = kKanjiMode;
    bool bMd = false;
    int nAnimatedRow = 0;   // 0: no animation shown
    bool bRecordAnim = false;
    int nAnimFrame = 0;
    int nInsertAt = 0;      // a drop's insertion position while hovering; 0 none
};

class CTrackDrawer {
public:
    static constexpr int kAnimFrames = 8;

    explicit CTrackDrawer(const CDeckUnit& deck);

    // The whole view: background, the grid for the rows that fit, every row within the
    // painter's clip, the animation and the insertion line.
    void PaintAll(QPainter& p, const TrackPaintState& s) const;
    // The three cells of one row (its animation included when it is the animated row).
    void PaintRow(QPainter& p, const TrackPaintState& s, int track) const;
    // The view rectangle that row `track` covers.
    static QRect RowRect(const TrackPaintState& s, int track);
    const QFont& Font() const { return m_font; }

private:
    void PaintGrid(QPainter& p, const TrackPaintState& s, int firstRow, int lastRow) const;
    void PaintAnimation(QPainter& p, const TrackPaintState& s) const;

    // The row icon in its two states at the last device pixel ratio painted.
    const QPixmap& Icon(bool selected, qreal dpr) const;

    const CDeckUnit& m_deck;
    QFont m_font;
    QFontMetrics m_metrics;
    mutable qreal m_iconDpr = 0;
    mutable QPixmap m_icons[2];
};
