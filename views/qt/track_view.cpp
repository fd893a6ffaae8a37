/*
 * A scrollable track list for one deck (MD, CD or PC-CD). It paints through a CTrackDrawer, keeps
 * its selection in m_sel through the Rows adapter, and turns mouse, keyboard, drag and title-field
 * input into deck calls. It tells other views about changes by broadcasting hints, and it listens
 * to theirs in OnHint. Most user actions run inside m_ctx.gate.Run. The row count is cached in
 * m_nRows and must be refreshed with RefreshRows before selection work, so that it matches the
 * deck. Edit, animation and insertion state is copied into a fresh TrackPaintState for each paint,
 * because the drawer keeps nothing between paints.
 */
#include "views/qt/track_view.h"

#include <algorithm>
#include <cstdio>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "md/md_unit.h"
#include "resources/strings.h"
#include "shell/core_gate.h"
#include "text/cp932.h"
#include "units/cd_unit.h"
#include "units/deck_document.h"
#include "views/disc_window_model.h"
#include "views/qt/disc_window.h"
#include "views/qt/md_edit_dialogs.h"
#include "views/qt/track_view_accessible.h"
#include "views/track_drop.h"

namespace {

// MD maps to the document's MD deck. PC-CD maps to the PC-CD deck only when the document has one,
// and otherwise falls back to the CD deck, as does any other kind value.
CDeckUnit& DeckOf(CDeckDocument& doc, uint32_t kind) {
    if (kind == kKindMd) return doc.Md();
    if (kind == kKindPcCd && doc.PcCd()) return *doc.PcCd();
    return doc.Cd();
}

// Any kind other than MD or PC-CD gets the CD list's accessible name.
const char* ListName(uint32_t kind) {
    if (kind == kKindMd) return "MD tracks";
    if (kind == kKindPcCd) return "PC-CD tracks";
    return "CD tracks";
}

}  // namespace

// The adapter through which CTrackSelection counts rows and reads or writes row attributes. The
// count is the view's cached m_nRows, not the deck's live count. Attributes go straight to the
// deck's track attributes with last argument 0, so whatever the selection stores through them
// lives in the deck.
class CTrackView::Rows final : public ITrackRows {
public:
    explicit Rows(CTrackView& view) : m_view(view) {}
    int RowCount() const override { return m_view.m_nRows; }
    uint16_t Attr(int track) const override { return m_view.Deck().GetTrackAttr(track, 0); }
    void SetAttr(int track, uint16_t value) override { m_view.Deck().SetTrackAttr(track, value, 0); }

private:
    CTrackView& m_view;
};

// The comma expression calls InstallTrackViewAccessibility before the QAbstractScrollArea base is
// built, then passes parent on. MD lists start in kana mode and all others in kanji mode.
CTrackView::CTrackView(const CViewContext& ctx, uint32_t deckKind, QWidget* parent)
    : QAbstractScrollArea((InstallTrackViewAccessibility(), parent)),
      m_ctx(ctx),
      m_dwKind(deckKind),
      m_dwMode(deckKind == kKindMd ? kKanaMode : kKanjiMode),
      m_pRows(std::make_unique<Rows>(*this)),
      m_drawer(DeckOf(ctx.doc, deckKind)) {
    setObjectName(QStringLiteral("trackView"));
    setAccessibleName(QString::fromLatin1(ListName(deckKind)));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A click does not take the focus from an open title field before the click has written
    // it; the press handler takes the focus itself.
    setFocusPolicy(Qt::TabFocus);
    // Autofill stays off because PaintAll paints the background itself.
    viewport()->setAutoFillBackground(false);
    // Without mouse tracking, mouseMoveEvent arrives only while a button is held, which is all the
    // drag arming needs.
    viewport()->setMouseTracking(false);
    // One arrow step moves exactly one row.
    verticalScrollBar()->setSingleStep(kTrackRowH);
    // Releasing the slider snaps the scroll position through SnapScroll, so the list rests on a
    // row boundary.
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] { SnapScroll(); });

    // The title field is a child of the viewport, so it is clipped with the rows; scrollContentsBy
    // moves it when the list scrolls.
    m_pEdit = new CTitleEdit(*this, TitleEditOwnerKind::TrackList, viewport());
    m_pEdit->SetHost(&m_ctx.host);
    m_pEdit->setFont(m_drawer.Font());

    // Each 120 ms tick advances the frame modulo kAnimFrames, so with 8 frames one loop takes 960
    // ms (frame 7 wraps to 0). Only the animated row's rectangle is repainted.
    m_animTimer.setInterval(120);
    connect(&m_animTimer, &QTimer::timeout, this, [this] {
        m_nAnimFrame = (m_nAnimFrame + 1) % CTrackDrawer::kAnimFrames;
        if (m_nAnimatedRow) viewport()->update(RowRect(m_nAnimatedRow));
    });

    // The returned id is both the key for Unsubscribe and the sender id passed to UpdateAllViews,
    // which lets this view be told apart from the others.
    m_nSelf = m_ctx.hints.Subscribe([this](const ViewHint& h) { OnHint(h); });
    // Rows are counted before UpdateScrollBar, because the scroll range is computed from m_nRows.
    RefreshRows();
    UpdateScrollBar();
    ResetTrackViewAccessibility(this);
}

// Unsubscribing first means no hint reaches a view that is being torn down.
CTrackView::~CTrackView() {
    m_ctx.hints.Unsubscribe(m_nSelf);
    m_pDrag.reset();
}

