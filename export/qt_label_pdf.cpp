#include "export/qt_label_pdf.h"

#include <QColor>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPen>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace {

namespace mm = label_pdf_mm;

// The page is drawn in device units of 1/1200 inch, so that type keeps its size in points and
// its metrics stay exact; every length here is in millimetres until it is drawn.
constexpr int kDpi = 1200;
constexpr double kDotsPerMm = kDpi / 25.4;
constexpr double kMmPerPt = 25.4 / 72.0;

const char* const kFontFamily = "Noto Sans CJK JP";

// What the sheet says besides the titles.
const char* const kHintText =
    "Cut along the solid lines. Fold the case insert along the dashed lines, printed side out.";
const char* const kDiscCaption = "Disc label  %1 \u00d7 %2 mm";
const char* const kSpineCaption = "Spine label  %1 \u00d7 %2 mm";
const char* const kInsertCaption = "Case insert  %1 \u00d7 %2 mm panels: front, %3";
const char* const kInsideOne = "inside";
const char* const kInsideMany = "%1 inside panels";
const char* const kOneTrack = "1 track";
const char* const kTracks = "%1 tracks";
const char* const kNoTracks = "No tracks";
const char* const kUnknownTime = "--:--";

// The sheet: margins and where the pieces lie on an A4 page (210 x 297 mm).
constexpr double kMargin = 12.0;
constexpr double kTop = 20.0;
constexpr double kRightColumnX = kMargin + mm::kPanelW + 16.0;

// Type sizes in points. The track list never goes below kListMinPt; below that, it takes
// columns and panels instead.
constexpr double kListMaxPt = 7.5;
constexpr double kListMinPt = 4.5;
constexpr double kListTightPitch = 1.15;  // line pitch in ems, at its closest
constexpr double kListLoosePitch = 1.6;   // and at its most open
constexpr double kColumnGutter = 2.5;     // mm between columns
constexpr double kRowPad = 0.6;           // mm between a row's edge and its text
constexpr double kInsertPad = 2.5;        // mm between a panel's edge and its list

// An ideograph sits in the em box from 0.12 em below the baseline to 0.88 em above it: rows
// and lines place their baseline so that the em box is centred.
constexpr double kEmAscent = 0.88;

const QColor kInk(0, 0, 0);
const QColor kSoftInk(0x55, 0x55, 0x55);
const QColor kFaintInk(0x80, 0x80, 0x80);
const QColor kCutLine(0x90, 0x90, 0x90);
const QColor kStripe(0xEE, 0xEE, 0xEE);

