// Times `tessaline-cli dub --from cd --tracks 1,2,3` against `kestrel-sim --speed 20` on a
// pseudo-terminal, on the real clock: three CD tracks (1:00, 1:20, 1:40) onto a blank MD, each run
// on a freshly started simulator (a blank MD again) with a fresh program folder.
//
// The simulator runs the decks' time 20 times faster, so the sound itself takes the recorded time
// divided by 20; the rest of the tool's wall time is the start-up (the unit search and the decks'
// reads, the same as for any command) and what the program adds around the recording: the
// registration, positioning the CD unit for each track, the deck's pauses between tracks, the
// titles written as each track begins, and the new contents read at the end. A traced run
// (--frames) splits the wall time at the registration and gives, per track, how long the deck
// recorded, the time between tracks, and every title write (its capacity request, its 100 ms
// pause and its chunks) with its time.
//
// usage: bench_dub_bench [RUNS] [BUILD_DIR]   (BUILD_DIR: where the two programs are; by default
//        the folder of this program)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "bench/cli_bench.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr int kSpeed = 20;
constexpr int kTracks = 3;

std::string Library() {
    return R"({"md": {"disc": {}},
               "cd": {"slots": 1, "discs": [{"title": "Harbour Lights", "tracks": [
                   {"time": "1:00", "title": "Harbour Lights"},
                   {"time": "1:20", "title": "Northern Pier"},
                   {"time": "1:40", "title": "Low Tide Waltz"}]}]}})";
}

int Seconds(const std::string& minSec) {
    int m = 0, s = 0;
    return std::sscanf(minSec.c_str(), "%d:%d", &m, &s) == 2 ? m * 60 + s : 0;
}

// The MD's tracks as the dub printed them (md show --json): their recorded times in seconds.
std::vector<int> RecordedTimes(const std::string& outPath) {
    std::ifstream in(outPath);
    std::vector<int> times;
    try {
        const json j = json::parse(in);
        for (const json& t : j.at("disc").at("tracks")) times.push_back(t.at("time").is_string() ? Seconds(t.at("time")) : 0);
    } catch (const json::exception&) {
    }
    return times;
}

// What a traced run shows.
struct TitleWrite {
    int track = 0;  // MD track, 0 for the disc title
    double startS = 0, endS = 0;
};
struct Trace {
    double registerS = 0;               // the registration's first frame (0x0301 to the MD deck)
    double endS = 0;                    // the last frame
    std::vector<std::pair<double, double>> recording;  // the deck's "recording started" to its pause or stop
    std::vector<TitleWrite> writes;
    std::vector<std::pair<double, bool>> frames;  // every frame: its time, and whether it came in
};

// How a gap splits: the time until a unit's next frame arrives is what the units need (the deck's
// recording pause, its new-track reports, its new contents, the source's positioning); the time
// until the program's next frame goes out is what the program adds (its waits, its requests'
// turnarounds, title writes on the way).
struct GapSplit {
    double units = 0, program = 0;
};

GapSplit Split(const Trace& tr, double from, double to) {
    GapSplit g;
    double last = from;
    for (const auto& [t, in] : tr.frames) {
        if (t <= from) continue;
        if (t > to) break;
        (in ? g.units : g.program) += t - last;
        last = t;
    }
    g.program += to > last ? to - last : 0;
    return g;
}

