// The windowed program's start-up against kestrel-sim on a pseudo-terminal, on the real clock:
// the time from the start of the application to the main bar on the screen, set next to the
// start-up's protocol floor; the peak resident memory; and the CPU the program takes while it
// sits idle with its 100 ms link timer running.
//
// The program runs in this process on Qt's offscreen platform (the same application object,
// decks, link and bar as `tessaline`, without a CD-ROM drive, so no message box stops it).
// Two ways to the bar: without the splash window it shows when start-up is complete; with it,
// the splash window gives way at its first 200 ms check after a deck is ready.
//
// The floor: the frames of `tessaline-cli --frames md show` and `cd show` (each opens the link
// and brings one deck up as start-up does), less one link opening (`status`), as the frames'
// prescribed pauses and bytes add up (see cli_bench.h). Start-up's own frames are traced as
// well and give a second floor: the decks' initialisation exchanges more than the two shows
// (the CD's track times twice, every slot's titles, the MD's times between its titles), so
// the time over that floor is what the program itself adds. With the splash window the bar
// comes at the splash's first 200 ms check after a deck is ready, usually while the other
// deck is still read; its own-frames floor then counts the frames up to the bar.
//
// The stages: the time each stage of start-up took (median), the time the link's waits spent
// handling window events, and GUI_STARTUP_TRACE=FILE keeps the frames (see below).
//
// usage: bench_gui_startup_bench [RUNS] [BUILD_DIR]
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "bench/cli_bench.h"
#include "link/link_codec.h"
#include "link/link_state.h"
#include "link/link_transport.h"
#include "platform/clock.h"
#include "platform/posix_serial_port.h"
#include "platform/prompts.h"
#include "platform/qt_settings.h"
#include "shell/qt/main_frame.h"
#include "shell/qt/tessaline_app.h"

namespace {

std::string Hex(uint8_t b) {
    char s[4];
    std::snprintf(s, sizeof s, "%02X", b);
    return s;
}

double CpuSeconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
}

struct Figures {
    std::vector<double> barMs;
    // Per run: each start-up stage with the time it ended (ms from the start), and the time the
    // link's waits spent handling window events.
    std::vector<std::vector<std::pair<std::string, double>>> stages;
    std::vector<double> pumpMs;
    std::vector<double> ownFloorMs;  // the floor of the frames this start-up itself exchanged
    long maxRssKb = 0;
    double idleCpuPercent = -1;
};

