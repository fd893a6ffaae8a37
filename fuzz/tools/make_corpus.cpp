// Writes the seed corpora of the fuzz targets into fuzz/corpus/ (or the folder given):
//   title_db/       small valid title database files of both kinds, written through the title
//                   database functions themselves;
//   link_receiver/  what the simulated component system puts on the line during a start-up and
//                   during title reads, in the input format of the receiver target (first byte:
//                   the size of the pieces the target feeds the line with).
// The output depends on nothing but the code: run it again after a change of the file layout or
// of the simulator, and commit what changed.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "link/link_requests.h"
#include "link/link_state.h"
#include "link/link_transport.h"
#include "platform/clock.h"
#include "platform/memory_serial_port.h"
#include "platform/notifications.h"
#include "platform/prompts.h"
#include "sim/kestrel_system.h"
#include "sim/sim_library.h"
#include "units/title_db.h"
#include "text/cp932.h"

namespace fs = std::filesystem;

namespace {

bool g_failed = false;

void Check(bool ok, const std::string& what) {
    if (ok) return;
    std::fprintf(stderr, "make_corpus: %s failed\n", what.c_str());
    g_failed = true;
}

std::string Cp932(const std::string& utf8) {
    std::string out;
    Check(Utf8ToCp932(utf8, out, nullptr), "CP932 conversion of " + utf8);
    return out;
}

// One disc: its DiscInfo (flags, first track, last track, minutes, seconds, frames), its track
// times as m:ss pairs, and its texts by set and item (0 disc title, 1 artist, t+1 track t).
struct SeedDisc {
    std::array<uint8_t, 6> info;
    std::vector<std::pair<int, int>> times;
    std::vector<std::vector<std::pair<int, std::string>>> texts;
    int pendingItem = -1;  // an item of set 0 not yet written to the unit
};

CDiscRecord RecordOf(const SeedDisc& d, int sets) {
    CDiscRecord r;
    r.InitSets(sets);
    r.SetDiscTime(static_cast<uint16_t>(d.info[3] << 8 | d.info[4]));
    for (size_t t = 0; t < d.times.size(); ++t)
        r.SetTime(static_cast<int>(t) + 1,
                  static_cast<uint16_t>(d.times[t].first << 8 | d.times[t].second));
    for (size_t s = 0; s < d.texts.size(); ++s)
        for (const auto& [item, text] : d.texts[s])
            Check(r.SetText(static_cast<int>(s), item, s == 0 && item == d.pendingItem ? 0 : 1,
                            text) == 0,
                  "text " + text);
    return r;
}

// A new file of kind, sets and slots holding discs (each with the slot given, 0 for none), then
// the deletions and additions given in order.
struct SeedFile {
    std::string name;
    int kind, sets, slots;
    std::vector<std::pair<SeedDisc, int>> discs;
    std::vector<int> deletes;                      // record numbers deleted after the adds
    std::vector<std::pair<SeedDisc, int>> later;   // added after the deletions
};

void WriteTitleDb(const fs::path& dir, const SeedFile& f) {
    const std::string path = (dir / f.name).string();
    fs::remove(path);
    Check(TitleDbCreate(path, f.kind, f.sets, f.slots) == 0, "create " + f.name);
    int h = -1;
    Check(TitleDbOpen(path, h) == 0, "open " + f.name);
    // A disc kept without a slot passes through the file's last slot, which the discs after it
    // do not use.
    auto add = [&](const SeedDisc& d, int slot) {
        const int n = TitleDbAddRecord(h, d.info, RecordOf(d, f.sets), slot > 0 ? slot : f.slots);
        Check(n >= 0, "add to " + f.name);
        if (slot == 0 && n >= 0)
            Check(TitleDbUnassignSlot(h, f.slots) == 0, "unassign in " + f.name);
    };
    for (const auto& [d, slot] : f.discs) add(d, slot);
    for (int n : f.deletes) Check(TitleDbDeleteRecord(h, n) == 0, "delete in " + f.name);
    for (const auto& [d, slot] : f.later) add(d, slot);
    Check(TitleDbClose(h) == 0, "close " + f.name);
}

void WriteTitleDbs(const fs::path& dir) {
    const SeedDisc harbour{{0x00, 1, 5, 23, 40, 12},
                           {{4, 5}, {3, 32}, {5, 17}, {4, 44}, {6, 2}},
                           {{{0, "Harbour Lights"}, {1, "The Pier Band"}, {2, "Harbour Lights"},
                             {3, "Northern Pier"}, {6, "The Long Way Home"}}}};
    const SeedDisc cafe{{0x00, 1, 5, 17, 22, 40},
                        {{2, 41}, {4, 12}, {3, 26}, {5, 5}, {1, 58}},
                        {{{0, "Caf\xE9 de la Gare"}, {2, "Pr\xE9lude"}, {4, "\xC7" "a ira"}}},
                        4};
    const SeedDisc blue{{0x00, 1, 4, 20, 40, 3},
                        {{5, 48}, {4, 27}, {6, 31}, {3, 54}},
                        {{{0, "Blue Hour Sessions"}, {5, "Last Call at the Corner Bar"}}}};
    const SeedDisc untitled{{0x00, 1, 10, 38, 19, 55},
                            {{3, 12}, {4, 1}, {2, 58}, {3, 45}, {4, 20}, {3, 9}, {5, 33}, {2, 47},
                             {3, 58}, {4, 36}},
                            {{}}};
    const SeedDisc lantern{{0x00, 1, 3, 11, 5, 20},
                           {{4, 44}, {3, 2}, {3, 19}},
                           {{{0, "Lantern Street EP"}, {1, "Various"}, {2, "Lantern Street"},
                             {4, "Closing Time"}}}};
    const SeedDisc summer{{0x00, 1, 6, 27, 43, 0},
                          {{4, 38}, {5, 2}, {3, 47}, {4, 21}, {6, 10}, {3, 55}},
                          {{{0, Cp932("夏の終わりのドライブ")}, {2, Cp932("海辺の街へ")},
                            {3, Cp932("Ｓｕｎｓｅｔ Ｂｏｕｌｅｖａｒｄ")}, {7, Cp932("帰り道")}},
                           {{0, Cp932("ﾅﾂﾉｵﾜﾘﾉ ﾄﾞﾗｲﾌﾞ")}, {2, Cp932("ｳﾐﾍﾞﾉ ﾏﾁﾍ")},
                            {3, "Sunset Boulevard"}}},
                          7};
    const SeedDisc demo{{0x00, 1, 3, 12, 5, 0},
                        {{4, 0}, {4, 0}, {4, 5}},
                        {{{0, Cp932("試聴盤")}, {2, Cp932("一曲目")}}, {{0, Cp932("ｼﾁｮｳﾊﾞﾝ")}}}};

    const SeedFile files[] = {
        // A fresh file: the header alone.
        {"cd_empty.db", kTitleDbKindCd, 1, 1, {}, {}, {}},
        // A 5-disc changer: one text set, three discs in slots, one known disc in none.
        {"cd5_titles.db", kTitleDbKindCd, 1, 5,
         {{harbour, 1}, {cafe, 3}, {blue, 4}, {untitled, 0}}, {}, {}},
        // The MD deck: kanji and kana sets, the current disc in slot 1 and an earlier one.
        {"md1_two_sets.db", kTitleDbKindMd, 2, 1, {{demo, 0}, {summer, 1}}, {}, {}},
        // Records deleted: one number reused by a later disc, one left freed.
        {"cd50_deleted_reused.db", kTitleDbKindCd, 1, 50,
         {{harbour, 1}, {cafe, 2}, {blue, 3}}, {1, 2}, {{lantern, 7}}},
    };
    for (const SeedFile& f : files) WriteTitleDb(dir, f);
}

// The simulated system, with every byte it puts on the line kept.
class RecordingLine final : public ILinePeer {
public:
    explicit RecordingLine(ILinePeer& far) : m_far(far) {}
    void Receive(const uint8_t* data, size_t n, uint64_t nowMs) override {
        m_far.Receive(data, n, nowMs);
    }
    void Transmit(uint64_t nowMs, std::string& out) override {
        const size_t before = out.size();
        m_far.Transmit(nowMs, out);
        heard.append(out, before, std::string::npos);
    }
    uint64_t NextTransmitMs() const override { return m_far.NextTransmitMs(); }

