// db dump and db check: a title database file shown or checked as it lies on disk. Both read the
// file only, so they work on files the program itself would refuse.
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli_commands.h"
#include "cli/cli_text.h"
#include "platform/block_file.h"
#include "units/title_db_check.h"
#include "text/cp932.h"

namespace {

using nlohmann::json;

std::string TimeText(uint16_t w) {
    char buf[16];
    // The high byte is minutes and the low byte seconds, each printed in decimal, so 0x0305 gives
    // "3:05" and 0x0A2D gives "10:45".
    std::snprintf(buf, sizeof buf, "%d:%02d", w >> 8, w & 0xFF);
    return buf;
}

// The kNoTime word becomes JSON null, so an unknown time is never shown as a clock value.
json TimeJson(uint16_t w) { return w == kNoTime ? json(nullptr) : json(TimeText(w)); }

// Each byte becomes two uppercase hex digits, so the bytes 0x0A 0xFF give "0AFF"; buf has room for
// the two digits and the terminating NUL.
std::string HexBytes(const std::string& s) {
    std::string out;
    char buf[4];
    for (unsigned char c : s) {
        std::snprintf(buf, sizeof buf, "%02X", c);
        out += buf;
    }
    return out;
}

// -1 for the end of a chain, -2 for a link that names no record of the file.
int LinkJson(int32_t link, const TitleDbHeaderImage& h) {
    // DbLinkTarget resolves the raw link against the header's set and record counts, and any
    // negative result other than kDbLinkEnd is folded into -2.
    int t = DbLinkTarget(link, h.Sets(), h.Records());
    return t == kDbLinkEnd ? -1 : t < 0 ? -2 : t;
}

// Takes only values already mapped by LinkJson: -1, -2 or a record index.
std::string LinkText(int target) {
    return target == -1 ? "end" : target == -2 ? "names no record" : "record " + std::to_string(target);
}

std::string ItemName(int item) {
    // Items 0 and 1 are the disc's own texts and item n from 2 up is track n-1, so item 4 is
    // "track 3".
    return item == 0 ? "disc title" : item == 1 ? "disc artist" : "track " + std::to_string(item - 1);
}

json HeaderJson(const TitleDbHeaderImage& h) {
    json heads = json::array();
    // Every chain head is listed, including empty ones; the text form in PrintHeader skips heads
    // that are -1.
    for (int c = 0; c < kDbChains; ++c) heads.push_back(LinkJson(h.ChainHead(c), h));
    json map = json::object();
    // Slots are numbered from 1 to kDbMapSlots, and only entries other than -1 appear. The keys
    // are strings because JSON object keys must be.
    for (int k = 1; k <= kDbMapSlots; ++k)
        if (h.SlotEntry(k) != -1) map[std::to_string(k)] = h.SlotEntry(k);
    return {{"mark", h.Mark()},       {"kind", h.Kind()},         {"flags", h.Flags()},
            {"records", h.Records()}, {"slots", h.Slots()},       {"assigned", h.Assigned()},
            {"sets", h.Sets()},       {"freed", h.Freed()},       {"chain_heads", heads},
            {"slot_map", map}};
}

void PrintHeader(std::ostream& os, const TitleDbHeaderImage& h) {
    char mark[8];
    // "0x" plus four hex digits plus the NUL fit the eight bytes of mark.
    std::snprintf(mark, sizeof mark, "0x%04X", h.Mark());
    os << "header: mark " << mark << ", kind " << h.Kind() << ", flags " << h.Flags() << ", records "
       << h.Records() << ", slots " << h.Slots() << ", assigned " << h.Assigned() << ", text sets "
       << h.Sets() << ", freed " << h.Freed() << '\n';
    os << "chains:";
    for (int c = 0; c < kDbChains; ++c)
        if (h.ChainHead(c) != -1) os << ' ' << c << " -> " << LinkText(LinkJson(h.ChainHead(c), h)) << ';';
    os << "\nslot map:";
    for (int k = 1; k <= kDbMapSlots; ++k)
        if (h.SlotEntry(k) != -1) os << ' ' << k << " -> " << h.SlotEntry(k) << ';';
    os << '\n';
}

json RecordJson(int n, const TitleDbRawRecord& r, const TitleDbHeaderImage& h) {
    // The key part is always filled in; the chain is derived from the first six disc-info bytes,
    // which are also shown one by one.
    const uint8_t* di = r.key.DiscInfo();
    json j = {{"number", n},
              {"in_use", r.key.InUse()},
              {"slot", r.key.Slot() == kDbNoSlot ? json(nullptr) : json(r.key.Slot())},
              {"chain", DbChainOf(DiscInfoBytes(di, 6))},
              {"next", LinkJson(r.key.Link(), h)},
              {"disc_info", {{"flags", di[0]}, {"first_track", di[1]}, {"last_track", di[2]},
                             {"minutes", di[3]}, {"seconds", di[4]}, {"frames", di[5]}}}};
    // With an unread body the result has no "disc_time" and no "sets", so PrintRecord prints only
    // the key lines and the problems.
    if (!r.bBodyRead) {
        j["problems"] = r.bodyProblems;
        return j;
    }
    const CDiscRecord& b = r.body;
    j["disc_time"] = TimeJson(b.GetDiscTime());
    j["last_item"] = b.m_nLast;
    json times = json::array();
    // Track times run from 1 to m_nLast-1 and stop at 255, so m_nLast 11 gives ten entries.
    for (int t = 1; t < b.m_nLast && t <= 255; ++t) times.push_back(TimeJson(b.GetTime(t)));
    j["track_times"] = times;
    if (!r.bodyProblems.empty()) {
        j["problems"] = r.bodyProblems;  // texts of a damaged body are not shown
        return j;
    }
    CDiscRecord view = b;  // every set the file holds, even those above the record's count
    view.m_nSets = h.Sets();
    json sets = json::array();
    // The set count comes from the header, not from the record, which is why the widened view is
    // needed for GetText.
    for (int s = 0; s < h.Sets(); ++s) {
        json texts = json::array();
        // Items run from 0 to m_nLast inclusive. An entry with a negative offset holds no text and
        // is left out rather than shown as empty.
        for (int i = 0; i <= b.m_nLast; ++i) {
            const DiscTextEntry& e = b.m_set[s].entry[i];
            if (e.nOffset < 0) continue;
            std::string cp932, utf8;
            view.GetText(s, i, cp932);
            // "track" is null for the disc title and artist, and item 5 gives track 4.
            json t = {{"item", i}, {"track", i >= 2 ? json(i - 1) : json(nullptr)}, {"synced", e.wSynced != 0}};
            // Bytes that do not convert from CP932 are kept as hex instead of being dropped;
            // PrintRecord shows them as <CP932 ...>.
            if (Cp932ToUtf8(cp932, utf8, nullptr)) {
                t["text"] = utf8;
            } else {
                t["text"] = nullptr;
                t["hex"] = HexBytes(cp932);
            }
            texts.push_back(t);
        }
        sets.push_back({{"set", s}, {"used", b.m_set[s].wUsed}, {"texts", texts}});
    }
    j["sets"] = sets;
    return j;
}

// Reads keys that RecordJson always sets. The JSON for a record beyond the end of the file lacks
// them and is only ever made in JSON mode, so it never comes here.
void PrintRecord(std::ostream& os, const json& j) {
    os << "record " << j["number"].get<int>() << ": " << (j["in_use"].get<bool>() ? "in use" : "freed")
       << ", slot " << (j["slot"].is_null() ? std::string("none") : std::to_string(j["slot"].get<int>()))
       << ", chain " << j["chain"].get<int>() << ", next " << LinkText(j["next"].get<int>()) << '\n';
    const json& di = j["disc_info"];
    char info[96];
    std::snprintf(info, sizeof info, "flags 0x%02X, tracks %d to %d, %d:%02d.%02d", di["flags"].get<int>(),
                  di["first_track"].get<int>(), di["last_track"].get<int>(), di["minutes"].get<int>(),
                  di["seconds"].get<int>(), di["frames"].get<int>());
    os << "  disc info: " << info << '\n';
    if (j.contains("disc_time")) {
        os << "  disc time: " << (j["disc_time"].is_null() ? "unknown" : j["disc_time"].get<std::string>())
           << "\n  track times:";
        // t starts at 1 and counts printed times, so when there are none it is still 1 afterwards
        // and " none" ends the line.
        int t = 1;
        for (const json& w : j["track_times"]) {
            os << (t > 1 ? ", " : " ") << t << ' ' << (w.is_null() ? "unknown" : w.get<std::string>());
            ++t;
        }
        os << (t == 1 ? " none\n" : "\n");
    }
    if (j.contains("problems"))
        for (const json& p : j["problems"]) os << "  damaged: " << p.get<std::string>() << '\n';
    if (!j.contains("sets")) return;
    for (const json& s : j["sets"]) {
        os << "  set " << s["set"].get<int>() << " (" << s["used"].get<int>() << " bytes):\n";
        for (const json& t : s["texts"]) {
            os << "    " << ItemName(t["item"].get<int>()) << ": ";
            if (t["text"].is_null())
                os << "<CP932 " << t["hex"].get<std::string>() << ">";
            else
                os << QuotedTitle(t["text"].get<std::string>());
            os << (t["synced"].get<bool>() ? "" : " (not yet written to the unit)") << '\n';
        }
    }
}

// Opens ctx.args[0] for reading; 0, or the exit code after saying why not.
int OpenArg(CliContext& ctx, const char* usage, std::unique_ptr<IBlockFile>& file) {
    // A usage error and a file that cannot be opened both give exit code 2. The commands return 1
    // for problems found in the file itself.
    if (ctx.args.size() != 1) {
        *ctx.err << "usage: tessaline-cli " << usage << '\n';
        return 2;
    }
    std::string reason;
    // The file is opened read-only, so neither command can change it.
    file = OpenPosixBlockFile(ctx.args[0], BlockFileMode::ReadOnly, &reason);
    if (!file) {
        *ctx.err << "tessaline-cli: cannot open " << ctx.args[0] << ": " << reason << '\n';
        return 2;
    }
    return 0;
}

}  // namespace

