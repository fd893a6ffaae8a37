#include "units/title_db.h"

#include <algorithm>
#include <vector>

#include "units/title_db_index.h"
#include "units/title_db_layout.h"

namespace {

struct DbHandle {
    bool bInUse = false;
    std::unique_ptr<IBlockFile> file;
    TitleDbHeaderImage header;  // as it is on disk, plus changes not yet written by close
    TitleDbIndex index;
};

DbHandle g_db[kTitleDbHandles];

DbHandle* Get(int handle) {
    if (handle < 0 || handle >= kTitleDbHandles || !g_db[handle].bInUse) return nullptr;
    return &g_db[handle];
}

int FreeHandle() {
    for (int h = 0; h < kTitleDbHandles; ++h)
        if (!g_db[h].bInUse) return h;
    return -1;
}

int Sets(const DbHandle& d) { return d.header.Sets(); }
bool RecordOk(const DbHandle& d, int n) { return n >= 0 && n < d.header.Records(); }
bool SlotOk(const DbHandle& d, int slot) { return slot >= 1 && slot <= d.header.UsableSlots(); }
int64_t Offset(const DbHandle& d, int n) { return DbRecordOffset(n, Sets(d)); }

int ReadKey(DbHandle& d, int n, TitleDbKeyImage& k) {
    return d.file->ReadAt(static_cast<uint64_t>(Offset(d, n)), k.b, kDbKeyBytes) == kDbKeyBytes
               ? 0 : kTitleDbErrRead;
}

int WriteKey(DbHandle& d, int n, const TitleDbKeyImage& k) {
    return d.file->WriteAt(static_cast<uint64_t>(Offset(d, n)), k.b, kDbKeyBytes) == kDbKeyBytes
               ? 0 : kTitleDbErrWrite;
}

// Writes h and makes it the handle's image; on failure the image stays what the disk had.
int WriteHeader(DbHandle& d, const TitleDbHeaderImage& h) {
    if (d.file->WriteAt(0, h.b, kDbHeaderBytes) != kDbHeaderBytes) return kTitleDbErrWrite;
    d.header = h;
    return 0;
}

// Walks chain c from its head and calls visit(n, probe, whole) for each record met, until visit
// returns false or the chain ends: a link of -1, a link to no record of the file, a link back to
// a record already met, or a key block that cannot be read. probe holds the key block and the
// body's first 28 bytes; whole is false when the file ends inside those (the rest is zero).
template <class Visit>
void WalkChain(DbHandle& d, int c, Visit&& visit) {
    int records = d.header.Records(), sets = Sets(d);
    std::vector<uint8_t> seen(static_cast<size_t>(std::max(records, 0)), 0);
    int n = DbLinkTarget(d.header.ChainHead(c), sets, records);
    uint8_t probe[kDbProbeBytes];
    while (n >= 0 && !seen[static_cast<size_t>(n)]) {
        seen[static_cast<size_t>(n)] = 1;
        long got = d.file->ReadAt(static_cast<uint64_t>(Offset(d, n)), probe, kDbProbeBytes);
        if (got < kDbKeyBytes) return;
        bool whole = got == kDbProbeBytes;
        if (!whole) std::memset(probe + got, 0, static_cast<size_t>(kDbProbeBytes - got));
        if (!visit(n, probe, whole)) return;
        n = DbLinkTarget(DbGetI32(probe + 8), sets, records);
    }
}

bool Matches(const uint8_t* probe, bool whole, const DiscIdentity& id) {
    return whole && DbGetU16(probe) == kDbKeyInUse && DiscIdentityOfProbe(probe) == id;
}

void EnsureIndex(DbHandle& d) {
    if (d.index.Built()) return;
    d.index.Begin();
    for (int c = 0; c < kDbChains; ++c) {
        WalkChain(d, c, [&](int n, const uint8_t* probe, bool whole) {
            bool live = whole && DbGetU16(probe) == kDbKeyInUse;
            d.index.Append(c, n, live ? DiscIdentityOfProbe(probe) : DiscIdentity{}, live);
            return true;
        });
    }
    d.index.Finish();
}

// Where record n stands in chain c: found, the record before it (-1 when it is the head), the
// one after it and the chain's last record (-1 when none).
struct ChainPlace {
    bool bFound = false;
    int nPred = -1;
    int nNext = -1;
    int nTail = -1;
};

ChainPlace Locate(DbHandle& d, int c, int n) {
    ChainPlace p;
    bool justFound = false;
    WalkChain(d, c, [&](int m, const uint8_t*, bool) {
        if (justFound) p.nNext = m;
        justFound = false;
        if (m == n) {
            p.bFound = true;
            justFound = true;
        } else if (!p.bFound) {
            p.nPred = m;
        }
        p.nTail = m;
        return true;
    });
    return p;
}

int RelinkKey(DbHandle& d, int n, int32_t link) {
    TitleDbKeyImage k;
    int r = ReadKey(d, n, k);
    if (r != 0) return r;
    k.SetLink(link);
    return WriteKey(d, n, k);
}

// A record the file's sets can hold and that reads back as it was written.
int CheckFits(const DbHandle& d, const CDiscRecord& rec) {
    for (int s = 0; s < Sets(d); ++s)
        if (rec.m_set[s].pool.size() != static_cast<size_t>(kRecordPoolBytes))
            return kTitleDbErrNoPool;
    return rec.Check(Sets(d), nullptr) == 0 ? 0 : kTitleDbErrDamaged;
}

// Picks the number for a new record and books it in h: a freed record that no chain reaches,
// or a new one at the end of the file.
int Allocate(DbHandle& d, TitleDbHeaderImage& h) {
    h.MarkChanged();
    if (h.Freed() > 0) {
        EnsureIndex(d);
        std::vector<uint8_t> inChain = d.index.ChainMembers(h.Records());
        TitleDbKeyImage k;
        for (int n = 0; n < h.Records(); ++n) {
            if (inChain[static_cast<size_t>(n)] || ReadKey(d, n, k) != 0) continue;
            if (k.Use() != kDbKeyFreed) continue;
            h.SetFreed(h.Freed() - 1);
            return n;
        }
        h.SetFreed(0);  // the count was wrong: there is nothing left to reuse
    }
    int n = h.Records();
    h.SetRecords(n + 1);
    return n;
}

int ValidateCreate(int sets, int slots) {
    if (FreeHandle() < 0) return kTitleDbErrNoHandle;
    if (sets < 1 || sets > kDbMaxSets || slots < 0 || slots > kDbMapSlots) return kTitleDbErrDamaged;
    return 0;
}

}  // namespace

