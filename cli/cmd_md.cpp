// The MD deck's commands: show, title and the track edits. Each opens the link as the program
// does at start-up, brings the MD deck up with its Initialise over md1.db in the program folder
// (an unknown disc is read from the deck and filed), does its one thing and prints what the deck
// holds. An edit is done when the deck reports its new disc information: only then do the record,
// the track times and md1.db describe the disc the deck holds, so each edit waits for it.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "cli/cli_commands.h"
#include "cli/cli_deck_host.h"
#include "cli/cli_session.h"
#include "cli/cli_text.h"
#include "link/link_dispatch.h"
#include "link/link_state.h"
#include "md/md_unit.h"
#include "resources/strings.h"
#include "units/deck_document.h"
#include "views/cp932.h"

namespace {

using json = nlohmann::ordered_json;

// How long the deck may take to report its new disc information after an edit (it writes its
// table of contents first).
constexpr uint32_t kConfirmWaitMs = 10000;
// How long the deck may take to go to a track when cued.
constexpr uint32_t kCueWaitMs = 5000;

constexpr int kKanji = 0;  // text set 0: kanji titles
constexpr int kKana = 1;   // text set 1: kana titles

std::string Utf8(const std::string& cp932) {
    std::string utf8;
    Cp932ToUtf8(cp932, utf8, nullptr);
    return utf8;
}

json TimeJson(int seconds) {
    return seconds < 0 || seconds == 0xFFFF ? json(nullptr) : json(MinSec(seconds));
}

int Usage(CliContext& ctx, const char* usage) {
    *ctx.err << "usage: tessaline-cli " << usage << '\n';
    return 2;
}

void Print(const json& j, std::ostream& os) {
    os << j.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
}

// The program's message for a result code of the MD deck or the link, the one place where a
// code becomes words: the link's error message (ShowLinkError, as the editing dialogs show it)
// where it has a text for the code, otherwise the MD deck's own texts.
std::string ExecutionErrorText(int code) {
    ScriptedPrompts capture;
    IPrompts* const prompts = Link().plat.prompts;
    Link().plat.prompts = &capture;
    ShowLinkError(code);
    Link().plat.prompts = prompts;
    std::string text = capture.Shown().empty() ? std::string() : capture.Shown().back().strText;
    if (text.empty()) {
        const char* md = CMdUnit::RegistrationErrorText(code);
        switch (code) {
        case kMdErrDeckRecording: md = str::kCannotExecuteWhileRecording; break;
        case kMdErrKanaFull:
        case kMdErrKanjiFull: md = str::kTextWriteError; break;
        case kMdErrFullSizeInKana: md = str::kFullSizeInKana; break;
        case kRecordErrPoolFull: md = str::kPoolFull; break;
        default: break;
        }
        text = md ? md : "error " + std::to_string(code);
    }
    // One line on standard error: the boxes' line breaks become spaces.
    std::string line;
    for (char c : text) {
        if (c == '\n') c = ' ';
        if (c == ' ' && (line.empty() || line.back() == ' ')) continue;
        line += c;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

int Refused(CliContext& ctx, int code) {
    *ctx.err << str::kExecutionError << ": " << ExecutionErrorText(code) << '\n';
    return 1;
}

// Characters of a UTF-8 text.
size_t Characters(const std::string& utf8) {
    return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Track numbers given as words: each 1 to 255.
bool ParseTracks(const std::vector<std::string>& words, std::vector<int>& out) {
    out.clear();
    for (const std::string& w : words) {
        char* end = nullptr;
        const long v = std::strtol(w.c_str(), &end, 10);
        if (w.empty() || *end != '\0' || v < 1 || v > 255) return false;
        out.push_back(static_cast<int>(v));
    }
    return true;
}

// The values of a repeatable option (--step S...), in the order given.
std::vector<int> Steps(CLI::App& app, const char* name) {
    CLI::Option* o = app.get_option_no_throw(name);
    if (!o || !o->count()) return {};
    return o->as<std::vector<int>>();
}

const char* PlayText(const CMdUnit& md) {
    if (md.GetState() & kStateNotReady) return "not ready";
    switch (md.GetState() & 0x0F00) {
    case kMdStopped: return "stopped";
    case kMdPlaying: return "playing";
    case kMdPaused: return "paused";
    case kMdNoDisc: return "no disc";
    case kMdRecording: return "recording";
    case kMdRecordingPause: return "recording pause";
    default: return "unknown";
    }
}

// The deck, the current disc with both kinds of titles, and its tracks.
json ShowJson(CMdUnit& md) {
    std::string kanji, kana;
    json disc = {{"slot", md.GetCurrentDisc()}};
    md.GetDiscTitle(kKanji, kanji, 0);
    md.GetDiscTitle(kKana, kana, 0);
    disc["title"] = Utf8(kanji);
    disc["kana"] = Utf8(kana);
    disc["time"] = TimeJson(md.GetTime(0, 0));
    disc["free"] = TimeJson(md.GetDiscState(0) == kSlotRead ? md.GetFreeTime(0) : -1);
    disc["writable"] = md.IsWritable(0);
    disc["record"] = md.GetRecordNumber() >= 0 ? json(md.GetRecordNumber()) : json(nullptr);
    json tracks = json::array();
    const int n = md.GetTrackCount(0);
    for (int t = 1; t <= n; ++t) {
        md.GetTrackTitle(kKanji, t, kanji, 0);
        md.GetTrackTitle(kKana, t, kana, 0);
        tracks.push_back({{"track", t},
                          {"title", Utf8(kanji)},
                          {"kana", Utf8(kana)},
                          {"time", TimeJson(md.GetTrackTime(0, t))}});
    }
    disc["tracks"] = tracks;
    return {{"address", md.m_nAddress & 0xFFFF},
            {"slots", md.GetSlotCount()},
            {"current", md.GetCurrentDisc()},
            {"track", md.GetCurrentTrack()},
            {"play", PlayText(md)},
            {"state", md.GetState()},
            {"disc", disc}};
}

std::string TimeText(const json& t) { return t.is_null() ? "--:--" : t.get<std::string>(); }

void PrintShow(std::ostream& os, CMdUnit& md) {
    const json j = ShowJson(md);
    char line[160];
    std::snprintf(line, sizeof line, "MD deck: address 0x%04X, disc %d, track %d, %s (state 0x%04X)",
                  md.m_nAddress & 0xFFFF, md.GetCurrentDisc(), md.GetCurrentTrack(), PlayText(md), md.GetState());
    os << line << '\n';
    const json& d = j["disc"];
    os << "Disc " << d["slot"].get<int>() << ": " << QuotedTitle(d["title"].get<std::string>()) << '\n'
       << "  kana " << QuotedTitle(d["kana"].get<std::string>()) << '\n'
       << "  time " << TimeText(d["time"]) << ", free " << TimeText(d["free"]) << ", "
       << (d["writable"].get<bool>() ? "writable" : "not writable") << ", "
       << (d["record"].is_null() ? std::string("no record") : "record " + std::to_string(d["record"].get<int>()))
       << '\n';
    for (const json& t : d["tracks"]) {
        char head[32];
        std::snprintf(head, sizeof head, "  %3d %6s  ", t["track"].get<int>(), TimeText(t["time"]).c_str());
        os << head << QuotedTitle(t["title"].get<std::string>()) << "  "
           << QuotedTitle(t["kana"].get<std::string>()) << '\n';
    }
}

// One run of an MD command: the session on the link, the document with the decks and the host
// they talk to. The document is dropped before the link closes.
class MdRun {
public:
    explicit MdRun(CliContext& ctx)
        : m_ctx(ctx),
          m_session(ctx),
          m_host(m_session.Prompts(), m_session.Clock(), *ctx.err,
                 ctx.err == &std::cerr && isatty(STDERR_FILENO)) {}
    ~MdRun() {
        if (m_doc) {
            m_doc->Unsubscribe(m_nListener);
            Link().plat.units = nullptr;
        }
        m_doc.reset();
    }

    // Opens the link and brings the MD deck up: 0, or the exit status after saying why not.
    int Open() {
        std::string why;
        const std::string folder = m_session.ProgramFolder(&why);
        if (folder.empty()) {
            *m_ctx.err << "tessaline-cli: " << why << '\n';
            return 1;
        }
        int r = m_session.Open();
        if (r < 0) return m_session.FailureExit(r);
        if (Link().nMdConnected == 0) {
            *m_ctx.err << "tessaline-cli: no MD deck answered on the link\n";
            return 1;
        }
        m_doc = std::make_unique<CDeckDocument>(m_host, folder);
        Link().plat.units = m_doc.get();
        // The deck's new disc information ends with this notice, once the record, the times and
        // md1.db follow it.
        m_nListener = m_doc->Subscribe([this](const CUpdateHint& hint) {
            if (hint.dwCode == (kKindMd | 0x00100000)) m_bConfirmed = true;
        });
        m_host.BeginProgress("Reading the MD deck");
        r = Md().Initialise();
        m_host.EndProgress();
        if (r != 0) {
            if (r <= -10001 && r >= -10020)
                *m_ctx.err << "tessaline-cli: cannot open the title database " << Md().GetDbPath() << " (error "
                           << r << ")\n";
            else
                *m_ctx.err << "tessaline-cli: the MD deck could not be brought up (error " << r << ")\n";
            return 1;
        }
        Wait(0);  // what the deck reported while it was read
        return 0;
    }

    CMdUnit& Md() { return m_doc->Md(); }
    int Boxes() const { return m_host.BoxesShown(); }
    bool Wait(uint32_t ms, const std::function<bool()>& done = {}) {
        return m_host.Run(*m_doc, m_session.Messages(), ms, done);
    }

    // Refuses an operation on a disc the deck has not read: 0, or the exit status after saying so.
    int RefuseUnread() {
        if (Md().GetDiscState(0) == kSlotRead) return 0;
        return Refused(m_ctx, kMdErrNoDisc);
    }

    // Refuses track numbers the disc does not have: 0, or the exit status after saying so.
    int RefuseTracks(const std::vector<int>& tracks) {
        const int n = Md().GetTrackCount(0);
        for (int t : tracks)
            if (t > n) {
                *m_ctx.err << "tessaline-cli: the MD has " << n << (n == 1 ? " track" : " tracks")
                           << "; there is no track " << t << '\n';
                return 1;
            }
        return 0;
    }

    // Makes `track` the deck's current track, as divide and A-B erase work on the track the deck
    // stands at: 0, or the exit status after saying why not.
    int CueTo(int track) {
        Md().Cue(0, track);
        if (Wait(kCueWaitMs, [&] { return Md().GetCurrentTrack() == track; })) return 0;
        *m_ctx.err << "tessaline-cli: the MD deck did not go to track " << track << " (it reports track "
                   << Md().GetCurrentTrack() << ")\n";
        return 1;
    }

    // Starts an edit: from now on the deck's new disc information confirms it.
    void BeginEdit() { m_bConfirmed = false; }

    // After an edit the deck acknowledged: waits for its new disc information. 0, or the exit
    // status after saying it did not come.
    int AwaitConfirmation() {
        if (Wait(kConfirmWaitMs, [&] { return m_bConfirmed; })) return 0;
        *m_ctx.err << "tessaline-cli: the MD deck did not report its new disc information within "
                   << kConfirmWaitMs / 1000 << " s; what is shown may not be what the disc holds\n";
        return 1;
    }

    // Prints the disc as the deck holds it now; 1 when a deck's message box said something failed
    // or `failed` is set.
    int Finish(int boxesBefore, int failed = 0) {
        if (m_ctx.bJson) Print(ShowJson(Md()), *m_ctx.out);
        else PrintShow(*m_ctx.out, Md());
        return Boxes() > boxesBefore ? 1 : failed;
    }

private:
    CliContext& m_ctx;
    CliSession m_session;
    CliDeckHost m_host;
    std::unique_ptr<CDeckDocument> m_doc;
    int m_nListener = 0;
    bool m_bConfirmed = false;
};

// An edit that leaves the deck in a rehearsal: a refusal cancels the rehearsal before it is
// reported.
int RefusedInRehearsal(CliContext& ctx, MdRun& run, int code) {
    run.Md().EditCancel();
    return Refused(ctx, code);
}

// The common end of an edit the deck acknowledged: its confirmation, then the new track list.
int Confirmed(MdRun& run, int boxes) {
    const int late = run.AwaitConfirmation();
    return run.Finish(boxes, late);
}

// The same option for a list of steps: --step 5 --step 8, or --step 5 8.
void AddSteps(CLI::App& app, const char* name, const char* help) {
    app.add_option(name)
        ->description(help)
        ->type_size(1)
        ->expected(1, CLI::detail::expected_max_vector_size)
        ->allow_extra_args(true)
        ->check(CLI::Range(-128, 127));
}

}  // namespace

void DefineMdTitle(CLI::App& app) {
    CLI::Option* disc = app.add_flag("--disc")->description("the disc title");
    CLI::Option* track = app.add_option("--track", "track N's title")->check(CLI::Range(1, 255));
    disc->excludes(track);
    CLI::Option* kana = app.add_option("--kana", "the kana title (half-width)");
    CLI::Option* kanji = app.add_option("--kanji", "the kanji title (full-width)");
    kana->excludes(kanji);
}

void DefineMdErase(CLI::App& app) { app.add_flag("--all")->description("erase the whole disc"); }

void DefineMdDivide(CLI::App& app) {
    AddSteps(app, "--step", "move the divide point to S seconds from where it began");
}

void DefineMdAbErase(CLI::App& app) {
    AddSteps(app, "--a-steps", "move point A to S seconds from where it began");
    AddSteps(app, "--b-steps", "move point B to S seconds from where it began");
}

int CmdMdShow(CliContext& ctx) {
    if (!ctx.args.empty()) return Usage(ctx, "md show [--json]");
    MdRun run(ctx);
    if (int rc = run.Open()) return rc;
    return run.Finish(run.Boxes());
}

int CmdMdTitle(CliContext& ctx) {
    const char* usage = "md title (--disc | --track N) (--kana TEXT | --kanji TEXT)";
    CLI::App& app = *ctx.pApp;
    if (!ctx.args.empty()) return Usage(ctx, usage);
    const bool disc = app.count("--disc") > 0;
    const int track = app.count("--track") ? app.get_option("--track")->as<int>() : 0;
    const int set = app.count("--kana") ? kKana : kKanji;
    if ((!disc && track == 0) || (!app.count("--kana") && !app.count("--kanji"))) return Usage(ctx, usage);
    const std::string utf8 = app.get_option(set == kKana ? "--kana" : "--kanji")->as<std::string>();

    // Converted at the edge: a character the titles cannot hold stops here, before anything is
    // sent.
    std::string cp932, why;
    if (!Utf8ToCp932(utf8, cp932, &why)) {
        *ctx.err << "tessaline-cli: " << why << '\n';
        return 1;
    }

    MdRun run(ctx);
    if (int rc = run.Open()) return rc;
    CMdUnit& md = run.Md();
    const int boxes = run.Boxes();
    if (int rc = run.RefuseUnread()) return rc;
    if (track > 0)
        if (int rc = run.RefuseTracks({track})) return rc;
    // While the deck records or dubs the deck keeps a title pending until the recording ends;
    // this run ends first, so the title would be lost.
    if (md.GetRecState() != 0) return Refused(ctx, kMdErrDeckRecording);

    std::string text = cp932;
    const int r = disc ? md.SetDiscTitle(set, text, 0) : md.SetTrackTitle(set, track, text, 0);
    if (r < 0) return Refused(ctx, r);

    std::string stored;
    if (disc) md.GetDiscTitle(set, stored, 0);
    else md.GetTrackTitle(set, track, stored, 0);
    // What the deck's titles cannot hold was changed on the way; say so rather than let it pass.
    if (set == kKana && stored != cp932)
        *ctx.err << "tessaline-cli: note: kana titles hold letters, digits, space and the signs from ! to Z "
                    "and _ to z; [ \\ ] ^ were stored as spaces and the other characters as *\n";
    if (set == kKanji && Characters(Utf8(stored)) < Characters(utf8))
        *ctx.err << "tessaline-cli: note: " << Characters(Utf8(stored)) << " of the " << Characters(utf8)
                 << " characters typed were stored (kanji titles hold 127 characters at most, and no "
                    "control characters)\n";
    const char* kind = set == kKana ? "kana" : "kanji";
    if (ctx.bJson) {
        Print({{"slot", md.GetCurrentDisc()},
               {"item", disc ? "title" : "track"},
               {"track", disc ? json(nullptr) : json(track)},
               {"kind", kind},
               {"title", Utf8(stored)}},
              *ctx.out);
    } else {
        *ctx.out << "Disc " << md.GetCurrentDisc() << ' ' << (disc ? "title" : "track " + std::to_string(track))
                 << ' ' << kind << ": " << QuotedTitle(Utf8(stored)) << '\n';
    }
    return run.Boxes() > boxes ? 1 : 0;
}

int CmdMdErase(CliContext& ctx) {
    const char* usage = "md erase (N... | --all)";
    const bool all = ctx.pApp->count("--all") > 0;
    std::vector<int> tracks;
    if (!ParseTracks(ctx.args, tracks) || all == !tracks.empty()) return Usage(ctx, usage);
    // The highest first, so that the numbers of the others stay valid.
    std::sort(tracks.begin(), tracks.end(), std::greater<int>());
    tracks.erase(std::unique(tracks.begin(), tracks.end()), tracks.end());

    MdRun run(ctx);
    if (int rc = run.Open()) return rc;
    CMdUnit& md = run.Md();
    const int boxes = run.Boxes();
    if (int rc = run.RefuseUnread()) return rc;
    if (int rc = run.RefuseTracks(tracks)) return rc;
    if (all) tracks = {0};
    // One at a time, each confirmed before the next, stopping at the first that fails.
    for (int t : tracks) {
        run.BeginEdit();
        if (const int r = md.EraseTrack(t)) {
            Refused(ctx, r);
            return run.Finish(boxes, 1);
        }
        if (run.AwaitConfirmation()) return run.Finish(boxes, 1);
    }
    return run.Finish(boxes);
}

int CmdMdMove(CliContext& ctx) {
    std::vector<int> tracks;
    if (!ParseTracks(ctx.args, tracks) || tracks.size() != 2) return Usage(ctx, "md move FROM TO");
    MdRun run(ctx);
    if (int rc = run.Open()) return rc;
    const int boxes = run.Boxes();
    if (int rc = run.RefuseUnread()) return rc;
    if (int rc = run.RefuseTracks(tracks)) return rc;
    // A track moved onto its own place: nothing is sent and nothing will be confirmed.
    if (tracks[0] == tracks[1]) return run.Finish(boxes);
    run.BeginEdit();
    if (const int r = run.Md().MoveTrack(tracks[0], tracks[1])) return Refused(ctx, r);
    return Confirmed(run, boxes);
}

int CmdMdDivide(CliContext& ctx) {
    std::vector<int> tracks;
    if (!ParseTracks(ctx.args, tracks) || tracks.size() != 1) return Usage(ctx, "md divide N [--step S]...");
    const std::vector<int> steps = Steps(*ctx.pApp, "--step");
    MdRun run(ctx);
    if (int rc = run.Open()) return rc;
    CMdUnit& md = run.Md();
    const int boxes = run.Boxes();
    if (int rc = run.RefuseUnread()) return rc;
    if (int rc = run.RefuseTracks(tracks)) return rc;
    if (int rc = run.CueTo(tracks[0])) return rc;
    run.BeginEdit();
    if (const int r = md.DivideStart()) return RefusedInRehearsal(ctx, run, r);
    for (int s : steps)
        if (const int r = md.DivideStep(s)) return RefusedInRehearsal(ctx, run, r);
    if (const int r = md.DivideExecute()) return RefusedInRehearsal(ctx, run, r);
    return Confirmed(run, boxes);
}

int CmdMdCombine(CliContext& ctx) {
    const char* usage = "md combine FIRST SECOND";
    std::vector<int> tracks;
    if (!ParseTracks(ctx.args, tracks) || tracks.size() != 2) return Usage(ctx, usage);
    if (tracks[0] == tracks[1]) {
        *ctx.err << "tessaline-cli: a track cannot be combined with itself\n";
        return 2;
    }
    MdRun run(ctx);
    if (int rc = run.Open()) return rc;
    CMdUnit& md = run.Md();
    const int boxes = run.Boxes();
    if (int rc = run.RefuseUnread()) return rc;
    if (int rc = run.RefuseTracks(tracks)) return rc;
    run.BeginEdit();
    if (const int r = md.CombineRehearse(tracks[0], tracks[1])) return RefusedInRehearsal(ctx, run, r);
    if (const int r = md.CombineExecute(tracks[0], tracks[1])) return RefusedInRehearsal(ctx, run, r);
    return Confirmed(run, boxes);
}

int CmdMdAbErase(CliContext& ctx) {
    std::vector<int> tracks;
    if (!ParseTracks(ctx.args, tracks) || tracks.size() != 1)
        return Usage(ctx, "md ab-erase N [--a-steps S...] [--b-steps S...]");
    const std::vector<int> aSteps = Steps(*ctx.pApp, "--a-steps");
    const std::vector<int> bSteps = Steps(*ctx.pApp, "--b-steps");
    MdRun run(ctx);
    if (int rc = run.Open()) return rc;
    CMdUnit& md = run.Md();
    const int boxes = run.Boxes();
    if (int rc = run.RefuseUnread()) return rc;
    if (int rc = run.RefuseTracks(tracks)) return rc;
    if (int rc = run.CueTo(tracks[0])) return rc;
    run.BeginEdit();
    // Point A: rehearse, move, fix; then point B the same way, and fixing it erases.
    for (int pointB = 0; pointB <= 1; ++pointB) {
        if (const int r = md.ABEraseStart(pointB)) return RefusedInRehearsal(ctx, run, r);
        for (int s : pointB ? bSteps : aSteps)
            if (const int r = md.ABEraseStep(pointB, s)) return RefusedInRehearsal(ctx, run, r);
        if (const int r = md.ABEraseFix(pointB)) return RefusedInRehearsal(ctx, run, r);
    }
    return Confirmed(run, boxes);
}