int CmdDbDump(CliContext& ctx) {
    std::unique_ptr<IBlockFile> file;
    if (int rc = OpenArg(ctx, "db dump FILE [--json]", file)) return rc;
    TitleDbHeaderImage h;
    std::vector<std::string> problems;
    // The checks run in order and each one only when the one before it passed. Only a header of
    // full length with the right mark goes on to DbHeaderUsable, which may add several problems.
    if (!TitleDbReadHeaderRaw(*file, h)) problems.push_back("the file is shorter than the 1024-byte header");
    else if (h.Mark() != kDbMark) problems.push_back("the format mark is not 0x0200: not a title database");
    else DbHeaderUsable(h, &problems);
    // Any header problem stops the dump before any record is read. Every problem is written to the
    // error stream and the exit code is 1.
    if (!problems.empty()) {
        for (const std::string& p : problems) *ctx.err << "tessaline-cli: " << ctx.args[0] << ": " << p << '\n';
        return 1;
    }
    json records = json::array();
    if (!ctx.bJson) {
        *ctx.out << "file: " << ctx.args[0] << '\n';
        PrintHeader(*ctx.out, h);
    }
    TitleDbRawRecord r;
    for (int n = 0; n < h.Records(); ++n) {
        // Records 0 to Records()-1 are each read by number, and r is reused for every record.
        TitleDbReadRecordRaw(*file, h, n, r);
        // A record whose key lies past the end of the file is reported and skipped, and the
        // remaining records are still read.
        if (!r.bKeyRead) {
            if (!ctx.bJson) *ctx.out << "record " << n << ": beyond the end of the file\n";
            else records.push_back({{"number", n}, {"problems", json::array({"beyond the end of the file"})}});
            continue;
        }
        json j = RecordJson(n, r, h);
        // In JSON mode the records are gathered and printed once, with the header, after the loop;
        // text output goes out as each record is read.
        if (ctx.bJson) records.push_back(std::move(j));
        else PrintRecord(*ctx.out, j);
    }
    if (ctx.bJson)
        *ctx.out << json{{"file", ctx.args[0]}, {"header", HeaderJson(h)}, {"records", records}}.dump(
                        2, ' ', false, json::error_handler_t::replace)
                 << '\n';
    return 0;
}

int CmdDbCheck(CliContext& ctx) {
    std::unique_ptr<IBlockFile> file;
    if (int rc = OpenArg(ctx, "db check FILE", file)) return rc;
    std::vector<std::string> problems;
    // TitleDbCheckFile only appends to problems; an empty list means the check found nothing.
    TitleDbCheckFile(*file, problems);
    if (ctx.bJson) {
        *ctx.out << json{{"file", ctx.args[0]}, {"ok", problems.empty()}, {"problems", problems}}.dump(
                        2, ' ', false, json::error_handler_t::replace)
                 << '\n';
    } else {
        // Each problem gets its own line, followed by a summary with the count.
        for (const std::string& p : problems) *ctx.out << ctx.args[0] << ": " << p << '\n';
        *ctx.out << ctx.args[0] << ": "
                 << (problems.empty() ? std::string("no problems found")
                                      : std::to_string(problems.size()) + " problem(s)")
                 << '\n';
    }
    // The exit code is 1 when any problem was found, in either output mode.
    return problems.empty() ? 0 : 1;
}