int TitleDbCreateFile(IBlockFile& file, int kind, int sets, int slots) {
    int r = ValidateCreate(sets, slots);
    if (r != 0) return r;
    TitleDbHeaderImage h;
    h.InitNew(kind, sets, slots);
    if (file.WriteAt(0, h.b, kDbHeaderBytes) != kDbHeaderBytes) return kTitleDbErrWrite;
    return file.Sync() ? 0 : kTitleDbErrWrite;
}

int TitleDbCreate(const std::string& path, int kind, int sets, int slots) {
    int r = ValidateCreate(sets, slots);
    if (r != 0) return r;
    std::unique_ptr<IBlockFile> file = OpenPosixBlockFile(path, BlockFileMode::Create, nullptr);
    if (!file) return kTitleDbErrCreate;
    return TitleDbCreateFile(*file, kind, sets, slots);
}

int TitleDbOpenFile(std::unique_ptr<IBlockFile> file, int& handle) {
    if (!file) return kTitleDbErrOpen;
    int h = FreeHandle();
    if (h < 0) return kTitleDbErrNoHandle;
    TitleDbHeaderImage img;
    if (file->ReadAt(0, img.b, kDbHeaderBytes) != kDbHeaderBytes) return kTitleDbErrHeaderRead;
    if (img.Mark() != kDbMark) return kTitleDbErrMark;
    if (!DbHeaderUsable(img, nullptr)) return kTitleDbErrDamaged;
    DbHandle& d = g_db[h];
    d.bInUse = true;
    d.file = std::move(file);
    d.header = img;
    d.index.Drop();
    handle = h;
    return 0;
}

