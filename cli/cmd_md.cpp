// The MD deck's commands: show, title, the track edits and the transport keys. Each opens the
// link as the program does at start-up, brings the MD deck up with its Initialise over md1.db in
// the program folder (an unknown disc is read from the deck and filed), does its one thing and
// prints what the deck holds. An edit is done when the deck reports its new disc information:
// only then do the record, the track times and md1.db describe the disc the deck holds, so each
// edit waits for it.
#include "cli/cmd_md.h"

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
#include "cli/cli_text.h"
#include "link/link_dispatch.h"
#include "link/link_errors.h"
#include "link/link_state.h"
#include "md/md_unit.h"
#include "resources/strings.h"
#include "units/deck_document.h"
#include "text/cp932.h"

using json = nlohmann::ordered_json;

namespace {

// How long the deck may take to report its new disc information after an edit (it writes its
// table of contents first), and after a recording it was stopped in.
constexpr uint32_t kConfirmWaitMs = 10000;
// How long the deck may take to go to a track when cued.
constexpr uint32_t kCueWaitMs = 5000;
// How long the deck's reports are followed after a key.
constexpr uint32_t kKeySettleMs = 1000;

constexpr int kKanji = CMdUnit::kKanji;
constexpr int kKana = CMdUnit::kKana;

// Characters of a UTF-8 text.
size_t Characters(const std::string& utf8) {
    return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Track numbers given as words: each 1 to 255.
bool ParseTracks(const std::vector<std::string>& words, std::vector<int>& out) {
    return ParseNumbers(words, 1, 255, out);
}

// The values of a repeatable option (--step S...), in the order given.
std::vector<int> Steps(CLI::App& app, const char* name) {
    CLI::Option* o = app.get_option_no_throw(name);
    if (!o || !o->count()) return {};
    return o->as<std::vector<int>>();
}

std::string TimeText(const json& t) { return t.is_null() ? "--:--" : t.get<std::string>(); }

}  // namespace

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
    std::string text = ExecutionErrorText(code);
    // The bare text of the windows says neither what nor why; the code tells why.
    const char* why = code == kLinkErrTimeout   ? "the deck gave no answer within 5 s"
                      : code == kLinkErrRefused ? "the deck refused it in its present state"
                      : code == kMdErrDubbing   ? "a dubbing is running"
                                                : nullptr;
    if (text == str::kCannotExecute && !ctx.strCommand.empty())
        text = "Cannot execute " + ctx.strCommand + (why ? std::string(": ") + why : "") + ".";
    else
        text = TerminalPrompts::TerminalText({text, str::kExecutionError, MbIcon::Exclamation, MbButtons::Ok,
                                              MbModality::System},
                                             ctx.strCommand);
    *ctx.err << str::kExecutionError << ": " << text << '\n';
    if (ctx.bJson) PrintJson({{"error", "refused"}, {"code", code}, {"message", text}}, *ctx.out);
    return 1;
}