QString TimeText(int seconds) {
    if (seconds < 0) return QString::fromLatin1(kUnknownTime);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString TrackCountText(int n) {
    if (n == 0) return QString::fromLatin1(kNoTracks);
    if (n == 1) return QString::fromLatin1(kOneTrack);
    return QString::fromLatin1(kTracks).arg(n);
}

// A title as it is drawn: one line, without the control characters a damaged title may hold.
QString CleanTitle(const std::string& utf8) {
    QString s = QString::fromStdString(utf8);
    for (QChar& c : s)
        if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
    return s.trimmed();
}

double Em(double pt) { return pt * kMmPerPt; }
double Dots(double v) { return v * kDotsPerMm; }
QPointF At(double x, double y) { return QPointF(Dots(x), Dots(y)); }
QRectF Box(double x, double y, double w, double h) {
    return QRectF(Dots(x), Dots(y), Dots(w), Dots(h));
}

// One row of the track list, formatted.
struct ListRow {
    QString strNumber;
    QString strTitle;
    QString strTime;
};

// How a track list is laid out in its boxes (the insert's inside panels, or the disc label).
struct ListPlan {
    bool bFits = false;  // false: not even the smallest type fits the boxes and columns allowed
    int nBoxes = 1;
    int nColumns = 1;  // columns in each box
    int nRows = 0;     // rows in each column
    double dPt = kListMaxPt;
    double dPitch = 0;  // mm
};

class CSheetPainter {
public:
    CSheetPainter(QPainter& painter, const QPaintDevice* device, const QFont& base)
        : m_painter(painter), m_pDevice(device), m_base(base) {}

    QFont Font(double pt, bool bold) const {
        QFont f(m_base);
        f.setPointSizeF(pt);
        f.setWeight(bold ? QFont::Bold : QFont::Normal);
        return f;
    }

    double Width(const QFont& f, const QString& s) const {
        return QFontMetricsF(f, m_pDevice).horizontalAdvance(s) / kDotsPerMm;
    }

    QString Elide(const QFont& f, const QString& s, double width) const {
        if (width <= 0) return QString();
        return QFontMetricsF(f, m_pDevice).elidedText(s, Qt::ElideRight, Dots(width));
    }

    // `s` broken into lines no wider than `width`. With more than `maxLines` lines, the last
    // one kept ends in an ellipsis and *cut is set.
    QStringList Wrap(const QFont& f, const QString& s, double width, int maxLines,
                     bool* cut) const {
        *cut = false;
        QStringList lines;
        if (s.isEmpty() || maxLines < 1) return lines;
        QTextLayout layout(s, f, m_pDevice);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        std::vector<int> starts;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(Dots(width));
            starts.push_back(line.textStart());
            lines << s.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        if (lines.size() > maxLines) {
            *cut = true;
            const QString rest = s.mid(starts[maxLines - 1]).trimmed();
            lines = lines.mid(0, maxLines - 1);
            lines << Elide(f, rest, width);
        }
        return lines;
    }

    void Text(const QFont& f, const QColor& color, double x, double baseline, const QString& s) {
        if (s.isEmpty()) return;
        m_painter.setFont(f);
        m_painter.setPen(color);
        m_painter.drawText(At(x, baseline), s);
    }
    void TextRight(const QFont& f, const QColor& color, double right, double baseline,
                   const QString& s) {
        Text(f, color, right - Width(f, s), baseline, s);
    }
    void TextCentred(const QFont& f, const QColor& color, double centre, double baseline,
                     const QString& s) {
        Text(f, color, centre - Width(f, s) / 2, baseline, s);
    }

    void Fill(double x, double y, double w, double h, const QColor& color) {
        m_painter.fillRect(Box(x, y, w, h), color);
    }
    void Rule(double x1, double y1, double x2, double y2, const QColor& color, double width,
              bool dashed = false) {
        QPen pen(color, Dots(width));
        pen.setCapStyle(Qt::FlatCap);
        if (dashed) pen.setDashPattern({8.0, 6.0});  // in pen widths: 0.8 mm on, 0.6 mm off
        m_painter.setPen(pen);
        m_painter.drawLine(At(x1, y1), At(x2, y2));
    }
    void CutLine(const QPainterPath& outline) {
        QPen pen(kCutLine, Dots(0.1));
        pen.setJoinStyle(Qt::MiterJoin);
        m_painter.setPen(pen);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawPath(outline);
    }
    void Clip(const QPainterPath& outline) { m_painter.setClipPath(outline); }
    void Unclip() { m_painter.setClipping(false); }

    // The widest a track number and a time of `rows` can be, at 10 pt; at other sizes they
    // scale with the type.
    void MeasureColumns(const std::vector<ListRow>& rows) {
        const QFont f = Font(10, false);
        double digit = 0;
        for (char c = '0'; c <= '9'; ++c)
            digit = std::max(digit, Width(f, QString(QLatin1Char(c))));
        const int digits =
            static_cast<int>(QString::number(std::max<size_t>(rows.size(), 1)).size());
        m_dNumber10 = digit * digits + Width(f, QStringLiteral("."));
        m_dTime10 = 0;
        for (const ListRow& row : rows) m_dTime10 = std::max(m_dTime10, Width(f, row.strTime));
    }
    double NumberWidth(double pt) const { return m_dNumber10 * pt / 10 * 1.02; }
    double TimeWidth(double pt) const { return m_dTime10 * pt / 10 * 1.02; }
    double TitleWidth(double columnW, double pt) const {
        return columnW - 2 * kRowPad - NumberWidth(pt) - TimeWidth(pt) - 0.4 * Em(pt) -
               0.8 * Em(pt);
    }

    // The first layout that fits `count` rows: the largest type in the fewest boxes and
    // columns, each title keeping at least `minTitleEm` ems.
    ListPlan PlanList(int count, double boxW, double boxH, int maxBoxes, int maxColumns,
                      double maxPt, double minTitleEm) const {
        ListPlan plan;
        if (count == 0) {
            plan.bFits = true;
            plan.dPt = maxPt;
            return plan;
        }
        for (int boxes = 1; boxes <= maxBoxes; ++boxes) {
            for (int columns = 1; columns <= maxColumns; ++columns) {
                const double columnW = (boxW - (columns - 1) * kColumnGutter) / columns;
                for (double pt = maxPt; pt >= kListMinPt - 1e-9; pt -= 0.25) {
                    const int rows = RowsIn(boxH, pt);
                    if (rows * columns * boxes < count) continue;
                    if (TitleWidth(columnW, pt) < minTitleEm * Em(pt)) continue;
                    return Settle(count, boxH, boxes, columns, pt, true);
                }
            }
        }
        // More tracks than a disc holds: the smallest type, and as many columns as it takes.
        const int rows = std::max(1, RowsIn(boxH, kListMinPt));
        const int columns = (count + rows * maxBoxes - 1) / (rows * maxBoxes);
        return Settle(count, boxH, maxBoxes, std::max(columns, 1), kListMinPt, false);
    }

    // Draws the rows column by column, the columns box by box. Odd rows lie on a light stripe,
    // numbers are right-aligned before the titles and times right-aligned at the column's end.
    void DrawList(const std::vector<ListRow>& rows, const std::vector<QRectF>& boxes,
                  const ListPlan& plan) {
        if (rows.empty() || boxes.empty()) return;
        const QFont font = Font(plan.dPt, false);
        const double em = Em(plan.dPt);
        const double numberW = NumberWidth(plan.dPt);
        const double timeW = TimeWidth(plan.dPt);
        for (size_t i = 0; i < rows.size(); ++i) {
            const int column = static_cast<int>(i) / plan.nRows;
            const int row = static_cast<int>(i) % plan.nRows;
            const size_t boxIndex = std::min<size_t>(column / plan.nColumns, boxes.size() - 1);
            const QRectF& box = boxes[boxIndex];
            const double columnW =
                (box.width() - (plan.nColumns - 1) * kColumnGutter) / plan.nColumns;
            const double x = box.x() + (column % plan.nColumns) * (columnW + kColumnGutter);
            const double y = box.y() + row * plan.dPitch;
            if (row % 2 == 1) Fill(x, y, columnW, plan.dPitch, kStripe);
            const double baseline = y + (plan.dPitch - em) / 2 + kEmAscent * em;
            const double titleX = x + kRowPad + numberW + 0.4 * em;
            const double titleEnd = x + columnW - kRowPad - timeW - 0.8 * em;
            TextRight(font, kFaintInk, x + kRowPad + numberW, baseline, rows[i].strNumber);
            Text(font, kInk, titleX, baseline, Elide(font, rows[i].strTitle, titleEnd - titleX));
            TextRight(font, kSoftInk, x + columnW - kRowPad, baseline, rows[i].strTime);
        }
    }

private:
    static int RowsIn(double boxH, double pt) {
        return static_cast<int>(std::floor(boxH / (kListTightPitch * Em(pt)) + 1e-9));
    }

    // The rows spread evenly over the columns, the pitch opened up as far as the box allows.
    static ListPlan Settle(int count, double boxH, int boxes, int columns, double pt, bool fits) {
        ListPlan plan;
        plan.bFits = fits;
        plan.nBoxes = boxes;
        plan.nColumns = columns;
        plan.dPt = pt;
        const int all = boxes * columns;
        plan.nRows = (count + all - 1) / all;
        plan.dPitch =
            std::clamp(boxH / plan.nRows, kListTightPitch * Em(pt), kListLoosePitch * Em(pt));
        return plan;
    }

    QPainter& m_painter;
    const QPaintDevice* m_pDevice;
    QFont m_base;
    double m_dNumber10 = 0;
    double m_dTime10 = 0;
};

// A title set in the largest type from `maxPt` down to `minPt` at which it fits `width` x
// `height` in whole lines; at `minPt`, what does not fit is cut short.
struct TitleBlock {
    QFont font;
    QStringList lines;
    double dLineH = 0;
    double Height() const { return lines.size() * dLineH; }
};

TitleBlock FitTitle(const CSheetPainter& sheet, const QString& title, double width, double height,
                    double maxPt, double minPt) {
    TitleBlock block;
    for (double pt = maxPt;; pt = std::max(minPt, pt - 0.5)) {
        block.font = sheet.Font(pt, true);
        block.dLineH = 1.25 * Em(pt);
        const int maxLines =
            std::max(1, static_cast<int>(std::floor(height / block.dLineH + 1e-9)));
        bool cut = false;
        block.lines = sheet.Wrap(block.font, title, width, maxLines, &cut);
        if (!cut || pt <= minPt) return block;
    }
}

void DrawTitleLines(CSheetPainter& sheet, const TitleBlock& block, double x, double top,
                    double width, bool centred) {
    const double em = block.font.pointSizeF() * kMmPerPt;
    for (int i = 0; i < block.lines.size(); ++i) {
        const double baseline = top + i * block.dLineH + (block.dLineH - em) / 2 + kEmAscent * em;
        if (centred)
            sheet.TextCentred(block.font, kInk, x + width / 2, baseline, block.lines[i]);
        else
            sheet.Text(block.font, kInk, x, baseline, block.lines[i]);
    }
}

QPainterPath RectPath(double x, double y, double w, double h) {
    QPainterPath path;
    path.addRect(Box(x, y, w, h));
    return path;
}

// The disc label: the title on top, the track list under a hairline when it fits in type no
// smaller than the insert's, the number of tracks and the disc's time at the foot.
void DrawDiscLabel(CSheetPainter& sheet, double x, double y, const QString& title,
                   const std::vector<ListRow>& rows, const QString& total) {
    const double w = mm::kDiscW, h = mm::kDiscH, c = mm::kDiscChamfer;
    QPainterPath outline;
    outline.moveTo(At(x + c, y));
    outline.lineTo(At(x + w, y));
    outline.lineTo(At(x + w, y + h));
    outline.lineTo(At(x, y + h));
    outline.lineTo(At(x, y + c));
    outline.closeSubpath();
    sheet.Clip(outline);

    const double pad = 2.5;
    const double innerW = w - 2 * pad;
    const double footH = 5.0;
    const double bodyTop = y + pad;
    const double bodyBottom = y + h - footH;

    // The title may take a third of the label while a list follows, the whole body otherwise.
    TitleBlock block = FitTitle(sheet, title, innerW, (bodyBottom - bodyTop) / 3, 9.0, 6.0);
    const double listTop = bodyTop + block.Height() + 2.2;
    const double listH = bodyBottom - 1.0 - listTop;
    const ListPlan plan =
        sheet.PlanList(static_cast<int>(rows.size()), innerW + 2 * kRowPad, listH, 1, 1, 6.5, 5.0);
    if (plan.bFits && !rows.empty()) {
        DrawTitleLines(sheet, block, x + pad, bodyTop, innerW, false);
        sheet.Rule(x + pad, listTop - 1.1, x + w - pad, listTop - 1.1, kFaintInk, 0.1);
        sheet.DrawList(rows, {QRectF(x + pad - kRowPad, listTop, innerW + 2 * kRowPad, listH)},
                       plan);
    } else {
        // No list (or too long a one for the label): the title alone, larger, in the middle.
        const double bodyH = bodyBottom - 1.0 - bodyTop;
        block = FitTitle(sheet, title, innerW, bodyH, 12.0, 6.0);
        DrawTitleLines(sheet, block, x + pad, bodyTop + (bodyH - block.Height()) / 2, innerW, true);
    }

    const QFont foot = sheet.Font(5.5, false);
    const double footBaseline = y + h - footH / 2 + 0.35 * Em(5.5);
    sheet.Rule(x + pad, y + h - footH, x + w - pad, y + h - footH, kFaintInk, 0.1);
    sheet.Text(foot, kSoftInk, x + pad, footBaseline,
               TrackCountText(static_cast<int>(rows.size())));
    sheet.TextRight(foot, kSoftInk, x + w - pad, footBaseline, total);
    sheet.Unclip();
    sheet.CutLine(outline);
}

// The spine label: the title in bold, the disc's time at the right end.
void DrawSpine(CSheetPainter& sheet, double x, double y, const QString& title,
               const QString& total) {
    const double w = mm::kSpineW, h = mm::kSpineH;
    const QPainterPath outline = RectPath(x, y, w, h);
    sheet.Clip(outline);
    const double pt = 6.5;
    const double em = Em(pt);
    const double baseline = y + (h - em) / 2 + kEmAscent * em;
    const QFont regular = sheet.Font(pt - 0.5, false);
    const double timeW = sheet.Width(regular, total);
    sheet.TextRight(regular, kSoftInk, x + w - 1.5, baseline, total);
    const QFont bold = sheet.Font(pt, true);
    sheet.Text(bold, kInk, x + 1.5, baseline, sheet.Elide(bold, title, w - 3.0 - timeW - 2.0));
    sheet.Unclip();
    sheet.CutLine(outline);
}

// The case insert: the front panel with the title, then the inside panels with the list.
// Returns the height of the strip.
double DrawInsert(CSheetPainter& sheet, double x, double y, const QString& title,
                  const std::vector<ListRow>& rows, const QString& total, int* insidePanels) {
    const double w = mm::kPanelW, h = mm::kPanelH;
    const double listW = w - 2 * kInsertPad;
    const double listH = h - 2 * kInsertPad;
    const ListPlan plan = sheet.PlanList(static_cast<int>(rows.size()), listW, listH,
                                         mm::kMaxInsidePanels, 3, kListMaxPt, 10.0);
    *insidePanels = plan.nBoxes;
    const double stripH = h * (1 + plan.nBoxes);
    const QPainterPath outline = RectPath(x, y, w, stripH);
    sheet.Clip(outline);

    // Front: the title centred in the upper part, the number of tracks and the time below a
    // short rule.
    const double pad = 5.0;
    const double titleTop = y + pad;
    const double titleH = h - pad - 15.0;
    const TitleBlock block = FitTitle(sheet, title, w - 2 * pad, titleH, 16.0, 8.0);
    DrawTitleLines(sheet, block, x + pad, titleTop + (titleH - block.Height()) / 2, w - 2 * pad,
                   true);
    const double ruleY = y + h - 11.0;
    sheet.Rule(x + w / 2 - 6, ruleY, x + w / 2 + 6, ruleY, kInk, 0.25);
    const QFont foot = sheet.Font(7.0, false);
    QString summary = TrackCountText(static_cast<int>(rows.size()));
    if (!rows.empty()) summary += QStringLiteral("  \u00b7  ") + total;
    sheet.TextCentred(foot, kSoftInk, x + w / 2, ruleY + 5.0, summary);

    // Inside.
    std::vector<QRectF> boxes;
    for (int i = 1; i <= plan.nBoxes; ++i)
        boxes.emplace_back(x + kInsertPad, y + i * h + kInsertPad, listW, listH);
    if (rows.empty()) {
        sheet.TextCentred(sheet.Font(7.0, false), kFaintInk, x + w / 2, y + h + h / 2,
                          QString::fromLatin1(kNoTracks));
    }
    sheet.DrawList(rows, boxes, plan);
    sheet.Unclip();

    for (int i = 1; i <= plan.nBoxes; ++i)
        sheet.Rule(x, y + i * h, x + w, y + i * h, kCutLine, 0.1, true);
    sheet.CutLine(outline);
    return stripH;
}

void DrawSheet(CSheetPainter& sheet, const LabelPdfDisc& disc) {
    const QString title = CleanTitle(disc.strTitle);
    const QString total = TimeText(disc.nTotalSeconds);
    std::vector<ListRow> rows;
    rows.reserve(disc.tracks.size());
    for (size_t i = 0; i < disc.tracks.size(); ++i)
        rows.push_back({QStringLiteral("%1.").arg(i + 1), CleanTitle(disc.tracks[i].strTitle),
                        TimeText(disc.tracks[i].nSeconds)});
    sheet.MeasureColumns(rows);

    const QFont note = sheet.Font(6.5, false);
    sheet.Text(note, kFaintInk, kMargin, kTop - 6.0, QString::fromLatin1(kHintText));

    int insidePanels = 1;
    const double stripH = DrawInsert(sheet, kMargin, kTop, title, rows, total, &insidePanels);
    const QString inside = insidePanels == 1 ? QString::fromLatin1(kInsideOne)
                                             : QString::fromLatin1(kInsideMany).arg(insidePanels);
    sheet.Text(note, kFaintInk, kMargin, kTop + stripH + 4.0,
               QString::fromUtf8(kInsertCaption).arg(mm::kPanelW).arg(mm::kPanelH).arg(inside));

    DrawDiscLabel(sheet, kRightColumnX, kTop, title, rows, total);
    sheet.Text(note, kFaintInk, kRightColumnX, kTop + mm::kDiscH + 4.0,
               QString::fromUtf8(kDiscCaption).arg(mm::kDiscW).arg(mm::kDiscH));

    const double spineY = kTop + mm::kDiscH + 12.0;
    DrawSpine(sheet, kRightColumnX, spineY, title, total);
    sheet.Text(note, kFaintInk, kRightColumnX, spineY + mm::kSpineH + 4.0,
               QString::fromUtf8(kSpineCaption).arg(mm::kSpineW).arg(mm::kSpineH));
}

// The label font: the CJK family by name when it is installed, the default font otherwise.
QFont LabelFont() {
    QFont font = QGuiApplication::font();
    if (QFontDatabase::families().contains(QString::fromLatin1(kFontFamily)))
        font.setFamily(QString::fromLatin1(kFontFamily));
    font.setHintingPreference(QFont::PreferNoHinting);
    // Without shaping, digits between letters keep the glyphs the font's character map names,
    // so that the PDF's text holds them too (shaped, they became alternates the text lost).
    // Japanese needs no shaping; kerning of Latin letters is all that goes.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferNoShaping));
    return font;
}

// The first character of `texts` that neither `font` nor any installed font can draw, or 0.
char32_t FirstUndrawable(const QFont& font, const QStringList& texts) {
    const QFontMetricsF metrics(font);
    QStringList families;
    for (const QString& text : texts) {
        for (char32_t c : text.toUcs4()) {
            if (c < 0x20 || QChar::isSpace(c) || c == 0xFFFD) continue;
            const QChar::Category category = QChar::category(c);
            if (category == QChar::Other_Control || category == QChar::Other_Format) continue;
            if (metrics.inFontUcs4(c)) continue;
            if (families.isEmpty()) families = QFontDatabase::families();
            const bool found = std::any_of(
                families.begin(), families.end(),
                [c](const QString& family) { return QFontMetricsF(QFont(family)).inFontUcs4(c); });
            if (!found) return c;
        }
    }
    return 0;
}

int Fail(std::string* error, const QString& text) {
    if (error) *error = text.toStdString();
    return -1;
}

}  // namespace

