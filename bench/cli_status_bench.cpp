// Times `tessaline-cli status` against `kestrel-sim` on a pseudo-terminal, on the real clock.
// Prints, over several runs: wall time, CPU time (user + system) over wall time, peak resident
// memory, and the wall time next to what the protocol itself prescribes (its pauses and waits
// plus the bytes on the wire at 9600 baud), taken from a traced run.
//
// usage: bench_cli_status_bench [RUNS] [BUILD_DIR]   (BUILD_DIR: where the two programs are;
//        by default the folder of this program)
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <spawn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;
namespace fs = std::filesystem;

namespace {

pid_t Spawn(std::vector<std::string> args, const std::string& out = "") {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.empty() ? "/dev/null" : out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

struct Sample {
    double wall = 0, cpu = 0;
    long maxRssKb = 0;
    int status = -1;
};

Sample RunCli(const std::string& cli, const std::string& link, const std::string& command,
              const std::string& out = "") {
    Sample s;
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = Spawn({cli, "--device", link, command}, out);
    int st = 0;
    rusage ru{};
    wait4(pid, &st, 0, &ru);
    s.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    s.cpu = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec +
            ru.ru_stime.tv_usec / 1e6;
    s.maxRssKb = ru.ru_maxrss;
    s.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return s;
}

// The waits the protocol prescribes for the frames of a traced run, and the bytes on the wire.
struct Prescribed {
    double waitsMs = 0;
    long wireBytes = 0;
};

Prescribed FromTrace(const std::string& path) {
    Prescribed p;
    std::ifstream in(path);
    std::string line;
    bool statusPhase = false;
    int mdProbes = 0, cdProbes = 0;
    p.waitsMs = 500 + 200 + 100;  // settle; before the unit search; after draining the input
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        double when;
        std::string dir;
        if (!(ls >> when >> dir)) continue;
        if (dir == "->") {
            std::vector<unsigned> bytes;
            unsigned b;
            while (ls >> std::hex >> b) bytes.push_back(b);
            p.wireBytes += static_cast<long>(bytes.size());
            const bool announce = bytes.size() == 5 && bytes[2] == 0x07;
            if (!announce) p.waitsMs += 100;  // the pause after every frame sent
            if (bytes.size() >= 5 && bytes[2] == 0x07) {
                if (bytes[4] == 0x2E) ++mdProbes;
                if (bytes[4] == 0x22) statusPhase = true;
                if (bytes[4] == 0x0F && bytes[3] >= 0x90 && bytes[3] <= 0x92 && !statusPhase)
                    ++cdProbes;
            }
        } else if (dir == "<-") {
            // A decoded frame: "<- c:cc from unit N [data]"; on the wire it was 6 bytes plus data.
            const auto open = line.find('['), close = line.find(']');
            long data = 0;
            if (open != std::string::npos && close != std::string::npos)
                data = static_cast<long>((close - open) / 3);
            p.wireBytes += 6 + data;
        }
    }
    p.waitsMs += 800.0 * (mdProbes + cdProbes);  // 400 ms before and after reading each answer
    return p;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path dir = argc > 2 ? fs::path(argv[2]) : fs::read_symlink("/proc/self/exe").parent_path();
    const std::string cli = (dir / "tessaline-cli").string(), sim = (dir / "kestrel-sim").string();
    char tmpl[] = "/tmp/tessaline-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const fs::path tmp = tmpl;
    const std::string link = (tmp / "kestrel").string();
    setenv("XDG_CONFIG_HOME", (tmp / "config").c_str(), 1);

    const pid_t simPid = Spawn({sim, "--link", link});
    for (int i = 0; i < 200 && !fs::exists(link); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!fs::exists(link)) {
        std::fprintf(stderr, "kestrel-sim did not start (%s)\n", sim.c_str());
        return 1;
    }

    const std::string tracePath = (tmp / "trace.txt").string();
    RunCli(cli, link, "trace", tracePath);
    const Prescribed pre = FromTrace(tracePath);
    const double wireMs = pre.wireBytes * 10.0 / 9600.0 * 1000.0;

    std::vector<double> walls, ratios;
    long maxRss = 0;
    int failures = 0;
    for (int i = 0; i < runs; ++i) {
        const Sample s = RunCli(cli, link, "status");
        if (s.status != 0) ++failures;
        walls.push_back(s.wall);
        ratios.push_back(s.cpu / s.wall);
        maxRss = std::max(maxRss, s.maxRssKb);
    }
    kill(simPid, SIGTERM);
    waitpid(simPid, nullptr, 0);
    fs::remove_all(tmp);

    const double wall = Median(walls) * 1000.0;
    const double expected = pre.waitsMs + wireMs;
    std::printf("tessaline-cli status against kestrel-sim, %d runs (%d failed)\n", runs, failures);
    std::printf("  wall time, median              %8.1f ms\n", wall);
    std::printf("  CPU time / wall time, median   %8.2f %%   (max %.2f %%)\n",
                Median(ratios) * 100.0, *std::max_element(ratios.begin(), ratios.end()) * 100.0);
    std::printf("  peak resident memory           %8ld KiB\n", maxRss);
    std::printf("  prescribed waits               %8.1f ms\n", pre.waitsMs);
    std::printf("  bytes on the wire              %8ld (%.1f ms at 9600 baud)\n", pre.wireBytes, wireMs);
    std::printf("  wall / (waits + wire)          %8.3f   (%+.1f %%)\n", wall / expected,
                (wall / expected - 1.0) * 100.0);
    return failures ? 1 : 0;
}