int TitleDbOpen(const std::string& path, int& handle) {
    return TitleDbOpenFile(OpenPosixBlockFile(path, BlockFileMode::Update, nullptr), handle);
}

int TitleDbClose(int handle) {
    DbHandle* d = Get(handle);
    if (!d) return kTitleDbErrNoFile;
    int r = 0;
    if (d->header.Flags() & 1) r = WriteHeader(*d, d->header);
    if (r == 0 && !d->file->Sync()) r = kTitleDbErrWrite;
    d->file.reset();
    d->index.Drop();
    d->bInUse = false;
    return r;
}

int TitleDbAddRecord(int handle, DiscInfoBytes discInfo, const CDiscRecord& record, int slot) {
    DbHandle* d = Get(handle);
    if (!d) return kTitleDbErrNoFile;
    if (!SlotOk(*d, slot)) return kTitleDbErrSlot;
    if (d->header.Records() >= kDbMaxRecords) return kTitleDbErrFull;
    int r = CheckFits(*d, record);
    if (r != 0) return r;

    int sets = Sets(*d);
    TitleDbHeaderImage h = d->header;
    int n = Allocate(*d, h);
    // A reused number may still stand in the slot map (deleting keeps the slot); that slot must
    // not show the new disc.
    for (int k = 1; k <= kDbMapSlots; ++k) {
        if (h.SlotEntry(k) != n) continue;
        h.SetSlotEntry(k, -1);
        h.SetAssigned(std::max(h.Assigned() - 1, 0));
    }
    int c = DbChainOf(discInfo);

    // Body and key block go where nothing points yet; the header write at the end makes the
    // record reachable. The body goes first so that a reused record stays freed until its key.
    std::vector<uint8_t> body(static_cast<size_t>(DbBodySize(sets)));
    EncodeDbBody(record, sets, body.data());
    if (d->file->WriteAt(static_cast<uint64_t>(Offset(*d, n) + kDbKeyBytes), body.data(),
                         body.size()) != static_cast<long>(body.size()))
        return kTitleDbErrWrite;
    int32_t head = h.ChainHead(c);
    if (DbLinkTarget(head, sets, h.Records()) < 0) head = -1;  // a damaged head leads nowhere
    TitleDbKeyImage key;
    key.InitNew(n, slot, head, discInfo);
    if ((r = WriteKey(*d, n, key)) != 0) return r;

    int old = h.SlotEntry(slot);
    if (old >= 0 && old < h.Records()) {
        TitleDbKeyImage ok;
        if (ReadKey(*d, old, ok) == 0 && ok.Slot() == slot) {
            ok.SetSlot(kDbNoSlot);
            if ((r = WriteKey(*d, old, ok)) != 0) return r;
        }
    }
    h.SetChainHead(c, DbLinkOf(n, sets));
    h.SetSlotEntry(slot, n);
    if (old == -1) h.SetAssigned(h.Assigned() + 1);
    if ((r = WriteHeader(*d, h)) != 0) return r;
    if (d->index.Built())
        d->index.OnAdded(c, n, MakeDiscIdentity(discInfo, DiscTimeWords(record.m_time + 2, 10)));
    return n;
}

int TitleDbFindOnDisk(int handle, DiscInfoBytes discInfo, DiscTimeWords times) {
    DbHandle* d = Get(handle);
    if (!d) return kTitleDbErrNoFile;
    DiscIdentity id = MakeDiscIdentity(discInfo, times);
    int found = -1;
    WalkChain(*d, DbChainOf(discInfo), [&](int n, const uint8_t* probe, bool whole) {
        if (!Matches(probe, whole, id)) return true;
        found = n;
        return false;
    });
    return found;
}

int TitleDbFind(int handle, DiscInfoBytes discInfo, DiscTimeWords times) {
    DbHandle* d = Get(handle);
    if (!d) return -1;  // no file, so no such disc: callers look for -1
    // The index follows every write made through this handle, as the header image does; like
    // the header image, it does not see other programs writing the file.
    EnsureIndex(*d);
    return d->index.Lookup(DbChainOf(discInfo), MakeDiscIdentity(discInfo, times));
}

