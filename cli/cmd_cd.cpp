// The CD unit's commands: show, title, the transport keys, read and refresh. Each opens the
// link as the program does at start-up, brings the CD deck up with its Initialise over the
// title database in the program folder, does its one thing and prints what the deck holds.
// show, title, play and the keys serve the PC's CD-ROM drive too (cmd_cd.h): it is brought up
// the same way, without the link.
#include "cli/cmd_cd.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "cli/cli_commands.h"
#include "cli/cli_deck_host.h"
#include "cli/cli_session.h"
#include "cli/cli_text.h"
#include "link/link_dispatch.h"
#include "link/link_state.h"
#include "resources/strings.h"
#include "units/deck_document.h"
#include "text/cp932.h"
#include "text/title_text.h"

namespace {

using json = nlohmann::ordered_json;

// The longest a changer may take to load a slot (the larger changers take several seconds).
constexpr uint32_t kChangeWaitMs = 20000;
// How long the unit's reports are followed after a key.
constexpr uint32_t kKeySettleMs = 1000;

bool ParseNumber(const std::string& s, int lo, int hi, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

const char* SlotStateName(int state) {
    switch (state) {
    case kSlotEmpty: return "empty";
    case kSlotUnloaded: return "unloaded";
    case kSlotRead: return "read";
    case kSlotChanging: return "changing";
    default: return "unknown";
    }
}

// What the deck says the unit is doing.
std::string PlayText(const CCdUnit& cd) {
    if ((cd.GetState() & 0x0F00) == 0x0300) return "changing";
    if (cd.GetState() & kStateNotReady) return "not ready";
    switch (cd.GetPlayState()) {
    case 0x0000: return "stopped";
    case 0x0100: return "playing";
    case 0x0200: return "paused";
    default: {
        char buf[24];
        std::snprintf(buf, sizeof buf, "state 0x%02X", cd.GetPlayState() >> 8);
        return buf;
    }
    }
}

// The unit's status as the deck keeps it.
json UnitJson(const CCdUnit& cd) {
    return {{"address", cd.m_nAddress & 0xFFFF}, {"slots", cd.GetSlotCount()},
            {"current", cd.GetCurrentDisc()},    {"reported", cd.GetStatusDisc()},
            {"track", cd.GetCurrentTrack()},     {"play", PlayText(cd)},
            {"state", cd.GetState()}};
}

// What the deck is called in what is printed.
const char* DeckName(const CCdUnit& cd) {
    return (cd.m_nAddress & 0xFFFF) == kAddrPcDrive ? "PC CD-ROM drive" : "CD unit";
}

void PrintUnit(std::ostream& os, const CCdUnit& cd) {
    char line[160];
    std::snprintf(line, sizeof line, "%s: address 0x%04X, slots %d, current %d, track %d, %s (state 0x%04X)",
                  DeckName(cd), cd.m_nAddress & 0xFFFF, cd.GetSlotCount(), cd.GetCurrentDisc(), cd.GetCurrentTrack(),
                  PlayText(cd).c_str(), cd.GetState());
    os << line;
    if (cd.GetSlotCount() > 1 && cd.GetStatusDisc() != cd.GetCurrentDisc())
        os << ", the unit is at slot " << cd.GetStatusDisc();
    os << '\n';
}

// The current disc and, for a changer, every slot that holds or held something.
json ShowJson(CCdUnit& cd) {
    std::string text;
    json disc = {{"slot", cd.GetCurrentDisc()}};
    cd.GetDiscTitle(0, text, 0);
    disc["title"] = Utf8Text(text);
    cd.GetDiscArtist(0, text, 0);
    disc["artist"] = Utf8Text(text);
    disc["time"] = JsonTime(cd.GetTime(0, 0));
    disc["record"] = cd.GetRecordNumber() >= 0 ? json(cd.GetRecordNumber()) : json(nullptr);
    json tracks = json::array();
    const int n = cd.GetTrackCount(0);
    for (int t = 1; t <= n; ++t) {
        cd.GetTrackTitle(0, t, text, 0);
        tracks.push_back({{"track", t}, {"title", Utf8Text(text)}, {"time", JsonTime(cd.GetTrackTime(0, t))}});
    }
    disc["tracks"] = tracks;
    json changer = json::array();
    if (cd.GetSlotCount() > 1) {
        for (int s = 1; s <= cd.GetSlotCount(); ++s) {
            cd.GetDiscTitle(0, text, s);
            const int state = cd.GetDiscState(s);
            if (state != kSlotEmpty || !text.empty())
                changer.push_back({{"slot", s}, {"state", state}, {"title", Utf8Text(text)}});
        }
    }
    json j = UnitJson(cd);
    j["disc"] = disc;
    j["changer"] = changer;
    return j;
}

void PrintShow(std::ostream& os, CCdUnit& cd) {
    const json j = ShowJson(cd);
    PrintUnit(os, cd);
    const json& d = j["disc"];
    os << "Disc " << d["slot"].get<int>() << ": " << QuotedTitle(d["title"].get<std::string>()) << '\n';
    if (!d["artist"].get<std::string>().empty())
        os << "  artist " << QuotedTitle(d["artist"].get<std::string>()) << '\n';
    os << "  time " << (d["time"].is_null() ? "--:--" : d["time"].get<std::string>()) << ", "
       << (d["record"].is_null() ? std::string("no record") : "record " + std::to_string(d["record"].get<int>()))
       << '\n';
    for (const json& t : d["tracks"]) {
        char head[32];
        std::snprintf(head, sizeof head, "  %3d %6s  ", t["track"].get<int>(),
                      t["time"].is_null() ? "--:--" : t["time"].get<std::string>().c_str());
        os << head << QuotedTitle(t["title"].get<std::string>()) << '\n';
    }
    if (j["changer"].empty()) return;
    os << "Slots:\n";
    for (const json& s : j["changer"]) {
        char head[40];
        std::snprintf(head, sizeof head, "  %3d %-9s ", s["slot"].get<int>(), SlotStateName(s["state"].get<int>()));
        os << head << QuotedTitle(s["title"].get<std::string>())
           << (s["slot"].get<int>() == cd.GetCurrentDisc() ? "  (current)" : "") << '\n';
    }
}

std::string OptionText(CLI::App& app, const char* name) {
    CLI::Option* o = app.get_option_no_throw(name);
    return o && o->count() ? o->as<std::string>() : std::string();
}

}  // namespace

// One run of a CD command.
CdRun::CdRun(CliContext& ctx, CdDeck deck)
    : m_ctx(ctx),
      m_deck(deck),
      m_session(ctx),
      m_host(m_session.Prompts(), m_session.Clock(), *ctx.err, ctx.err == &std::cerr && isatty(STDERR_FILENO)) {}

CdRun::~CdRun() {
    if (m_doc) Link().plat.units = nullptr;
    m_doc.reset();
}

int CdRun::Open() {
    std::string why;
    const std::string folder = m_session.ProgramFolder(&why);
    if (folder.empty()) {
        *m_ctx.err << "tessaline-cli: " << why << '\n';
        return 1;
    }
    int r = 0;
    if (m_deck == CdDeck::Unit) {
        r = m_session.Open();
        if (r < 0) return m_session.FailureExit(r);
        if (Link().nCdConnected == 0) {
            *m_ctx.err << "tessaline-cli: no CD unit answered on the link\n";
            return 1;
        }
        m_doc = std::make_unique<CDeckDocument>(m_host, folder, nullptr, m_session.Exports());
    } else {
        // The PC's drive needs no cable: its frames go straight to the link's dispatch, which
        // the session has set up.
        m_drive = std::make_unique<PcAudioCd>();
        m_doc = std::make_unique<CDeckDocument>(m_host, folder, m_drive.get(), m_session.Exports());
        if (int rc = OpenPcDrive(m_ctx, *m_doc->PcDrive(), m_host, m_session.Clock())) return rc;
    }
    Link().plat.units = m_doc.get();
    m_host.BeginProgress(std::string("Reading the ") + DeckName(Cd()));
    r = Cd().Initialise();
    m_host.EndProgress();
    if (r != 0) {
        if (r <= -10001 && r >= -10020)
            *m_ctx.err << "tessaline-cli: cannot open the title database " << Cd().GetDbPath() << " (error " << r
                       << ")\n";
        else
            *m_ctx.err << "tessaline-cli: the " << DeckName(Cd()) << " could not be brought up (error " << r
                       << ")\n";
        return 1;
    }
    Wait(0);  // what the unit reported while it was read
    return 0;
}

CCdUnit& CdRun::Cd() { return m_deck == CdDeck::Unit ? m_doc->Cd() : *m_doc->PcCd(); }

void CdRun::BeginOperation() {
    if (m_drive) m_drive->ClearFailure();
}

int CdRun::EndOperation() { return m_drive ? m_drive->ReportFailure(m_ctx) : 0; }

int CdRun::Boxes() const { return m_host.BoxesShown(); }

bool CdRun::Wait(uint32_t ms, const std::function<bool()>& done) {
    return m_host.Run(*m_doc, m_session.Messages(), ms, done);
}

bool CdRun::UnitChanging() {
    const UnitStatus* s = UnitStatusOf(Cd().m_nAddress & 0xFF);
    return Cd().GetDiscState(0) == kSlotChanging || (s && s->wState != 0xFFFF && (s->wState & 0x0F00) == 0x0300);
}

bool CdRun::UnitSettledAt(int slot) {
    return GetCachedDisc(static_cast<uint16_t>(Cd().m_nAddress)) == slot && !UnitChanging();
}

int CdRun::ChangeTo(int slot) {
    if (slot > Cd().GetSlotCount()) {
        *m_ctx.err << "tessaline-cli: the CD unit has " << Cd().GetSlotCount()
                   << (Cd().GetSlotCount() == 1 ? " slot" : " slots") << "; there is no slot " << slot << '\n';
        return 2;
    }
    if (slot != Cd().GetCurrentDisc()) Cd().ChangeDisc(slot, 0);
    const uint16_t address = static_cast<uint16_t>(Cd().m_nAddress);
    auto settled = [&] {
        return Cd().GetDiscState(slot) == kSlotRead || !UnitChanging() || GetCachedDisc(address) != slot;
    };
    m_host.CountDown("loading slot " + std::to_string(slot));
    if (!Wait(kChangeWaitMs, settled))
        *m_ctx.err << "tessaline-cli: note: the CD unit is still busy with slot " << slot << " after "
                   << kChangeWaitMs / 1000 << " s (changing discs, or its tray is open)\n";
    return 0;
}

int CdRun::RefuseUnread() {
    const int state = Cd().GetDiscState(0);
    if (state == kSlotRead) return 0;
    *m_ctx.err << "tessaline-cli: slot " << Cd().GetCurrentDisc() << ": " << str::kDiscInfoNotRead << " ("
               << SlotStateName(state) << ")";
    if (state == kSlotUnloaded && !IsPcDrive())
        *m_ctx.err << "; tessaline-cli cd read " << Cd().GetCurrentDisc() << " reads it";
    *m_ctx.err << '\n';
    return 1;
}

int CdRun::Finish(bool show, int boxesBefore) {
    if (show) {
        if (m_ctx.bJson) PrintJson(ShowJson(Cd()), *m_ctx.out);
        else PrintShow(*m_ctx.out, Cd());
    } else {
        if (m_ctx.bJson) PrintJson(UnitJson(Cd()), *m_ctx.out);
        else PrintUnit(*m_ctx.out, Cd());
    }
    return Boxes() > boxesBefore ? 1 : 0;
}


// A transport key of the deck's window: refused as the deck refuses it, then followed for a
// moment so that the unit's reports are handled before the state is shown.
int CdKeyCommand(CliContext& ctx, CdDeck deck, const char* usage, int key) {
    if (!ctx.args.empty()) return UsageError(ctx, usage);
    CdRun run(ctx, deck);
    if (int rc = run.Open()) return rc;
    CCdUnit& cd = run.Cd();
    const int boxes = run.Boxes();
    // A key for a slot the unit does not report is refused with the deck's own message box; the
    // CD deck ignores keys for a disc it has not read (the PC deck does not: its drive answers).
    // The eject key is the exception: it closes the tray it opened, whose disc is unread.
    const bool tray = key == 0x40;
    if (cd.GetStatusDisc() == cd.GetCurrentDisc() && !run.IsPcDrive() && !tray)
        if (int rc = run.RefuseUnread()) return rc;
    const bool closing = tray && !run.IsPcDrive() && run.UnitChanging();
    run.BeginOperation();
    cd.Transport(key);
    run.Wait(kKeySettleMs);
    // A closing tray: the unit reads the disc again, which the state printed below shows.
    if (closing) {
        run.Host().CountDown("closing the tray and reading the disc");
        run.Wait(kChangeWaitMs, [&] { return !run.UnitChanging(); });
    }
    run.FollowPcmPlay();
    const int failed = run.EndOperation();
    return std::max(run.Finish(false, boxes), failed);
}

void DefineTitleOptions(CLI::App& app) {
    CLI::Option* disc = app.add_option("--disc", "the disc title");
    CLI::Option* artist = app.add_option("--artist", "the disc artist");
    CLI::Option* track = app.add_option("--track", "track N's title")->expected(2);
    disc->excludes(artist)->excludes(track);
    artist->excludes(track);
}

void DefineCdShow(CLI::App& app) {
    app.add_option("--slot", "make slot N current first")->check(CLI::Range(1, kDeckSlots));
}

void DefineCdTitle(CLI::App& app) {
    DefineTitleOptions(app);
    app.add_option("--slot", "make slot N current first")->check(CLI::Range(1, kDeckSlots));
}

int CmdCdShow(CliContext& ctx) { return CdShowCommand(ctx, CdDeck::Unit, "cd show [--slot N] [--json]"); }

int CdShowCommand(CliContext& ctx, CdDeck deck, const char* usage) {
    if (!ctx.args.empty()) return UsageError(ctx, usage);
    const std::string slotText = OptionText(*ctx.pApp, "--slot");
    CdRun run(ctx, deck);
    if (int rc = run.Open()) return rc;
    const int boxes = run.Boxes();
    if (!slotText.empty())
        if (int rc = run.ChangeTo(std::atoi(slotText.c_str()))) return rc;
    return run.Finish(true, boxes);
}

int CmdCdTitle(CliContext& ctx) {
    return CdTitleCommand(ctx, CdDeck::Unit, "cd title (--disc TEXT | --artist TEXT | --track N TEXT) [--slot N]");
}

int CdTitleCommand(CliContext& ctx, CdDeck deck, const char* usage) {
    CLI::App& app = *ctx.pApp;
    if (!ctx.args.empty()) return UsageError(ctx, usage);
    // Which item: 0 the disc title, 1 the artist, 2 a track; and its text.
    int item = -1, track = 0;
    std::string utf8;
    if (app.count("--disc")) {
        item = 0;
        utf8 = OptionText(app, "--disc");
    } else if (app.count("--artist")) {
        item = 1;
        utf8 = OptionText(app, "--artist");
    } else if (app.count("--track")) {
        const auto v = app.get_option("--track")->as<std::vector<std::string>>();
        if (v.size() != 2 || !ParseNumber(v[0], 1, 255, track)) {
            *ctx.err << "tessaline-cli: --track takes a track number from 1 to 255 and its title\n";
            return 2;
        }
        item = 2;
        utf8 = v[1];
    }
    if (item < 0) return UsageError(ctx, usage);

    // Converted at the edge: accented Latin-1 letters are folded as the unit folds its own CD
    // text; a character the titles cannot hold stops here, before anything is stored.
    bool folded = false;
    utf8 = FoldLatin1(utf8, &folded);
    std::string cp932, why;
    if (!Utf8ToCp932(utf8, cp932, &why)) {
        *ctx.err << "tessaline-cli: " << why << '\n';
        return 1;
    }

    const std::string slotText = OptionText(app, "--slot");
    CdRun run(ctx, deck);
    if (int rc = run.Open()) return rc;
    CCdUnit& cd = run.Cd();
    const int boxes = run.Boxes();
    if (!slotText.empty())
        if (int rc = run.ChangeTo(std::atoi(slotText.c_str()))) return rc;
    if (int rc = run.RefuseUnread()) return rc;
    if (item == 2 && track > cd.GetTrackCount(0)) {
        *ctx.err << "tessaline-cli: the disc in slot " << cd.GetCurrentDisc() << " has "
                 << cd.GetTrackCount(0) << " tracks; there is no track " << track << '\n';
        return 1;
    }
    if (cd.GetRecordNumber() < 0) {
        *ctx.err << "tessaline-cli: the disc in slot " << cd.GetCurrentDisc()
                 << " has no record in the title database " << cd.GetDbPath() << "; nothing stored\n";
        return 1;
    }

    std::string text = cp932;
    const int r = item == 0   ? cd.SetDiscTitle(0, text, 0)
                  : item == 1 ? cd.SetDiscArtist(0, text, 0)
                              : cd.SetTrackTitle(0, track, text, 0);
    if (r < 0) {
        *ctx.err << "tessaline-cli: the title was not stored: "
                 << (r == kRecordErrPoolFull ? "the disc's titles would exceed 2000 bytes"
                                             : "error " + std::to_string(r))
                 << '\n';
        return 1;
    }

    std::string stored;
    if (item == 0) cd.GetDiscTitle(0, stored, 0);
    else if (item == 1) cd.GetDiscArtist(0, stored, 0);
    else cd.GetTrackTitle(0, track, stored, 0);
    if (stored != cp932 || folded)
        *ctx.err << "tessaline-cli: note: the " << DeckName(cd)
                 << "'s titles hold letters, digits and a few signs only; the others were replaced\n";
    const char* itemName = item == 0 ? "title" : item == 1 ? "artist" : "track";
    if (ctx.bJson) {
        PrintJson({{"slot", cd.GetCurrentDisc()},
               {"item", itemName},
               {"track", item == 2 ? json(track) : json(nullptr)},
               {"title", Utf8Text(stored)}},
              *ctx.out);
    } else {
        *ctx.out << "Disc " << cd.GetCurrentDisc() << ' '
                 << (item == 2 ? "track " + std::to_string(track) : std::string(itemName)) << ": "
                 << QuotedTitle(Utf8Text(stored)) << '\n';
    }
    return run.Boxes() > boxes ? 1 : 0;
}

int CmdCdPlay(CliContext& ctx) { return CdPlayCommand(ctx, CdDeck::Unit, "cd play [TRACK]"); }

int CdPlayCommand(CliContext& ctx, CdDeck deck, const char* usage) {
    if (ctx.args.empty()) return CdKeyCommand(ctx, deck, usage, 1);
    int track = 0;
    if (ctx.args.size() != 1 || !ParseNumber(ctx.args[0], 1, 255, track)) return UsageError(ctx, usage);
    CdRun run(ctx, deck);
    if (int rc = run.Open()) return rc;
    CCdUnit& cd = run.Cd();
    const int boxes = run.Boxes();
    if (cd.GetStatusDisc() == cd.GetCurrentDisc()) {
        if (int rc = run.RefuseUnread()) return rc;
        if (track > cd.GetTrackCount(0)) {
            *ctx.err << "tessaline-cli: the disc in slot " << cd.GetCurrentDisc() << " has "
                     << cd.GetTrackCount(0) << " tracks; there is no track " << track << '\n';
            return 1;
        }
    }
    // The current slot by its number: the unit refuses a play naming slot 0.
    run.BeginOperation();
    cd.Play(cd.GetCurrentDisc(), track);
    run.Wait(kKeySettleMs);
    run.FollowPcmPlay();
    const int failed = run.EndOperation();
    return std::max(run.Finish(false, boxes), failed);
}

int CmdCdStop(CliContext& ctx) { return CdKeyCommand(ctx, CdDeck::Unit, "cd stop", 2); }
int CmdCdPause(CliContext& ctx) { return CdKeyCommand(ctx, CdDeck::Unit, "cd pause", 3); }
int CmdCdNext(CliContext& ctx) { return CdKeyCommand(ctx, CdDeck::Unit, "cd next", 0x16); }
int CmdCdPrev(CliContext& ctx) { return CdKeyCommand(ctx, CdDeck::Unit, "cd prev", 0x15); }
int CmdCdEject(CliContext& ctx) { return CdKeyCommand(ctx, CdDeck::Unit, "cd eject", 0x40); }

int CmdCdRead(CliContext& ctx) {
    int slot = 0;
    if (ctx.args.size() != 1 || !ParseNumber(ctx.args[0], 1, kDeckSlots, slot)) return UsageError(ctx, "cd read SLOT");
    CdRun run(ctx, CdDeck::Unit);
    if (int rc = run.Open()) return rc;
    CCdUnit& cd = run.Cd();
    const int boxes = run.Boxes();
    if (int rc = run.ChangeTo(slot)) return rc;
    cd.ReadDisc(slot);
    // A slot the changer has not loaded is loaded first; its titles follow when it is ready,
    // and the command ends when the changer has settled, so that nothing it reports about
    // this change is left on the line for the next program that opens it.
    const bool loading = cd.m_bLoadPending != 0;
    run.Host().CountDown("reading slot " + std::to_string(slot));
    if (!run.Wait(kChangeWaitMs, [&] { return cd.m_bLoadPending == 0 && (!loading || run.UnitSettledAt(slot)); })) {
        *ctx.err << "tessaline-cli: the CD unit did not report slot " << slot << " ready within "
                 << kChangeWaitMs / 1000 << " s\n";
        run.Finish(true, boxes);
        return 1;
    }
    return run.Finish(true, boxes);
}

int CmdCdRefresh(CliContext& ctx) {
    if (!ctx.args.empty()) return UsageError(ctx, "cd refresh");
    CdRun run(ctx, CdDeck::Unit);
    if (int rc = run.Open()) return rc;
    CCdUnit& cd = run.Cd();
    const int boxes = run.Boxes();
    cd.Refresh();
    // A changer that has to load the disc again re-reads it when it reports the disc ready.
    const bool loading = cd.m_bRereadPending != 0;
    const int slot = cd.GetCurrentDisc();
    run.Host().CountDown("reading slot " + std::to_string(slot));
    if (!run.Wait(kChangeWaitMs, [&] { return cd.m_bRereadPending == 0 && (!loading || run.UnitSettledAt(slot)); })) {
        *ctx.err << "tessaline-cli: the CD unit did not report the disc ready within "
                 << kChangeWaitMs / 1000 << " s\n";
        run.Finish(true, boxes);
        return 1;
    }
    return run.Finish(true, boxes);
}
