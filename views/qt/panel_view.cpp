/*
 * A deck's control panel: a column of skinned keys, one CPanelButton for each item the deck kind
 * offers, whose looks, press actions and drop acceptance come from the PanelItemLook,
 * PanelPressItem and PanelDropAccepted functions applied to a PanelState snapshot from ReadState.
 * Presses go from a key to PressItem, which runs deck work through the context's gate or opens a
 * dialog or message box; ReleaseItem ends the hold, stops a PC drive search repeat and sends the
 * deck its key release. m_nHeld, m_nFollowUp and the repeat timer carry the state between press,
 * release and timer ticks. View hints and drag callbacks change the dimmed, blinking and drag
 * state and then redraw; screen readers see a tool bar of push buttons.
 */
#include "views/qt/panel_view.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWindow>

#include "link/link_state.h"
#include "md/md_unit.h"
#include "platform/clock.h"
#include "resources/strings.h"
#include "shell/core_gate.h"
#include "shell/qt/qt_skin.h"
#include "units/deck_document.h"
#include "views/qt/disc_window.h"
#include "views/qt/panel_dialogs.h"

// One key of the panel: a push button painted from the skin. It hands its presses to the panel
// itself instead of through QAbstractButton's own mouse handling, so that a held key stays held
// while the pointer wanders off it (as a held search key must).
class CPanelButton final : public QAbstractButton {
public:
    // Position, accessible name and object name all come from the item's PanelRow entry.
    CPanelButton(CPanelView* panel, int item) : QAbstractButton(panel), m_panel(panel), m_nItem(item) {
        const PanelButton& row = PanelRow(item);
        setGeometry(row.x, row.y, row.w, row.h);
        setAccessibleName(QString::fromUtf8(row.label));
        setObjectName(QStringLiteral("panel_") + QString::fromUtf8(row.name));
        // Only the panel's current tab stop is raised to StrongFocus (see UpdateTabStop), so Tab
        // enters the panel at a single key.
        setFocusPolicy(Qt::ClickFocus);
        // A screen reader's press action clicks the button.
        QObject::connect(this, &QAbstractButton::clicked, [this] {
            // A click is a whole press, so press and release follow at once.
            m_panel->PressItem(m_nItem);
            m_panel->ReleaseItem(m_nItem);
        });
    }
    bool IsLit() const { return m_bLit; }
    void SetLit(bool lit) {
        if (lit == m_bLit) return;
        m_bLit = lit;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Lit keys share the pressed image; the pixmap name is "panel_<row name>_<state>".
        const char* state = !isEnabled() ? "disabled" : (isDown() || m_bLit) ? "pressed" : "normal";
        const QString name = QStringLiteral("panel_%1_%2").arg(QString::fromUtf8(PanelRow(m_nItem).name),
                                                               QString::fromLatin1(state));
        p.drawPixmap(0, 0, CSkin::Instance().Pixmap(name, devicePixelRatioF(), size()));
        if (hasFocus()) {
            p.setPen(QColor::fromRgb(skin::kHighlight));
            // Shrunk by one pixel so that the right and bottom edges stay inside the key.
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        // Other buttons are ignored and so go on to the panel.
        if (e->button() != Qt::LeftButton) return e->ignore();
        setDown(true);
        // Qt sends the release to the widget that took the press, wherever the pointer is, so the
        // matching ReleaseItem reaches this key.
        m_panel->PressItem(m_nItem);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return e->ignore();
        setDown(false);
        m_panel->ReleaseItem(m_nItem);
    }
    // Left empty so that QAbstractButton does not lift the key when the pointer leaves it.
    void mouseMoveEvent(QMouseEvent*) override {}
    void keyPressEvent(QKeyEvent* e) override {
        switch (e->key()) {
        case Qt::Key_Up:
        // Arrow keys move the focus among the panel's usable keys, wrapping at either end.
        case Qt::Key_Left: m_panel->MoveFocus(m_nItem, -1); return;
        case Qt::Key_Down:
        case Qt::Key_Right: m_panel->MoveFocus(m_nItem, +1); return;
        case Qt::Key_Space:
            // Auto-repeat is ignored: a held Space is one press until its release, like a held
            // mouse button.
            if (!e->isAutoRepeat()) {
                setDown(true);
                m_panel->PressItem(m_nItem);
            }
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Return and Enter press and release at once, as a click does.
            if (!e->isAutoRepeat()) {
                m_panel->PressItem(m_nItem);
                m_panel->ReleaseItem(m_nItem);
            }
            return;
        default: QWidget::keyPressEvent(e);
        }
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Space && !e->isAutoRepeat()) {
            setDown(false);
            m_panel->ReleaseItem(m_nItem);
            return;
        }
        QWidget::keyReleaseEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override {
        QAbstractButton::focusInEvent(e);
        // The key that takes focus becomes the panel's tab stop.
        m_panel->OnKeyFocused(m_nItem);
    }

private:
    CPanelView* m_panel;
    int m_nItem;
    bool m_bLit = false;
};

namespace {

// A key to a screen reader: a push button with its name and enabled state, pressed while it is
// lit (play while the deck plays), and a press action.
class CPanelKeyAccessible final : public QAccessibleWidget {
public:
    explicit CPanelKeyAccessible(CPanelButton* key) : QAccessibleWidget(key, QAccessible::Button) {}
    QAccessible::State state() const override {
        QAccessible::State st = QAccessibleWidget::state();
        const auto* key = static_cast<const CPanelButton*>(widget());
        // A lit key reports pressed, for example play while the deck plays.
        if (key->isDown() || key->IsLit()) st.pressed = true;
        return st;
    }
    QStringList actionNames() const override {
        // The press action is listed first, ahead of the widget's own actions.
        return QStringList(pressAction()) << QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        // Only an enabled key acts; click() emits clicked, which presses and releases the item.
        if (action == pressAction() && widget()->isEnabled()) static_cast<CPanelButton*>(widget())->click();
        else QAccessibleWidget::doAction(action);
    }
};

// To a screen reader the panel is a tool bar of push buttons.
QAccessibleInterface* PanelFactory(const QString&, QObject* object) {
    // Answers only for panels and their keys; nullptr leaves every other object to Qt's own
    // factories.
    if (auto* panel = dynamic_cast<CPanelView*>(object))
        return new QAccessibleWidget(panel, QAccessible::ToolBar, QStringLiteral("Control panel"));
    if (auto* key = dynamic_cast<CPanelButton*>(object)) return new CPanelKeyAccessible(key);
    return nullptr;
}

void InstallPanelAccessibility() {
    // The factory is installed once per process, however many panels are made.
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(PanelFactory);
}

void ResetPanelAccessibility(QWidget* panel) {
    // An interface asked for while QWidget's constructor ran is the plain widget's: drop it.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(panel);
    // With the old interface deleted, the next query goes through PanelFactory and gets the tool
    // bar.
    if (iface && iface->role() != QAccessible::ToolBar) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

constexpr int kRepeatTickMs = 20;  // how often the held key looks at the clock

// The deck a panel serves: a PC window's kind carries the CD's bit as well.
uint32_t PanelDeckKind(uint32_t kind) {
    // The PC CD bit is tested first, then the MD bit; a kind with neither serves the CD.
    if (kind & kKindPcCd) return kKindPcCd;
    if (kind & kKindMd) return kKindMd;
    return kKindCd;
}

}  // namespace

CPanelView::CPanelView(const CViewContext& ctx, uint32_t deckKind, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_nKind(PanelDeckKind(deckKind)) {
    InstallPanelAccessibility();  // before the keys are made
    setObjectName(QStringLiteral("panel"));
    setAccessibleName(QStringLiteral("Control panel"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Indexed by item number; items this deck lacks stay null, so loops over all items check for
    // null.
    m_keys.assign(kPanelItems, nullptr);
    for (int item : PanelItems(m_nKind)) m_keys[static_cast<size_t>(item)] = new CPanelButton(this, item);
    m_repeatTimer.setInterval(kRepeatTickMs);
    QObject::connect(&m_repeatTimer, &QTimer::timeout, [this] { OnRepeatTick(); });
    // The subscription id is used both to unsubscribe and as the sender in UpdateAllViews.
    m_nId = m_ctx.hints.Subscribe([this](const ViewHint& h) { OnHint(h); });
    // Without a parent the panel starts 420 pixels high.
    resize(kPanelWidth, parent ? parent->height() : 420);
    Redraw();
    ResetPanelAccessibility(this);
}

CPanelView::~CPanelView() {
    // Stopped and unsubscribed so that no tick or hint reaches a destroyed panel.
    m_repeatTimer.stop();
    m_ctx.hints.Unsubscribe(m_nId);
}

// The panel takes the left edge of the given rectangle at its fixed width and full height.
void CPanelView::Place(const QRect& half) { setGeometry(half.left(), half.top(), kPanelWidth, half.height()); }

void CPanelView::SetDiscListShown(bool shown) {
    if (shown == m_bDiscList) return;
    m_bDiscList = shown;
    Redraw();
}

QAbstractButton* CPanelView::Button(int item) const {
    // Out-of-range items give null, as do items this deck lacks.
    return item >= 0 && item < kPanelItems ? m_keys[static_cast<size_t>(item)] : nullptr;
}

CDeckUnit* CPanelView::DeckOf(uint32_t kind) const {
    // Only the kind's top byte picks the deck; any other value gives null.
    switch (kind & 0xFF000000) {
    case kKindCd: return &m_ctx.doc.Cd();
    case kKindMd: return &m_ctx.doc.Md();
    case kKindPcCd: return m_ctx.doc.PcCd();
    default: return nullptr;
    }
}

CDeckUnit* CPanelView::Deck() const { return DeckOf(m_nKind); }

// MD fields always come from the MD; deck fields are filled only when this panel's deck exists and
// otherwise keep PanelState's defaults.
PanelState CPanelView::ReadState() const {
    PanelState s;
    s.deckKind = m_nKind;
    s.bDiscListShown = m_bDiscList;
    s.bEditDimmed = m_bEditDimmed;
    s.bBlink = m_bBlink;
    CMdUnit& md = m_ctx.doc.Md();
    s.nMdPlayState = md.GetPlayState();
    s.bMdDubbing = md.GetRecState() > 0;
    s.bMdEraseRefused = s.nMdPlayState == 0x0500 && md.GetEraseMode() == -1;
    // GetMarkedTracks fills up to 255 entries; only the returned count is kept.
    int marked[255];
    s.nSelected = md.GetMarkedTracks(marked);
    s.nTracks = md.GetTrackCount(0);
    if (CDeckUnit* d = Deck()) {
        s.nSlots = d->GetSlotCount();
        s.nPlayState = d->GetPlayState();
        // A changer with one slot or fewer always counts as showing the same disc.
        s.bSameDisc = d->GetSlotCount() <= 1 || d->GetCurrentDisc() == d->GetStatusDisc();
        s.bDiscRead = d->GetDiscState(0) == kSlotRead;
    }
    return s;
}

void CPanelView::Redraw() {
    const PanelState s = ReadState();
    // All looks are recomputed from one snapshot before any key changes.
    for (int i = 0; i < kPanelItems; ++i) m_looks[i] = PanelItemLook(s, i);
    ApplyLooks();
}

PanelLook CPanelView::DrawnLook(int item) const {
    const PanelLook look = m_looks[item];
    // During a drag the drop keys are drawn normal, the one under the pointer lit when it takes
    // the drop.
    const bool dropKey = item == kItemEject || (item >= kItemMove && item <= kItemErase);
    // A hidden drop key stays hidden. For example, while a drag is over an accepting Move key,
    // Move is lit and Erase is drawn normal even if it was dimmed.
    if (!m_bDragging || !dropKey || look == PanelLook::Hidden) return look;
    return item == m_nDragItem && m_bDragAccepted ? PanelLook::Lit : PanelLook::Normal;
}

void CPanelView::ApplyLooks() {
    for (int i = 0; i < kPanelItems; ++i) {
        CPanelButton* b = m_keys[static_cast<size_t>(i)];
        if (!b) continue;
        const PanelLook look = DrawnLook(i);
        // Hidden keys vanish, Normal and Lit keys are usable, and any other look shows the key
        // disabled.
        b->setVisible(look != PanelLook::Hidden);
        b->setEnabled(look == PanelLook::Normal || look == PanelLook::Lit);
        b->SetLit(look == PanelLook::Lit);
    }
    UpdateTabStop();
    update();
}

// The tab stop is kept while its key stays visible and enabled; otherwise it moves to the first
// usable item in PanelItems order, or to -1 when none is usable.
void CPanelView::UpdateTabStop() {
    auto usable = [this](int i) {
        const CPanelButton* b = m_keys[static_cast<size_t>(i)];
        return b && !b->isHidden() && b->isEnabled();
    };
    if (m_nTabStop < 0 || !usable(m_nTabStop)) {
        m_nTabStop = -1;
        for (int i : PanelItems(m_nKind))
            if (usable(i)) {
                m_nTabStop = i;
                break;
            }
    }
    for (int i : PanelItems(m_nKind))
        m_keys[static_cast<size_t>(i)]->setFocusPolicy(i == m_nTabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void CPanelView::OnKeyFocused(int item) {
    // Focus that comes by click or arrow also moves the tab stop.
    m_nTabStop = item;
    UpdateTabStop();
}

void CPanelView::MoveFocus(int fromItem, int direction) {
    const std::vector<int> items = PanelItems(m_nKind);
    const int n = static_cast<int>(items.size());
    // A fromItem not found in the list counts as the first position.
    int at = 0;
    for (int k = 0; k < n; ++k)
        if (items[static_cast<size_t>(k)] == fromItem) at = k;
    for (int step = 1; step < n; ++step) {
        // Wraps both ways: with 10 items, from position 0 with direction -1, ((0 - 1) % 10 + 10) %
        // 10 = 9, the last item. Hidden and disabled keys are skipped; if none is usable, nothing
        // changes.
        const int i = items[static_cast<size_t>(((at + direction * step) % n + n) % n)];
        CPanelButton* b = m_keys[static_cast<size_t>(i)];
        if (b && !b->isHidden() && b->isEnabled()) {
            b->setFocus(Qt::OtherFocusReason);
            OnKeyFocused(i);  // a window that is not active gets no focus event
            return;
        }
    }
}

int CPanelView::ItemAt(QPoint pos) const {
    for (int i = 0; i < kPanelItems; ++i) {
        const CPanelButton* b = m_keys[static_cast<size_t>(i)];
        // Disabled keys count too, so a press on a dimmed key never reaches the background
        // handling.
        if (b && !b->isHidden() && b->geometry().contains(pos)) return i;
    }
    return -1;
}

uint32_t CPanelView::Now() const {
    // The platform's clock when the link supplies one; otherwise a single steady clock made on
    // first use.
    if (IClock* c = Link().plat.clock) return c->TickMs();
    static SteadyClock steady;
    return steady.TickMs();
}

// --- presses ----------------------------------------------------------------------------------

void CPanelView::PressItem(int item) {
    // Only one key is held at a time: a second press is ignored until the first is released.
    if (m_nHeld >= 0 || item < 0 || item >= kPanelItems) return;
    if (m_looks[item] != PanelLook::Normal && m_looks[item] != PanelLook::Lit) return;
    CDeckUnit* deck = Deck();
    if (!deck) return;
    // The action is chosen from the state before the key counts as held.
    const PanelPress press = PanelPressItem(ReadState(), item);
    m_nHeld = item;
    // What opens a window of its own lets the key up first: the release may never reach a key
    // under a modal window.
    auto letGo = [this, item] {
        if (CPanelButton* b = m_keys[static_cast<size_t>(item)]) b->setDown(false);
        m_nHeld = -1;
    };
    // self turns null if the panel is deleted during the calls below; members are touched only
    // after checking it.
    QPointer<CPanelView> self(this);
    switch (press.action) {
    case PanelAction::None: break;
    case PanelAction::ToggleDiscView:
        // The switch hides this key and shows its sibling: its release would never arrive.
        letGo();
        if (onToggleDiscView) onToggleDiscView();
        break;
    case PanelAction::Refresh: m_ctx.gate.Run([deck] { deck->Refresh(); }); break;
    case PanelAction::AskThenRefresh:
        letGo();
        AskThenRefresh();
        break;
    case PanelAction::Transport: {
        const int key = press.nKey;
        m_ctx.gate.Run([this, deck, key, item] {
            // A nonzero Transport answer marks the key as owed a ReleaseKey when it comes up.
            if (deck->Transport(key) != 0) m_nFollowUp = item;
        });
        if (!self) return;
        // Only the PC CD's search keys repeat, and only while still held after the gate call; the
        // count of steps starts at zero.
        if (m_nKind == kKindPcCd && (item == kItemSearchFwd || item == kItemSearchBack) && m_nHeld == item) {
            m_repeat.Start(Now());
            m_nSeeks = 0;
            m_repeatTimer.start();
        }
        Redraw();
        break;
    }
    case PanelAction::OpenDialog:
        letGo();
        OpenDialog(item);
        break;
    case PanelAction::CantDeleteRecorded: {
        letGo();
        MessageBoxRequest box;
        box.strText = str::kCantDeleteInStandby;
        box.strCaption = str::kAppName;
        box.icon = MbIcon::Exclamation;
        box.modality = MbModality::Task;
        m_ctx.host.MessageBox(box);
        break;
    }
    case PanelAction::PrintLabel:
        letGo();
        if (onPrintLabel) {
            onPrintLabel();
        } else {
            CMdUnit& md = m_ctx.doc.Md();
            // Without a handler the MD prints its disc label in kana form.
            m_ctx.gate.Run([&md] { md.PrintDiscLabel(CMdUnit::kKana); });
        }
        break;
    }
    if (!self) return;
    // Activation comes after the action, and only if the panel still exists.
    if (press.bActivate) Activate();
}

void CPanelView::ReleaseItem(int item) {
    // Releases of keys that are not held are dropped, including those of keys already let up for a
    // dialog.
    if (item != m_nHeld) return;
    m_nHeld = -1;
    if (CPanelButton* b = m_keys[static_cast<size_t>(item)]) b->setDown(false);
    if (m_repeat.IsRunning()) {
        m_repeat.Stop();
        m_repeatTimer.stop();
        // Ending a search shows where the drive stopped.
        ShowPosition();
    }
    // In the gate's order: should the key's own entry still wait there, the release follows it.
    if (CDeckUnit* deck = Deck()) {
        QPointer<CPanelView> self(this);
        m_ctx.gate.Run([self, deck, item] {
            // Only the key that was owed a release gets one, and clearing m_nFollowUp sends
            // ReleaseKey at most once.
            if (!self || self->m_nFollowUp != item) return;
            self->m_nFollowUp = -1;
            deck->ReleaseKey();
        });
    }
    Redraw();
}

void CPanelView::OnRepeatTick() {
    CPcCdDrive* drive = m_ctx.doc.PcDrive();
    // Take returns how many steps fell due since the last tick; a tick with none, or with no PC
    // drive, does nothing.
    const int n = m_repeat.Take(Now());
    if (!drive || n == 0) return;
    // Any held key other than search forward steps back.
    const bool forward = m_nHeld == kItemSearchFwd;
    for (int i = 0; i < n; ++i) {
        m_ctx.gate.Run([drive, forward] {
            if (forward) drive->StepForward();
            else drive->StepBack();
        });
        // The position is shown on every kSeeksPerUpdate-th step counted since the press.
        if (++m_nSeeks % kSeeksPerUpdate == 0) ShowPosition();
    }
}

void CPanelView::ShowPosition() {
    CPcCdDrive* drive = m_ctx.doc.PcDrive();
    CPcCdUnit* pc = m_ctx.doc.PcCd();
    if (!drive || !pc) return;
    m_ctx.gate.Run([drive, pc] {
        int track = 0, m = 0, s = 0;
        // Read inside the gate; a failed read shows nothing.
        if (drive->GetPosition(track, m, s) != 0) return;
        // Minutes and seconds are cut to bytes and handed to the PC CD unit as a time notice from
        // the drive's address.
        const uint8_t minSec[2] = {static_cast<uint8_t>(m), static_cast<uint8_t>(s)};
        pc->OnTimeNotify(kAddrPcDrive, minSec);
    });
}

void CPanelView::AskThenRefresh() {
    CDeckUnit* deck = Deck();
    // No question over another of the program's messages, and then no refresh either.
    if (!deck || m_ctx.host.IsMessageShowing()) return;
    MessageBoxRequest box;
    box.strText = str::kUpdateTextQuestion;
    box.strCaption = str::kUpdateTextCaption;
    box.icon = MbIcon::Exclamation;
    box.buttons = MbButtons::YesNo;
    box.modality = MbModality::Task;
    // Only Yes refreshes; No or a closed box leaves the deck as it is.
    if (m_ctx.host.MessageBox(box) == IDYES) m_ctx.gate.Run([deck] { deck->Refresh(); });
}

void CPanelView::OpenDialog(int item) {
    int marked[255];
    const int n = m_ctx.doc.Md().GetMarkedTracks(marked);
    // The marked tracks are copied out of the fixed buffer, count n.
    const std::vector<int> tracks(marked, marked + n);
    // The sub-window takes no input while its dialog is open.
    QPointer<QWidget> win = window();
    // A panel that is itself the top-level window is not disabled; QPointer covers the window
    // being deleted while the dialog runs.
    if (win && win != this) win->setEnabled(false);
    switch (item) {
    case kItemMove: PanelMoveDialog(m_ctx, tracks, win); break;
    case kItemDivide: PanelDivideDialog(m_ctx, tracks, win); break;
    case kItemCombine: PanelCombineDialog(m_ctx, tracks, win); break;
    case kItemAbErase: PanelAbEraseDialog(m_ctx, tracks, win); break;
    case kItemErase: PanelEraseDialog(m_ctx, tracks, win); break;
    default: break;
    }
    if (win) win->setEnabled(true);
}

void CPanelView::Activate() {
    CDeckUnit* deck = Deck();
    // No switch while the deck's play state is an MD recording.
    if (!deck || IsMdRecording(deck->GetPlayState())) return;
    SetActivateDeck(PanelActivateCode(m_nKind));
    // Sent, not posted: the switch is complete when the press goes on.
    CDeckDocument& doc = m_ctx.doc;
    m_ctx.gate.Run([&doc] { doc.OnUserMessage(UserMessage{0xA000, 1}); });
}

// --- notifications ----------------------------------------------------------------------------

void CPanelView::OnHint(const ViewHint& h) {
    if (h.nHint == kHintRepaintAll) {
        Redraw();
        return;
    }
    if (h.nHint == kHintDrop && h.pDrop) {
        // Of the panels receiving the hint, only one acting as drop handler acts on it.
        if (!IsDropHandler()) return;
        // Carried out once the broadcast is over: a dialog may open.
        const CDropHint drop = *h.pDrop;
        QPointer<CPanelView> self(this);
        QTimer::singleShot(0, this, [self, drop] {
            if (self) self->OnDrop(drop);
        });
        return;
    }
    if (h.nHint != kHintUpdate || !h.pUpdate) return;
    // Whether the update addresses this deck's control panel.
    if (!HintAddresses(*h.pUpdate, m_nKind, kViewControlPanel)) {
        // The MD's recording and dubbing dim keys of the other decks' panels as well: they follow
        // the MD's transport changes too.
        if (m_nKind != kKindMd && HintAddresses(*h.pUpdate, kKindMd, kViewControlPanel) && h.pUpdate->dwDetail == 1)
            Redraw();
        return;
    }
    // Details 1, 5, 11 and 12 undim the editing keys, 7 and 13 dim them, and 10 flips the blink
    // phase; every other detail is ignored.
    switch (h.pUpdate->dwDetail) {
    case 1:
    case 5:
    case 11:
    case 12:
        // While the MD waits for its new contents after a dubbing, its panel stays as it is.
        if (m_nKind == kKindMd && m_ctx.doc.Md().GetRecState() == 4) return;
        m_bEditDimmed = false;
        Redraw();
        break;
    case 7:
    case 13:
        m_bEditDimmed = true;
        Redraw();
        break;
    case 10:
        m_bBlink = !m_bBlink;
        Redraw();
        break;
    default: break;
    }
}

bool CPanelView::IsDropHandler() const {
    // Only the MD panel handles drops, and only outside a disc window whose kind carries the
    // kKindCdMd bits.
    if (m_nKind != kKindMd) return false;
    const auto* win = dynamic_cast<const CDiscWin*>(window());
    return !win || (win->Kind() & kKindCdMd) == 0;
}

bool CPanelView::DropOnItem(uint32_t sourceKind, uint32_t sourceView, int disc, const std::vector<int>& tracks,
                            int item) {
    if (!PanelDropAccepted(ReadState(), sourceKind, sourceView, item)) return false;
    CDropHint hint;
    hint.dwSourceDeck = sourceKind & 0xFF000000;
    hint.dwTargetDeck = m_nKind;
    // A drop from a track list is a track drop; any other view counts as a disc drop.
    hint.nOperation = sourceView == kViewTrackList ? kDropTracksOnPanel : kDropDiscOnPanel;
    hint.nOperandA = disc;
    // Only the first dragged track is carried, or 0 when none.
    hint.nSourceTrack = tracks.empty() ? 0 : tracks.front();
    hint.nDropPosition = item;
    QPointer<CPanelView> self(this);
    m_ctx.hints.UpdateAllViews(m_nId, hint);
    // After the broadcast this panel acts on the drop itself when it is the handler, if the
    // broadcast left it alive.
    if (self && IsDropHandler()) OnDrop(hint);
    return true;
}

void CPanelView::OnDrop(const CDropHint& hint) {
    // PanelDropOutcome turns the operation, target deck and key into one action.
    const PanelDrop d = PanelDropOutcome(hint.nOperation, hint.dwTargetDeck, hint.nDropPosition);
    switch (d.action) {
    case PanelDropAction::OpenDialog: OpenDialog(d.nItem); break;
    case PanelDropAction::EjectKey:
        // The eject key's drop goes to the target deck's Transport through the gate.
        if (CDeckUnit* deck = DeckOf(hint.dwTargetDeck)) m_ctx.gate.Run([deck] { deck->Transport(0x40); });
        break;
    case PanelDropAction::SelectRecordDisc:  // the CD panel has no key to drop on
    case PanelDropAction::None: break;
    }
}

void CPanelView::DragFeedback(uint32_t sourceKind, uint32_t sourceView, int item) {
    // A negative item ends the drag look; acceptance is judged again at each hover.
    m_bDragging = item >= 0;
    m_nDragItem = item;
    m_bDragAccepted = item >= 0 && PanelDropAccepted(ReadState(), sourceKind, sourceView, item);
    ApplyLooks();
}

uint32_t CPanelView::DragTargetView() const { return kViewControlPanel; }

// Every drag is taken; each key decides on its own in DragHover and DragDrop.
bool CPanelView::DragAccepts(const CTrackDrag&) const { return true; }

void CPanelView::DragHover(const CTrackDrag& drag, const QPoint& local) {
    DragFeedback(drag.dwSourceKind, drag.dwSourceView, ItemAt(local));
}

void CPanelView::DragLeave() { DragFeedback(0, 0, -1); }

int CPanelView::DragDrop(const CTrackDrag& drag, const QPoint& local) {
    const int item = ItemAt(local);
    // The drag look is cleared before the answer is given.
    DragLeave();
    // 0 means no drop, so item 0 is never a drop target; otherwise the accepting item's number is
    // returned.
    if (item <= 0 || !PanelDropAccepted(ReadState(), drag.dwSourceKind, drag.dwSourceView, item)) return 0;
    return item;
}

// --- painting and the mouse -------------------------------------------------------------------

void CPanelView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    CSkin& skin = CSkin::Instance();
    const QPixmap tile = skin.Pixmap(QStringLiteral("panel_back"), devicePixelRatioF());
    // Without the skin's tile the panel fills with the flat panel colour.
    if (tile.isNull()) p.fillRect(rect(), QColor::fromRgb(skin::kPanel));
    else p.drawTiledPixmap(rect(), tile);
    if (m_nKind == kKindMd) {
        // A groove between the transport keys and the editing keys.
        const QPixmap groove = skin.Pixmap(QStringLiteral("panel_groove"), devicePixelRatioF());
        // The MD panel draws its groove at two fixed heights.
        p.drawPixmap(4, 226, groove);
        p.drawPixmap(4, 374, groove);
    }
}

void CPanelView::mousePressEvent(QMouseEvent* e) {
    // A press on a dimmed key is not a press on the panel.
    if (e->button() != Qt::LeftButton || ItemAt(e->position().toPoint()) >= 0) return;
    // Every view of the deck drops its selection, and the window moves with the pointer.
    QPointer<CPanelView> self(this);
    // Detail 11 is sent as this panel's own update, addressed with its deck kind.
    m_ctx.hints.UpdateAllViews(m_nId, CUpdateHint{m_nKind | 0x001E0000, 11});
    if (!self) return;
    QWidget* win = window();
    // The platform's own window move is used when available; otherwise the window follows the
    // pointer by hand, keeping the pointer's offset from the window's top-left corner.
    if (win->windowHandle() && win->windowHandle()->startSystemMove()) return;
    m_bMoving = true;
    m_moveOffset = e->globalPosition().toPoint() - win->pos();
}

void CPanelView::mouseMoveEvent(QMouseEvent* e) {
    // Moves only during a manual move and while the left button is down.
    if (m_bMoving && (e->buttons() & Qt::LeftButton)) window()->move(e->globalPosition().toPoint() - m_moveOffset);
}

// Any release ends the manual move.
void CPanelView::mouseReleaseEvent(QMouseEvent*) { m_bMoving = false; }