int TitleDbReadRecord(int handle, int number, CDiscRecord& record) {
    DbHandle* d = Get(handle);
    if (!d) return kTitleDbErrNoFile;
    if (!RecordOk(*d, number)) return kTitleDbErrRecord;
    int sets = Sets(*d);
    for (int s = 0; s < sets; ++s)
        if (record.m_set[s].pool.size() != static_cast<size_t>(kRecordPoolBytes))
            return kTitleDbErrNoPool;
    std::vector<uint8_t> body(static_cast<size_t>(DbBodySize(sets)));
    if (d->file->ReadAt(static_cast<uint64_t>(Offset(*d, number) + kDbKeyBytes), body.data(),
                        body.size()) != static_cast<long>(body.size()))
        return kTitleDbErrRead;
    CDiscRecord got;
    DecodeDbBody(body.data(), sets, got);
    if (got.Check(sets, nullptr) != 0) return kTitleDbErrDamaged;
    record.m_nLast = got.m_nLast;
    record.m_nSets = got.m_nSets;
    std::copy(std::begin(got.m_time), std::end(got.m_time), record.m_time);
    std::copy(std::begin(got.m_attr), std::end(got.m_attr), record.m_attr);
    for (int s = 0; s < sets; ++s) record.m_set[s] = std::move(got.m_set[s]);
    return 0;
}

int TitleDbRecordOfSlot(int handle, int slot) {
    DbHandle* d = Get(handle);
    if (!d || !SlotOk(*d, slot)) return -1;
    int n = d->header.SlotEntry(slot);
    if (!RecordOk(*d, n)) return -1;
    // The slot map alone is not to be trusted: adding and deleting records (here or by other
    // programs) leave entries naming a record that has since been freed, reused for another
    // disc or given to another slot. A slot's record is the one whose key block names it.
    TitleDbKeyImage k;
    if (ReadKey(*d, n, k) != 0 || k.Use() == kDbKeyFreed || k.Slot() != slot) return -1;
    return n;
}

int TitleDbReadSlot(int handle, int slot, CDiscRecord& record) {
    if (!Get(handle)) return kTitleDbErrNoFile;
    int n = TitleDbRecordOfSlot(handle, slot);
    return n < 0 ? kTitleDbErrNoSlotRecord : TitleDbReadRecord(handle, n, record);
}

int TitleDbWriteRecord(int handle, int number, const CDiscRecord& record) {
    DbHandle* d = Get(handle);
    if (!d) return kTitleDbErrNoFile;
    if (!RecordOk(*d, number)) return kTitleDbErrRecord;
    int r = CheckFits(*d, record);
    if (r != 0) return r;
    int sets = Sets(*d);
    std::vector<uint8_t> body(static_cast<size_t>(DbBodySize(sets)));
    EncodeDbBody(record, sets, body.data());
    if (d->file->WriteAt(static_cast<uint64_t>(Offset(*d, number) + kDbKeyBytes), body.data(),
                         body.size()) != static_cast<long>(body.size())) {
        d->index.Drop();
        return kTitleDbErrWrite;
    }
    if (d->index.Built()) d->index.OnTimesWritten(number, body.data() + 8);
    return 0;
}

int TitleDbReadListing(int handle, int slot, TitleDbListing& listing) {
    DbHandle* d = Get(handle);
    if (!d) return kTitleDbErrNoFile;
    int n = TitleDbRecordOfSlot(handle, slot);
    if (n < 0) return kTitleDbErrNoSlotRecord;
    TitleDbKeyImage k;
    int r = ReadKey(*d, n, k);
    if (r != 0) return r;
    listing = TitleDbListing{};
    listing.nRecord = n;
    listing.nSlot = slot;
    std::memcpy(listing.discInfo, k.DiscInfo(), sizeof listing.discInfo);
    std::memcpy(listing.text, k.Text(), sizeof listing.text);
    return 0;
}

