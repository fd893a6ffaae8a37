/*
 * Draws one deck's disc slots as a scrolling list of fixed-height rows, painted straight from the
 * deck on each paint instead of from a stored model. Mouse, keyboard and the accessibility press
 * all pass through the same decisions (OnTitlePress, OnRelease, PlaysOnDoubleClick), and every
 * step that changes the deck runs through the core gate's Run, which may hold it until the deck is
 * free. The view subscribes to view hints in its constructor and unsubscribes in its destructor;
 * hints repaint it, reset its scroll range, close the in-place title field or start the busy
 * animation. For the MD deck it also accepts drops, and its title field reports back through
 * TitleEditDone, TitleEditLeft or TitleEditCancelled.
 */
#include "views/qt/disc_list_view.h"

#include <memory>

#include <QAccessible>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

#include "md/md_unit.h"
#include "resources/strings.h"
#include "shell/core_gate.h"
#include "shell/qt/qt_skin.h"
#include "views/qt/disc_view_common.h"
#include "units/deck_document.h"
#include "views/qt/disc_list_accessible.h"
#include "views/qt/disc_views_host.h"

using namespace disclist;

namespace {

// The busy icon cycles through 8 frames of 120 ms, one full turn every 960 ms.
constexpr int kBusyFrames = 8;
constexpr int kBusyStepMs = 120;
// SetViewMode keeps only these bits of the mode word it is given.
constexpr uint32_t kModeBits = 0x000C0000;

}  // namespace

CDisclistView::CDisclistView(const CViewContext& ctx, uint32_t deckKind, QWidget* parent)
    : QAbstractScrollArea(parent), m_ctx(ctx), m_nKind(deckKind) {
    // The factory has to be in place before any accessibility interface for this widget is asked
    // for.
    InstallDiscListAccessibility();
    setObjectName(QStringLiteral("discList"));
    setAccessibleName(QStringLiteral("Disc list"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setSingleStep(kRowH);
    verticalScrollBar()->setPageStep(4 * kRowH);
    // The list always stops on a whole row.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        // Rounds to the nearest whole row; with rows of 20, a value of 29 becomes 20 and 30
        // becomes 40, and the nested setValue lands on a snapped value so the handler stops there.
        const int snapped = (v + kRowH / 2) / kRowH * kRowH;
        if (snapped != v) verticalScrollBar()->setValue(snapped);
    });
    viewport()->setMouseTracking(false);
    SetDragIdentity(this, kViewDiscList, deckKind);
    // Only the MD's list takes drops, on the area and on its viewport alike.
    setAcceptDrops(IsMd());
    viewport()->setAcceptDrops(IsMd());
    // The field is a child of the viewport so that scrollContentsBy can move it along with its
    // row.
    m_pEdit = new CTitleEdit(*this, TitleEditOwnerKind::DiscList, viewport());
    m_pEdit->SetHost(&ctx.host);
    m_pEdit->setFont(CSkin::Font(14));
    m_pEdit->hide();
    m_busyTimer.setInterval(kBusyStepMs);
    // Each tick repaints only the busy row, not the whole list.
    connect(&m_busyTimer, &QTimer::timeout, this, [this] {
        m_nBusyFrame = (m_nBusyFrame + 1) % kBusyFrames;
        RepaintDisc(m_nBusyDisc);
    });
    // The id marks this view's own hints so OnHint can skip them, and is needed again to
    // unsubscribe.
    m_nId = m_ctx.hints.Subscribe([this](const ViewHint& h) { OnHint(h); });
    // The keyboard cursor starts on the current disc, raised to 1 when the deck reports none.
    if (CDeckUnit* deck = Deck()) m_nFocusDisc = std::max(1, deck->GetCurrentDisc());
    ResetDiscListAccessibility(this);
    UpdateScroll();
}

CDisclistView::~CDisclistView() { m_ctx.hints.Unsubscribe(m_nId); }

CDeckUnit* CDisclistView::Deck() const { return DeckOfKind(m_ctx.doc, m_nKind); }

bool CDisclistView::MdDubbing() const { return m_ctx.doc.MdRecState() >= 2; }

// The deck is at work inside a request: the pointer waits.
bool CDisclistView::DeckBusy() const { return m_ctx.gate.IsHeld(); }

