// Times `tessaline-cli status` against `kestrel-sim` on a pseudo-terminal, on the real clock.
// Prints, over several runs: wall time, CPU time (user + system) over wall time, peak resident
// memory, and the wall time next to what the protocol itself prescribes (its pauses and waits
// plus the bytes on the wire at 9600 baud, added, and the floor with the bytes moving during
// the pauses), taken from a traced run.
//
// usage: bench_cli_status_bench [RUNS] [BUILD_DIR]   (BUILD_DIR: where the two programs are;
//        by default the folder of this program)
#include <cstdio>
#include <cstdlib>

#include "bench/cli_bench.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path dir = bench::ProgramDir(argc, argv, 2);
    const std::string cli = (dir / "tessaline-cli").string(), sim = (dir / "kestrel-sim").string();
    bench::ScratchDir scratch;  // (it used to be left behind in /tmp)
    if (!scratch.Ok()) return 1;
    const fs::path tmp = scratch.Path();
    const std::string link = (tmp / "kestrel").string();

    bench::SimProcess simProcess;
    if (!simProcess.Start(sim, link)) {
        std::fprintf(stderr, "kestrel-sim did not start (%s)\n", sim.c_str());
        return 1;
    }

    const std::string tracePath = (tmp / "trace.txt").string();
    bench::RunCli(cli, {"--device", link, "trace"}, tracePath);
    const bench::Prescribed pre = bench::FromTrace(tracePath);

    std::vector<double> walls, ratios;
    long maxRss = 0;
    int failures = 0;
    for (int i = 0; i < runs; ++i) {
        const bench::Sample s = bench::RunCli(cli, {"--device", link, "status"});
        if (s.status != 0) ++failures;
        walls.push_back(s.wall);
        ratios.push_back(s.cpu / s.wall);
        maxRss = std::max(maxRss, s.maxRssKb);
    }
    simProcess.Stop();
    fs::remove_all(tmp);

    const double wall = bench::Median(walls) * 1000.0;
    const double expected = pre.AddedMs();
    std::printf("tessaline-cli status against kestrel-sim, %d runs (%d failed)\n", runs, failures);
    std::printf("  wall time, median              %8.1f ms\n", wall);
    std::printf("  CPU time / wall time, median   %8.2f %%   (max %.2f %%)\n", bench::Median(ratios) * 100.0,
                bench::Max(ratios) * 100.0);
    std::printf("  peak resident memory           %8ld KiB\n", maxRss);
    std::printf("  prescribed waits               %8.1f ms\n", pre.waitsMs);
    std::printf("  bytes on the wire              %8ld (%.1f ms at 9600 baud)\n", pre.wireBytes, pre.WireMs());
    std::printf("  wall / (waits + wire)          %8.3f   (%+.1f %%)\n", wall / expected,
                (wall / expected - 1.0) * 100.0);
    std::printf("  floor (bytes during the pauses)%8.1f ms; wall / floor %.3f\n", pre.floorMs, wall / pre.floorMs);
    return failures ? 1 : 0;
}