Trace ReadTrace(const std::string& path) {
    Trace tr;
    std::ifstream in(path);
    std::string line;
    TitleWrite cur;
    bool open = false, chunkSent = false;
    double recordingFrom = -1;
    auto close = [&] {
        if (open && chunkSent) tr.writes.push_back(cur);
        open = chunkSent = false;
    };
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        double t;
        std::string dir;
        if (!(ls >> t >> dir)) continue;
        tr.endS = t;
        if (dir == "->" || dir == "<-") tr.frames.push_back({t, dir == "<-"});
        if (dir == "->") {
            std::vector<unsigned> b;
            unsigned v;
            while (ls >> std::hex >> v) b.push_back(v);
            if (b.size() < 6 || b[3] != 0xB0) {
                if (chunkSent) close();
                continue;
            }
            const unsigned cmd = b[4];
            if (cmd == 0x20 && tr.registerS == 0) tr.registerS = t;
            if (cmd == 0x97 && b.size() >= 8) {  // capacity request: kind, track
                close();
                cur = {static_cast<int>(b[6]), t, t};
                open = true;
            } else if (open && cmd >= 0x98 && cmd <= 0x9B) {  // a title's chunks
                if (cmd == 0x9A) cur.track = static_cast<int>(b[5]);
                if (cmd == 0x98) cur.track = 0;
                chunkSent = true;
            } else if (chunkSent) {
                close();
            }
        } else if (dir == "<-") {
            if (open && chunkSent) cur.endS = t;
            if (line.find("<- 2:21 from unit 5") != std::string::npos) recordingFrom = t;
            if ((line.find("<- 2:25 from unit 5") != std::string::npos ||
                 line.find("<- 2:02 from unit 5") != std::string::npos) &&
                recordingFrom >= 0) {
                tr.recording.push_back({recordingFrom, t});
                recordingFrom = -1;
            }
        }
    }
    close();
    return tr;
}

struct Run {
    bench::Sample sample;
    std::vector<int> recorded;
    int RecordedTotal() const {
        int s = 0;
        for (int t : recorded) s += t;
        return s;
    }
};