int CDisclistView::ScrollY() const { return verticalScrollBar()->value(); }

int CDisclistView::RowCount() const {
    CDeckUnit* deck = Deck();
    return deck ? disclist::RowCount(deck->GetSlotCount()) : 0;
}

int CDisclistView::ScrollHeight() const {
    CDeckUnit* deck = Deck();
    return deck ? disclist::ScrollHeight(deck->GetSlotCount(), IsMd()) : 0;
}

int CDisclistView::DiscAtViewport(int y) const {
    CDeckUnit* deck = Deck();
    // Adds the scroll position to turn a viewport y into a content y; 0 means no disc under it.
    return deck ? DiscAt(y + ScrollY(), deck->GetSlotCount()) : 0;
}

QRect CDisclistView::RowRect(int disc) const {
    // Disc n starts at content y (n-1)*kRowH; with rows of 20 and a scroll of 30, disc 3 starts at
    // viewport y 10.
    return QRect(0, (disc - 1) * kRowH - ScrollY(), viewport()->width(), kRowH);
}

bool CDisclistView::IsCurrent(int disc) const {
    CDeckUnit* deck = Deck();
    return deck && disc == deck->GetCurrentDisc();
}

QString CDisclistView::RowName(int disc) const {
    CDeckUnit* deck = Deck();
    if (!deck || disc < 1 || disc > RowCount()) return {};
    const DiscRow row = RowOf(*deck, disc, IsMd(), IsKana(), hasFocus());
    // Reads as number, title and time, e.g. "3 title, time".
    return QStringLiteral("%1 %2, %3")
        .arg(QString::fromLatin1(row.strNumber.c_str()), DiscViewText(row.strTitle),
             QString::fromLatin1(row.strTime.c_str()));
}

void CDisclistView::Place(const QRect& half) { setGeometry(DiscAreaOf(half)); }

void CDisclistView::SetViewMode(uint32_t mode) {
    mode &= kModeBits;
    // Only the MD changes mode, and a zero or unchanged mode does nothing, so the host is not told
    // again.
    if (!IsMd() || mode == 0 || mode == m_nMode) return;
    // An open title field is written before the mode changes.
    if (m_pEdit->IsOpen()) EndDiscTitleEdit();
    m_nMode = mode;
    viewport()->update();
    // The host is told which view changed so it can pass the mode to the others.
    if (IDiscViewsHost* host = FindDiscViewsHost(this)) host->ViewModeChanged(this, mode);
}

void CDisclistView::UpdateScroll() {
    const int height = ScrollHeight();
    const bool enabled = ScrollBarEnabled(height);
    // With scrolling disabled the range collapses to 0, pinning the list at its top.
    verticalScrollBar()->setRange(0, enabled ? height : 0);
    verticalScrollBar()->setEnabled(enabled);
    const int rows = RowCount();
    // When the deck now has fewer rows, the cursor moves to the last row, and to 1 for an empty
    // deck.
    if (m_nFocusDisc > rows) m_nFocusDisc = std::max(1, rows);
}

// ---- Painting ----------------------------------------------------------------------------

