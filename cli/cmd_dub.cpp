// `dub`: CD tracks or a whole CD onto the MD, as a user does by dropping them on the MD's track
// list and pressing play. The MD deck and the source deck (the CD unit, or the PC's own drive)
// are brought up as at start-up; the tracks are registered (the deck goes into recording pause
// and the tracks appear on the MD with the source's titles), the play key starts the dubbing, and
// the command follows the decks until the MD deck has written its new contents and the program
// has written the titles and filed the disc. Ctrl+C stops the dubbing with the stop key and waits
// for the deck's confirmation, so that what it recorded keeps its titles.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/cli_commands.h"
#include "cli/cli_text.h"
#include "cli/cmd_md.h"
#include "link/link_state.h"
#include "md/md_unit.h"
#include "resources/strings.h"
#include "units/deck_document.h"

namespace {

const char kUsage[] =
    "dub --from cd|pccd (--tracks N,N... [--at N] | --whole-disc) [--disc N] [--cd-device PATH] [--json]";

// After the registration, the deck reports its stop and its recording pause; the play key is
// taken only then.
constexpr uint32_t kReadyWaitMs = 10000;
// A registration onto an MD disc that has to be loaded first: the deck's 30-second disc-change
// guard, and a little more.
constexpr uint32_t kLoadWaitMs = 35000;
// From the play key to the deck's "recording started" (the source is positioned first; a changer
// may change discs).
constexpr uint32_t kStartWaitMs = 30000;
// From the stop to the deck's new disc information (it writes its contents first), and the
// titles written after it.
constexpr uint32_t kFinishWaitMs = 30000;
// A dubbing in which nothing moves on for this long has stalled (at speed 1 the deck's recorded
// time moves every second while it records, and between two tracks it waits a few seconds).
constexpr uint32_t kStallMs = 120000;
// How often the progress line is drawn again.
constexpr uint32_t kStepMs = 250;

// The registered tracks, as the programme held them when the dubbing started.
struct Plan {
    int base = 0;  // the MD's tracks before the dubbing
    std::vector<int> seconds;
    int total = 0;
};

Plan PlanOf(CMdUnit& md) {
    Plan plan;
    if (const CDubProgram* p = md.Program(0)) {
        plan.base = p->m_nBase;
        for (int i = 0; i < p->m_nCount; ++i) {
            const int s = p->OfTrack(p->m_nBase + 1 + i, CDubProgram::kSeconds);
            plan.seconds.push_back(s);
            plan.total += s;
        }
    }
    return plan;
}

// The progress line: which entry the deck records and how much of the whole is done, in the
// decks' time (at the simulator's --speed N that runs N times faster than the clock).
class Progress {
public:
    Progress(CliDeckHost& host, const Plan& plan) : m_host(host), m_plan(plan) {}
    ~Progress() { m_host.EndProgress(); }

    void Draw(CMdUnit& md) {
        const int n = static_cast<int>(m_plan.seconds.size());
        const int rs = md.GetRecState();
        std::string label;
        if (rs == 4) {
            label = "Dubbing: stopped, the MD deck writes its contents";
        } else if (rs == 2 && n > 0) {
            const CDubProgram* p = md.Program(0);
            const int pos = std::clamp(p ? p->m_nPos : n - 1, 0, n - 1);
            int done = 0;
            for (int i = 0; i < pos; ++i) done += m_plan.seconds[static_cast<size_t>(i)];
            if ((md.GetState() & 0x0F00) == kMdRecording)
                done += std::clamp(md.GetElapsed(), 0, m_plan.seconds[static_cast<size_t>(pos)]);
            // A track's time is back at 0 once the deck pauses at its end, before the programme
            // moves on: the line never goes back.
            m_nDone = std::max(m_nDone, done);
            label = "Dubbing: track " + std::to_string(pos + 1) + " of " + std::to_string(n) + ", " +
                    MinSec(m_nDone) + " of " + MinSec(m_plan.total) + ",";
        } else {
            label = "Dubbing: starting,";
        }
        m_host.BeginProgress(label);
        m_host.SetProgress(m_plan.total > 0 ? m_nDone * 100 / m_plan.total : 0);
    }

private:
    CliDeckHost& m_host;
    const Plan& m_plan;
    int m_nDone = 0;
};

// A registration the deck refused, in the words its box shows.
int RegistrationRefused(CliContext& ctx, int code) {
    *ctx.err << str::kAppName << ": " << ExecutionErrorText(code) << '\n';
    return 1;
}

}  // namespace