    std::string heard;

private:
    ILinePeer& m_far;
};

void WriteSeed(const fs::path& dir, const std::string& name, uint8_t pieceByte,
               const std::string& stream) {
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.put(static_cast<char>(pieceByte));
    out.write(stream.data(), static_cast<std::streamsize>(stream.size()));
    Check(out.good(), "write " + name);
}

void WriteLinkStreams(const fs::path& dir) {
    VirtualClock clock;
    KestrelSystem sim(DemoLibrary());
    RecordingLine line(sim);
    MemorySerialPort port(clock, line);
    port.SetDevicePath("/dev/ttyS0");
    ScriptedPrompts prompts;
    UserMessageQueue messages;
    LinkPlatform plat;
    plat.clock = &clock;
    plat.port = &port;
    plat.prompts = &prompts;
    plat.messages = &messages;
    plat.devicePath[1] = "/dev/ttyS0";
    LinkSetPlatform(plat);
    Check(LinkInit() == 0, "LinkInit");

    // The start-up: the link comes up, then both decks read their status and disc.
    Check(LinkOpen(1) == 0, "LinkOpen");
    UnitStatus md, cd;
    Check(RequestUnitStatus(1, kAddrMd1, &md) == 0, "MD status");
    Check(RequestUnitStatus(1, kAddrCd1, &cd) == 0, "CD status");
    uint8_t info[6], flags[8];
    Check(RequestDiscInfo(1, kAddrMd1, 1, info) == 0, "MD disc information");
    Check(RequestDiscInfo(1, kAddrCd1, 1, info) == 0, "CD disc information");
    Check(RequestDiscFlags(1, kAddrCd1, flags) == 0, "CD text flags");
    const std::string startup = line.heard;
    line.heard.clear();

    std::string text;
    Check(RequestDiscTitle(1, kAddrMd1, 1, kTitleKindKanji, text) == 0, "MD disc title");
    Check(RequestDiscTitle(1, kAddrMd1, 1, kTitleKindKana, text) == 0, "MD kana disc title");
    Check(RequestTrackTitle(1, kAddrMd1, 1, 4, kTitleKindKanji, text) == 0, "MD track title");
    Check(RequestDiscTitle(1, kAddrCd1, 1, kTitleKindKana, text) == 0, "CD disc title");
    const std::string titles = line.heard;
    LinkShutdown();

    // 1-byte pieces split every frame; 40-byte pieces carry several frames at once.
    WriteSeed(dir, "startup_pieces1.bin", 0, startup);
    WriteSeed(dir, "titles_pieces40.bin", 39, titles);
    WriteSeed(dir, "startup_titles_pieces7.bin", 6, startup + titles);
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path root = argc > 1 ? argv[1] : "fuzz/corpus";
    fs::create_directories(root / "title_db");
    fs::create_directories(root / "link_receiver");
    WriteTitleDbs(root / "title_db");
    WriteLinkStreams(root / "link_receiver");
    if (g_failed) return 1;
    std::printf("seed corpora written to %s\n", root.string().c_str());
    return 0;
}