CDeckUnit& CTrackView::Deck() const { return DeckOf(m_ctx.doc, m_dwKind); }

CMdUnit* CTrackView::Md() const { return IsMd() ? &m_ctx.doc.Md() : nullptr; }

// Always reads the MD deck, whatever this list's kind. It is true when the document's MD recording
// state is nonzero, or when the MD state's bits under 0x0F00 equal the recording or
// recording-pause state.
bool CTrackView::MdRecordingOrDubbing() const {
    const uint16_t op = m_ctx.doc.Md().GetState() & 0x0F00;
    return m_ctx.doc.MdRecState() != 0 || op == kMdRecording || op == kMdRecordingPause;
}

// Reads a static flag on CMdUnit, so every list sees the same value.
bool CTrackView::CheckingMdToDub() const { return CMdUnit::s_nRereadDisc != 0; }

int CTrackView::ScrollY() const { return verticalScrollBar()->value(); }

// Built from a fresh PaintState, so the rectangle always reflects the current scroll position and
// viewport size.
QRect CTrackView::RowRect(int track) const { return CTrackDrawer::RowRect(PaintState(), track); }

// The only bridge between the view's state and the drawer. Anything that changes the picture must
// be copied in here, or the next paint will not show it.
TrackPaintState CTrackView::PaintState() const {
    TrackPaintState s;
    s.nWidth = viewport()->width();
    s.nHeight = viewport()->height();
    s.nScrollY = ScrollY();
    s.nRowCount = m_nRows;
    s.dwMode = m_dwMode;
    s.bMd = IsMd();
    s.nAnimatedRow = m_nAnimatedRow;
    s.bRecordAnim = m_bRecordAnim;
    s.nAnimFrame = m_nAnimFrame;
    s.nInsertAt = m_nInsertAt;
    return s;
}

// ---------------------------------------------------------------------------------------------
// Layout and scrolling.

void CTrackView::Place(const QRect& half) {
    // 58 px in, 153 px down, 13 px from the right, and as tall as a whole number of rows allows.
    const WinRect r = TrackListRect(WinRect{half.x(), half.y(), half.width(), half.height()});
    // Width and height are clamped to 0, so a half too small for the list gives an empty widget
    // rather than negative geometry.
    setGeometry(r.x, r.y, std::max(0, r.width), std::max(0, r.height));
}

// Non-MD lists are forced to kanji mode, and a repeated mode does nothing. An open title is ended
// with noAdvance before m_dwMode changes, so its text is written while the old mode is still in
// force.
void CTrackView::SetViewMode(uint32_t mode) {
    if (!IsMd()) mode = kKanjiMode;
    if (mode == m_dwMode) return;
    EndTitleEdit(true);
    m_dwMode = mode;
    viewport()->update();
    if (onViewMode) onViewMode(mode);
}

// A PC-CD list without a PC-CD unit shows no rows, instead of the CD deck's rows that DeckOf would
// fall back to. The count is clamped to 0..255: a negative count gives 0, and 300 would give 255.
void CTrackView::RefreshRows() {
    if (m_dwKind == kKindPcCd && !m_ctx.doc.PcCd()) {
        m_nRows = 0;
        return;
    }
    m_nRows = std::clamp(Deck().GetTrackCount(0), 0, 255);
}

// The page step is the viewport height rounded down to whole rows, and never less than one row. A
// viewport 5.5 rows high pages by 5 rows; one under a row high pages by one row. An empty list
// also resets the value to 0.
void CTrackView::UpdateScrollBar() {
    const int vh = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, MaxTrackScroll(m_nRows, vh));
    bar->setPageStep(std::max(kTrackRowH, vh / kTrackRowH * kTrackRowH));
    bar->setEnabled(TrackScrollEnabled(m_nRows, vh));
    if (m_nRows == 0) bar->setValue(0);
}

// Snaps the value to a row boundary within the bar's maximum, repaints, and recomputes the
// animation for the new position.
void CTrackView::SnapScroll() {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(SnapTrackScroll(bar->value(), bar->maximum()));
    viewport()->update();
    UpdateAnimation();
}

// The deltas are ignored: the whole viewport is repainted rather than scrolled, and the field's
// place is recomputed from the current ScrollY.
void CTrackView::scrollContentsBy(int, int) {
    // An open title field travels with its row.
    if (m_pEdit->IsOpen() && m_nEditTrack >= 1) {
        const TrackRect f = TitleFieldRect(TrackCellsFor(viewport()->width()), m_nEditTrack, ScrollY());
        m_pEdit->move(f.left, f.top);
    }
    viewport()->update();
}

// When scrolling is disabled, the wheel event is ignored so that it can travel up to the parent.
// Otherwise the base class scrolls and the result is snapped to a row.
void CTrackView::wheelEvent(QWheelEvent* e) {
    if (!TrackScrollEnabled(m_nRows, viewport()->height())) {
        e->ignore();
        return;
    }
    QAbstractScrollArea::wheelEvent(e);
    SnapScroll();
}

void CTrackView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    // A resize discards the title being typed.
    if (m_pEdit->IsOpen()) CloseEdit();
    // The scroll range and page step depend on the viewport height, so they are recomputed after
    // every resize.
    UpdateScrollBar();
}

// ---------------------------------------------------------------------------------------------
// Painting.

void CTrackView::paintEvent(QPaintEvent* e) {
    // Clipping to the exposed rectangle limits PaintAll to the rows within it.
    QPainter p(viewport());
    p.setClipRect(e->rect());
    m_drawer.PaintAll(p, PaintState());
}

