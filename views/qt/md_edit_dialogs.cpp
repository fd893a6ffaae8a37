/*
 * Implements the five modal MD editing dialogs on a shared base that runs deck operations through
 * the core gate and receives link notifications. Each dialog registers itself in s_pNotifyWnd when
 * constructed, and CopyToEditingDialog forwards each notification to it. There,
 * mdedit::OnNotification decides whether to ignore the notification, close the dialog on the
 * deck's behalf, or move a slider to a point the deck reported. Each Run function builds the
 * dialog and calls Open, which starts rehearsals for combine, divide and A-B erase and may refuse
 * for move, and only then calls exec(). Combine, divide and A-B erase connect to rejected so that
 * a user cancel sends EditCancel to the deck unless the deck closed the dialog itself.
 */
#include "views/qt/md_edit_dialogs.h"

#include <cstdlib>

#include <QLabel>
#include <QSpinBox>

#include "link/link_dispatch.h"
#include "link/link_state.h"
#include "md/md_unit.h"
#include "resources/strings.h"
#include "shell/core_gate.h"
#include "shell/qt/qt_skin.h"
#include "units/deck_document.h"

using mdedit::NotifyAction;

namespace {

// The dialog the link's notifications are copied to while it is open.
CMdEditDialog* s_pNotifyWnd = nullptr;

constexpr int kWidth = 340;
// The buttons are 24 pixels high, so their top is at height - 24 - 8. For a 160-high dialog that
// is y 128.
constexpr int kButtonsY = 8;  // from the bottom: the buttons' bottom edge
constexpr int kOkX = 80;
constexpr int kCancelX = 184;

// Plain decimal text, with no locale digit grouping.
QString Number(int n) { return QString::asprintf("%d", n); }

// GetMarkedTracks fills the buffer and returns how many entries it wrote. Only those first n
// entries are copied into the vector.
std::vector<int> MarkedTracks(CMdUnit& md) {
    int marked[255];
    const int n = md.GetMarkedTracks(marked);
    return std::vector<int>(marked, marked + n);
}

// When Open returns false, the dialog is never shown and Rejected is returned. Otherwise the
// result is the exec() code.
template <class D, class... A>
int RunDialog(A&&... args) {
    D dlg(std::forward<A>(args)...);
    if (!dlg.Open()) return QDialog::Rejected;
    return dlg.exec();
}

// The move dialog's up-down: it steps round the ends and over the track being moved.
class CDestinationBox final : public QSpinBox {
public:
    CDestinationBox(int source, int count, QWidget* parent) : QSpinBox(parent), m_nSource(source), m_nCount(count) {}
    // Steps one at a time through StepDestination, so a multi-step jump also wraps at the ends and
    // skips the source track on each step. selectAll keeps the number selected so that typing
    // replaces it.
    void stepBy(int steps) override {
        int v = value();
        for (int i = 0; i < std::abs(steps); ++i) v = mdedit::StepDestination(v, steps > 0 ? 1 : -1, m_nSource, m_nCount);
        setValue(v);
        selectAll();
    }

protected:
    // With fewer than two tracks there is nowhere to move to, so both arrows are disabled.
    StepEnabled stepEnabled() const override { return m_nCount >= 2 ? (StepUpEnabled | StepDownEnabled) : StepNone; }

private:
    int m_nSource;
    int m_nCount;
};

}  // namespace

// Forwards only when a dialog is registered. Dialogs that the deck closed have already
// unregistered.
void CopyToEditingDialog(const UserMessage& msg) {
    if (s_pNotifyWnd) s_pNotifyWnd->OnLinkNotification(msg);
}

// ---------------------------------------------------------------------------------------------

CMdEditDialog::CMdEditDialog(const CViewContext& ctx, mdedit::Dialog kind, const QString& name, QWidget* parent)
    : CSkinnedDialog(parent), m_ctx(ctx), m_kind(kind) {
    setWindowTitle(name);
    setAccessibleName(name);
    // Registering in the constructor means the dialog receives notifications even before Open and
    // exec() run.
    s_pNotifyWnd = this;
}

CMdEditDialog::~CMdEditDialog() {
    // Clears the slot only when it still points here, so a registration made by a newer dialog is
    // kept.
    if (s_pNotifyWnd == this) s_pNotifyWnd = nullptr;
}