void CDisclistView::paintEvent(QPaintEvent*) {
    // Painting starts at the first row the scroll shows; with rows of 20 and a scroll of 45, first
    // is disc 3, drawn from viewport y -5, and the two extra rows in `visible` cover the rows cut
    // at the top and bottom.
    QPainter p(viewport());
    const int w = viewport()->width();
    p.fillRect(viewport()->rect(), Qt::black);
    CDeckUnit* deck = Deck();
    const int rows = deck ? RowCount() : 0;
    const int scroll = ScrollY();
    const int first = scroll / kRowH + 1;
    const int visible = viewport()->height() / kRowH + 2;
    const QFont font = CSkin::Font(14);
    const QFont sideFont = CSkin::Font(12);
    p.setFont(font);
    const qreal dpr = devicePixelRatioF();
    const QColor panel = QColor::fromRgb(skin::kPanel);
    const QColor cell = QColor::fromRgb(skin::kCell);
    const QColor title = QColor::fromRgb(skin::kTitle);
    const int timeLeft = w - kTimeW;
    // The background: five empty rows at least, under the rows the deck has.
    for (int n = first; n < first + std::max(visible, kEmptyRows); ++n) {
        const int y = (n - 1) * kRowH - scroll;
        // Rows starting below the viewport are not drawn.
        if (y > viewport()->height()) break;
        // Positions beyond the deck's slot count draw only the empty background.
        const bool real = n <= rows;
        DiscRow row;
        if (real) row = RowOf(*deck, n, IsMd(), IsKana(), hasFocus());
        const bool currentSelected = real && row.icon == DiscIcon::CurrentSelected;
        const QColor side = currentSelected ? cell : panel;
        p.fillRect(QRect(0, y, kTitleLeft, kRowH - 1), side);
        p.fillRect(QRect(timeLeft, y, kTimeW, kRowH - 1), side);
        // The title band sits one pixel below the row top and is 15 high, the same cell the title
        // field opens over.
        p.fillRect(QRect(kTitleLeft, y + 1, timeLeft - kTitleLeft, 15), currentSelected ? title : QColor(Qt::black));
        p.setPen(QColor::fromRgb(skin::kSeparator));
        p.drawLine(0, y + kRowH - 1, w, y + kRowH - 1);
        if (!real) continue;
        const QColor sideText = currentSelected ? QColor(Qt::black) : QColor(Qt::white);
        // The number and the time in the narrow side cells: a size smaller than the title.
        p.setPen(sideText);
        p.setFont(sideFont);
        p.drawText(QRect(1, y, kNumberW - 1, kRowH - 1), Qt::AlignVCenter | Qt::AlignHCenter,
                   QString::fromLatin1(row.strNumber.c_str()));
        p.drawText(QRect(timeLeft, y, kTimeW - 2, kRowH - 1), Qt::AlignVCenter | Qt::AlignRight,
                   QString::fromLatin1(row.strTime.c_str()));
        p.setFont(font);
        QString icon = QStringLiteral("disc_icon_%1_%2")
                           .arg(DeckPictureName(m_nKind),
                                QLatin1String(row.icon == DiscIcon::Normal    ? "normal"
                                              : row.icon == DiscIcon::Current ? "current"
                                                                              : "selected"));
        // While the busy animation runs, its frame replaces the disc icon of that one row.
        if (m_bBusyShown && n == m_nBusyDisc) icon = QStringLiteral("disc_busy_%1").arg(m_nBusyFrame);
        p.drawPixmap(kNumberW, y, CSkin::Instance().Pixmap(icon, dpr));
        // The title under an open field is not drawn, so it cannot show through the field.
        if (!(m_pEdit->IsOpen() && n == m_nEditDisc)) {
            p.setPen(currentSelected ? QColor(Qt::black) : row.bCurrent ? title : QColor(86, 86, 86));
            p.drawText(QRect(kTitleLeft + 3, y, timeLeft - kTitleLeft - 6, kRowH - 1),
                       Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                       p.fontMetrics().elidedText(DiscViewText(row.strTitle), Qt::ElideRight, timeLeft - kTitleLeft - 6));
        }
        // The drop outline takes precedence over the keyboard cursor on the same row.
        if (n == m_nHoverDisc) {
            p.setPen(QColor(0xFF, 0x80, 0x40));
            p.drawRect(QRect(0, y, w - 1, kRowH - 1));
        } else if (hasFocus() && n == m_nFocusDisc) {
            QPen pen(sideText);
            pen.setStyle(Qt::DotLine);
            p.setPen(pen);
            p.drawRect(QRect(kTitleLeft, y, timeLeft - kTitleLeft - 1, kRowH - 2));
        }
    }
}

void CDisclistView::RepaintDisc(int disc) {
    // A disc of 0 or less means no row, so nothing is repainted.
    if (disc >= 1) viewport()->update(RowRect(disc));
}

void CDisclistView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    // A field over a row of the old width is discarded without writing.
    if (m_pEdit->IsOpen()) CloseEdit();
    // The slot count or viewport height may have changed the scroll range.
    UpdateScroll();
}

void CDisclistView::scrollContentsBy(int, int) {
    // The open field follows its row vertically; its x stays as it was.
    if (m_pEdit->IsOpen()) {
        const QRect r = RowRect(m_nEditDisc);
        m_pEdit->move(m_pEdit->x(), r.y() + 1);
    }
    viewport()->update();
}

// ---- Notifications -----------------------------------------------------------------------

