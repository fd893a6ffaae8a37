// The hash chains of one open title database, mirrored in memory so that a lookup costs one hash
// probe instead of a walk over a tenth of the file. It holds what a walk of each chain from its
// head finds: the records in walk order and each one's identity. A lookup answers the record a
// walk would stop at first: the one nearest the head among the records in use with that
// identity. The database keeps it current on every write and drops it after a failed one.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "units/title_db_layout.h"

class TitleDbIndex {
public:
    bool Built() const { return m_bBuilt; }
    void Drop();

    // Building: Begin, then every record of every chain in walk order, then Finish.
    void Begin();
    void Append(int chain, int n, const DiscIdentity& id, bool inUse);
    void Finish() { m_bBuilt = true; }

    int Lookup(int chain, const DiscIdentity& id) const;
    // One flag per record number below `records`: 1 when a chain reaches the record.
    std::vector<uint8_t> ChainMembers(int records) const;

    void OnAdded(int chain, int n, const DiscIdentity& id);   // n is the chain's new head
    void OnTimesWritten(int n, const uint8_t* times);         // body bytes 8..27 as written
    void OnUnlinked(int chain, int n);                         // taken out of the chain
    void OnRekeyed(int oldChain, int newChain, int n, const DiscIdentity& id);

private:
    struct Key {
        uint8_t b[26];
        bool operator==(const Key& o) const { return std::memcmp(b, o.b, sizeof b) == 0; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    static Key MakeKey(int chain, const DiscIdentity& id);
    void Grow(int n);
    void Refresh(int chain, const DiscIdentity& id);

    bool m_bBuilt = false;
    std::vector<int> m_chain[kDbChains];
    std::vector<DiscIdentity> m_id;  // by record number
    std::vector<uint8_t> m_inUse;
    std::unordered_map<Key, int, KeyHash> m_first;
};