// Track values below 1, such as the 0 that means "no row", are silently ignored.
void CTrackView::RedrawRow(int track) {
    if (track >= 1) viewport()->update(RowRect(track));
}

void CTrackView::Repaint(const std::vector<int>& rows) {
    for (int t : rows) RedrawRow(t);
}

// ---------------------------------------------------------------------------------------------
// Selection.

int CTrackView::GetSelectionCount() const { return CTrackSelection::Count(*m_pRows); }

// While the MD is being checked for dubbing, non-MD lists refuse selection changes with a message.
// FocusMoved fires only for a real row that differs from the old focus, so accessibility clients
// do not get repeated events.
void CTrackView::SelectOnly(int track) {
    if (!IsMd() && CheckingMdToDub()) {
        Say(str::kCheckingMdToDub);
        return;
    }
    const int before = m_sel.Focus();
    Repaint(m_sel.SelectOnly(*m_pRows, track));
    if (track >= 1 && track != before) FocusMoved(before);
}

// Any row may change, so the whole viewport is repainted.
void CTrackView::SelectAll() {
    m_sel.SelectAll(*m_pRows);
    viewport()->update();
}

// The field is closed without writing, then scroll, row count and scroll range are rebuilt in that
// order, because the range depends on the refreshed count.
void CTrackView::ResetView() {
    CloseEdit();
    m_sel.Reset();
    verticalScrollBar()->setValue(0);
    RefreshRows();
    UpdateScrollBar();
    viewport()->update();
}

// Addresses the control panel together with this list's kind, with this view as the sender.
void CTrackView::BroadcastSelection() {
    m_ctx.hints.UpdateAllViews(m_nSelf, CUpdateHint{kViewControlPanel | m_dwKind, kDetailSelection});
}

// Accessible children are zero-based, so track 3 is reported as child 2. The events are sent only
// while an accessibility client is active.
void CTrackView::FocusMoved(int) {
    const int t = m_sel.Focus();
    if (t < 1 || !QAccessible::isActive()) return;
    QAccessibleEvent ev(this, QAccessible::Focus);
    ev.setChild(t - 1);
    QAccessible::updateAccessibility(&ev);
    QAccessibleEvent sel(this, QAccessible::SelectionAdd);
    sel.setChild(t - 1);
    QAccessible::updateAccessibility(&sel);
}

// ---------------------------------------------------------------------------------------------
// The mouse.

void CTrackView::mousePressEvent(QMouseEvent* e) {
    // Non-left buttons keep the base behaviour.
    if (e->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(e);
        return;
    }
    // The position and modifiers are copied out of the event, so the lambda holds no reference to
    // the event object.
    const QPoint pos = e->position().toPoint();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    m_ctx.gate.Run([this, pos, ctrl, shift] {
        // Each press disarms any earlier drag first, so a press that ends in an early return
        // cannot start a drag.
        m_bDragArmed = false;
        if (CheckingMdToDub()) {
            Say(str::kCheckingMdToDub);
            return;
        }
        const int r = TrackRowAt(pos.y(), ScrollY());
        // A press outside the rows writes any open title, tells other views through the
        // drop-selection hint, and clears the selection. The focus row is restored afterwards, so
        // keyboard navigation continues from where it was.
        if (r < 1 || r > m_nRows) {
            EndTitleEdit(true);
            m_ctx.hints.UpdateAllViews(m_nSelf, CUpdateHint{kKindMd | 0x00180000, kDetailDropSelection});
            const int before = m_sel.Focus();
            Repaint(m_sel.SelectOnly(*m_pRows, 0));
            m_sel.SetFocus(before);
            setFocus(Qt::MouseFocusReason);
            return;
        }
        const TrackCells c = TrackCellsFor(viewport()->width());
        bool handled = false;
        // A press on the number, title or time span (number.left up to time.right) updates the
        // selection. Rows are refreshed first so the selection sees the deck's current count.
        if (pos.x() >= c.number.left && pos.x() < c.time.right) {
            RefreshRows();
            const int before = m_sel.Focus();
            Repaint(m_sel.Press(*m_pRows, r, ctrl, shift));
            if (m_sel.Focus() != before) FocusMoved(before);
            BroadcastSelection();
        }
        // When a field is already open, the click only ends it, writing its text. It does not open
        // another field or arm a drag. Otherwise a plain click in the title cell opens a field,
        // which is active only when titles are loaded.
        if (m_pEdit->IsOpen()) {
            EndTitleEdit(true);
            handled = true;
        } else if (pos.x() >= c.title.left && pos.x() < c.title.right && !ctrl && !shift) {
            BeginTitleEdit(r, 0, Deck().IsTitlesLoaded(0));
            // The click counts as handled only if the field really opened, since BeginTitleEdit
            // can refuse.
            handled = m_pEdit->IsOpen();
        }
        // The view takes focus itself only when no field is open; this pairs with the Tab-only
        // focus policy set in the constructor.
        if (!m_pEdit->IsOpen()) setFocus(Qt::MouseFocusReason);
        // Only a plain click that did nothing else arms a drag, recording the row and the press
        // point that mouseMoveEvent measures from.
        if (!handled && !ctrl && !shift) {
            m_bDragArmed = true;
            m_nPressRow = r;
            m_pressPos = pos;
        }
    });
}