CMdEditDialog* CMdEditDialog::NotifyWindow() { return s_pNotifyWnd; }

CMdUnit& CMdEditDialog::Md() { return m_ctx.doc.Md(); }

// The result is read from r after Run returns. If the gate does not call op, 0 is returned.
int CMdEditDialog::Deck(const std::function<int(CMdUnit&)>& op) {
    int r = 0;
    m_ctx.gate.Run([&] { r = op(Md()); });
    return r;
}

// Zero means success and shows nothing.
void CMdEditDialog::ShowError(int r) {
    if (r != 0) ShowLinkError(r);
}

void CMdEditDialog::NotAvailable() {
    // A system-modal message box with an exclamation icon and an OK button.
    m_ctx.host.MessageBox({str::kTrackNotAvailable, str::kAppName, MbIcon::Exclamation, MbButtons::Ok, MbModality::System});
}

// Unregisters first so that no further notifications reach the dialog while the close is pending.
// The flag stops the rejected handler from sending EditCancel.
void CMdEditDialog::CloseByDeck() {
    if (s_pNotifyWnd == this) s_pNotifyWnd = nullptr;
    m_bClosedByDeck = true;
    // Posted: the notification is handed on to the decks first, and the run ends afterwards.
    QMetaObject::invokeMethod(this, [this] { QDialog::done(QDialog::Rejected); }, Qt::QueuedConnection);
}

void CMdEditDialog::OnLinkNotification(const UserMessage& msg) {
    // Once the deck has closed the dialog, notifications that still arrive directly are ignored.
    if (m_bClosedByDeck) return;
    // Subclasses feed the decision through EraseMode and Executed. The base class returns 0 and
    // false.
    const NotifyAction a = mdedit::OnNotification(m_kind, msg, EraseMode(), Executed());
    switch (a) {
    case NotifyAction::None:
        break;
    case NotifyAction::Close:
        CloseByDeck();
        break;
    case NotifyAction::CloseCannotExecute:
        CloseByDeck();
        // The error is also queued, so it appears after the posted close of the dialog.
        QMetaObject::invokeMethod(this, [] { ShowLinkError(-9015); }, Qt::QueuedConnection);
        break;
    case NotifyAction::SetDivide:
    case NotifyAction::SetUpper:
    case NotifyAction::SetLower:
        // The point is the first byte of the link's last edit reply, read as signed 8-bit. For
        // example, 0xF0 becomes -16.
        SetPoint(a, static_cast<int8_t>(Link().lastEditReply.Data()[0]));
        break;
    }
}

void CMdEditDialog::CancelRehearsalOnReject() {
    // Cancel, Escape or the window closed; a close by the deck leaves it alone (it has
    // forgotten the rehearsal itself).
    connect(this, &QDialog::rejected, this, [this] {
        // A rejection that comes from CloseByDeck skips this step because m_bClosedByDeck is
        // already set.
        if (!m_bClosedByDeck) Deck([](CMdUnit& md) { return md.EditCancel(); });
    });
}