void CDisclistView::OnHint(const ViewHint& hint) {
    // A hint this view sent itself, such as the one after a title write, is ignored.
    if (hint.sender == m_nId) return;
    // A repaint-all hint, or an update carrying no payload, recomputes the scroll range and
    // repaints everything.
    if (hint.nHint == kHintRepaintAll || (hint.nHint == kHintUpdate && !hint.pUpdate)) {
        UpdateScroll();
        viewport()->update();
        return;
    }
    // Updates not addressed to this deck kind and the disc-list view stop here.
    if (hint.nHint != kHintUpdate || !HintAddresses(*hint.pUpdate, m_nKind, kViewDiscList)) return;
    CDeckUnit* deck = Deck();
    const uint32_t detail = hint.pUpdate->dwDetail;
    switch (detail) {
    // Detail 7 discards an open title field, detail 11 writes it first.
    case 7:
        if (m_pEdit->IsOpen()) CloseEdit();
        break;
    case 11:
        if (m_pEdit->IsOpen()) EndDiscTitleEdit();
        break;
    default:
        break;
    }
    if (deck) {
        // A negative result leaves the animation as it is; 0 stops it through ShowBusy, a disc
        // number starts it on that row.
        const int busy = BusyDiscForHint(*deck, detail);
        if (busy >= 0) ShowBusy(busy);
    }
    // Only these details recompute the scroll range; every other one just repaints.
    if (detail == 1 || detail == 2 || detail == 4 || detail == 5 || detail == 14) UpdateScroll();
    viewport()->update();
    // Screen readers hear of the changed rows only while accessibility is active.
    if (QAccessible::isActive()) {
        QAccessibleEvent e(this, QAccessible::VisibleDataChanged);
        QAccessible::updateAccessibility(&e);
    }
}

void CDisclistView::ShowBusy(int disc) {
    // The old busy row is repainted first so it gets its normal icon back.
    RepaintDisc(m_nBusyDisc);
    m_bBusyShown = disc >= 1;
    m_nBusyDisc = disc;
    m_nBusyFrame = 0;
    // The timer restarts from frame 0 with the new disc, or stops when there is none.
    if (m_bBusyShown) m_busyTimer.start();
    else m_busyTimer.stop();
    RepaintDisc(disc);
}

// ---- Pointer -----------------------------------------------------------------------------

void CDisclistView::mousePressEvent(QMouseEvent* e) {
    // Presses do nothing while the gate is held.
    if (e->button() != Qt::LeftButton || DeckBusy()) return;
    CDeckUnit* deck = Deck();
    if (!deck) return;
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = e->position().toPoint();
    const int disc = DiscAtViewport(pos.y());
    // 0 means the press fell below the last row.
    if (disc == 0) return;
    SetFocusDisc(disc);
    // A press on the title cell may open the title field or run a transport request, and either
    // one ends the press here, so no click or drag can follow.
    if (CellAt(pos.x(), viewport()->width()) == Cell::Title) {
        const TitlePress press = OnTitlePress(disc, deck->GetCurrentDisc(), deck->IsTitlesLoaded(0),
                                              deck->GetPlayState(), IsMd(), MdDubbing());
        if (press == TitlePress::EditTitle) {
            if (m_pEdit->IsOpen()) EndDiscTitleEdit();
            BeginDiscTitleEdit(disc, 0);
            return;
        }
        if (press == TitlePress::NoDiscKey) {
            m_ctx.gate.Run([this] {
                if (CDeckUnit* d = Deck()) d->Transport(64);
            });
            return;
        }
    }
    // The press is kept for the release (a click) and for mouse moves (a drag).
    m_nPressDisc = disc;
    m_pressPos = pos;
}

void CDisclistView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const int pressed = m_nPressDisc;
    m_nPressDisc = 0;
    // Clearing the press first means a release after a drag, or one with no press, does nothing.
    if (pressed == 0 || m_bDragging || DeckBusy()) return;
    const QPoint pos = e->position().toPoint();
    // The release must land on the row that was pressed; the cell it lands in chooses the action.
    if (DiscAtViewport(pos.y()) != pressed) return;
    Pick(pressed, CellAt(pos.x(), viewport()->width()));
}