// While a drag is running, every move is forwarded in global coordinates. Otherwise the drag
// starts once the pointer has moved at least the start distance in Manhattan length: a press at
// (10,10) moved to (13,12) has moved 5.
void CTrackView::mouseMoveEvent(QMouseEvent* e) {
    const QPoint global = e->globalPosition().toPoint();
    if (m_pDrag) {
        m_pDrag->Move(global);
        return;
    }
    if (m_bDragArmed && (e->buttons() & Qt::LeftButton) &&
        (e->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        m_bDragArmed = false;
        StartDrag(m_nPressRow, m_pressPos);
        if (m_pDrag) m_pDrag->Move(global);
    }
}

// A release ends a running drag. Otherwise it finishes the selection press only when it lands on
// the anchor row inside the number-to-time span.
void CTrackView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    m_bDragArmed = false;
    if (m_pDrag) {
        EndDrag(e->globalPosition().toPoint());
        return;
    }
    const QPoint pos = e->position().toPoint();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    m_ctx.gate.Run([this, pos, ctrl] {
        const int r = TrackRowAt(pos.y(), ScrollY());
        const TrackCells c = TrackCellsFor(viewport()->width());
        if (r < 1 || r > m_nRows || pos.x() < c.number.left || pos.x() >= c.time.right || r != m_sel.Anchor())
            return;
        Repaint(m_sel.Release(*m_pRows, r, ctrl));
        BroadcastSelection();
    });
}

// Nothing plays while the MD is recording or dubbing, even in a CD list, since the check reads the
// MD deck. The track is played on the deck's current disc.
void CTrackView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const int y = e->position().toPoint().y();
    m_ctx.gate.Run([this, y] {
        if (MdRecordingOrDubbing()) return;
        const int r = TrackRowAt(y, ScrollY());
        // A double click below the rows plays nothing (the deck would be sent a track it lacks).
        if (r < 1 || r > m_nRows) return;
        Deck().Play(Deck().GetCurrentDisc(), r);
    });
}

// The menu holds a single action and runs modally through exec at the event's global position.
void CTrackView::contextMenuEvent(QContextMenuEvent* e) {
    QMenu menu(this);
    QAction* save = menu.addAction(QString::fromLatin1(str::kSaveToCsvMenu));
    save->setObjectName(QStringLiteral("saveCsv"));
    connect(save, &QAction::triggered, this, [this] { ExportCsv(); });
    menu.exec(e->globalPos());
}

// A set onExportCsv callback replaces the built-in export entirely. Without it, MD exports by its
// current title set, and any other deck is cast to CCdUnit, so a non-MD deck must be one.
void CTrackView::ExportCsv() {
    if (onExportCsv) {
        onExportCsv(m_dwKind);
        return;
    }
    m_ctx.gate.Run([this] {
        if (CMdUnit* md = Md()) md->ExportTrackList(TitleSet());
        else static_cast<CCdUnit&>(Deck()).ExportTrackList(0);
    });
}

// ---------------------------------------------------------------------------------------------
// The title field.

void CTrackView::BeginTitleEdit(int track, int line, bool active) {
    // A track below 1 or a negative line opens nothing.
    if (track < 1 || line < 0) return;
    // MD refuses while recording or dubbing, or when the title set of the current mode is full.
    // Other decks pass whether the list is the CD one and its slot count, so TitleEditAllowed can
    // decide for them.
    if (IsMd()) {
        const CMdUnit& md = m_ctx.doc.Md();
        const bool full = m_dwMode == kKanjiMode ? md.m_bKanjiFull != 0 : md.m_bKanaFull != 0;
        if (!TitleEditAllowed(true, MdRecordingOrDubbing(), full, false, 0, Deck().GetPlayMode())) return;
    } else if (!TitleEditAllowed(false, false, false, m_dwKind == kKindCd, Deck().GetSlotCount(),
                                 Deck().GetPlayMode())) {
        return;
    }
    m_nEditTrack = track;
    m_nEditLine = line;
    // An inactive field, opened because titles are not loaded, clears the selection.
    if (!active) Repaint(m_sel.SelectOnly(*m_pRows, 0));
    std::string text;
    Deck().GetTrackTitle(TitleSet(), track, text, 0);
    // The row comes into sight first (a field below the view scrolls it down).
    const int top = TrackRowTop(track, ScrollY());
    QScrollBar* bar = verticalScrollBar();
    if (top + kTrackRowH > viewport()->height()) bar->setValue(SnapTrackScroll(ScrollY() + top + kTrackRowH - viewport()->height() + kTrackRowH - 1, bar->maximum()));
    else if (top < 0) bar->setValue(SnapTrackScroll((track - 1) * kTrackRowH, bar->maximum()));
    // The field rectangle is computed after any scrolling, so it uses the new ScrollY.
    const TrackRect f = TitleFieldRect(TrackCellsFor(viewport()->width()), track, ScrollY());
    m_pEdit->setFont(m_drawer.Font());
    m_pEdit->Open(QRect(f.left, f.top, f.Width(), f.Height()), text, kTrackTitleMaxBytes, active);
}

// m_nEditTrack 0 and m_nEditLine -1 mean that no field is open. Focus returns to the view only if
// the field had it, so closing a field the user has left does not pull focus back.
void CTrackView::CloseEdit() {
    const bool hadFocus = m_pEdit->hasFocus();
    m_pEdit->Close();
    m_nEditTrack = 0;
    m_nEditLine = -1;
    if (hadFocus) setFocus(Qt::OtherFocusReason);
}

