/*
 * Keeps, for each hash chain, the record numbers in walk order, plus each record's identity and
 * in-use flag, and a hash map from chain and identity to the record a chain walk would stop at
 * first. Building appends records in walk order. The On* updates then patch the chain lists and
 * recompute only the affected map entries through Refresh, which rescans one chain from its head.
 */
#include "units/title_db_index.h"

#include <algorithm>

size_t TitleDbIndex::KeyHash::operator()(const Key& k) const {
    // 64-bit FNV-1a over all 26 key bytes: each byte is XORed in, then the sum is multiplied by
    // the prime.
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (uint8_t c : k.b) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return static_cast<size_t>(h);
}

// One chain byte followed by the 25 identity bytes, so equal identities on different chains get
// different keys.
TitleDbIndex::Key TitleDbIndex::MakeKey(int chain, const DiscIdentity& id) {
    Key k;
    k.b[0] = static_cast<uint8_t>(chain);
    std::memcpy(k.b + 1, id.b, sizeof id.b);
    return k;
}

void TitleDbIndex::Drop() {
    m_bBuilt = false;
    for (auto& c : m_chain) c.clear();
    m_id.clear();
    m_inUse.clear();
    m_first.clear();
}

void TitleDbIndex::Begin() {
    Drop();
}

void TitleDbIndex::Grow(int n) {
    // New slots start not in use; earlier entries are kept.
    if (n >= static_cast<int>(m_id.size())) {
        m_id.resize(static_cast<size_t>(n) + 1);
        m_inUse.resize(static_cast<size_t>(n) + 1, 0);
    }
}

void TitleDbIndex::Append(int chain, int n, const DiscIdentity& id, bool inUse) {
    Grow(n);
    m_chain[chain].push_back(n);
    m_id[n] = id;
    m_inUse[n] = inUse;
    // emplace leaves an existing entry alone, so the record nearest the head wins because records
    // arrive in walk order.
    if (inUse) m_first.emplace(MakeKey(chain, id), n);  // the first one met keeps its place
}

int TitleDbIndex::Lookup(int chain, const DiscIdentity& id) const {
    auto it = m_first.find(MakeKey(chain, id));
    return it == m_first.end() ? -1 : it->second;
}

// Chain entries at or above `records` are skipped; a negative count gives an empty vector.
std::vector<uint8_t> TitleDbIndex::ChainMembers(int records) const {
    std::vector<uint8_t> member(static_cast<size_t>(std::max(records, 0)), 0);
    for (const auto& c : m_chain)
        for (int n : c)
            if (n < records) member[static_cast<size_t>(n)] = 1;
    return member;
}

// Rescans the chain from its head and keeps the first in-use record with this identity; when none
// is left, the key is removed so Lookup answers -1.
void TitleDbIndex::Refresh(int chain, const DiscIdentity& id) {
    Key key = MakeKey(chain, id);
    for (int n : m_chain[chain]) {
        if (m_inUse[n] && m_id[n] == id) {
            m_first[key] = n;
            return;
        }
    }
    m_first.erase(key);
}

void TitleDbIndex::OnAdded(int chain, int n, const DiscIdentity& id) {
    Grow(n);
    m_chain[chain].insert(m_chain[chain].begin(), n);
    m_id[n] = id;
    m_inUse[n] = 1;
    // A new head is nearest the head, so it overrides any earlier record with the same identity.
    m_first[MakeKey(chain, id)] = n;
}

void TitleDbIndex::OnTimesWritten(int n, const uint8_t* times) {
    if (n >= static_cast<int>(m_id.size())) return;
    DiscIdentity old = m_id[n];
    DiscIdentity id = old;
    // Only identity bytes 5 to 24, the time words, change; the DiscInfo bytes stay.
    std::memcpy(id.b + 5, times, 20);
    if (id == old) return;
    m_id[n] = id;
    // Both keys are refreshed in each chain holding n: the old identity may now belong to another
    // record, and the new one may be answered by n or by a record nearer the head.
    for (int c = 0; c < kDbChains; ++c) {
        if (std::find(m_chain[c].begin(), m_chain[c].end(), n) == m_chain[c].end()) continue;
        Refresh(c, old);
        Refresh(c, id);
    }
}

void TitleDbIndex::OnUnlinked(int chain, int n) {
    if (n >= static_cast<int>(m_id.size())) return;
    auto& c = m_chain[chain];
    auto it = std::find(c.begin(), c.end(), n);
    if (it != c.end()) c.erase(it);
    m_inUse[n] = 0;
    // Every chain is refreshed for n's identity, because n may have been the answer for that
    // identity.
    for (int k = 0; k < kDbChains; ++k) Refresh(k, m_id[n]);
}

void TitleDbIndex::OnRekeyed(int oldChain, int newChain, int n, const DiscIdentity& id) {
    Grow(n);
    DiscIdentity old = m_id[n];
    m_id[n] = id;
    m_inUse[n] = 1;
    // A rekey within the same chain keeps n at its place in the walk; a move puts it at the new
    // chain's head.
    if (oldChain != newChain) {
        auto& c = m_chain[oldChain];
        auto it = std::find(c.begin(), c.end(), n);
        if (it != c.end()) c.erase(it);
        m_chain[newChain].insert(m_chain[newChain].begin(), n);
    }
    Refresh(oldChain, old);
    Refresh(newChain, id);
}