// One start of the program against a fresh simulator; idleSeconds > 0 measures the idle CPU.
bool StartOnce(const std::string& sim, const std::filesystem::path& dir, bool splash, double idleSeconds,
               Figures& f) {
    const std::string link = (dir / "kestrel").string();
    std::filesystem::remove(link);
    bench::SimProcess simProcess;
    if (!simProcess.Start(sim, link, {})) return false;
    SteadyClock clock;
    PosixSerialPort port;
    QtSettings settings;
    ScriptedPrompts prompts;  // nobody at the screen: the safe answers
    AppServices s;
    s.pClock = &clock;
    s.pPort = &port;
    s.pSettings = &settings;
    s.pPrompts = &prompts;
    AppOptions o;
    o.strDevice = link;
    o.strDataDir = (dir / "data").string();
    o.bSplash = splash;
    QElapsedTimer t;
    t.start();
    double barMs = -1;
    {
        CCorvinetApp app(s, o);
        app.onMainBarShown = [&] { barMs = static_cast<double>(t.nsecsElapsed()) / 1e6; };
        std::vector<std::pair<std::string, double>> stages;
        // The frames up to the bar, in the command-line tool's trace form, for their floor.
        const std::string tracePath = (dir / "gui-trace.txt").string();
        std::ofstream trace(tracePath);
        bool firstSent = false;
        app.onStartupStage = [&](const char* stage) {
            stages.emplace_back(stage, static_cast<double>(t.nsecsElapsed()) / 1e6);
            if (std::string(stage) != "link set up") return;
            LinkPlatform plat = Link().plat;
            plat.trace = [&](TraceDirection dir, const uint8_t* bytes, int n) {
                if (barMs >= 0) return;
                if (dir == TraceDirection::Sent && !firstSent) {
                    // The settle wait of the link's opening is over.
                    firstSent = true;
                    stages.emplace_back("link: first frame written", static_cast<double>(t.nsecsElapsed()) / 1e6);
                }
                char line[16];
                std::snprintf(line, sizeof line, "%8.3f ", static_cast<double>(t.nsecsElapsed()) / 1e9);
                trace << line;
                if (dir == TraceDirection::Sent) {
                    trace << "->";
                    for (int i = 0; i < n; ++i) trace << ' ' << Hex(bytes[i]);
                } else {
                    LinkFrame fr;
                    for (int i = 0; i < n && i < kFrameBytes; ++i) fr.b[i] = bytes[i];
                    trace << "<- frame [";
                    for (int i = 0; i < fr.DataLength(); ++i) trace << (i ? " " : "") << Hex(fr.Data()[i]);
                    trace << ']';
                }
                trace << '\n';
            };
            LinkSetPlatform(plat);
        };
        if (app.Start() != StartupEnd::Running) return false;
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (barMs >= 0) loop.quit();
        });
        poll.start(5);
        if (barMs < 0) loop.exec();
        poll.stop();  // not to be counted in the idle CPU below
        f.barMs.push_back(barMs);
        f.stages.push_back(stages);
        f.pumpMs.push_back(static_cast<double>(app.Pump().Nanoseconds()) / 1e6);
        trace.close();
        // GUI_STARTUP_TRACE=FILE keeps the frames of the last start-up without the splash window
        // (FILE.md, FILE.cd, FILE.status: the command-line tool's runs the floor comes from).
        const char* keep = std::getenv("GUI_STARTUP_TRACE");
        if (keep && !splash)
            std::filesystem::copy_file(tracePath, keep, std::filesystem::copy_options::overwrite_existing);
        f.ownFloorMs.push_back(bench::FromTrace(tracePath).floorMs);
        if (idleSeconds > 0) {
            const double cpu0 = CpuSeconds();
            QElapsedTimer idle;
            idle.start();
            QTimer::singleShot(static_cast<int>(idleSeconds * 1000), &loop, &QEventLoop::quit);
            loop.exec();
            f.idleCpuPercent = (CpuSeconds() - cpu0) / (static_cast<double>(idle.nsecsElapsed()) / 1e9) * 100;
        }
        app.Shutdown();
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    f.maxRssKb = ru.ru_maxrss;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::filesystem::path bin = bench::ProgramDir(argc, argv, 2);
    const std::string sim = (bin / "kestrel-sim").string(), cli = (bin / "tessaline-cli").string();
    bench::ScratchDir scratch;
    if (!scratch.Ok()) return 1;
    const std::filesystem::path dir = scratch.Path();
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    QApplication app(argc, argv);

    // The floor, from traced runs of the command-line tool.
    auto traced = [&](std::vector<std::string> cmd) {
        const std::string link = (dir / "kestrel").string();
        std::filesystem::remove(link);
        bench::SimProcess p;
        p.Start(sim, link, {});
        std::vector<std::string> args = {"--device", link, "--data-dir", (dir / "cli-data").string(), "--frames"};
        args.insert(args.end(), cmd.begin(), cmd.end());
        const std::string trace = (dir / "trace.txt").string();
        bench::RunCli(cli, args, "", trace);
        if (const char* keep = std::getenv("GUI_STARTUP_TRACE"))
            std::filesystem::copy_file(trace, std::string(keep) + "." + cmd.front(),
                                       std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove_all(dir / "cli-data");
        return bench::FromTrace(trace);
    };
    const double floorMs = traced({"md", "show"}).floorMs + traced({"cd", "show"}).floorMs - traced({"status"}).floorMs;

    Figures plain, withSplash;
    for (int i = 0; i < runs; ++i) {
        std::filesystem::remove_all(dir / "data");
        if (!StartOnce(sim, dir, false, i == runs - 1 ? 5.0 : 0.0, plain)) {
            std::fprintf(stderr, "start-up against kestrel-sim failed\n");
            return 1;
        }
        std::filesystem::remove_all(dir / "data");
        if (!StartOnce(sim, dir, true, 0, withSplash)) return 1;
    }
    withSplash.idleCpuPercent = plain.idleCpuPercent;

    std::printf("tessaline start-up against kestrel-sim (demo library: MD disc, 5-disc changer), %d runs\n", runs);
    std::printf("start-up's protocol floor (md show + cd show - status, from their frames): %.0f ms\n\n", floorMs);
    const std::vector<std::pair<const char*, Figures>> cases = {{"no splash", plain}, {"splash", withSplash}};
    bench::Table<Figures> table(cases, 14);
    table.Row("main bar shown, median (ms)", [](const Figures& f) { return bench::Num("%.0f", bench::Median(f.barMs)); });
    table.Row("main bar shown, worst (ms)", [](const Figures& f) { return bench::Num("%.0f", bench::Max(f.barMs)); });
    table.Row("over the floor, median (ms)",
              [&](const Figures& f) { return bench::Num("%+.0f", bench::Median(f.barMs) - floorMs); });
    table.Row("its own frames' floor, median (ms)", [](const Figures& f) { return bench::Num("%.0f", bench::Median(f.ownFloorMs)); });
    table.Row("over its own frames' floor (ms)", [](const Figures& f) {
        std::vector<double> over;
        for (size_t i = 0; i < f.barMs.size() && i < f.ownFloorMs.size(); ++i) over.push_back(f.barMs[i] - f.ownFloorMs[i]);
        return bench::Num("%+.0f", bench::Median(over));
    });
    table.Row("peak resident memory (MB)", [](const Figures& f) { return bench::Num("%.1f", f.maxRssKb / 1024.0); });
    table.Row("idle CPU, link timer running (%)", [](const Figures& f) { return bench::Num("%.2f", f.idleCpuPercent); });
    std::printf("\ntargets: floor + 300 ms, 80 MB, 0.5 %% idle CPU\n");

    // Where the time goes: each stage's own time (median over the runs), in the order of the
    // first run. The link's stages hold the protocol's time; the others are the program's own.
    for (const auto& [name, f] : cases) {
        if (f.stages.empty()) continue;
        std::printf("\nstart-up stages, %s (ms, median):\n", name);
        const auto& order = f.stages.front();
        for (size_t i = 0; i < order.size(); ++i) {
            std::vector<double> own;
            for (const auto& run : f.stages)
                if (i < run.size() && run[i].first == order[i].first)
                    own.push_back(run[i].second - (i == 0 ? 0.0 : run[i - 1].second));
            std::printf("  %-28s %7.1f\n", order[i].first.c_str(), bench::Median(own));
        }
        std::printf("  %-28s %7.1f\n", "(events handled in waits)", bench::Median(f.pumpMs));
        std::printf("  %-28s %7.1f\n", "(floor of its own frames)", bench::Median(f.ownFloorMs));
    }
    return 0;
}