// Does nothing when no field is open. An inactive field is closed without writing, because there
// are no loaded titles to write into.
void CTrackView::EndTitleEdit(bool noAdvance) {
    if (!m_pEdit->IsOpen() || m_nEditTrack < 1) return;
    if (!m_pEdit->IsActive()) {
        CloseEdit();
        return;
    }
    const std::string problem = m_pEdit->Problem();
    if (!problem.empty()) {
        // The field holds a character the code page lacks: writing its (empty) text would erase
        // the title, so nothing is written and the user is told why.
        CloseEdit();
        Say(problem);
        return;
    }
    WriteEdit(m_pEdit->Cp932Text(), noAdvance);
}

// Enter in the field allows advancing to the next row, while leaving it does not. Both writes go
// through the gate.
void CTrackView::TitleEditDone(const std::string& cp932, bool) {
    m_ctx.gate.Run([this, cp932] { WriteEdit(cp932, false); });
}

void CTrackView::TitleEditLeft(const std::string& cp932) {
    m_ctx.gate.Run([this, cp932] { WriteEdit(cp932, true); });
}

void CTrackView::TitleEditCancelled() { CloseEdit(); }

// The track is saved before CloseEdit zeroes m_nEditTrack. Without loaded titles the text is
// dropped. A write error is reported and also stops the advance.
void CTrackView::WriteEdit(const std::string& cp932, bool noAdvance) {
    const int track = m_nEditTrack;
    if (track < 1) return;
    CloseEdit();
    if (!Deck().IsTitlesLoaded(0)) return;
    std::string text = cp932;
    const int r = Deck().SetTrackTitle(TitleSet(), track, text, 0);
    if (r != 0) {
        Say(TitleWriteErrorText(r, static_cast<uint16_t>(Deck().GetState() & 0x0F00)));
        noAdvance = true;
    }
    // Sent with no sender, so every addressed view re-reads contents, this one included.
    m_ctx.hints.UpdateAllViews(kNoSender, CUpdateHint{0x00090000 | m_dwKind, kDetailContents});
    RefreshRows();
    // On to the next title, opened before this returns: keys typed while the title was being
    // written are handled after it and land in the next row's field.
    if (!noAdvance && track < m_nRows) {
        // Clearing first leaves only the next row selected. The advance stops at the last row:
        // after track 5 of 5 nothing opens.
        Repaint(m_sel.SelectOnly(*m_pRows, 0));
        SelectOnly(track + 1);
        BeginTitleEdit(track + 1, 0, true);
    }
}

// result is captured by reference and returned after Run, so the gate must have run the lambda
// before Run returns. Pasting starts at m_nEditTrack, which PasteFromClipboard sets.
int CTrackView::PasteTitles(const std::string& cp932) {
    int result = 0;
    m_ctx.gate.Run([&] {
        RefreshRows();
        PasteCalls calls;
        calls.write = [this](int track, std::string& title) {
            return Deck().SetTrackTitle(TitleSet(), track, title, 0);
        };
        calls.say = [this](const std::string& text) { Say(text); };
        calls.written = [this](int track) { RedrawRow(track); };
        // The write, say and written calls let PasteTitleLines store each title, report problems
        // and redraw the rows it changes, without touching the deck or the view itself.
        result = PasteTitleLines(cp932, m_nEditTrack, m_nRows, calls);
        m_ctx.hints.UpdateAllViews(kNoSender, CUpdateHint{0x00090000 | m_dwKind, kDetailContents});
        viewport()->update();
    });
    return result;
}

// Shows an exclamation box, system modal. The caption falls back to the program name.
void CTrackView::Say(const std::string& text, const char* caption) {
    MessageBoxRequest box;
    box.strText = text;
    box.strCaption = caption ? caption : str::kAppName;
    box.icon = MbIcon::Exclamation;
    box.modality = MbModality::System;
    m_ctx.host.MessageBox(box);
}

void CTrackView::SayDrop(const std::string& text) {
    // A drop's messages never stack on another message of the program.
    if (m_ctx.host.IsMessageShowing()) return;
    Say(text, str::kDubbingToMdCaption);
}

// ---------------------------------------------------------------------------------------------
// Notifications.

