/*
 * Draws and drives the single-disc view of one deck, along with the small skinned keys it shares
 * with the other disc views. C1DiscView reads everything it paints from the deck it finds in the
 * document by its kind, and it repaints when a hint on the shared hint bus addresses it or asks
 * every view to repaint. Anything that changes the deck (stepping discs, reading a changer's disc,
 * writing or pasting a title) runs through the context's gate, and DeckBusy turns input away while
 * that gate is held. The in-place title editor reports back through the ITitleEditOwner calls:
 * finishing or leaving it writes the text, and cancelling only closes it.
 */
#include "views/qt/single_disc_view.h"

#include <memory>

#include <QAccessible>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>

#include "md/md_unit.h"
#include "resources/strings.h"
#include "shell/core_gate.h"
#include "shell/qt/qt_skin.h"
#include "views/qt/disc_view_common.h"
#include "units/deck_document.h"
#include "views/disc_list_model.h"
#include "views/qt/disc_views_host.h"
#include "views/single_disc_model.h"
#include "views/time_text.h"

namespace {

// SetViewMode keeps only these bits of a requested mode, and it ignores a mode with none of them
// set.
constexpr uint32_t kModeBits = 0x000C0000;
// The busy animation runs frames 0 to 7, then wraps back to 0.
constexpr int kBusyFrames = 8;
// The menu's order: remaining recording time first.
constexpr int kMenuKinds[] = {kTimeRemain, kTimeTotal, kTimeElapsed, kTimeTrackRemain};

}  // namespace

// The picture name is also the object name and selects the skin pictures
// disc_key_<picture>_<state>. The name serves as both the screen reader's name and the tool tip.
CDiscKey::CDiscKey(const QString& picture, const QString& name, QWidget* parent)
    : QAbstractButton(parent), m_strPicture(picture) {
    setObjectName(picture);
    setAccessibleName(name);
    setToolTip(name);
    // Tab focus only, so a click on a key leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
    resize(16, 16);
}

