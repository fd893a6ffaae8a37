// The document's update-all-views broadcast as the views see it: a hint number, the hint object
// and the view that sent it (a view ignores what it sent itself). The decks' hints reach every
// view as hint number 1 without a sender; the views' own broadcasts (a selection that others must
// drop, a finished drag) name their sender. Hint number 0, with no object, asks every view to
// repaint everything.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "units/deck_host.h"

class CDeckDocument;

constexpr int kHintRepaintAll = 0;
constexpr int kHintUpdate = 1;
constexpr int kHintDrop = 2;

// Drop operations of a CDropHint.
constexpr int kDropMoveInMd = 1;        // tracks moved within the MD
constexpr int kDropRegisterTracks = 2;  // tracks registered for dubbing at a position
constexpr int kDropRegisterDisc = 3;    // a whole disc registered
constexpr int kDropTracksOnPanel = 4;   // tracks dropped on a control panel button
constexpr int kDropDiscOnPanel = 5;     // a disc dropped on a control panel button

// What a finished drag did: decks are unit kind codes (kKindCd, kKindMd, kKindPcCd).
struct CDropHint {
    uint32_t dwSourceDeck = 0;
    uint32_t dwTargetDeck = 0;
    int nOperation = 0;
    int nOperandA = 0;
    int nOperandB = 0;
    int nSourceTrack = 0;
    int nDropPosition = 0;
};

// The change bit a hint for the main bar and every view's selection carries.
constexpr uint32_t kViewMainBar = 0x00010000;

// A view's identity in the broadcast; 0 is nobody (the decks, the frame).
using ViewId = int;
constexpr ViewId kNoSender = 0;

struct ViewHint {
    int nHint = kHintRepaintAll;
    const CUpdateHint* pUpdate = nullptr;  // hint number 1
    const CDropHint* pDrop = nullptr;      // hint number 2
    ViewId sender = kNoSender;
};

// Whether a CUpdateHint is addressed to a view: the top byte is the view's unit kind and the
// view bits share a bit with the view's identifier.
bool HintAddresses(const CUpdateHint& hint, uint32_t unitKind, uint32_t viewBits);

class CViewHints {
public:
    using Listener = std::function<void(const ViewHint&)>;

    CViewHints() = default;
    // Also hands every hint the document's decks broadcast on to the views (hint number 1, no
    // sender) for as long as this object lives.
    explicit CViewHints(CDeckDocument& doc);
    ~CViewHints();
    CViewHints(const CViewHints&) = delete;
    CViewHints& operator=(const CViewHints&) = delete;

    // A view joins the broadcast; the id is its identity as a sender.
    ViewId Subscribe(Listener listener);
    void Unsubscribe(ViewId id);

    // The broadcast: every subscribed view except the sender, in the order they subscribed. A
    // view may subscribe or leave while it is told; those changes count from the next broadcast.
    void UpdateAllViews(ViewId sender, const CUpdateHint& hint);
    void UpdateAllViews(ViewId sender, const CDropHint& hint);
    void RepaintAll(ViewId sender = kNoSender);

private:
    void Broadcast(const ViewHint& hint);

    CDeckDocument* m_pDoc = nullptr;
    int m_nDocSubscription = 0;
    std::vector<std::pair<ViewId, Listener>> m_listeners;
    ViewId m_nNext = 1;
};