// OK sits at x 80 and Cancel at x 184 on the same row. OK is made the default, so Enter triggers
// it, and takes focus; subclasses may move focus afterwards.
void CMdEditDialog::AddOkCancel(int y, std::function<void()> ok, std::function<void()> cancel) {
    m_pOk = AddButton(QStringLiteral("dialog_ok"), QStringLiteral("OK"), {kOkX, y}, std::move(ok));
    AddButton(QStringLiteral("dialog_cancel"), QStringLiteral("Cancel"), {kCancelX, y}, std::move(cancel));
    m_pOk->setDefault(true);
    m_pOk->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Move.

CMoveDialog::CMoveDialog(const CViewContext& ctx, const std::vector<int>& tracks, QWidget* parent)
    : CMdEditDialog(ctx, mdedit::Dialog::Move, QStringLiteral("Move track"), parent) {
    CMdUnit& md = Md();
    // With no tracks given, the deck's marked tracks are used. The proposal holds the source, the
    // destination and the track count.
    m_move = mdedit::ProposeMove(md.GetTrackCount(0), tracks.empty() ? MarkedTracks(md) : tracks, md.GetCurrentTrack());
    setFixedSize(kWidth, 160);
    SetTitlePicture(QStringLiteral("dialog_title_move"));
    AddText(QString::fromLatin1(str::kMovingNo), QRect(20, 64, 110, 24), Qt::AlignRight | Qt::AlignVCenter);
    QLabel* source = AddText(Number(m_move.source), QRect(130, 64, 36, 24), Qt::AlignRight | Qt::AlignVCenter);
    source->setAccessibleName(QStringLiteral("Track to move"));
    AddText(QString::fromLatin1(str::kToNo), QRect(170, 64, 70, 24), Qt::AlignRight | Qt::AlignVCenter);
    m_pDest = new CDestinationBox(m_move.source, m_move.count, this);
    m_pDest->setObjectName(QStringLiteral("destination"));
    m_pDest->setAccessibleName(QStringLiteral("Destination track"));
    // The upper bound is at least 1, so an empty disc still gives the box a valid 1..1 range.
    m_pDest->setRange(1, std::max(1, m_move.count));
    m_pDest->setValue(m_move.destination);
    m_pDest->setGeometry(244, 62, 64, 28);
    m_pDest->setFont(CSkin::Font(16));
    m_pDest->setStyleSheet(QStringLiteral("QSpinBox { color: white; background: black; }"));
    AddOkCancel(height() - 24 - kButtonsY, [this] { OnOk(); }, [this] { reject(); });
    // Focus goes to the destination with its text selected, so a typed number replaces the
    // proposed one.
    setTabOrder(m_pDest, m_pOk);
    m_pDest->setFocus();
    m_pDest->selectAll();
}

void CMoveDialog::OnOk() {
    // The typed text is parsed directly, so a value entered without stepping is still checked
    // against the track count here.
    const int dest = mdedit::ParseDestination(m_pDest->cleanText().toStdString());
    if (dest >= 1 && mdedit::IsTrackPair(m_move.source, dest, m_move.count)) {
        const int r = Deck([&](CMdUnit& md) { return md.MoveTrack(m_move.source, dest); });
        // Executed() reports this to OnNotification for the notifications that follow the move.
        if (r == 0) m_bExecuted = true;
        ShowError(r);
    } else {
        NotAvailable();
    }
    // The dialog is accepted both after a move and after a refusal.
    accept();
}

int RunMoveDialog(const CViewContext& ctx, std::vector<int> tracks, QWidget* parent) {
    return RunDialog<CMoveDialog>(ctx, tracks, parent);
}

// ---------------------------------------------------------------------------------------------
// Erase.

CEraseDialog::CEraseDialog(const CViewContext& ctx, const std::vector<int>& tracks, QWidget* parent)
    : CMdEditDialog(ctx, mdedit::Dialog::Erase, QStringLiteral("Erase"), parent) {
    CMdUnit& md = Md();
    // Unlike the other proposals, erase also takes the play state.
    m_erase = mdedit::ProposeErase(md.GetTrackCount(0), tracks.empty() ? MarkedTracks(md) : tracks,
                                   md.GetCurrentTrack(), md.GetPlayState());
    // m_nMode is what EraseMode() passes to OnNotification. It switches to kErasing once erasing
    // has begun.
    m_nMode = m_erase.mode;
    setFixedSize(kWidth, 160);
    SetTitlePicture(QStringLiteral("dialog_title_erase"));
    m_pText = AddText(QString::fromLatin1(mdedit::EraseText(m_nMode)), QRect(10, 56, kWidth - 20, 40));
    m_pText->setObjectName(QStringLiteral("question"));
    AddOkCancel(height() - 24 - kButtonsY, [this] { OnOk(); }, [this] { reject(); });
}

QString CEraseDialog::Text() const { return m_pText->text(); }

void CEraseDialog::OnOk() {
    CMdUnit& md = Md();
    bool erasedAny = false;
    mdedit::EraseDeck deck;
    // A successful erase of track 0 counts as having erased something.
    deck.erase = [&md, &erasedAny](int t) {
        const int r = md.EraseTrack(t);
        if (r == 0 && t == 0) erasedAny = true;
        return r;
    };
    // Repaints at once instead of calling update(), because this runs inside the gate call before
    // the event loop can paint.
    deck.erased = [this, &erasedAny] {
        erasedAny = true;
        m_nMode = mdedit::kErasing;
        m_pText->setText(QString::fromLatin1(str::kErasing));
        m_pText->repaint();
    };
    deck.recordingPause = md.GetPlayState() == kMdRecordingPause;
    // The count of recorded tracks is the total minus the tracks the deck reports as added.
    deck.recordedTracks = md.GetTrackCount(0) - md.GetAddedTracks(0);
    // The views leave the deck alone until it reports the disc it holds now.
    m_ctx.host.SetDeckBusy(true);
    // Marking the deck busy comes before the gate run, so the views stay away from the deck while
    // the erase is under way.
    int r = 0;
    m_ctx.gate.Run([&] {
        // Read inside the gate, together with the erase itself.
        deck.firstAddedMarked = md.IsFirstAddedTrackMarked() != 0;
        r = mdedit::RunErase(m_erase, deck);
    });
    // Nothing erased: no new disc information will come to free the views.
    if (r != 0 && !erasedAny) m_ctx.host.SetDeckBusy(false);
    // On success the erasing text is set again, because the erased callback may not have run.
    if (r != 0) {
        ShowError(r);
    } else {
        m_nMode = mdedit::kErasing;
        m_pText->setText(QString::fromLatin1(str::kErasing));
        m_pText->repaint();
    }
    accept();
}

int RunEraseDialog(const CViewContext& ctx, std::vector<int> tracks, QWidget* parent) {
    return RunDialog<CEraseDialog>(ctx, tracks, parent);
}

// ---------------------------------------------------------------------------------------------
// Combine.

CCombineDialog::CCombineDialog(const CViewContext& ctx, const std::vector<int>& tracks, QWidget* parent)
    : CMdEditDialog(ctx, mdedit::Dialog::Combine, QStringLiteral("Combine tracks"), parent) {
    CMdUnit& md = Md();
    // Kept for the IsTrackPair checks made by OK and by each rehearsal.
    m_nCount = md.GetTrackCount(0);
    m_pair = mdedit::ProposeCombine(m_nCount, tracks.empty() ? MarkedTracks(md) : tracks, md.GetCurrentTrack());
    setFixedSize(kWidth, 190);
    SetTitlePicture(QStringLiteral("dialog_title_combine"));
    // Three rows, 26 pixels apart, at y 50, 76 and 102. The swap button at y 76 sits beside the
    // middle row.
    const char* texts[3] = {str::kCombiningNo, str::kAndNo, str::kIntoNo};
    const char* names[3] = {"First track", "Second track", "Combined track"};
    for (int i = 0; i < 3; ++i) {
        const int y = 50 + 26 * i;
        AddText(QString::fromLatin1(texts[i]), QRect(40, y, 150, 24), Qt::AlignRight | Qt::AlignVCenter);
        m_pNumbers[i] = AddText(QString(), QRect(190, y, 40, 24), Qt::AlignRight | Qt::AlignVCenter);
        m_pNumbers[i]->setAccessibleName(QString::fromLatin1(names[i]));
    }
    ShowPair();
    CPictureButton* swap = AddButton(QStringLiteral("dialog_swap"), QStringLiteral("Swap"), {244, 76}, [this] { Swap(); });
    // Swap does not take Enter, so Enter still triggers OK.
    swap->setAutoDefault(false);
    AddOkCancel(height() - 24 - kButtonsY,
                [this] {
                    // An invalid pair shows the not-available message without calling the deck,
                    // and the dialog is accepted either way.
                    if (mdedit::IsTrackPair(m_pair.first, m_pair.second, m_nCount)) {
                        ShowError(Deck([&](CMdUnit& md) { return md.CombineExecute(m_pair.first, m_pair.second); }));
                    } else {
                        NotAvailable();
                    }
                    accept();
                },
                [this] { reject(); });
    CancelRehearsalOnReject();
}

// Rehearses the proposed pair before the dialog shows. Open always returns true, so the dialog
// opens even when the deck refuses the rehearsal.
bool CCombineDialog::Open() {
    Rehearse();
    return true;
}

void CCombineDialog::Rehearse() {
    // An invalid pair is neither rehearsed nor reported here; OK reports it.
    if (!mdedit::IsTrackPair(m_pair.first, m_pair.second, m_nCount)) return;
    ShowError(Deck([&](CMdUnit& md) { return md.CombineRehearse(m_pair.first, m_pair.second); }));
}

void CCombineDialog::ShowPair() {
    m_pNumbers[0]->setText(Number(m_pair.first));
    m_pNumbers[1]->setText(Number(m_pair.second));
    m_pNumbers[2]->setText(Number(m_pair.result));
}

void CCombineDialog::Swap() {
    // The swapped order is shown and then rehearsed on the deck again.
    m_pair = mdedit::SwapPair(m_pair);
    ShowPair();
    Rehearse();
}

int RunCombineDialog(const CViewContext& ctx, std::vector<int> tracks, QWidget* parent) {
    return RunDialog<CCombineDialog>(ctx, tracks, parent);
}

// ---------------------------------------------------------------------------------------------
// Divide.

CDivideDialog::CDivideDialog(const CViewContext& ctx, QWidget* parent)
    : CMdEditDialog(ctx, mdedit::Dialog::Divide, QStringLiteral("Divide track"), parent) {
    setFixedSize(kWidth, 200);
    SetTitlePicture(QStringLiteral("dialog_title_divide"));
    const QRect client = rect();
    m_pSlider = new CPositionSlider(CPositionSlider::Scale::LabelsLow, QStringLiteral("Divide position"), this);
    // The 269-pixel slider track is centred: with client.right() at 339 it starts at x 35. With a
    // client height of 200 it sits at y 84.
    m_pSlider->PlaceTrack((client.left() + client.right() - 269) / 2, client.height() / 2 - 16);
    // Each slider report moves the deck's divide point. The deck answers with a SetDivide
    // notification, which SetPoint applies to the slider.
    m_pSlider->onReport = [this](int v) { ShowError(Deck([v](CMdUnit& md) { return md.DivideStep(v); })); };
    AddText(QString::fromLatin1(str::kAdjustDivide), QRect(0, client.height() / 2 + 8, kWidth, 24));
    AddOkCancel(height() - 24 - kButtonsY,
                [this] {
                    ShowError(Deck([](CMdUnit& md) { return md.DivideExecute(); }));
                    accept();
                },
                [this] { reject(); });
    CancelRehearsalOnReject();
    setTabOrder(m_pSlider, m_pOk);
    m_pSlider->setFocus();
}

bool CDivideDialog::Open() {
    // The divide rehearsal starts before exec(). A refusal is shown, but the dialog still opens.
    ShowError(Deck([](CMdUnit& md) { return md.DivideStart(); }));
    return true;
}

void CDivideDialog::SetPoint(NotifyAction a, int v) {
    // Only SetDivide applies; the other point actions belong to the A-B erase dialog.
    if (a == NotifyAction::SetDivide) m_pSlider->SetPosition(v);
}

// Divide works where the deck stands, so the tracks are ignored.
int RunDivideDialog(const CViewContext& ctx, std::vector<int>, QWidget* parent) {
    return RunDialog<CDivideDialog>(ctx, parent);
}

// ---------------------------------------------------------------------------------------------
// A-B erase.

CABEraseDialog::CABEraseDialog(const CViewContext& ctx, QWidget* parent)
    : CMdEditDialog(ctx, mdedit::Dialog::AbErase, QStringLiteral("A-B erase"), parent) {
    setFixedSize(kWidth, 280);
    SetTitlePicture(QStringLiteral("dialog_title_aberase"));
    const int h = height();
    // Both slider tracks start at x 35. With h at 280, point A sits at y 65 and point B at y 125.
    const int left = (width() - 269) / 2;
    m_pUpper = new CPositionSlider(CPositionSlider::Scale::TicksBelow, QStringLiteral("Point A"), this);
    m_pUpper->PlaceTrack(left, h / 4 - 5);
    m_pLower = new CPositionSlider(CPositionSlider::Scale::LabelsHigh, QStringLiteral("Point B"), this);
    m_pLower->PlaceTrack(left, h / 4 + 55);
    m_pUpper->onReport = [this](int v) { ShowError(Deck([v](CMdUnit& md) { return md.ABEraseStep(0, v); })); };
    m_pLower->onReport = [this](int v) { ShowError(Deck([v](CMdUnit& md) { return md.ABEraseStep(1, v); })); };
    // The two search keys sit side by side around the centre, at x 126 and x 174, below point B's
    // track.
    const struct {
        const char* picture;
        const char* name;
        int key;
        int x;
    } keys[2] = {{"dialog_search_back", "Search back", mdedit::kAbKeyBack, width() / 2 - 44},
                 {"dialog_search_forward", "Search forward", mdedit::kAbKeyForward, width() / 2 + 4}};
    for (int i = 0; i < 2; ++i) {
        auto* b = new CPictureButton(QString::fromLatin1(keys[i].picture), QString::fromLatin1(keys[i].name), this);
        b->move(keys[i].x, h / 4 + 55 + CPositionSlider::kTrackHeight + 8);
        b->setAutoDefault(false);
        const int key = keys[i].key;
        // Pressed and released map to SearchKey with down true and false, so the deck searches
        // only while a key is held.
        connect(b, &QPushButton::pressed, this, [this, key] { SearchKey(key, true); });
        connect(b, &QPushButton::released, this, [this, key] { SearchKey(key, false); });
        m_pKeys[i] = b;
    }
    // The text fills from y 178 down to the buttons: 280 - 24 - 8 - 178 = 70 pixels high.
    m_pText = AddText(QString(), QRect(0, 2 * h / 3 - 8, width(), h - 24 - kButtonsY - (2 * h / 3 - 8)));
    m_pText->setWordWrap(true);
    AddOkCancel(h - 24 - kButtonsY, [this] { OnOk(); }, [this] { reject(); });
    CancelRehearsalOnReject();
    // Sets up the first step's controls and text before the dialog opens.
    EnterStep();
}

bool CABEraseDialog::Open() {
    // The rehearsal begins at point A.
    ShowError(Deck([](CMdUnit& md) { return md.ABEraseStart(0); }));
    return true;
}

// Enables the sliders and keys for the current step, shows its text, and gives focus to the first
// enabled slider, or to OK when neither slider is enabled.
void CABEraseDialog::EnterStep() {
    m_pUpper->Enable(m_steps.UpperEnabled());
    m_pLower->Enable(m_steps.LowerEnabled());
    for (QPushButton* b : m_pKeys) b->setEnabled(m_steps.KeysEnabled());
    m_pText->setText(QString::fromLatin1(m_steps.Text()));
    if (m_steps.UpperEnabled()) m_pUpper->setFocus();
    else if (m_steps.LowerEnabled()) m_pLower->setFocus();
    else m_pOk->setFocus();
    update();
}

void CABEraseDialog::OnOk() {
    using Ok = mdedit::CAbEraseSteps;
    // OkAction chooses the deck call: fix A, start B, or, for any other action, fix B.
    const Ok::Ok action = m_steps.OkAction();
    const int r = Deck([action](CMdUnit& md) {
        switch (action) {
        case Ok::kFixA: return md.ABEraseFix(0);
        case Ok::kStartB: return md.ABEraseStart(1);
        default: return md.ABEraseFix(1);
        }
    });
    if (r != 0) {
        // The step stays; the user may try again or cancel.
        ShowError(r);
        update();
        return;
    }
    // Only fixing B closes the dialog. Every other step advances and redraws its controls.
    if (action == Ok::kFixB) {
        accept();
        return;
    }
    m_steps.Advance();
    EnterStep();
}

void CABEraseDialog::SearchKey(int key, bool down) {
    // This check also covers releases, so a key released while keys are disabled sends nothing.
    if (!m_steps.KeysEnabled()) return;
    // A press starts the transport search; the release calls ReleaseKey, and its result is
    // reported as 0.
    if (down) Deck([key](CMdUnit& md) { return md.Transport(key); });
    else Deck([](CMdUnit& md) {
        md.ReleaseKey();
        return 0;
    });
}

void CABEraseDialog::SetPoint(NotifyAction a, int v) {
    // Point A and point B each follow their own notification.
    if (a == NotifyAction::SetUpper) m_pUpper->SetPosition(v);
    else if (a == NotifyAction::SetLower) m_pLower->SetPosition(v);
}

// A-B erase works where the deck stands, so the tracks are ignored.
int RunAbEraseDialog(const CViewContext& ctx, std::vector<int>, QWidget* parent) {
    return RunDialog<CABEraseDialog>(ctx, parent);
}