namespace {

// Moves record n (key rk, in chain a) to the head of chain b with its new DiscInfo. At every
// step each record that was reachable stays reachable from its own chain's head, and n from the
// head of its old or its new chain: chain a's tail is first linked on to chain b, so that n can
// lead chain b while still linking into chain a, and the links are put right afterwards.
int MoveToChain(DbHandle& d, int n, TitleDbKeyImage rk, int a, int b, DiscInfoBytes info) {
    int sets = Sets(d), records = d.header.Records();
    int32_t headB = d.header.ChainHead(b);
    if (DbLinkTarget(headB, sets, records) < 0) headB = -1;
    int32_t self = DbLinkOf(n, sets);
    TitleDbHeaderImage h = d.header;
    h.MarkChanged();
    int r;
    ChainPlace p = Locate(d, a, n);
    if (!p.bFound) {
        // No chain reaches the record: it only needs filing under its new chain.
        rk.SetDiscInfo(info);
        rk.SetLink(headB);
        if ((r = WriteKey(d, n, rk)) != 0) return r;
        h.SetChainHead(b, self);
        return WriteHeader(d, h);
    }
    int32_t next = p.nNext >= 0 ? DbLinkOf(p.nNext, sets) : -1;
    bool tailIsN = p.nTail == n;
    if (headB != -1) {
        if (tailIsN) {
            rk.SetLink(headB);
            if ((r = WriteKey(d, n, rk)) != 0) return r;
        } else if ((r = RelinkKey(d, p.nTail, headB)) != 0) {
            return r;
        }
    } else if (tailIsN) {
        rk.SetLink(-1);  // the walk ended at n: whatever its link says leads nowhere useful
    }
    h.SetChainHead(b, self);
    if ((r = WriteHeader(d, h)) != 0) return r;
    rk.SetDiscInfo(info);
    if ((r = WriteKey(d, n, rk)) != 0) return r;
    if (p.nPred < 0) {
        h.SetChainHead(a, next);
        if ((r = WriteHeader(d, h)) != 0) return r;
    } else if ((r = RelinkKey(d, p.nPred, next)) != 0) {
        return r;
    }
    if (rk.Link() != headB) {
        rk.SetLink(headB);
        if ((r = WriteKey(d, n, rk)) != 0) return r;
    }
    if (headB != -1 && !tailIsN) return RelinkKey(d, p.nTail, -1);
    return 0;
}

}  // namespace

int TitleDbSetKey(int handle, int number, DiscInfoBytes discInfo) {
    DbHandle* d = Get(handle);
    if (!d) return kTitleDbErrNoFile;
    if (!RecordOk(*d, number)) return kTitleDbErrRecord;
    uint8_t probe[kDbProbeBytes] = {};
    long got = d->file->ReadAt(static_cast<uint64_t>(Offset(*d, number)), probe, kDbProbeBytes);
    if (got < kDbKeyBytes) return kTitleDbErrRead;
    TitleDbKeyImage rk;
    std::memcpy(rk.b, probe, kDbKeyBytes);
    if (!rk.InUse()) return kTitleDbErrRecord;
    int a = DbChainOf(DiscInfoBytes(rk.DiscInfo(), 6));
    int b = DbChainOf(discInfo);
    int r;
    if (a == b) {
        rk.SetDiscInfo(discInfo);
        r = WriteKey(*d, number, rk);
    } else {
        r = MoveToChain(*d, number, rk, a, b, discInfo);
    }
    if (r != 0) {
        d->index.Drop();
        return r;
    }
    if (d->index.Built()) {
        uint16_t times[10];
        for (int i = 0; i < 10; ++i) times[i] = DbGetU16(probe + kDbKeyBytes + 8 + 2 * i);
        d->index.OnRekeyed(a, b, number, MakeDiscIdentity(discInfo, times));
    }
    return 0;
}