const char* MdPlayText(const CMdUnit& md) {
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

json MdStateJson(const CMdUnit& md) {
    return {{"address", md.m_nAddress & 0xFFFF}, {"slots", md.GetSlotCount()}, {"current", md.GetCurrentDisc()},
            {"track", md.GetCurrentTrack()},     {"play", MdPlayText(md)},      {"state", md.GetState()}};
}

json MdShowJson(CMdUnit& md) {
    std::string kanji, kana;
    json disc = {{"slot", md.GetCurrentDisc()}};
    md.GetDiscTitle(kKanji, kanji, 0);
    md.GetDiscTitle(kKana, kana, 0);
    disc["title"] = Utf8Text(kanji);
    disc["kana"] = Utf8Text(kana);
    disc["time"] = JsonTime(md.GetTime(0, 0));
    disc["free"] = JsonTime(md.GetDiscState(0) == kSlotRead ? md.GetFreeTime(0) : -1);
    disc["writable"] = md.IsWritable(0);
    disc["record"] = md.GetRecordNumber() >= 0 ? json(md.GetRecordNumber()) : json(nullptr);
    json tracks = json::array();
    const int n = md.GetTrackCount(0);
    for (int t = 1; t <= n; ++t) {
        md.GetTrackTitle(kKanji, t, kanji, 0);
        md.GetTrackTitle(kKana, t, kana, 0);
        tracks.push_back({{"track", t},
                          {"title", Utf8Text(kanji)},
                          {"kana", Utf8Text(kana)},
                          {"time", JsonTime(md.GetTrackTime(0, t))}});
    }
    disc["tracks"] = tracks;
    json j = MdStateJson(md);
    j["disc"] = disc;
    return j;
}

void PrintMdState(std::ostream& os, const CMdUnit& md) {
    char line[160];
    std::snprintf(line, sizeof line, "MD deck: address 0x%04X, disc %d, track %d, %s (state 0x%04X)",
                  md.m_nAddress & 0xFFFF, md.GetCurrentDisc(), md.GetCurrentTrack(), MdPlayText(md), md.GetState());
    os << line << '\n';
}

void PrintMdShow(std::ostream& os, CMdUnit& md) {
    const json j = MdShowJson(md);
    PrintMdState(os, md);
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

MdRun::MdRun(CliContext& ctx, bool pcDrive)
    : m_ctx(ctx),
      m_session(ctx),
      m_host(m_session.Prompts(), m_session.Clock(), *ctx.err, ctx.err == &std::cerr && isatty(STDERR_FILENO)) {
    if (pcDrive) m_drive = std::make_unique<PcAudioCd>();
}

MdRun::~MdRun() {
    if (m_doc) {
        m_doc->Unsubscribe(m_nListener);
        Link().plat.units = nullptr;
    }
    m_doc.reset();
}

int MdRun::Open() {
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
    m_doc = std::make_unique<CDeckDocument>(m_host, folder, m_drive.get(), m_session.Exports());
    Link().plat.units = m_doc.get();
    // The deck's new disc information ends with this notice, once the record, the times and
    // md1.db follow it.
    m_nListener = m_doc->Subscribe([this](const CUpdateHint& hint) {
        if (hint.dwCode == (kKindMd | 0x00100000)) m_bConfirmed = true;
    });
    return BringUp(Md(), "MD deck");
}

int MdRun::BringUp(CDeckUnit& deck, const std::string& name) {
    m_host.BeginProgress("Reading the " + name);
    const int r = deck.Initialise();
    m_host.EndProgress();
    if (r != 0) {
        if (r <= -10001 && r >= -10020)
            *m_ctx.err << "tessaline-cli: cannot open the title database " << deck.GetDbPath() << " (error " << r
                       << ")\n";
        else
            *m_ctx.err << "tessaline-cli: the " << name << " could not be brought up (error " << r << ")\n";
        return 1;
    }
    Wait(0);  // what the unit reported while it was read
    return 0;
}

int MdRun::OpenCd(CdDeck deck) {
    const char* name = deck == CdDeck::Unit ? "CD unit" : "PC CD-ROM drive";
    if (deck == CdDeck::Unit) {
        if (Link().nCdConnected == 0) {
            *m_ctx.err << "tessaline-cli: no CD unit answered on the link\n";
            return 1;
        }
    } else {
        if (!m_doc->PcDrive()) return 4;
        if (int rc = OpenPcDrive(m_ctx, *m_doc->PcDrive(), m_host, m_session.Clock())) return rc;
    }
    return BringUp(Cd(deck), name);
}

CMdUnit& MdRun::Md() { return m_doc->Md(); }

CCdUnit& MdRun::Cd(CdDeck deck) { return deck == CdDeck::Unit ? m_doc->Cd() : *m_doc->PcCd(); }

bool MdRun::Wait(uint32_t ms, const std::function<bool()>& done) {
    return m_host.Run(*m_doc, m_session.Messages(), ms, done);
}

int MdRun::RefuseUnread() {
    if (Md().GetDiscState(0) == kSlotRead) return 0;
    return Refused(m_ctx, kMdErrNoDisc);
}

int MdRun::RefuseTracks(const std::vector<int>& tracks) {
    const int n = Md().GetTrackCount(0);
    for (int t : tracks)
        if (t > n) {
            *m_ctx.err << "tessaline-cli: the MD has " << n << (n == 1 ? " track" : " tracks") << "; there is no track "
                       << t << '\n';
            return 1;
        }
    return 0;
}

// Divide and A-B erase work on the track the deck stands at.
int MdRun::CueTo(int track) {
    Md().Cue(0, track);
    if (Wait(kCueWaitMs, [&] { return Md().GetCurrentTrack() == track; })) return 0;
    *m_ctx.err << "tessaline-cli: the MD deck did not go to track " << track << " (it reports track "
               << Md().GetCurrentTrack() << ")\n";
    return 1;
}

int MdRun::AwaitConfirmation() {
    if (Wait(kConfirmWaitMs, [&] { return m_bConfirmed; })) return 0;
    *m_ctx.err << "tessaline-cli: the MD deck did not report its new disc information within "
               << kConfirmWaitMs / 1000 << " s; what is shown may not be what the disc holds\n";
    return 1;
}

int MdRun::Finish(int boxesBefore, int failed) {
    if (m_ctx.bJson) PrintJson(MdShowJson(Md()), *m_ctx.out);
    else PrintMdShow(*m_ctx.out, Md());
    return Boxes() > boxesBefore ? 1 : failed;
}

namespace {
volatile sig_atomic_t g_interrupted = 0;
extern "C" void OnInterrupt(int) { g_interrupted = 1; }
}  // namespace

InterruptGuard::InterruptGuard() {
    g_interrupted = 0;
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &m_old);
}

InterruptGuard::~InterruptGuard() { sigaction(SIGINT, &m_old, nullptr); }

bool InterruptGuard::Interrupted() { return g_interrupted != 0; }

HintSubscription::HintSubscription(CDeckDocument& doc, std::function<void(const CUpdateHint&)> listener)
    : m_doc(doc), m_nId(doc.Subscribe(std::move(listener))) {}

HintSubscription::~HintSubscription() { m_doc.Unsubscribe(m_nId); }

namespace {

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
    if (!ctx.args.empty()) return UsageError(ctx, "md show [--json]");
    MdRun run(ctx);
    const int boxes = run.Boxes();  // a message of the start-up read counts as a failure
    if (int rc = run.Open()) return rc;
    const int readError = run.Md().GetReadError();
    if (readError != 0)
        *ctx.err << "tessaline-cli: the MD's titles and times could not all be read (" << ExecutionErrorText(readError)
                 << "); what was not read is shown empty, unknown times as --:--\n";
    return run.Finish(boxes, readError != 0 ? 1 : 0);
}

int CmdMdTitle(CliContext& ctx) {
    const char* usage = "md title (--disc | --track N) (--kana TEXT | --kanji TEXT)";
    CLI::App& app = *ctx.pApp;
    if (!ctx.args.empty()) return UsageError(ctx, usage);
    const bool disc = app.count("--disc") > 0;
    const int track = app.count("--track") ? app.get_option("--track")->as<int>() : 0;
    const int set = app.count("--kana") ? kKana : kKanji;
    if ((!disc && track == 0) || (!app.count("--kana") && !app.count("--kanji"))) return UsageError(ctx, usage);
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
    if (set == kKanji && Characters(Utf8Text(stored)) < Characters(utf8))
        *ctx.err << "tessaline-cli: note: " << Characters(Utf8Text(stored)) << " of the " << Characters(utf8)
                 << " characters typed were stored (kanji titles hold 127 characters at most, and no "
                    "control characters)\n";
    const char* kind = set == kKana ? "kana" : "kanji";
    if (ctx.bJson) {
        PrintJson({{"slot", md.GetCurrentDisc()},
               {"item", disc ? "title" : "track"},
               {"track", disc ? json(nullptr) : json(track)},
               {"kind", kind},
               {"title", Utf8Text(stored)}},
              *ctx.out);
    } else {
        *ctx.out << "Disc " << md.GetCurrentDisc() << ' ' << (disc ? "title" : "track " + std::to_string(track))
                 << ' ' << kind << ": " << QuotedTitle(Utf8Text(stored)) << '\n';
    }
    return run.Boxes() > boxes ? 1 : 0;
}

int CmdMdErase(CliContext& ctx) {
    const char* usage = "md erase (N... | --all)";
    const bool all = ctx.pApp->count("--all") > 0;
    std::vector<int> tracks;
    if (!ParseTracks(ctx.args, tracks) || all == !tracks.empty()) return UsageError(ctx, usage);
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
    if (!ParseTracks(ctx.args, tracks) || tracks.size() != 2) return UsageError(ctx, "md move FROM TO");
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
    if (!ParseTracks(ctx.args, tracks) || tracks.size() != 1) return UsageError(ctx, "md divide N [--step S]...");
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
    if (!ParseTracks(ctx.args, tracks) || tracks.size() != 2) return UsageError(ctx, usage);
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
        return UsageError(ctx, "md ab-erase N [--a-steps S...] [--b-steps S...]");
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

namespace {

// A transport key of the MD deck's window through the deck's guarded Transport (or Play for a
// track), then the deck's reports for a moment, then its state. The deck's refusals are its
// message boxes (standard error, exit status 1); where the deck refuses without a word, the
// command says why instead of printing an unchanged state as if the key had been taken.
int MdKeyCommand(CliContext& ctx, int key, int track = 0) {
    MdRun run(ctx);
    if (int rc = run.Open()) return rc;
    CMdUnit& md = run.Md();
    const int boxes = run.Boxes();
    // The deck takes no key while its disc has not been read (no disc, or one still loading).
    if (int rc = run.RefuseUnread()) return rc;
    const int op = md.GetState() & 0x0F00;
    if (track > 0) {
        if (int rc = run.RefuseTracks({track})) return rc;
        if (md.IsDiscChanging()) return Refused(ctx, kMdErrDiscChanging);
        if (md.GetRecState() >= 2 || op == kMdRecording || op == kMdRecordingPause)
            return Refused(ctx, kMdErrDeckRecording);
        md.Play(0, track);
    } else {
        md.Transport(key);
    }
    run.Wait(kKeySettleMs);
    // A recording the key stopped ends with the deck's new disc information; only then are the
    // recorded tracks, their titles and md1.db in step with the disc.
    int late = 0;
    if (md.GetRecState() < 0 && (md.GetState() & 0x0F00) == kMdStopped &&
        !run.Wait(kConfirmWaitMs, [&] { return md.GetRecState() == 0; })) {
        *ctx.err << "tessaline-cli: the MD deck did not report its new disc information within "
                 << kConfirmWaitMs / 1000 << " s after the recording stopped\n";
        late = 1;
    }
    if (ctx.bJson) PrintJson(MdStateJson(md), *ctx.out);
    else PrintMdState(*ctx.out, md);
    return run.Boxes() > boxes ? 1 : late;
}

}  // namespace

int CmdMdRecord(CliContext& ctx) {
    if (!ctx.args.empty()) return UsageError(ctx, "md record");
    return MdKeyCommand(ctx, 0x21);
}

int CmdMdStop(CliContext& ctx) {
    if (!ctx.args.empty()) return UsageError(ctx, "md stop");
    return MdKeyCommand(ctx, 0x02);
}

int CmdMdPause(CliContext& ctx) {
    if (!ctx.args.empty()) return UsageError(ctx, "md pause");
    return MdKeyCommand(ctx, 0x03);
}

int CmdMdEject(CliContext& ctx) {
    if (!ctx.args.empty()) return UsageError(ctx, "md eject");
    return MdKeyCommand(ctx, 0x40);
}

int CmdMdPlay(CliContext& ctx) {
    std::vector<int> tracks;
    if (!ParseTracks(ctx.args, tracks) || tracks.size() > 1) return UsageError(ctx, "md play [TRACK]");
    return MdKeyCommand(ctx, 0x01, tracks.empty() ? 0 : tracks[0]);
}
