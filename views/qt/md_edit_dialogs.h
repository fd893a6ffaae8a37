// The five MD editing dialogs (move, erase, combine, divide, A-B erase). Each turns the user's
// choice into the MD deck's editing operations, shows the deck's refusals, and while it is open
// takes a copy of every link notification, on which it may close by itself (the deck changed
// its track or disc) or show where the deck put a rehearsed point.
//
// The control panel opens them through the Run functions: modal, owned by `parent`; the result
// is QDialog::Accepted when the user confirmed, Rejected otherwise (Cancel, Escape, a close by
// the deck). `tracks` are the selected tracks the gesture is about; empty: the deck's marked
// tracks. Divide and A-B erase work where the deck stands and take no tracks.
#pragma once

#include <vector>

#include "platform/notifications.h"
#include "views/md_edit_model.h"
#include "views/qt/skinned_dialog.h"
#include "views/qt/view_context.h"

class CMdUnit;
class QLabel;
class QSpinBox;

int RunMoveDialog(const CViewContext& ctx, std::vector<int> tracks, QWidget* parent);
int RunEraseDialog(const CViewContext& ctx, std::vector<int> tracks, QWidget* parent);
int RunCombineDialog(const CViewContext& ctx, std::vector<int> tracks, QWidget* parent);
int RunDivideDialog(const CViewContext& ctx, std::vector<int> tracks, QWidget* parent);
int RunAbEraseDialog(const CViewContext& ctx, std::vector<int> tracks, QWidget* parent);

// The application hands every link notification here before the decks see it; the open editing
// dialog, if any, takes it.
void CopyToEditingDialog(const UserMessage& msg);

// What the editing dialogs share: the deck, the notification window, the refusals.
class CMdEditDialog : public CSkinnedDialog {
public:
    CMdEditDialog(const CViewContext& ctx, mdedit::Dialog kind, const QString& name, QWidget* parent);
    ~CMdEditDialog() override;
    // The dialog the link's notifications go to (null when none is open).
    static CMdEditDialog* NotifyWindow();
    void OnLinkNotification(const UserMessage& msg);
    bool ClosedByDeck() const { return m_bClosedByDeck; }
    // Work done when the dialog opens (rehearsals); false: it closes at once.
    virtual bool Open() { return true; }

protected:
    CMdUnit& Md();
    // An operation of the MD deck, through the core's gate.
    int Deck(const std::function<int(CMdUnit&)>& op);
    // A non-zero result of the deck, in words.
    void ShowError(int r);
    // "Selected track No. is not available."
    void NotAvailable();
    // The deck took the choice away: the run ends as after Cancel, without cancelling on the deck.
    void CloseByDeck();
    virtual int EraseMode() const { return 0; }
    virtual bool Executed() const { return false; }
    // The position the deck answered for a rehearsed point.
    virtual void SetPoint(mdedit::NotifyAction, int) {}
    // A rejected run ends the deck's rehearsal (EditCancel).
    void CancelRehearsalOnReject();
    // The bottom row: OK and Cancel (and what they do).
    void AddOkCancel(int y, std::function<void()> ok, std::function<void()> cancel);

    const CViewContext m_ctx;
    mdedit::Dialog m_kind;
    CPictureButton* m_pOk = nullptr;
    bool m_bClosedByDeck = false;
};

class CMoveDialog final : public CMdEditDialog {
public:
    CMoveDialog(const CViewContext& ctx, const std::vector<int>& tracks, QWidget* parent);
    bool Open() override { return !m_move.CloseAtOnce(); }
    const mdedit::MoveProposal& Proposal() const { return m_move; }

private:
    bool Executed() const override { return m_bExecuted; }
    void OnOk();
    mdedit::MoveProposal m_move;
    QSpinBox* m_pDest = nullptr;
    bool m_bExecuted = false;
};

class CEraseDialog final : public CMdEditDialog {
public:
    CEraseDialog(const CViewContext& ctx, const std::vector<int>& tracks, QWidget* parent);
    const mdedit::EraseProposal& Proposal() const { return m_erase; }
    QString Text() const;

private:
    int EraseMode() const override { return m_nMode; }
    void OnOk();
    mdedit::EraseProposal m_erase;
    int m_nMode = 0;
    QLabel* m_pText = nullptr;
};

class CCombineDialog final : public CMdEditDialog {
public:
    CCombineDialog(const CViewContext& ctx, const std::vector<int>& tracks, QWidget* parent);
    bool Open() override;
    const mdedit::CombinePair& Pair() const { return m_pair; }
    void Swap();

private:
    void Rehearse();
    void ShowPair();
    int m_nCount = 0;
    mdedit::CombinePair m_pair;
    QLabel* m_pNumbers[3] = {};
};

class CDivideDialog final : public CMdEditDialog {
public:
    CDivideDialog(const CViewContext& ctx, QWidget* parent);
    bool Open() override;
    CPositionSlider* Slider() { return m_pSlider; }

private:
    void SetPoint(mdedit::NotifyAction a, int v) override;
    CPositionSlider* m_pSlider = nullptr;
};

class CABEraseDialog final : public CMdEditDialog {
public:
    CABEraseDialog(const CViewContext& ctx, QWidget* parent);
    bool Open() override;
    int Step() const { return m_steps.Step(); }
    CPositionSlider* Upper() { return m_pUpper; }
    CPositionSlider* Lower() { return m_pLower; }

private:
    void SetPoint(mdedit::NotifyAction a, int v) override;
    void EnterStep();
    void OnOk();
    void SearchKey(int key, bool down);
    mdedit::CAbEraseSteps m_steps;
    CPositionSlider* m_pUpper = nullptr;
    CPositionSlider* m_pLower = nullptr;
    QPushButton* m_pKeys[2] = {};
    QLabel* m_pText = nullptr;
};