void CDiscKey::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Disabled takes priority over pressed, and pressed over normal.
    const char* state = !isEnabled() ? "disabled" : isDown() ? "pressed" : "normal";
    p.drawPixmap(0, 0, CSkin::Instance().Pixmap(QStringLiteral("disc_key_%1_%2").arg(m_strPicture, QLatin1String(state)),
                                                devicePixelRatioF()));
    if (hasFocus()) {
        QPen pen(QColor::fromRgb(skin::kHighlight));
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

// Each view subscribes to the hint bus for its whole life. The prev, next and time keys are
// children that LayOutKeys places against the view's width.
C1DiscView::C1DiscView(const CViewContext& ctx, uint32_t deckKind, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_nKind(deckKind) {
    setObjectName(QStringLiteral("singleDisc"));
    setAccessibleName(QStringLiteral("Disc"));
    setFocusPolicy(Qt::StrongFocus);
    SetDragIdentity(this, kViewSingleDisc, deckKind);
    // Only the MD's view takes drops.
    setAcceptDrops(IsMd());
    m_pPrev = new CDiscKey(QStringLiteral("prev"), QStringLiteral("Previous disc"), this);
    m_pNext = new CDiscKey(QStringLiteral("next"), QStringLiteral("Next disc"), this);
    m_pTimeKey = new CDiscKey(QStringLiteral("timemenu"), QString::fromLatin1(str::kTimeMenuTitle), this);
    // pressed fires before clicked, so an open title edit is written before the disc changes under
    // it. The lambdas read m_pEdit, which is only created further down, but they cannot run before
    // the constructor has finished.
    connect(m_pPrev, &QAbstractButton::pressed, this, [this] { if (m_pEdit->IsOpen()) EndDiscTitleEdit(); });
    connect(m_pNext, &QAbstractButton::pressed, this, [this] { if (m_pEdit->IsOpen()) EndDiscTitleEdit(); });
    connect(m_pPrev, &QAbstractButton::clicked, this, [this] { StepDisc(false); });
    connect(m_pNext, &QAbstractButton::clicked, this, [this] { StepDisc(true); });
    connect(m_pTimeKey, &QAbstractButton::clicked, this, [this] { OpenTimeMenu(); });
    m_pEdit = new CTitleEdit(*this, TitleEditOwnerKind::SingleDisc, this);
    m_pEdit->SetHost(&ctx.host);
    m_pEdit->setFont(CSkin::Font(14));
    m_pEdit->hide();
    // Every 120 ms the animation advances one frame, and only the disc picture is repainted.
    m_busyTimer.setInterval(120);
    connect(&m_busyTimer, &QTimer::timeout, this, [this] {
        m_nBusyFrame = (m_nBusyFrame + 1) % kBusyFrames;
        update(DiscPictureRect());
    });
    // The subscription id is also the sender id of the hints this view broadcasts, so OnHint can
    // skip its own.
    m_nId = m_ctx.hints.Subscribe([this](const ViewHint& h) { OnHint(h); });
    LayOutKeys();
    UpdateAccessibleText();
}

// Unsubscribing stops the bus from calling into a destroyed view.
C1DiscView::~C1DiscView() { m_ctx.hints.Unsubscribe(m_nId); }

// The deck is looked up again on every call and may be null; every caller checks for that.
CDeckUnit* C1DiscView::Deck() const { return DeckOfKind(m_ctx.doc, m_nKind); }

// The deck is at work inside a request: the pointer waits.
bool C1DiscView::DeckBusy() const { return m_ctx.gate.IsHeld(); }

void C1DiscView::Place(const QRect& half) { setGeometry(DiscAreaOf(half)); }

void C1DiscView::SetViewMode(uint32_t mode) {
    // Example: a mode of 0x000C1234 is masked to 0x000C0000.
    mode &= kModeBits;
    // A CD view, a mode without the kept bits, or the current mode changes nothing.
    if (!IsMd() || mode == 0 || mode == m_nMode) return;
    // The mode selects kana or kanji titles through IsKana, so an open edit is written under the
    // old mode before the mode switches.
    if (m_pEdit->IsOpen()) EndDiscTitleEdit();
    m_nMode = mode;
    update();
    UpdateAccessibleText();
    if (IDiscViewsHost* host = FindDiscViewsHost(this)) host->ViewModeChanged(this, mode);
}

// ---- Geometry ----------------------------------------------------------------------------

QRect C1DiscView::DiscPictureRect() const { return QRect(6, 8, 32, 32); }
// Each width is the view's width minus fixed margins, never less than 20. Example: at width 300
// the title is 208 wide from x 46, the time display 190 wide from x 80, and the bar 242 wide.
QRect C1DiscView::TitleRect() const { return QRect(46, 6, std::max(20, width() - 46 - 46), 20); }
QRect C1DiscView::TimeRect() const { return QRect(80, 32, std::max(20, width() - 80 - 30), 18); }
QRect C1DiscView::BarRect() const { return QRect(46, 70, std::max(20, width() - 46 - 12), 14); }

void C1DiscView::LayOutKeys() {
    CDeckUnit* deck = Deck();
    // The prev and next keys show only when the slot count gives a disc pair; without a deck they
    // are hidden.
    const bool pair = deck && onedisc::HasDiscPair(deck->GetSlotCount());
    m_pPrev->setVisible(pair);
    m_pNext->setVisible(pair);
    // At width 300 the keys sit at x 260 and 278, 8 pixels from the top.
    m_pPrev->move(width() - 40, 8);
    m_pNext->move(width() - 22, 8);
    const QRect t = TimeRect();
    // Six pixels right of the time display's last column: at width 300, x 275.
    m_pTimeKey->move(t.right() + 6, t.y() + 1);
}

void C1DiscView::resizeEvent(QResizeEvent*) {
    // The open edit box was placed for the old width, so it is closed without writing.
    if (m_pEdit->IsOpen()) CloseEdit();
    LayOutKeys();
}

// ---- Painting ----------------------------------------------------------------------------

QString C1DiscView::TitleText() const {
    CDeckUnit* deck = Deck();
    if (!deck) return {};
    std::string title;
    deck->GetDiscTitle(IsKana() ? CMdUnit::kKana : CMdUnit::kKanji, title, 0);
    return DiscViewText(title);
}

QString C1DiscView::TimeLabel() const {
    CDeckUnit* deck = Deck();
    // TimeOf is computed for the current time kind; the label and the value each compute it
    // afresh.
    return deck ? QString::fromLatin1(onedisc::TimeOf(*deck, IsMd(), m_nTimeKind).strLabel.c_str()) : QString();
}

QString C1DiscView::TimeValue() const {
    CDeckUnit* deck = Deck();
    return deck ? QString::fromLatin1(onedisc::TimeOf(*deck, IsMd(), m_nTimeKind).strValue.c_str()) : QString();
}

void C1DiscView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgb(skin::kPanel));
    CDeckUnit* deck = Deck();
    const qreal dpr = devicePixelRatioF();
    // The disc picture, or the busy animation over it.
    const QString picture = m_bBusyShown ? QStringLiteral("disc_busy_%1").arg(m_nBusyFrame)
                                         : QStringLiteral("disc_icon_%1_current").arg(DeckPictureName(m_nKind));
    // Both the busy frames and the deck's picture are scaled to the 32 x 32 disc picture
    // rectangle.
    p.drawPixmap(DiscPictureRect(), CSkin::Instance().Pixmap(picture, dpr, DiscPictureRect().size()));
    // Without a disc pair, a disabled single-disc picture takes the next key's place at (width -
    // 22, 8).
    if (deck && !onedisc::HasDiscPair(deck->GetSlotCount()))
        p.drawPixmap(width() - 22, 8, CSkin::Instance().Pixmap(QStringLiteral("disc_key_single_disabled"), dpr));

    // The title.
    const QRect title = TitleRect();
    // The black box is always drawn. The text is drawn only while the editor is closed, because
    // the open editor covers the box.
    p.fillRect(title, Qt::black);
    if (!m_pEdit->IsOpen()) {
        p.setFont(CSkin::Font(14));
        p.setPen(QColor::fromRgb(skin::kTitle));
        // Elided to the box width less the 4-pixel inset on each side.
        p.drawText(title.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(TitleText(), Qt::ElideRight, title.width() - 8));
    }

    // The time display.
    const QRect time = TimeRect();
    p.setFont(CSkin::Font(14));
    p.setPen(Qt::white);
    // The time menu's title sits in a 32-pixel box ending 2 pixels left of the time display.
    p.drawText(QRect(time.x() - 34, time.y(), 32, time.height()), Qt::AlignVCenter | Qt::AlignRight,
               QString::fromLatin1(str::kTimeMenuTitle));
    p.fillRect(time, QColor(52, 52, 52));
    p.drawText(time, Qt::AlignCenter, TimeLabel() + QLatin1Char(' ') + TimeValue());

    // The MD's progress bar.
    if (IsMd() && deck) {
        const QRect bar = BarRect();
        p.setFont(CSkin::Font(12));
        p.drawText(QRect(bar.x(), bar.y() - 13, 40, 12), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("0%"));
        p.drawText(QRect(bar.right() - 40, bar.y() - 13, 41, 12), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("100%"));
        p.setPen(QColor::fromRgb(skin::kSeparator));
        p.drawRect(bar.adjusted(0, 0, -1, -1));
        int total = 0, done = 0, mark = 0;
        // The progress always comes from the document's MD unit, not from Deck().
        m_ctx.doc.Md().GetProgress(total, done, mark);
        // Two pixels inside the frame on the left, right and top, and one on the bottom.
        const QRect inside(bar.x() + 2, bar.y() + 2, bar.width() - 4, bar.height() - 3);
        // ProgressOf turns the three counts into pixel ends across the inside width less 2. The
        // bar is blue up to nBlueEnd, red from there to nRedEnd, and white from nRedEnd onward.
        const onedisc::ProgressParts parts = onedisc::ProgressOf(total, done, mark, inside.width() - 2);
        if (parts.bDrawn) {
            const QRect blue(inside.x(), inside.y(), parts.nBlueEnd, inside.height());
            p.fillRect(blue, QColor(148, 148, 255));
            p.fillRect(blue.adjusted(1, 1, -1, -1), QColor(115, 115, 239));
            p.fillRect(blue.adjusted(2, 2, -2, -2), QColor(115, 107, 231));
            if (parts.nRedEnd > parts.nBlueEnd)
                p.fillRect(QRect(inside.x() + parts.nBlueEnd, inside.y(), parts.nRedEnd - parts.nBlueEnd, inside.height()),
                           QColor(255, 33, 33));
            const int whiteFrom = inside.x() + parts.nRedEnd;
            // The white part stops one column short of the inside's right edge.
            p.fillRect(QRect(whiteFrom, inside.y(), inside.right() - 1 - whiteFrom, inside.height()), Qt::white);
        }
    }

    // An orange frame around the whole view while an accepted drag is over it.
    if (m_bDropHover) {
        p.setPen(QColor(0xFF, 0x80, 0x40));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // The keyboard focus is shown around the title, the part F2 edits.
    if (hasFocus()) {
        QPen pen(QColor::fromRgb(skin::kTitle));
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.drawRect(title.adjusted(0, 0, -1, -1));
    }
}

void C1DiscView::UpdateAccessibleText() {
    const QString text = TitleText() + QStringLiteral(", ") + TimeLabel() + QLatin1Char(' ') + TimeValue();
    // A description that has not changed is not set again.
    if (text == accessibleDescription()) return;
    setAccessibleDescription(text);
}

// ---- Notifications -----------------------------------------------------------------------

void C1DiscView::OnHint(const ViewHint& hint) {
    // This view has already acted on its own broadcasts.
    if (hint.sender == m_nId) return;
    if (hint.nHint == kHintUpdate && hint.pUpdate) {
        // Updates meant for another deck or another kind of view change nothing here.
        if (!HintAddresses(*hint.pUpdate, m_nKind, kViewSingleDisc)) return;
        const uint32_t detail = hint.pUpdate->dwDetail;
        if (detail == 7 && m_pEdit->IsOpen()) CloseEdit();
        // Detail 11 is also what this view broadcasts on a press in empty space, so such a press
        // in another view writes this view's open title.
        if (detail == 11 && m_pEdit->IsOpen()) EndDiscTitleEdit();
        if (CDeckUnit* deck = Deck()) {
            // A negative result leaves the animation as it is, 0 stops it, and a positive result
            // restarts it from frame 0.
            const int busy = disclist::BusyDiscForHint(*deck, detail);
            if (busy >= 0) {
                m_bBusyShown = busy > 0;
                m_nBusyFrame = 0;
                if (m_bBusyShown) m_busyTimer.start();
                else m_busyTimer.stop();
            }
        }
    } else if (hint.nHint != kHintRepaintAll && hint.nHint != kHintUpdate) {
        // Only repaint-all hints and update hints that address this view get as far as the
        // relayout and repaint below.
        return;
    }
    LayOutKeys();
    update();
    UpdateAccessibleText();
}

// ---- The time menu -----------------------------------------------------------------------

QMenu* C1DiscView::BuildTimeMenu(QWidget* parent) const {
    // The caller owns the menu; OpenTimeMenu frees it through unique_ptr.
    auto* menu = new QMenu(QString::fromLatin1(str::kTimeMenuTitle), parent);
    menu->setAccessibleName(QString::fromLatin1(str::kTimeMenuTitle));
    for (int kind : kMenuKinds) {
        QAction* a = menu->addAction(QString::fromLatin1(TimeKindMenuName(kind)));
        a->setCheckable(true);
        a->setChecked(kind == m_nTimeKind);
        // Kinds this deck cannot show stay in the menu, disabled.
        a->setEnabled(TimeKindAvailable(kind, IsMd()));
        // Each action carries its command, which OnTimeCommand maps back to a kind.
        a->setData(TimeKindCommand(kind));
    }
    return menu;
}

void C1DiscView::OpenTimeMenu() {
    std::unique_ptr<QMenu> menu(BuildTimeMenu(this));
    // Opens at the time key's bottom-left and blocks; a dismissed menu returns null.
    QAction* chosen = menu->exec(mapToGlobal(m_pTimeKey->geometry().bottomLeft()));
    if (chosen) OnTimeCommand(chosen->data().toInt());
}

void C1DiscView::OnTimeCommand(int command) {
    const int kind = TimeKindOfCommand(command);
    // The menu's own checks are repeated here, so a command from any caller must name a new kind
    // the deck can show.
    if (kind < 0 || kind == m_nTimeKind || !TimeKindAvailable(kind, IsMd())) return;
    m_nTimeKind = kind;
    update(TimeRect());
    UpdateAccessibleText();
}

// ---- Disc keys ---------------------------------------------------------------------------

void C1DiscView::StepDisc(bool next) {
    CDeckUnit* deck = Deck();
    // Nothing steps while the gate is held.
    if (!deck || DeckBusy()) return;
    if (!onedisc::DiscButtonsEnabled(deck->GetPlayState(), deck->GetDiscState(0))) return;
    // The step depends on the direction, the slot count, the current disc, whether the deck is a
    // CD, and the MD's recording state.
    const onedisc::DiscStep step = onedisc::OnDiscButton(next, deck->GetSlotCount(), deck->GetCurrentDisc(),
                                                         m_nKind == kKindCd, m_ctx.doc.MdRecState());
    if (step == onedisc::DiscStep::Nothing) return;
    m_ctx.gate.Run([this, step] {
        // The deck is looked up again inside the gate rather than captured.
        if (CDeckUnit* d = Deck()) onedisc::Step(*d, step);
    });
    update();
}

// ---- Pointer and keyboard ----------------------------------------------------------------

void C1DiscView::mousePressEvent(QMouseEvent* e) {
    // An ignored press goes on to the parent.
    if (e->button() != Qt::LeftButton || DeckBusy()) {
        e->ignore();
        return;
    }
    CDeckUnit* deck = Deck();
    const QPoint pos = e->position().toPoint();
    if (deck && TitleRect().contains(pos)) {
        setFocus(Qt::MouseFocusReason);
        if (m_pEdit->IsOpen()) return;
        // A press on the title takes focus and, once the disc's titles are loaded, edits the
        // current disc. A press while the editor is open keeps it open.
        if (deck->IsTitlesLoaded(0)) BeginDiscTitleEdit(deck->GetCurrentDisc(), 0);
        return;
    }
    // A press anywhere else writes an open edit first.
    if (m_pEdit->IsOpen()) EndDiscTitleEdit();
    if (DiscPictureRect().contains(pos)) {
        // The press is only remembered here: a release on the picture reads the disc, and a move
        // of 4 pixels starts a drag.
        m_bPressOnDisc = true;
        m_pressPos = pos;
        return;
    }
    // Empty space: the other views drop their selection and the window moves under the pointer.
    m_ctx.hints.UpdateAllViews(m_nId, CUpdateHint{m_nKind | 0x001E0000, 11});
    e->ignore();
}

void C1DiscView::mouseReleaseEvent(QMouseEvent* e) {
    // Only a press that began on the picture and did not become a drag gets this far.
    if (!m_bPressOnDisc) return;
    m_bPressOnDisc = false;
    // A click on the picture of a changer's disc that has not been read loads it and reads it.
    CDeckUnit* deck = Deck();
    if (!deck || IsMd() || DeckBusy() || !DiscPictureRect().contains(e->position().toPoint())) return;
    // Only an unloaded slot is read, and only while MdRecState is below 2.
    if (deck->GetDiscState(0) != kSlotUnloaded || m_ctx.doc.MdRecState() >= 2) return;
    m_ctx.gate.Run([this] {
        CDeckUnit* d = Deck();
        if (d && !IsMd()) static_cast<CCdUnit*>(d)->ReadDisc(d->GetCurrentDisc());
    });
}

void C1DiscView::mouseMoveEvent(QMouseEvent* e) {
    if (!m_bPressOnDisc || !(e->buttons() & Qt::LeftButton)) {
        e->ignore();
        return;
    }
    // Manhattan length: a move of (2, 1) = 3 is still a click, while (3, 1) = 4 starts the drag.
    if ((e->position().toPoint() - m_pressPos).manhattanLength() < 4) return;
    m_bPressOnDisc = false;
    CDeckUnit* deck = Deck();
    // Discs are numbered from 1; below that there is nothing to drag.
    if (!deck || deck->GetCurrentDisc() < 1) return;
    // The view may be gone when RunDiscDrag returns, so FinishDiscDrag runs only if the pointer
    // still holds it.
    QPointer<C1DiscView> self(this);
    QWidget* target = RunDiscDrag(this, CDiscDrag{m_nKind, kViewSingleDisc, deck->GetCurrentDisc()},
                                  CSkin::Instance().Pixmap(QStringLiteral("disc_icon_%1_current").arg(DeckPictureName(m_nKind)),
                                                           devicePixelRatioF(), QSize(32, 32)));
    if (self) FinishDiscDrag(target);
}

bool C1DiscView::FinishDiscDrag(QObject* target) {
    // The current disc is read again when the drag ends. The function returns false without a
    // deck, otherwise whatever BroadcastDiscDrop returns for the target that took the drop.
    CDeckUnit* deck = Deck();
    if (!deck) return false;
    return BroadcastDiscDrop(m_ctx.hints, m_nId, CDiscDrag{m_nKind, kViewSingleDisc, deck->GetCurrentDisc()}, target);
}

void C1DiscView::contextMenuEvent(QContextMenuEvent* e) {
    QMenu menu(this);
    // The menu's only action asks the host to export this deck's list as CSV.
    QAction* csv = menu.addAction(QString::fromLatin1(str::kSaveToCsvMenu));
    if (menu.exec(e->globalPos()) == csv)
        if (IDiscViewsHost* host = FindDiscViewsHost(this)) host->ExportCsv(m_nKind);
}

void C1DiscView::keyPressEvent(QKeyEvent* e) {
    CDeckUnit* deck = Deck();
    switch (e->key()) {
    case Qt::Key_F2:
        // F2 has the same conditions as a click on the title, and it is also refused while the
        // deck is busy.
        if (deck && !DeckBusy() && deck->IsTitlesLoaded(0)) BeginDiscTitleEdit(deck->GetCurrentDisc(), 0);
        break;
    case Qt::Key_T: OpenTimeMenu(); break;
    case Qt::Key_PageUp: StepDisc(false); break;
    case Qt::Key_PageDown: StepDisc(true); break;
    // Any other key goes to QWidget without being accepted.
    default: QWidget::keyPressEvent(e); return;
    }
    e->accept();
}

// ---- Drops (the MD's view) ---------------------------------------------------------------

void C1DiscView::dragEnterEvent(QDragEnterEvent* e) {
    // A drag that is not accepted here is refused by default, so CD views and other data show no
    // hover frame.
    if (!IsMd() || !IsDropForMdDiscView(e->mimeData())) return;
    m_bDropHover = true;
    update();
    e->acceptProposedAction();
}

void C1DiscView::dragLeaveEvent(QDragLeaveEvent*) {
    m_bDropHover = false;
    update();
}

void C1DiscView::dropEvent(QDropEvent* e) {
    m_bDropHover = false;
    update();
    CDeckUnit* deck = Deck();
    // The current disc is recorded on the view under kPropDropResult, or 0 without a deck. The
    // drop is accepted only for a disc numbered 1 or above.
    const int disc = deck ? deck->GetCurrentDisc() : 0;
    setProperty(kPropDropResult, disc);
    if (disc >= 1) e->acceptProposedAction();
}

// ---- The disc title typed in place -------------------------------------------------------

void C1DiscView::BeginDiscTitleEdit(int disc, int line) {
    CDeckUnit* deck = Deck();
    // Discs count from 1, lines from 0.
    if (!deck || disc < 1 || line < 0) return;
    // No edit starts while the slot or the MD is changing discs.
    if (deck->GetDiscState(0) == kSlotChanging || (IsMd() && m_ctx.doc.Md().IsDiscChanging())) return;
    // The editor sits one pixel inside the title box and opens with the entry text, up to 255
    // long.
    m_pEdit->Open(TitleRect().adjusted(1, 1, -1, -1), disclist::TitleEntryText(*deck, disc, IsMd(), IsKana()), 255, true);
    // Everything is selected, so typing replaces the old title.
    m_pEdit->selectAll();
    update(TitleRect());
}

void C1DiscView::EndDiscTitleEdit() {
    // Writes the editor's text in CP932; with the editor closed, nothing happens.
    if (m_pEdit->IsOpen()) WriteTitle(m_pEdit->Cp932Text());
}

void C1DiscView::CloseEdit() {
    // Closes the editor without writing anything.
    m_pEdit->Close();
    update(TitleRect());
}

void C1DiscView::WriteTitle(const std::string& cp932) {
    // The editor closes before the write, so an error shown during the write does not leave it
    // open.
    CloseEdit();
    const bool md = IsMd(), kana = IsKana();
    QPointer<C1DiscView> self(this);
    // md and kana are captured when the write is requested. The QPointer lets the job do nothing
    // if the view is destroyed before the gate runs it.
    m_ctx.gate.Run([self, md, kana, cp932] {
        if (!self) return;
        CDeckUnit* d = self->Deck();
        if (!d) return;
        const int result = disclist::WriteTitleEntry(*d, d->GetCurrentDisc(), md, kana, cp932);
        // A nonzero result shows the error along with the deck's play state, and no update is
        // broadcast.
        if (result != 0) {
            ShowDiscTitleError(self->m_ctx.host, result, d->GetPlayState());
            return;
        }
        // Other views hear of the new title; OnHint skips this view because it is the sender.
        self->m_ctx.hints.UpdateAllViews(self->m_nId, CUpdateHint{self->m_nKind | 0x00010000, 4});
        self->update();
        self->UpdateAccessibleText();
    });
}

int C1DiscView::PasteDiscTitle(const std::string& cp932) {
    // Shared, so the job can write the result that this call returns. It stays 0 if the view or
    // the deck is gone.
    auto result = std::make_shared<int>(0);
    const bool md = IsMd();
    QPointer<C1DiscView> self(this);
    m_ctx.gate.Run([self, md, cp932, result] {
        if (!self) return;
        CDeckUnit* d = self->Deck();
        if (!d) return;
        *result = disclist::PasteTitle(*d, md, cp932);
        // Only negative results are shown as errors.
        if (*result < 0) {
            ShowDiscTitleError(self->m_ctx.host, *result, d->GetPlayState());
        }
        self->update();
    });
    return *result;
}

// The tab flag makes no difference here.
void C1DiscView::TitleEditDone(const std::string& cp932, bool) { WriteTitle(cp932); }

void C1DiscView::TitleEditLeft(const std::string& cp932) { WriteTitle(cp932); }

// A cancel writes nothing.
void C1DiscView::TitleEditCancelled() { CloseEdit(); }

int C1DiscView::PasteTitles(const std::string& cp932) { return PasteDiscTitle(cp932); }