void CDisclistView::Pick(int disc, Cell cell) {
    CDeckUnit* deck = Deck();
    if (!deck) return;
    // OnRelease decides from the cell, the disc, the current disc, whether the slot holds a disc,
    // one play-mode bit, the MD, dubbing and an unloaded slot.
    const Release action = OnRelease(cell, disc, deck->GetCurrentDisc(), deck->GetDiscState(disc) > 0,
                                     (deck->GetPlayMode() & 0x80) != 0, IsMd(), MdDubbing(),
                                     deck->GetDiscState(disc) == kSlotUnloaded);
    if (action == Release::Nothing) return;
    // An open title field is written before the chosen action runs.
    if (m_pEdit->IsOpen()) EndDiscTitleEdit();
    switch (action) {
    case Release::SelectAllTracks:
        if (IDiscViewsHost* host = FindDiscViewsHost(this)) host->SelectAllTracks(this);
        break;
    case Release::PlayDisc:
        Play(disc);
        break;
    case Release::ChangeDisc:
        m_ctx.gate.Run([this, disc] {
            if (CDeckUnit* d = Deck()) d->ChangeDisc(disc, 0);
        });
        break;
    case Release::ReadDisc:
        m_ctx.gate.Run([this, disc] {
            CDeckUnit* d = Deck();
            // The deck is changed to the disc when it is not current, then read only if its slot
            // is still unloaded.
            if (!d || IsMd()) return;
            if (d->GetCurrentDisc() != disc) d->ChangeDisc(disc, 0);
            if (d->GetDiscState(disc) == kSlotUnloaded) static_cast<CCdUnit*>(d)->ReadDisc(disc);
        });
        break;
    case Release::Nothing:
        break;
    }
    viewport()->update();
}

void CDisclistView::Play(int disc) {
    m_ctx.gate.Run([this, disc] {
        if (CDeckUnit* d = Deck()) d->Play(disc, 0);
    });
}

void CDisclistView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || DeckBusy()) return;
    CDeckUnit* deck = Deck();
    const QPoint pos = e->position().toPoint();
    const int disc = DiscAtViewport(pos.y());
    if (!deck || disc == 0 || CellAt(pos.x(), viewport()->width()) == Cell::None) return;
    // The title cell of the current disc belongs to its entry field.
    if (m_pEdit->IsOpen() && disc == m_nEditDisc) return;
    // Only a disc PlaysOnDoubleClick allows starts playing.
    if (!PlaysOnDoubleClick(disc, deck->GetDiscState(disc) > 0, IsMd(), MdDubbing())) return;
    if (m_pEdit->IsOpen()) EndDiscTitleEdit();
    Play(disc);
}

void CDisclistView::mouseMoveEvent(QMouseEvent* e) {
    if (m_nPressDisc == 0 || !(e->buttons() & Qt::LeftButton) || m_bDragging) return;
    // A drag begins after 4 pixels of movement in Manhattan length; 2 right and 2 down is enough.
    if ((e->position().toPoint() - m_pressPos).manhattanLength() < 4) return;
    const int disc = m_nPressDisc;
    // Clearing the press keeps the coming release from also acting as a click.
    m_nPressDisc = 0;
    m_bDragging = true;
    QPixmap picture(viewport()->width(), kRowH);
    picture.fill(Qt::transparent);
    // The drag picture is this disc's row as drawn now, as wide as the viewport.
    viewport()->render(&picture, QPoint(), QRegion(RowRect(disc)));
    // RunDiscDrag is modal, and the view can be destroyed while it runs; the QPointer tells
    // whether it still exists.
    QPointer<CDisclistView> self(this);
    QWidget* target = RunDiscDrag(this, CDiscDrag{m_nKind, kViewDiscList, disc}, picture);
    // A destroyed view returns without touching its members.
    if (!self) return;
    m_bDragging = false;
    FinishDiscDrag(disc, target);
}

bool CDisclistView::FinishDiscDrag(int disc, QObject* target) {
    return BroadcastDiscDrop(m_ctx.hints, m_nId, CDiscDrag{m_nKind, kViewDiscList, disc}, target);
}

void CDisclistView::contextMenuEvent(QContextMenuEvent* e) {
    QMenu menu(this);
    QAction* csv = menu.addAction(QString::fromLatin1(str::kSaveToCsvMenu));
    // The host writes the export for this deck kind.
    if (menu.exec(e->globalPos()) == csv)
        if (IDiscViewsHost* host = FindDiscViewsHost(this)) host->ExportCsv(m_nKind);
}