void DefineDub(CLI::App& app) {
    app.add_option("--from", "the source: cd (the CD unit) or pccd (the PC's CD-ROM drive)")
        ->check(CLI::IsMember({"cd", "pccd"}));
    CLI::Option* tracks = app.add_option("--tracks", "the source tracks, e.g. 1,3,5")
                              ->type_size(1)
                              ->expected(1, CLI::detail::expected_max_vector_size)
                              ->delimiter(',')
                              ->allow_extra_args(true);
    CLI::Option* whole = app.add_flag("--whole-disc")->description("every track of the source disc");
    CLI::Option* at = app.add_option("--at", "the MD track to register at (they always follow the last one)")
                          ->check(CLI::Range(1, 255));
    app.add_option("--disc", "the source's slot (default: its current disc)")->check(CLI::Range(1, kDeckSlots));
    tracks->excludes(whole);
    at->excludes(whole);
    DefinePcCd(app);
}

int CmdDub(CliContext& ctx) {
    CLI::App& app = *ctx.pApp;
    if (!ctx.args.empty() || !app.count("--from")) return UsageError(ctx, kUsage);
    const CdDeck deck = app.get_option("--from")->as<std::string>() == "pccd" ? CdDeck::PcDrive : CdDeck::Unit;
    const bool whole = app.count("--whole-disc") > 0;
    std::vector<int> tracks;
    if (app.count("--tracks") &&
        !ParseNumbers(app.get_option("--tracks")->as<std::vector<std::string>>(), 1, 99, tracks)) {
        *ctx.err << "tessaline-cli: --tracks takes track numbers from 1 to 99, e.g. 1,3,5\n";
        return 2;
    }
    if (whole == !tracks.empty()) return UsageError(ctx, kUsage);
    const int at = app.count("--at") ? app.get_option("--at")->as<int>() : 0;
    const int disc = app.count("--disc") ? app.get_option("--disc")->as<int>() : 0;
    if (deck == CdDeck::PcDrive && disc > 1) {
        *ctx.err << "tessaline-cli: the PC's drive holds one disc; there is no slot " << disc << '\n';
        return 2;
    }
    if (deck == CdDeck::Unit && app.count("--cd-device")) return UsageError(ctx, kUsage);

    InterruptGuard interrupt;
    MdRun run(ctx, deck == CdDeck::PcDrive);
    if (int rc = run.Open()) return rc;
    if (int rc = run.OpenCd(deck)) return rc;
    CMdUnit& md = run.Md();
    CCdUnit& src = run.Cd(deck);
    const int boxes = run.Boxes();
    if (InterruptGuard::Interrupted()) {
        *ctx.err << "tessaline-cli: interrupted; nothing was registered\n";
        return 130;
    }

    // The source disc: another slot of a changer is made current as picking it in the disc list
    // does (a slot whose disc was never read stays unread, and the registration says so).
    if (disc != 0 && disc != src.GetCurrentDisc()) {
        if (disc > src.GetSlotCount()) {
            *ctx.err << "tessaline-cli: the CD unit has " << src.GetSlotCount()
                     << (src.GetSlotCount() == 1 ? " slot" : " slots") << "; there is no slot " << disc << '\n';
            return 1;
        }
        src.ChangeDisc(disc, 0);
        run.Wait(0);
    }

    int r = 0;
    if (whole) {
        r = md.RegisterDisc(src, 0, 0);
    } else {
        if (src.GetDiscState(0) == kSlotRead)
            for (int t : tracks)
                if (t > src.GetTrackCount(0)) {
                    *ctx.err << "tessaline-cli: the disc in slot " << src.GetCurrentDisc() << " has "
                             << src.GetTrackCount(0) << (src.GetTrackCount(0) == 1 ? " track" : " tracks")
                             << "; there is no track " << t << '\n';
                    return 1;
                }
        // The tracks are marked on the source as a selection dragged from its track list is, and
        // registered in the order they stand on the disc.
        src.ClearTrackAttrs();
        for (int t : tracks) src.SetTrackAttr(t, static_cast<uint16_t>(src.GetTrackAttr(t, 0) | kAttrRegistered), 0);
        r = md.RegisterTracks(src, at, 0, 0);
        src.ClearTrackAttrs();
    }
    if (r != 0) return RegistrationRefused(ctx, r);

    // An MD disc that had not been read is loaded and read first; the registration follows, or
    // is dropped with its message.
    if (md.HasPendingRegistration()) {
        run.Wait(kLoadWaitMs, [&] {
            return InterruptGuard::Interrupted() || !md.HasPendingRegistration() || !md.IsDiscChanging();
        });
        if (md.HasPendingRegistration()) {
            if (InterruptGuard::Interrupted()) {
                *ctx.err << "tessaline-cli: interrupted while the MD deck loaded its disc; nothing was registered\n";
                return 130;
            }
            *ctx.err << "tessaline-cli: the MD deck did not load its disc; nothing was registered\n";
            return 1;
        }
    }

    int failed = 0;
    auto now = [&] { return run.Clock().TickMs(); };
    // A dubbing moves on: the deck's recorded time, its track, the programme's position, the
    // dubbing's state. When none of them has moved for kStallMs the dubbing has stalled (a source
    // that never plays, a deck that never records), whatever the decks keep saying meanwhile.
    struct Mark {
        int recState, pos, elapsed, track;
        bool operator==(const Mark&) const = default;
    };
    auto markNow = [&] {
        const CDubProgram* p = md.Program(0);
        return Mark{md.GetRecState(), p ? p->m_nPos : -1, md.GetElapsed(), md.GetCurrentTrack()};
    };
    Mark lastMark = markNow();
    uint32_t lastMove = now();
    auto fail = [&](const std::string& why) {
        run.Host().EndProgress();
        *ctx.err << "tessaline-cli: " << why << '\n';
        failed = 1;
    };

    // The deck stops (its stop notification clears the start guard) and goes into recording
    // pause; a play key before that is not taken.
    if (md.GetRecState() == 1 &&
        !run.Wait(kReadyWaitMs, [&] {
            return InterruptGuard::Interrupted() || md.GetRecState() != 1 ||
                   (!md.m_bStartPending && (md.GetState() & 0x0F00) == kMdRecordingPause);
        }))
        fail("the MD deck did not go into recording pause within " + std::to_string(kReadyWaitMs / 1000) + " s");

    const Plan plan = PlanOf(md);
    Progress progress(run.Host(), plan);
    bool stopping = false;
    uint32_t stopAt = 0;  // when the stop was asked for, or the deck's own end came
    auto stop = [&] {
        stopping = true;
        stopAt = now();
        if (md.GetRecState() != 4) md.Transport(2);
    };

    if (md.GetRecState() == 1 && !failed && !InterruptGuard::Interrupted()) {
        md.Transport(1);
        progress.Draw(md);
        if (!run.Wait(kStartWaitMs, [&] { return InterruptGuard::Interrupted() || md.GetRecState() != 1; }))
            fail("the MD deck did not start recording within " + std::to_string(kStartWaitMs / 1000) + " s");
    } else if (md.GetRecState() == 0 && !InterruptGuard::Interrupted()) {
        fail("the registration was cancelled before the dubbing started");
    }
    if (failed && md.GetRecState() >= 1) stop();

    // The dubbing to its end: the deck's new disc information after the last track (or after a
    // stop), the titles written and the disc filed.
    while (md.GetRecState() > 0) {
        if (Link().nMdConnected == 0) {
            fail("the MD deck was switched off during the dubbing; start tessaline-cli md show when it is on again");
            break;
        }
        if (InterruptGuard::Interrupted() && !stopping) {
            run.Host().EndProgress();
            *ctx.err << "tessaline-cli: stopping the dubbing; waiting for the MD deck to confirm what it recorded\n";
            stop();
        } else if (!stopping && TickDiff(lastMove, now()) >= kStallMs) {
            fail("the dubbing has not moved on for " + std::to_string(kStallMs / 1000) + " s; stopping it");
            stop();
        }
        if (md.GetRecState() == 4 && stopAt == 0) stopAt = now();
        if (stopAt != 0 && TickDiff(stopAt, now()) >= kFinishWaitMs) {
            fail("the MD deck did not report its new disc information within " +
                 std::to_string(kFinishWaitMs / 1000) + " s of the stop; what is shown may not be what the disc holds");
            break;
        }
        if (const Mark m = markNow(); !(m == lastMark)) {
            lastMark = m;
            lastMove = now();
        }
        progress.Draw(md);
        run.Wait(kStepMs, [&] { return md.GetRecState() <= 0 || (InterruptGuard::Interrupted() && !stopping); });
    }
    run.Host().EndProgress();

    // The deck ended the recording while the source still played: the dubbing is over, and the
    // deck goes on as a recording of its own.
    if (md.GetRecState() < 0) {
        *ctx.err << str::kStopRecordingCaption << ": " << str::kMdStoppedAutomatically << '\n'
                 << "tessaline-cli: the MD deck goes on recording by itself; tessaline-cli md stop stops it\n";
        failed = 1;
    } else if (!failed && !InterruptGuard::Interrupted() && md.GetRecState() == 0) {
        // The deck or the source can end a dubbing early (the source stopped on its panel, its
        // disc taken out, the deck's input changed): that is not the dubbing asked for.
        const int n = static_cast<int>(plan.seconds.size());
        const int dubbed = md.GetTrackCount(0) - plan.base;
        if (dubbed < n) {
            *ctx.err << "tessaline-cli: the dubbing ended early: the MD holds " << std::max(dubbed, 0) << " of the "
                     << n << " tracks registered\n";
            failed = 1;
        } else if (dubbed > n) {
            *ctx.err << "tessaline-cli: the MD holds " << dubbed << " new tracks for the " << n
                     << " registered; the extra ones are untitled\n";
            failed = 1;
        }
        // The deck or the source did something the dubbing did not ask for (its message was shown).
        if (!md.DubEndMessage().empty()) failed = 1;
    }
    // A deck that was switched off holds what nobody can tell now; nothing is shown of it.
    if (Link().nMdConnected == 0) return 1;
    const int rc = run.Finish(boxes, failed);
    return rc == 0 && InterruptGuard::Interrupted() ? 130 : rc;
}