// One dubbing on a fresh simulator and program folder.
bool Dub(const std::string& cli, const std::string& sim, const fs::path& tmp, bool traced, Run& run) {
    const std::string link = (tmp / "kestrel").string(), data = (tmp / "data").string();
    const std::string libPath = (tmp / "library.json").string();
    fs::remove_all(data);
    bench::SimProcess simProcess;
    if (!simProcess.Start(sim, link, {"--library", libPath, "--speed", std::to_string(kSpeed)})) {
        std::fprintf(stderr, "kestrel-sim did not start (%s)\n", sim.c_str());
        return false;
    }
    std::vector<std::string> args = {"--device", link, "--data-dir", data, "dub", "--from", "cd", "--tracks", "1,2,3", "--json"};
    if (traced) args.insert(args.begin(), "--frames");
    const std::string out = (tmp / "out.json").string();
    run.sample = bench::RunCli(cli, args, out, traced ? (tmp / "frames.txt").string() : "");
    run.recorded = RecordedTimes(out);
    simProcess.Stop();
    return run.sample.status == 0 && static_cast<int>(run.recorded.size()) == kTracks;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const fs::path dir = bench::ProgramDir(argc, argv, 2);
    const std::string cli = (dir / "tessaline-cli").string(), sim = (dir / "kestrel-sim").string();
    bench::ScratchDir scratch;
    if (!scratch.Ok()) return 1;
    const fs::path tmp = scratch.Path();
    std::ofstream(tmp / "library.json") << Library();

    int failures = 0;
    Run tracedRun;
    if (!Dub(cli, sim, tmp, true, tracedRun)) ++failures;
    const Trace tr = ReadTrace((tmp / "frames.txt").string());

    std::vector<double> walls, cpus, shares, added, recordedS;
    for (int i = 0; i < runs; ++i) {
        Run r;
        if (!Dub(cli, sim, tmp, false, r)) ++failures;
        const double rec = r.RecordedTotal() / static_cast<double>(kSpeed);
        walls.push_back(r.sample.wall);
        cpus.push_back(r.sample.cpu);
        shares.push_back(r.sample.cpu / r.sample.wall);
        recordedS.push_back(rec);
        added.push_back(r.sample.wall - tr.registerS - rec);
    }

    std::printf("tessaline-cli dub --from cd --tracks 1,2,3 against kestrel-sim --speed %d: 1:00, 1:20 and 1:40\n"
                "(4:00) onto a blank MD, %d runs (%d failed) and one traced run\n",
                kSpeed, runs, failures);
    std::printf("  wall time of the tool, median                 %8.2f s   (max %.2f s)\n", bench::Median(walls),
                bench::Max(walls));
    std::printf("    start-up until the registration (traced)    %8.2f s\n", tr.registerS);
    std::printf("    the dubbing, registration to the end        %8.2f s\n", bench::Median(walls) - tr.registerS);
    std::printf("  recorded on the MD / speed, median            %8.2f s   (%s recorded)\n", bench::Median(recordedS),
                [&] {
                    std::string s;
                    for (size_t i = 0; i < tracedRun.recorded.size(); ++i)
                        s += (i ? " + " : "") + std::to_string(tracedRun.recorded[i] / 60) + ":" +
                             (tracedRun.recorded[i] % 60 < 10 ? "0" : "") + std::to_string(tracedRun.recorded[i] % 60);
                    return s;
                }()
                    .c_str());
    std::printf("  what the program adds (dubbing - recorded/speed) %5.2f s, %.2f s a track\n", bench::Median(added),
                bench::Median(added) / kTracks);
    std::printf("  CPU time (user + system), median              %8.3f s\n", bench::Median(cpus));
    std::printf("  CPU / wall, median                            %8.2f %%   (max %.2f %%)\n", bench::Median(shares) * 100,
                bench::Max(shares) * 100);

    std::printf("\n  from the registration to the first track's recording (traced)   %.2f s\n",
                tr.recording.empty() ? 0.0 : tr.recording.front().first - tr.registerS);
    std::printf("  per track (traced run)      recorded  recording  after it   title writes\n");
    for (int t = 1; t <= kTracks; ++t) {
        const size_t i = static_cast<size_t>(t - 1);
        const double span = i < tr.recording.size() ? tr.recording[i].second - tr.recording[i].first : 0;
        const double gap = i + 1 < tr.recording.size() ? tr.recording[i + 1].first - tr.recording[i].second
                           : i < tr.recording.size()   ? tr.endS - tr.recording[i].second
                                                       : 0;
        int n = 0;
        double time = 0;
        std::string each;
        for (const TitleWrite& w : tr.writes)
            if (w.track == t) {
                ++n;
                time += w.endS - w.startS;
                char b[24];
                std::snprintf(b, sizeof b, "%s%.0f ms", each.empty() ? "" : ", ", (w.endS - w.startS) * 1000);
                each += b;
            }
        const int rec = i < tracedRun.recorded.size() ? tracedRun.recorded[i] : 0;
        std::printf("    track %d                   %4d:%02d   %7.2f s  %7.2f s   %d in %.0f ms (%s)\n", t, rec / 60,
                    rec % 60, span, gap, n, time * 1000, each.c_str());
    }
    std::printf("\n  each gap split (traced run)       units need   program adds\n");
    double unitsSum = 0, programSum = 0;
    auto gapLine = [&](const char* what, double from, double to) {
        if (to <= from) return;
        const GapSplit g = Split(tr, from, to);
        unitsSum += g.units;
        programSum += g.program;
        std::printf("    %-30s %8.2f s   %8.2f s\n", what, g.units, g.program);
    };
    if (!tr.recording.empty()) {
        gapLine("before the first track", tr.registerS, tr.recording.front().first);
        for (size_t i = 0; i + 1 < tr.recording.size(); ++i) {
            char what[64];
            std::snprintf(what, sizeof what, "between tracks %zu and %zu", i + 1, i + 2);
            gapLine(what, tr.recording[i].second, tr.recording[i + 1].first);
        }
        gapLine("after the last track", tr.recording.back().second, tr.endS);
    }
    std::printf("    %-30s %8.2f s   %8.2f s\n", "all gaps", unitsSum, programSum);
    std::printf("  (units need: from a frame of the program to the units' next frame; program adds: from a\n"
                "   frame of the units to the program's next one, its waits and requests included)\n");
    int disc = 0;
    for (const TitleWrite& w : tr.writes) disc += w.track == 0;
    std::printf("    disc title writes: %d\n", disc);
    std::printf("  (recording: the deck's 2:21 to its 2:25 or 2:02; after it: to the next track's 2:21, or to the\n"
                "   end of the run for the last one, which holds the stop, the new contents and the titles left)\n");
    return failures ? 1 : 0;
}