// ---- Keyboard ----------------------------------------------------------------------------

void CDisclistView::SetFocusDisc(int disc) {
    const int rows = RowCount();
    // An empty list leaves the cursor where it was.
    if (rows == 0) return;
    // Out-of-range moves stop at the ends, so Page Down near the end lands on the last row.
    disc = std::clamp(disc, 1, rows);
    if (disc == m_nFocusDisc) return;
    RepaintDisc(m_nFocusDisc);
    m_nFocusDisc = disc;
    // Keep the cursor's row in sight.
    const int top = (disc - 1) * kRowH;
    const int rowsShown = std::max(1, viewport()->height() / kRowH);
    if (top < ScrollY()) verticalScrollBar()->setValue(top);
    else if (top >= ScrollY() + rowsShown * kRowH) verticalScrollBar()->setValue(top - (rowsShown - 1) * kRowH);
    RepaintDisc(disc);
    NotifyFocus();
}

void CDisclistView::NotifyFocus() {
    if (!QAccessible::isActive() || !hasFocus()) return;
    QAccessibleEvent e(this, QAccessible::Focus);
    // Accessibility children are 0-based, disc numbers 1-based.
    e.setChild(m_nFocusDisc - 1);
    QAccessible::updateAccessibility(&e);
}

void CDisclistView::keyPressEvent(QKeyEvent* e) {
    // A page is one row fewer than the viewport shows, at least 1, so one row stays in sight
    // across a page.
    const int page = std::max(1, viewport()->height() / kRowH - 1);
    switch (e->key()) {
    case Qt::Key_Up: SetFocusDisc(m_nFocusDisc - 1); break;
    case Qt::Key_Down: SetFocusDisc(m_nFocusDisc + 1); break;
    case Qt::Key_PageUp: SetFocusDisc(m_nFocusDisc - page); break;
    case Qt::Key_PageDown: SetFocusDisc(m_nFocusDisc + page); break;
    case Qt::Key_Home: SetFocusDisc(1); break;
    case Qt::Key_End: SetFocusDisc(RowCount()); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        CDeckUnit* deck = Deck();
        if (!deck || DeckBusy()) break;
        if (PlaysOnDoubleClick(m_nFocusDisc, deck->GetDiscState(m_nFocusDisc) > 0, IsMd(), MdDubbing()))
            Play(m_nFocusDisc);
        break;
    }
    case Qt::Key_Space:
        // Space acts as a release on the number cell of the cursor's disc.
        if (!DeckBusy()) Pick(m_nFocusDisc, Cell::Number);
        break;
    case Qt::Key_F2: {
        CDeckUnit* deck = Deck();
        if (deck && !DeckBusy() &&
            OnTitlePress(m_nFocusDisc, deck->GetCurrentDisc(), deck->IsTitlesLoaded(0), deck->GetPlayState(),
                         IsMd(), MdDubbing()) == TitlePress::EditTitle)
            BeginDiscTitleEdit(m_nFocusDisc, 0);
        break;
    }
    default:
        // Other keys go to the base class and are not accepted here.
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    e->accept();
}

void CDisclistView::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update();
    NotifyFocus();
}

void CDisclistView::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
}

// ---- Drops (the MD's list) ---------------------------------------------------------------

int CDisclistView::DropResultAt(int y) const { return y < 0 ? 0 : DiscAtViewport(y); }

void CDisclistView::dragEnterEvent(QDragEnterEvent* e) {
    // Drags the MD's views do not take are left unaccepted.
    if (!IsMd() || !IsDropForMdDiscView(e->mimeData())) return;
    e->acceptProposedAction();
}

void CDisclistView::dragMoveEvent(QDragMoveEvent* e) {
    // The row under the pointer gets the drop outline; above the content y is below 0, which gives
    // 0.
    const int disc = DropResultAt(e->position().toPoint().y());
    if (disc != m_nHoverDisc) {
        RepaintDisc(m_nHoverDisc);
        m_nHoverDisc = disc;
        RepaintDisc(disc);
    }
    // Where no disc row lies the drop is refused.
    if (disc == 0) e->ignore();
    else e->acceptProposedAction();
}