int WriteLabelPdf(const LabelPdfDisc& disc, const std::string& path, std::string* error) {
    if (error) error->clear();
    const QString fileName = QFile::decodeName(path.c_str());
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return Fail(error,
                    QStringLiteral("The label PDF \"%1\" was not written: the labels can only be "
                                   "drawn in a graphical application.")
                        .arg(fileName));

    const QFont font = LabelFont();
    QStringList texts{CleanTitle(disc.strTitle)};
    for (const LabelPdfTrack& track : disc.tracks) texts << CleanTitle(track.strTitle);
    if (const char32_t c = FirstUndrawable(font, texts)) {
        const QString where = *std::find_if(
            texts.begin(), texts.end(), [c](const QString& s) { return s.toUcs4().contains(c); });
        return Fail(error,
                    QStringLiteral("The label PDF \"%1\" was not written: no installed font can "
                                   "draw the character U+%2 in \"%3\". Install a font that holds "
                                   "it (Japanese titles need the package fonts-noto-cjk).")
                        .arg(fileName)
                        .arg(QString::number(static_cast<uint>(c), 16)
                                 .toUpper()
                                 .rightJustified(4, QLatin1Char('0')))
                        .arg(where));
    }

    // Written to a temporary file beside the target and renamed over it at the end, so that a
    // failure never leaves half a PDF behind.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(error, QStringLiteral("Can't write the label PDF \"%1\": %2.")
                               .arg(fileName, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setResolution(kDpi);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        writer.setCreator(QStringLiteral("Tessaline"));
        writer.setTitle(texts.front());
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            return Fail(error, QStringLiteral("Can't write the label PDF \"%1\".").arg(fileName));
        }
        painter.setRenderHint(QPainter::Antialiasing);
        CSheetPainter sheet(painter, &writer, font);
        DrawSheet(sheet, disc);
        painter.end();
    }
    if (!file.commit())
        return Fail(error, QStringLiteral("Can't write the label PDF \"%1\": %2.")
                               .arg(fileName, file.errorString()));
    return 0;
}