void CTrackView::OnHint(const ViewHint& h) {
    // Repaint-all and drop hints are handled before the address check. Every other hint needs an
    // update addressed to this kind and to track lists.
    if (h.nHint == kHintRepaintAll) {
        viewport()->update();
        return;
    }
    if (h.nHint == kHintDrop) {
        if (h.pDrop) OnDropHint(*h.pDrop);
        return;
    }
    if (!h.pUpdate || !HintAddresses(*h.pUpdate, m_dwKind, kViewTrackList)) return;
    switch (h.pUpdate->dwDetail) {
    case kDetailTransport: {
        const int state = Deck().GetPlayState();
        // A stop clears the animated row and its timer. On an MD, recording or recording pause
        // moves the record animation to the current track, redrawing both the old row and the new
        // one.
        if (state == 0 && m_nAnimatedRow) {
            const int row = m_nAnimatedRow;
            m_nAnimatedRow = 0;
            m_animTimer.stop();
            RedrawRow(row);
        } else if (IsMd() && (state == kMdRecording || state == kMdRecordingPause)) {
            RedrawRow(m_nAnimatedRow);
            m_nAnimatedRow = Deck().GetCurrentTrack();
            m_bRecordAnim = true;
            if (m_nAnimatedRow) m_animTimer.start();
            RedrawRow(m_nAnimatedRow);
        }
        break;
    }
    case kDetailContents:
    case kDetailContentsAnimate:
        RefreshRows();
        UpdateScrollBar();
        viewport()->update();
        if (h.pUpdate->dwDetail == kDetailContentsAnimate) UpdateAnimation(true);
        break;
    // The typed title is written first, then the field is closed, and then selection, scroll and
    // row count are cleared, since the disc is gone.
    case kDetailDiscGone:
        m_nAnimatedRow = 0;
        m_animTimer.stop();
        EndTitleEdit(true);
        CloseEdit();
        m_sel.Reset();
        verticalScrollBar()->setValue(0);
        m_nRows = 0;
        UpdateScrollBar();
        viewport()->update();
        break;
    case kDetailAnimate:
        UpdateAnimation(true);
        break;
    case kDetailRepaint:
        viewport()->update();
        break;
    case kDetailDropSelection:
        // The selection is cleared only when something is selected, which avoids needless
        // repaints.
        if (GetSelectionCount() > 0) Repaint(m_sel.SelectOnly(*m_pRows, 0));
        EndTitleEdit(true);
        break;
    case kDetailReset:
        verticalScrollBar()->setValue(0);
        m_nAnimatedRow = 0;
        m_animTimer.stop();
        RefreshRows();
        UpdateScrollBar();
        viewport()->update();
        break;
    case kDetailAnimatedRow:
        RedrawRow(m_nAnimatedRow);
        break;
    default:
        break;
    }
}

// The old row is redrawn without animation first. The three listed play states give the play
// animation, and MD recording states give the record animation. Row 0 stops the timer.
void CTrackView::UpdateAnimation(bool repaintAbove) {
    const int old = m_nAnimatedRow;
    m_nAnimatedRow = 0;
    RedrawRow(old);
    const int state = Deck().GetPlayState();
    const int current = Deck().GetCurrentTrack();
    if (state == 0x0100 || state == 0x0200 || state == 0x0600) {
        m_bRecordAnim = false;
        m_nAnimatedRow = current;
    } else if (IsMd() && (state == kMdRecording || state == kMdRecordingPause)) {
        m_bRecordAnim = true;
        m_nAnimatedRow = current;
    }
    if (m_nAnimatedRow >= 1) {
        m_animTimer.start();
        RedrawRow(m_nAnimatedRow);
        // With repaintAbove, the row above the animated one is redrawn too, unless it is the first
        // visible row. Animated row 5 with first visible row 3 redraws row 4; with first visible
        // row 4 it does not.
        if (repaintAbove && m_nAnimatedRow >= 2 && m_nAnimatedRow - 1 != FirstVisibleRow(ScrollY()))
            RedrawRow(m_nAnimatedRow - 1);
    } else {
        m_animTimer.stop();
    }
}

bool CTrackView::HandlesDrops() const {
    // Three MD lists hear every drop; the one of the MD-only window carries it out. A list that
    // is not in a sub-window at all (a test's) does too.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* win = dynamic_cast<CDiscWin*>(w)) return win->Which() == SubWindow::Md;
    return true;
}

