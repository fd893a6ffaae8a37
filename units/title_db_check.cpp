/*
 * Checks a title database file against its layout rules and collects one sentence per broken rule.
 * The header is read first, and its mark and usable fields are tested, because no record can be
 * located without them. Then every whole record the file holds is read once: its key block is
 * kept, and its body is checked and dropped. The kept key blocks serve two cross-checks: a walk of
 * each hash chain from its head, and a comparison of the slot map with the key blocks' slot fields
 * in both directions.
 */
#include "units/title_db_check.h"

#include <cstdio>

bool TitleDbReadHeaderRaw(IBlockFile& file, TitleDbHeaderImage& header) {
    // ReadAt's return is compared with the byte count, so a short read of the 1024 header bytes
    // gives false.
    return file.ReadAt(0, header.b, kDbHeaderBytes) == kDbHeaderBytes;
}

void TitleDbReadRecordRaw(IBlockFile& file, const TitleDbHeaderImage& header, int n,
                          TitleDbRawRecord& out) {
    int sets = header.Sets();
    // With sets = 1 a record takes 1288 + 3548 = 4836 bytes, so record 2 starts at 1024 + 2 * 4836
    // = 10696.
    uint64_t at = static_cast<uint64_t>(DbRecordOffset(n, sets));
    // Resets every field, because callers reuse one TitleDbRawRecord across records and stale
    // problems or flags would otherwise carry over.
    out = TitleDbRawRecord{};
    out.bKeyRead = file.ReadAt(at, out.key.b, kDbKeyBytes) == kDbKeyBytes;
    std::vector<uint8_t> body(static_cast<size_t>(DbBodySize(sets)));
    out.bBodyRead = file.ReadAt(at + kDbKeyBytes, body.data(), body.size()) ==
                    static_cast<long>(body.size());
    // A short body is reported and left undecoded; the key block may still have been read and is
    // returned as it is.
    if (!out.bBodyRead) {
        out.bodyProblems.push_back("the body lies beyond the end of the file");
        return;
    }
    DecodeDbBody(body.data(), sets, out.body);
    out.body.Check(sets, &out.bodyProblems, true);
}

namespace {

std::string Hex4(unsigned v) {
    char buf[8];
    // The value is masked to 16 bits, so the text is always "0x" and four digits, which fits the
    // 8-byte buffer with its terminator.
    std::snprintf(buf, sizeof buf, "0x%04X", v & 0xFFFF);
    return buf;
}

std::string Rec(int n) { return "record " + std::to_string(n) + ": "; }

}  // namespace