int TitleDbDeleteRecord(int handle, int number) {
    DbHandle* d = Get(handle);
    if (!d) return kTitleDbErrNoFile;
    if (!RecordOk(*d, number)) return kTitleDbErrRecord;
    TitleDbKeyImage rk;
    int r = ReadKey(*d, number, rk);
    if (r != 0) return r;
    if (!rk.InUse()) return kTitleDbErrRecord;
    int sets = Sets(*d);
    int a = DbChainOf(DiscInfoBytes(rk.DiscInfo(), 6));
    TitleDbHeaderImage h = d->header;
    h.MarkChanged();
    // Unhook first, then mark freed: a record marked freed is never reachable, so reusing it
    // cannot cut a chain, whenever the work stops.
    ChainPlace p = Locate(*d, a, number);
    if (p.bFound) {
        int32_t next = p.nNext >= 0 ? DbLinkOf(p.nNext, sets) : -1;
        if (p.nPred < 0) {
            h.SetChainHead(a, next);
            r = WriteHeader(*d, h);
        } else {
            r = RelinkKey(*d, p.nPred, next);
        }
    }
    if (r == 0) {
        rk.SetUse(kDbKeyFreed);
        r = WriteKey(*d, number, rk);
    }
    if (r == 0) {
        h.SetFreed(h.Freed() + 1);
        r = WriteHeader(*d, h);
    }
    if (r != 0) {
        d->index.Drop();
        return r;
    }
    if (d->index.Built()) d->index.OnUnlinked(a, number);
    return 0;
}

int TitleDbAssignSlot(int handle, int number, int slot) {
    DbHandle* d = Get(handle);
    if (!d) return kTitleDbErrNoFile;
    if (!SlotOk(*d, slot)) return kTitleDbErrSlot;
    if (!RecordOk(*d, number)) return kTitleDbErrRecord;
    TitleDbHeaderImage h = d->header;
    int old = h.SlotEntry(slot);
    TitleDbKeyImage k;
    int r;
    if (old != number && RecordOk(*d, old)) {
        if ((r = ReadKey(*d, old, k)) != 0) return r;
        if (k.Slot() == slot) {
            k.SetSlot(kDbNoSlot);
            if ((r = WriteKey(*d, old, k)) != 0) return r;
        }
    }
    if ((r = ReadKey(*d, number, k)) != 0) return r;
    k.SetSlot(static_cast<uint16_t>(slot));
    if ((r = WriteKey(*d, number, k)) != 0) return r;
    if (old == -1) h.SetAssigned(h.Assigned() + 1);
    h.SetSlotEntry(slot, number);
    // A record belongs to one slot: entries of other slots that still name it go.
    for (int other = 1; other <= kDbMapSlots; ++other) {
        if (other == slot || h.SlotEntry(other) != number) continue;
        h.SetSlotEntry(other, -1);
        h.SetAssigned(std::max(h.Assigned() - 1, 0));
    }
    h.MarkChanged();
    // Written at once rather than at the next header write: a stop before that would lose it.
    return WriteHeader(*d, h);
}

int TitleDbUnassignSlot(int handle, int slot) {
    DbHandle* d = Get(handle);
    if (!d) return kTitleDbErrNoFile;
    if (!SlotOk(*d, slot) || d->header.SlotEntry(slot) == -1) return kTitleDbErrNoSlotRecord;
    int old = d->header.SlotEntry(slot);
    if (RecordOk(*d, old)) {
        TitleDbKeyImage k;
        int r = ReadKey(*d, old, k);
        if (r != 0) return r;
        if (k.Slot() == slot) {
            k.SetSlot(kDbNoSlot);
            if ((r = WriteKey(*d, old, k)) != 0) return r;
        }
    }
    TitleDbHeaderImage h = d->header;
    h.SetSlotEntry(slot, -1);
    h.SetAssigned(std::max(h.Assigned() - 1, 0));
    h.MarkChanged();
    return WriteHeader(*d, h);
}

int TitleDbSlotOfRecord(int handle, int number) {
    DbHandle* d = Get(handle);
    if (!d || !RecordOk(*d, number)) return -1;
    TitleDbKeyImage k;
    if (ReadKey(*d, number, k) != 0 || k.Use() == kDbKeyFreed || k.Slot() == kDbNoSlot) return -1;
    int slot = k.Slot();
    // The slot map has the last word: a key block can be left behind by a stop mid-way.
    return SlotOk(*d, slot) && d->header.SlotEntry(slot) == number ? slot : -1;
}
