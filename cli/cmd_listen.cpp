// `listen`: the decks' own life, as the windows would show it. The MD deck and the CD unit are
// brought up as at start-up; then the command runs the link as the program does between a user's
// actions and, after every change the decks announce, prints what they now believe: transport
// state, disc, track, time, and on the MD the tracks a recording started on the deck itself has
// added. A line (or a JSON object) is printed only when something it shows changed.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_text.h"
#include "cli/cmd_md.h"
#include "link/link_state.h"
#include "md/md_unit.h"
#include "units/deck_document.h"

namespace {

using json = nlohmann::ordered_json;

constexpr const char kUsage[] = "listen [SECONDS] [--json]";

// What the MD deck's recording state means to a user.
const char* RecordingText(int recState) {
    switch (recState) {
    case -2: return "recording pause on the deck";
    case -1: return "recording on the deck";
    case 1: return "dubbing registered";
    case 2: return "dubbing";
    case 4: return "dubbing stopped";
    default: return "";
    }
}

const char* CdPlayText(const CCdUnit& cd) {
    if (Link().nCdConnected == 0) return "off";
    if ((cd.GetState() & 0x0F00) == 0x0300) return "changing";
    if (cd.GetState() & kStateNotReady) return "not ready";
    switch (cd.GetPlayState()) {
    case 0x0000: return "stopped";
    case 0x0100: return "playing";
    case 0x0200: return "paused";
    default: return "unknown";
    }
}

// What the MD deck believes now, without the moment it is printed at.
json MdBelief(CMdUnit& md) {
    const bool on = Link().nMdConnected != 0;
    const bool read = md.GetDiscState(0) == kSlotRead;
    return {{"deck", "md"},
            {"play", on ? MdPlayText(md) : "off"},
            {"recording", md.GetRecState()},
            {"disc", md.GetCurrentDisc()},
            {"track", md.GetCurrentTrack()},
            {"time", JsonTime(md.GetElapsed())},
            {"tracks", md.GetTrackCount(0)},
            {"added", md.GetAddedTracks(0)},
            {"free", JsonTime(read ? md.GetFreeTime(0) : -1)}};
}

json CdBelief(CCdUnit& cd) {
    return {{"deck", "cd"},
            {"play", CdPlayText(cd)},
            {"disc", cd.GetCurrentDisc()},
            {"track", cd.GetCurrentTrack()},
            {"time", JsonTime(cd.GetElapsed())},
            {"tracks", cd.GetTrackCount(0)}};
}

std::string TimeText(const json& t) { return t.is_null() ? "--:--" : t.get<std::string>(); }

std::string Line(const json& b) {
    const bool md = b["deck"] == "md";
    std::string s = std::string(md ? "MD" : "CD") + ": " + b["play"].get<std::string>() + ", disc " +
                    std::to_string(b["disc"].get<int>()) + ", track " + std::to_string(b["track"].get<int>()) + ", " +
                    TimeText(b["time"]) + ", " + std::to_string(b["tracks"].get<int>()) + " tracks";
    if (md) {
        const int added = b["added"].get<int>();
        const char* rec = RecordingText(b["recording"].get<int>());
        if (*rec) s += std::string(", ") + rec;
        if (added != 0) s += ", " + std::to_string(added) + " added";
        s += ", free " + TimeText(b["free"]);
    }
    return s;
}

}  // namespace

int CmdListen(CliContext& ctx) {
    std::vector<int> seconds;
    if (ctx.args.size() > 1 || !ParseNumbers(ctx.args, 0, 1000000, seconds)) return UsageError(ctx, kUsage);
    const bool forever = seconds.empty();

    InterruptGuard interrupt;
    MdRun run(ctx);
    if (int rc = run.Open()) return rc;
    const bool withCd = Link().nCdConnected != 0;
    if (withCd)
        if (int rc = run.OpenCd(CdDeck::Unit)) return rc;

    bool changed = true;
    HintSubscription hints(run.Doc(), [&](const CUpdateHint&) { changed = true; });
    const uint32_t start = run.Clock().TickMs();
    json last[2];
    auto report = [&] {
        changed = false;
        const double at = TickDiff(start, run.Clock().TickMs()) / 1000.0;
        json now[2] = {MdBelief(run.Md()), withCd ? CdBelief(run.Cd(CdDeck::Unit)) : json()};
        for (int i = 0; i < 2; ++i) {
            if (now[i].is_null() || now[i] == last[i]) continue;
            last[i] = now[i];
            if (ctx.bJson) {
                json j = {{"at", static_cast<double>(static_cast<int64_t>(at * 10 + 0.5)) / 10}};
                j.update(now[i]);
                PrintJson(j, *ctx.out);
            } else {
                char when[24];
                std::snprintf(when, sizeof when, "%7.1f ", at);
                *ctx.out << when << Line(now[i]) << '\n';
            }
        }
        ctx.out->flush();
    };
    report();
    const uint32_t limit = forever ? 0 : static_cast<uint32_t>(seconds[0]) * 1000;
    while (!InterruptGuard::Interrupted()) {
        const uint32_t elapsed = TickDiff(start, run.Clock().TickMs());
        if (!forever && elapsed >= limit) break;
        const uint32_t step = forever || limit - elapsed > 1000 ? 1000 : limit - elapsed;
        run.Wait(step, [&] { return changed || InterruptGuard::Interrupted(); });
        if (changed) report();
    }
    return 0;
}
