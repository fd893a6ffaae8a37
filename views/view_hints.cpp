/*
 * Relays update-all-views hints. Listeners are kept in subscription order under ids that grow from
 * 1, and the document's deck hints are passed on without a sender. Each broadcast walks a copy of
 * the list, skipping the sender and any listener removed during the walk.
 */
#include "views/view_hints.h"

#include <algorithm>

#include "units/deck_document.h"

bool HintAddresses(const CUpdateHint& hint, uint32_t unitKind, uint32_t viewBits) {
    // Needs an equal top byte and at least one shared bit within 0x00FF0000.
    return (hint.dwCode & 0xFF000000) == (unitKind & 0xFF000000) &&
           (hint.dwCode & viewBits & 0x00FF0000) != 0;
}

CViewHints::CViewHints(CDeckDocument& doc) : m_pDoc(&doc) {
    m_nDocSubscription = doc.Subscribe([this](const CUpdateHint& hint) {
        Broadcast(ViewHint{kHintUpdate, &hint, nullptr, kNoSender});
    });
}

CViewHints::~CViewHints() {
    if (m_pDoc) m_pDoc->Unsubscribe(m_nDocSubscription);
}

ViewId CViewHints::Subscribe(Listener listener) {
    m_listeners.emplace_back(m_nNext, std::move(listener));
    // Ids start at 1 and are never reused, so no subscriber equals kNoSender.
    return m_nNext++;
}

void CViewHints::Unsubscribe(ViewId id) {
    std::erase_if(m_listeners, [id](const auto& l) { return l.first == id; });
}

void CViewHints::UpdateAllViews(ViewId sender, const CUpdateHint& hint) {
    Broadcast(ViewHint{kHintUpdate, &hint, nullptr, sender});
}

void CViewHints::UpdateAllViews(ViewId sender, const CDropHint& hint) {
    Broadcast(ViewHint{kHintDrop, nullptr, &hint, sender});
}

void CViewHints::RepaintAll(ViewId sender) { Broadcast(ViewHint{kHintRepaintAll, nullptr, nullptr, sender}); }

void CViewHints::Broadcast(const ViewHint& hint) {
    // A view told may leave or bring another in; this broadcast goes to the ones there now, and
    // not to one that left before its turn.
    const auto listeners = m_listeners;
    for (const auto& [id, listener] : listeners) {
        // A sender of kNoSender matches no id, so deck hints reach every view.
        if (id == hint.sender) continue;
        const bool stillThere =
            std::any_of(m_listeners.begin(), m_listeners.end(), [id](const auto& l) { return l.first == id; });
        if (stillThere) listener(hint);
    }
}