int TitleDbCheckFile(IBlockFile& file, std::vector<std::string>& problems) {
    // Only sentences added by this call are counted, even when the caller's vector already holds
    // some.
    size_t before = problems.size();
    auto bad = [&](std::string what) { problems.push_back(std::move(what)); };
    auto count = [&] { return static_cast<int>(problems.size() - before); };

    TitleDbHeaderImage h;
    if (!TitleDbReadHeaderRaw(file, h)) {
        bad("the file is shorter than the 1024-byte header");
        // Without a whole header nothing else in the file can be located, so checking stops here.
        return count();
    }
    if (h.Mark() != kDbMark) {
        bad("header: format mark is " + Hex4(static_cast<unsigned>(h.Mark())) + ", not 0x0200");
        return count();
    }
    // DbHeaderUsable appends its own sentences; with a bad set count no record size can be
    // computed.
    if (!DbHeaderUsable(h, &problems)) return count();

    const int records = h.Records(), sets = h.Sets();
    int64_t size = file.Size();
    // Only whole records count. With sets = 1 and a size of 1024 + 2 * 4836 + 100, this gives 2
    // and the trailing 100 bytes are ignored; a file shorter than the header gives 0.
    int64_t whole = size < kDbHeaderBytes ? 0 : (size - kDbHeaderBytes) / DbRecordSize(sets);
    // Capped at the header's count, so bytes past the last counted record are never read as
    // records.
    int present = static_cast<int>(std::min<int64_t>(whole, records));
    if (present < records)
        bad("header: " + std::to_string(records) + " records, but the file holds only " +
            std::to_string(present) + " whole records");
    if (h.Slots() < 0 || h.Slots() > kDbMapSlots)
        bad("header: slot count " + std::to_string(h.Slots()) + " is outside 0 to 400");

    // Key blocks are kept for the chain and slot checks; bodies are checked one at a time.
    std::vector<TitleDbKeyImage> keys(static_cast<size_t>(present));
    int freed = 0;
    TitleDbRawRecord r;
    for (int n = 0; n < present; ++n) {
        TitleDbReadRecordRaw(file, h, n, r);
        keys[static_cast<size_t>(n)] = r.key;
        // A freed record gets no number or body checks; it is only counted against the header's
        // freed count.
        if (r.key.Use() == kDbKeyFreed) {
            ++freed;
            continue;
        }
        if (r.key.Use() != kDbKeyInUse)
            bad(Rec(n) + "in-use word is " + Hex4(r.key.Use()) + ", neither 0 nor 0xFFFF");
        if (r.key.Number() != n)
            bad(Rec(n) + "key block gives record number " + std::to_string(r.key.Number()));
        for (const std::string& p : r.bodyProblems) bad(Rec(n) + p);
    }
    if (freed != h.Freed())
        bad("header: freed count " + std::to_string(h.Freed()) + ", but " +
            std::to_string(freed) + " records are marked freed");

    // Hash chains: each a clean path from its head, every record in use on exactly the chain
    // its DiscInfo selects.
    std::vector<int> chainOf(static_cast<size_t>(present), -1);
    for (int c = 0; c < kDbChains; ++c) {
        std::string where = "chain " + std::to_string(c) + ": ";
        int32_t link = h.ChainHead(c);
        std::string from = "the head";
        while (link != -1) {
            // The target is resolved against the header's record count, so a link to a counted
            // record that the file lacks is reported as past the end, and a malformed link
            // (kDbLinkBad) as naming no record.
            int t = DbLinkTarget(link, sets, records);
            if (t < 0 || t >= present) {
                bad(where + "link " + std::to_string(link) + " from " + from +
                    (t < 0 ? " names no record of the file" : " lies beyond the end of the file"));
                break;
            }
            int& owner = chainOf[static_cast<size_t>(t)];
            if (owner == c) {
                bad(where + "loops back to record " + std::to_string(t) + " from " + from);
                break;
            }
            if (owner >= 0) {
                bad(where + "runs into record " + std::to_string(t) + " of chain " +
                    std::to_string(owner));
                break;
            }
            // Recorded before the record is inspected, so a later chain that reaches it is
            // reported as running into this one.
            owner = c;
            const TitleDbKeyImage& k = keys[static_cast<size_t>(t)];
            if (k.Use() == kDbKeyFreed) bad(where + "reaches freed record " + std::to_string(t));
            // The chain is recomputed from the record's own DiscInfo bytes, the same way a lookup
            // would select it.
            int hc = DbChainOf(DiscInfoBytes(k.DiscInfo(), 6));
            // A freed record on the chain has already been reported, so its chain is not judged as
            // well.
            if (hc != c && k.Use() != kDbKeyFreed)
                bad(where + "holds record " + std::to_string(t) + ", whose DiscInfo selects chain " +
                    std::to_string(hc));
            from = "record " + std::to_string(t);
            link = k.Link();
        }
    }
    // Runs after all chains are walked: every in-use record must have been reached by some chain.
    for (int n = 0; n < present; ++n)
        if (keys[static_cast<size_t>(n)].Use() == kDbKeyInUse && chainOf[static_cast<size_t>(n)] < 0)
            bad(Rec(n) + "in use, but no chain reaches it");

    // Slot map against the key blocks' slot fields.
    int assigned = 0;
    std::vector<int> slotOf(static_cast<size_t>(present), -1);
    // Map slots run from 1 to 400; an entry of -1 marks an unused slot.
    for (int k = 1; k <= kDbMapSlots; ++k) {
        int e = h.SlotEntry(k);
        if (e == -1) continue;
        std::string where = "slot map: slot " + std::to_string(k) + " ";
        // Every non-empty entry is counted, including out-of-range ones, to compare against the
        // header's assigned count.
        ++assigned;
        if (k > h.UsableSlots()) bad(where + "lies beyond the slot count but names record " + std::to_string(e));
        if (e < 0 || e >= present) {
            bad(where + "names record " + std::to_string(e) + ", which the file does not hold");
            continue;
        }
        int& other = slotOf[static_cast<size_t>(e)];
        // When two slots name one record, the lower slot keeps it and the later slot is reported.
        if (other >= 0)
            bad(where + "names record " + std::to_string(e) + ", which slot " +
                std::to_string(other) + " names too");
        else
            other = k;
        uint16_t ks = keys[static_cast<size_t>(e)].Slot();
        if (ks != k)
            bad(where + "names record " + std::to_string(e) + ", whose key block gives " +
                (ks == kDbNoSlot ? std::string("no slot") : "slot " + std::to_string(ks)));
    }
    if (assigned != h.Assigned())
        bad("header: assigned count " + std::to_string(h.Assigned()) + ", but the slot map gives " +
            std::to_string(assigned) + " slots");
    // Checks the reverse direction: each key block that claims a slot must be named by that slot's
    // map entry.
    for (int n = 0; n < present; ++n) {
        uint16_t ks = keys[static_cast<size_t>(n)].Slot();
        if (ks == kDbNoSlot) continue;
        if (ks < 1 || ks > kDbMapSlots || h.SlotEntry(ks) != n)
            bad(Rec(n) + "key block gives slot " + std::to_string(ks) +
                ", which the slot map does not give to it");
    }
    return count();
}