// Only MD lists that handle drops act. The refuse helper shows a non-null refusal text and returns
// true, so the caller can stop.
void CTrackView::OnDropHint(const CDropHint& h) {
    if (!IsMd() || !HandlesDrops()) return;
    CMdUnit& md = m_ctx.doc.Md();
    const uint16_t mdState = md.GetState() & 0x0F00;
    auto refuse = [this](const char* text) {
        if (!text) return false;
        SayDrop(text);
        return true;
    };
    switch (h.nOperation) {
    case kDropMoveInMd: {
        // A drop without a move target is ignored silently. On success the track's new position is
        // selected. Contents are broadcast whether or not the move succeeded.
        const auto to = MoveTargetOf(h.nSourceTrack, h.nDropPosition);
        if (!to) return;
        if (refuse(MoveRefusal(mdState))) return;
        const int r = md.MoveTrack(h.nSourceTrack, *to);
        if (r != 0) SayDrop(DropErrorText(r));
        else SelectOnly(*to);
        m_ctx.hints.UpdateAllViews(kNoSender, CUpdateHint{0x02090000, kDetailContents});
        break;
    }
    case kDropRegisterTracks:
    case kDropRegisterDisc: {
        // The source deck comes from the hint. A whole disc and single tracks register through
        // different calls and broadcast to different addresses.
        CDeckUnit& source = DeckOf(m_ctx.doc, h.dwSourceDeck);
        if (refuse(RegisterRefusal(source.GetState() & 0x0F00, mdState))) return;
        const bool disc = h.nOperation == kDropRegisterDisc;
        const int r = disc ? md.RegisterDisc(source, h.nOperandA, h.nOperandB)
                           : md.RegisterTracks(source, h.nDropPosition, h.nOperandA, h.nOperandB);
        if (r != 0) SayDrop(DropErrorText(r));
        m_ctx.hints.UpdateAllViews(kNoSender, CUpdateHint{disc ? 0x020F0000u : 0x02090000u, kDetailContents});
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Dragging.

void CTrackView::StartDrag(int track, const QPoint& pos) {
    // The drag records the disc, the row count and the selected tracks, so that EndDrag can check
    // they are still the same. The grab offset within the row and a one-row size shape the drag
    // image.
    if (track < 1 || track > m_nRows) return;
    CTrackDrag drag;
    drag.dwSourceKind = m_dwKind;
    drag.dwSourceView = kViewTrackList;
    drag.nDisc = Deck().GetCurrentDisc();
    drag.nTrack = track;
    drag.tracks = CTrackSelection::Selected(*m_pRows);
    drag.nRowCount = m_nRows;
    const QRect row = RowRect(track);
    m_pDrag = std::make_unique<CDragTracker>(*viewport(), std::move(drag), pos - row.topLeft(),
                                             QSize(viewport()->width(), kTrackRowH));
}

void CTrackView::EndDrag(const QPoint& global) {
    // The result and the drag are copied out before the tracker is destroyed. A result with view 0
    // dropped nowhere and does nothing.
    const CDragTracker::Result res = m_pDrag->Release(global);
    const CTrackDrag drag = m_pDrag->Drag();
    m_pDrag.reset();
    if (res.dwView == 0) return;
    m_ctx.gate.Run([this, res, drag] {
        // The link ran during the drag: the tracks dragged must still be the ones listed.
        RefreshRows();
        // A changed disc, row count or selection refuses the drop with a message, instead of
        // acting on tracks other than the ones dragged.
        if (!DragSourceUnchanged(drag, Deck().GetCurrentDisc(), m_nRows) ||
            CTrackSelection::Selected(*m_pRows) != drag.tracks) {
            SayDrop(str::kDragSourceChanged);
            viewport()->update();
            return;
        }
        if (const auto hint = DropHintFor(drag, res.dwView, res.dwKind, res.nResult))
            m_ctx.hints.UpdateAllViews(kNoSender, *hint);
    });
}

// Only MD lists accept drops.
bool CTrackView::DragAccepts(const CTrackDrag&) const { return IsMd(); }

void CTrackView::DragHover(const CTrackDrag&, const QPoint& local) {
    // Local points are in the widget's coordinates and are mapped into the viewport's, where the
    // row tests work.
    const QPoint p = viewport()->mapFrom(this, local);
    RefreshRows();
    const int dir = AutoScrollDirection(p.y(), viewport()->height(), ScrollY(), verticalScrollBar()->maximum());
    // Auto-scrolling happens at most one row per 200 ms. The first hover scrolls at once, because
    // the timer is still invalid.
    if (dir != 0 && (!m_lastAutoScroll.isValid() || m_lastAutoScroll.elapsed() >= 200)) AutoScroll(dir);
    const int at = DropPositionAt(p.y(), ScrollY(), m_nRows);
    // The viewport is repainted only when the insertion position actually changes.
    if (at != m_nInsertAt) {
        m_nInsertAt = at;
        viewport()->update();
    }
}

void CTrackView::AutoScroll(int direction) {
    verticalScrollBar()->setValue(ScrollY() + direction * kTrackRowH);
    // The repaint is immediate, so the scrolled rows show before the next hover arrives.
    viewport()->repaint();
    m_lastAutoScroll.start();
}

// Clears the insertion line only if one is shown.
void CTrackView::DragLeave() {
    if (m_nInsertAt == 0) return;
    m_nInsertAt = 0;
    viewport()->update();
}

// The drop position is computed exactly as in DragHover, over a freshly refreshed row count.
int CTrackView::DragDrop(const CTrackDrag&, const QPoint& local) {
    const QPoint p = viewport()->mapFrom(this, local);
    RefreshRows();
    return DropPositionAt(p.y(), ScrollY(), m_nRows);
}

// ---------------------------------------------------------------------------------------------
// The keyboard.

void CTrackView::focusInEvent(QFocusEvent* e) {
    // The focus row is announced to accessibility clients each time the view gains focus.
    QAbstractScrollArea::focusInEvent(e);
    if (m_sel.Focus() >= 1) FocusMoved(0);
}

void CTrackView::keyPressEvent(QKeyEvent* e) {
    // Escape cancels a running drag before any key mapping is done.
    if (m_pDrag && e->key() == Qt::Key_Escape) {
        m_pDrag->Cancel();
        m_pDrag.reset();
        return;
    }
    TrackKey key = TrackKey::Other;
    switch (e->key()) {
    case Qt::Key_Up: key = TrackKey::Up; break;
    case Qt::Key_Down: key = TrackKey::Down; break;
    case Qt::Key_PageUp: key = TrackKey::PageUp; break;
    case Qt::Key_PageDown: key = TrackKey::PageDown; break;
    case Qt::Key_Home: key = TrackKey::Home; break;
    case Qt::Key_End: key = TrackKey::End; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: key = TrackKey::Enter; break;
    case Qt::Key_F2: key = TrackKey::F2; break;
    case Qt::Key_Delete: key = TrackKey::Delete; break;
    case Qt::Key_A: key = TrackKey::A; break;
    case Qt::Key_C: key = TrackKey::C; break;
    case Qt::Key_V: key = TrackKey::V; break;
    default: break;
    }
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    // Key combinations with no action go to the base class. Keys that have an action are accepted
    // and handled through the gate.
    if (TrackKeyActionOf(key, ctrl, shift, IsMd()) == TrackKeyAction::None) {
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    e->accept();
    m_ctx.gate.Run([this, key, ctrl, shift] { OnKey(key, ctrl, shift); });
}

void CTrackView::OnKey(TrackKey key, bool ctrl, bool shift) {
    RefreshRows();
    const std::vector<int> selected = CTrackSelection::Selected(*m_pRows);
    // The current row is the focus row when it lies within the rows, otherwise the first selected
    // row, otherwise 0.
    const int current = m_sel.Focus() >= 1 && m_sel.Focus() <= m_nRows ? m_sel.Focus()
                        : selected.empty()                             ? 0
                                                                       : selected.front();
    switch (TrackKeyActionOf(key, ctrl, shift, IsMd())) {
    case TrackKeyAction::MoveFocus: {
        // A page holds as many whole rows as fit in the viewport height.
        const int to = TrackKeyTarget(key, current, m_nRows, viewport()->height() / kTrackRowH);
        if (to < 1) return;
        if (shift) {
            // A Shift range starts from the selection's range start, else the current row, else
            // the target itself.
            const int from = m_sel.RangeStart() >= 1 ? m_sel.RangeStart() : (current >= 1 ? current : to);
            Repaint(m_sel.SelectRange(*m_pRows, from, to));
            m_sel.SetFocus(to);
            FocusMoved(current);
        } else {
            SelectOnly(to);
        }
        // The row comes into sight.
        const int top = TrackRowTop(to, ScrollY());
        QScrollBar* bar = verticalScrollBar();
        // A row above the view goes straight to the top. A row below it scrolls as in
        // BeginTitleEdit.
        if (top < 0) bar->setValue((to - 1) * kTrackRowH);
        else if (top + kTrackRowH > viewport()->height())
            bar->setValue(SnapTrackScroll(ScrollY() + top + kTrackRowH - viewport()->height() + kTrackRowH - 1, bar->maximum()));
        BroadcastSelection();
        break;
    }
    case TrackKeyAction::SelectAll:
        SelectAll();
        BroadcastSelection();
        break;
    case TrackKeyAction::OpenTitle:
        if (current >= 1) {
            SelectOnly(current);
            BeginTitleEdit(current, 0, Deck().IsTitlesLoaded(0));
        }
        break;
    case TrackKeyAction::MoveTrackUp:
    case TrackKeyAction::MoveTrackDown:
        // Up moves the track one place earlier; any other key here moves it one place later.
        MoveSelectedTrack(key == TrackKey::Up ? -1 : 1);
        break;
    case TrackKeyAction::EraseTrack:
        EraseSelectedTrack();
        break;
    case TrackKeyAction::CopyTitles:
        CopyTitles();
        break;
    case TrackKeyAction::PasteTitles:
        PasteFromClipboard();
        break;
    case TrackKeyAction::None:
        break;
    }
}

// Acts only when exactly one track is selected and the target stays within the rows: moving track
// 1 up gives 0 and does nothing. It always uses the MD deck.
void CTrackView::MoveSelectedTrack(int delta) {
    const std::vector<int> selected = CTrackSelection::Selected(*m_pRows);
    if (selected.size() != 1) return;
    const int from = selected.front(), to = from + delta;
    if (to < 1 || to > m_nRows) return;
    CMdUnit& md = m_ctx.doc.Md();
    if (const char* refusal = MoveRefusal(md.GetState() & 0x0F00)) {
        SayDrop(refusal);
        return;
    }
    const int r = md.MoveTrack(from, to);
    if (r != 0) {
        SayDrop(DropErrorText(r));
    } else {
        Repaint(m_sel.SelectOnly(*m_pRows, 0));
        SelectOnly(to);
    }
    // Contents are broadcast whether or not the move succeeded, so every view re-reads the deck.
    m_ctx.hints.UpdateAllViews(kNoSender, CUpdateHint{0x02090000, kDetailContents});
}

void CTrackView::EraseSelectedTrack() {
    const std::vector<int> selected = CTrackSelection::Selected(*m_pRows);
    if (selected.empty()) return;
    // The erase dialog asks, erases and reports; the list reads the deck again afterwards.
    RunEraseDialog(m_ctx, selected, this);
    // The selection, rows and scroll range are rebuilt whatever the dialog did.
    m_sel.Reset();
    RefreshRows();
    UpdateScrollBar();
    viewport()->update();
}

// Titles follow the order of Selected, are joined into lines, and are converted from CP932 to
// UTF-8. With nothing selected, the clipboard is left as it was.
void CTrackView::CopyTitles() {
    std::vector<std::string> titles;
    for (int t : CTrackSelection::Selected(*m_pRows)) {
        std::string title;
        Deck().GetTrackTitle(TitleSet(), t, title, 0);
        titles.push_back(title);
    }
    if (titles.empty()) return;
    std::string utf8;
    Cp932ToUtf8(TitleLines(titles), utf8, nullptr);
    QGuiApplication::clipboard()->setText(QString::fromStdString(utf8));
}

void CTrackView::PasteFromClipboard() {
    const std::vector<int> selected = CTrackSelection::Selected(*m_pRows);
    // Pasting starts at the first selected row, or at the focus row when nothing is selected. It
    // needs that row to exist and titles to be loaded.
    const int first = selected.empty() ? m_sel.Focus() : selected.front();
    if (first < 1 || first > m_nRows || !Deck().IsTitlesLoaded(0)) return;
    std::string cp932, problem;
    // Clipboard text that will not convert to CP932 is refused with the converter's explanation.
    if (!Utf8ToCp932(QGuiApplication::clipboard()->text().toStdString(), cp932, &problem)) {
        Say(problem);
        return;
    }
    // m_nEditTrack briefly holds the starting row, because PasteTitles starts from it. It is reset
    // to 0 afterwards.
    m_nEditTrack = first;
    PasteTitles(cp932);
    m_nEditTrack = 0;
}