void CDisclistView::dragLeaveEvent(QDragLeaveEvent*) {
    RepaintDisc(m_nHoverDisc);
    m_nHoverDisc = 0;
}

void CDisclistView::dropEvent(QDropEvent* e) {
    const int disc = DropResultAt(e->position().toPoint().y());
    RepaintDisc(m_nHoverDisc);
    m_nHoverDisc = 0;
    // The result is set even when it is 0, so the drag's source reads that nothing was taken and
    // no earlier result remains.
    setProperty(kPropDropResult, disc);
    if (disc == 0) return;
    e->acceptProposedAction();
}

// ---- The disc title typed in place -------------------------------------------------------

void CDisclistView::BeginDiscTitleEdit(int disc, int line) {
    CDeckUnit* deck = Deck();
    if (!deck || disc < 1 || line < 0) return;
    // Not while the deck reads its current disc.
    if (deck->GetDiscState(0) == kSlotChanging || (IsMd() && m_ctx.doc.Md().IsDiscChanging())) return;
    m_nEditDisc = disc;
    SetFocusDisc(disc);
    const QRect row = RowRect(disc);
    // The field spans the title band between the title column and the time column, as painted.
    const QRect cell(kTitleLeft, row.y() + 1, viewport()->width() - kTimeW - kTitleLeft, 15);
    m_pEdit->Open(cell, TitleEntryText(*deck, disc, IsMd(), IsKana()), 255, true);
    m_pEdit->selectAll();
    RepaintDisc(disc);
}

void CDisclistView::EndDiscTitleEdit() {
    if (!m_pEdit->IsOpen()) return;
    // WriteTitle closes the field before it queues the write.
    WriteTitle(m_pEdit->Cp932Text());
}

void CDisclistView::CloseEdit() {
    m_pEdit->Close();
    RepaintDisc(m_nEditDisc);
    m_nEditDisc = 0;
}

void CDisclistView::WriteTitle(const std::string& cp932) {
    // The disc is kept before CloseEdit sets m_nEditDisc back to 0.
    const int disc = m_nEditDisc;
    CloseEdit();
    if (disc < 1) return;
    const bool md = IsMd(), kana = IsKana();
    // The gate may hold the write until the deck is free: it carries what it needs.
    QPointer<CDisclistView> self(this);
    // The write carries copies of the disc, the mode flags and the text, because it may run after
    // the view has moved on or been destroyed.
    m_ctx.gate.Run([self, disc, md, kana, cp932] {
        if (!self) return;
        CDeckUnit* d = self->Deck();
        if (!d) return;
        const int result = WriteTitleEntry(*d, disc, md, kana, cp932);
        // A failed write shows its error and tells no other views.
        if (result != 0) {
            self->ShowError(result);
            return;
        }
        // This view skips its own hint by id, so it repaints the row itself.
        self->m_ctx.hints.UpdateAllViews(self->m_nId, CUpdateHint{self->m_nKind | 0x00010000, 4});
        self->RepaintDisc(disc);
    });
}

void CDisclistView::ShowError(int code) {
    CDeckUnit* deck = Deck();
    ShowDiscTitleError(m_ctx.host, code, deck ? deck->GetPlayState() : 0);
}

int CDisclistView::PasteDiscTitle(const std::string& cp932) {
    const bool md = IsMd();
    // Shared so the queued step can store its result; the returned value is what it holds when Run
    // returns, still 0 if the paste has not run yet.
    auto result = std::make_shared<int>(0);
    QPointer<CDisclistView> self(this);
    m_ctx.gate.Run([self, md, cp932, result] {
        if (!self) return;
        if (CDeckUnit* d = self->Deck()) *result = PasteTitle(*d, md, cp932);
        // Only negative results are shown as errors.
        if (*result < 0) self->ShowError(*result);
        self->viewport()->update();
    });
    return *result;
}

// Finishing and leaving the field both write its text; only cancelling discards it.
void CDisclistView::TitleEditDone(const std::string& cp932, bool) { WriteTitle(cp932); }

void CDisclistView::TitleEditLeft(const std::string& cp932) { WriteTitle(cp932); }

void CDisclistView::TitleEditCancelled() { CloseEdit(); }

int CDisclistView::PasteTitles(const std::string& cp932) { return PasteDiscTitle(cp932); }
