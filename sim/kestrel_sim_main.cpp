// kestrel-sim: the simulated component system on a pseudo-terminal.
//
//   kestrel-sim --link PATH [--library FILE] [--speed N] [--garbage] [--lose-every N]
//               [--silent md|cd] [--pulled-cable] [--latency MS] [--no-extended-text]
//
// Serves until SIGINT or SIGTERM, taking front-panel commands on its standard input meanwhile
// (sim/sim_console.h). Exit status 0, or 2 for a wrong command line, a library that cannot be
// read and a pseudo-terminal that cannot be opened; 1 when serving fails.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "sim/kestrel_system.h"
#include "sim/pty_server.h"
#include "sim/sim_console.h"
#include "sim/sim_library.h"

namespace {

// A signal handler gets only the signal number, so it reaches the server through this pointer. It
// is set only once the pseudo-terminal is open and cleared as soon as Serve returns; outside that
// window a signal does nothing.
PtyServer* g_pServer = nullptr;

extern "C" void OnSignal(int) {
    if (g_pServer) g_pServer->Stop();
}

const char kUsage[] =
    "Usage: kestrel-sim --link PATH [options]\n"
    "Serves a simulated component system (link interface, MD deck, CD unit) on a\n"
    "pseudo-terminal whose name is linked at PATH; give PATH to the program as its port.\n"
    "\n"
    "  --link PATH         where to link the pseudo-terminal (an old link there is replaced)\n"
    "  --library FILE      disc library (JSON); without it the built-in demo library\n"
    "  --speed N           play and record N times faster (1 to 100); the line keeps 9600 baud\n"
    "  --garbage           put stray bytes between the frames the system sends\n"
    "  --lose-every N      lose every Nth frame the system sends\n"
    "  --silent md|cd      the MD deck or the CD unit answers nothing (may be repeated)\n"
    "  --pulled-cable      nothing answers, not even the link interface\n"
    "  --latency MS        processing time of a unit before it answers (default 5)\n"
    "  --no-extended-text  the MD deck does not speak the extended text protocol\n"
    "\n"
    "Front-panel commands are read from standard input, one a line:\n";

// ConsoleHelp's text is indented two spaces under the options: the first line gets the prefix, and
// two spaces are inserted after every newline. For example, "a\nb" becomes "  a\n  b"; the search
// resumes after the newline, so the inserted spaces are never scanned again.
void PrintUsage(FILE* to) {
    std::fputs(kUsage, to);
    std::string help = std::string("  ") + ConsoleHelp();
    for (size_t i = help.find('\n'); i != std::string::npos; i = help.find('\n', i + 1)) help.insert(i + 1, "  ");
    std::fprintf(to, "%s\n", help.c_str());
}

// Returns 2 so that main can end with return Usage(...); an empty problem prints the usage alone.
int Usage(const std::string& problem) {
    if (!problem.empty()) std::fprintf(stderr, "kestrel-sim: %s\n", problem.c_str());
    PrintUsage(stderr);
    return 2;
}

// The whole text must be a decimal number within lo..hi: "12x", an empty string, a value out of
// range and an overflow (errno set) all give false and leave out untouched. strtol accepts leading
// blanks and a sign, so " +5" passes.
bool Number(const char* text, int lo, int hi, int& out) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

// Options are read in order, and a repeated option replaces the earlier value. Then the library,
// the system, the server and the signal handlers are set up in that order, and the program serves
// until stopped.
int main(int argc, char** argv) {
    std::string link, library;
    SimFaults faults;
    // -1 means --latency was not given, so the system keeps its own default.
    int latency = -1;
    int speed = 1;
    bool extendedText = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Consumes the next argument by advancing i, so a value is never read again as an option;
        // null when nothing follows. As a result, "--link --speed" takes "--speed" as the path.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--help" || a == "-h") {
            PrintUsage(stdout);
            return 0;
        } else if (a == "--link") {
            const char* v = value();
            if (!v || !*v) return Usage("--link needs a path");
            link = v;
        } else if (a == "--library") {
            const char* v = value();
            if (!v || !*v) return Usage("--library needs a file");
            library = v;
        } else if (a == "--speed") {
            const char* v = value();
            if (!v || !Number(v, 1, 100, speed)) return Usage("--speed needs a number from 1 to 100");
        } else if (a == "--garbage") {
            faults.bGarbage = true;
        } else if (a == "--lose-every") {
            const char* v = value();
            // 1 loses every frame the system sends.
            if (!v || !Number(v, 1, 1000000, faults.nLoseEvery)) return Usage("--lose-every needs a number from 1 up");
        } else if (a == "--silent") {
            const char* v = value();
            // The MD deck is unit 5 and the CD unit is stored as 1, which also silences unit 17
            // because units are compared by their low four bits. Repeating the option only adds a
            // duplicate.
            if (v && std::strcmp(v, "md") == 0) faults.silentUnits.push_back(5);
            else if (v && std::strcmp(v, "cd") == 0) faults.silentUnits.push_back(1);
            else return Usage("--silent takes md or cd");
        } else if (a == "--pulled-cable") {
            faults.bCablePulled = true;
        } else if (a == "--latency") {
            const char* v = value();
            if (!v || !Number(v, 0, 60000, latency)) return Usage("--latency needs milliseconds from 0 to 60000");
        } else if (a == "--no-extended-text") {
            extendedText = false;
        } else {
            return Usage("unknown option " + a);
        }
    }
    // Checked after the loop, so --link may come anywhere on the line.
    if (link.empty()) return Usage("--link PATH is required");

    // The demo library is the starting value; with --library the file is loaded into lib, and a
    // load failure ends the run with status 2.
    SimLibrary lib = DemoLibrary();
    if (!library.empty()) {
        std::string error;
        if (!LoadSimLibrary(library, lib, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }

    // lib is moved into the system and must not be used after this.
    KestrelSystem system(std::move(lib));
    // The faults, text capability, latency and speed are all set before the server opens, so the
    // first byte the PC sends already meets them.
    system.SetFaults(faults);
    system.SetExtendedText(extendedText);
    if (latency >= 0) system.SetReplyLatencyMs(static_cast<uint32_t>(latency));
    system.SetSpeed(speed);

    PtyServer server(system);
    std::string error;
    if (!server.Open(link, &error)) {
        std::fprintf(stderr, "kestrel-sim: %s\n", error.c_str());
        return 2;
    }
    g_pServer = &server;
    // sa_flags stays 0 (no SA_RESTART), so a system call blocked in the server is interrupted by
    // SIGINT or SIGTERM instead of being restarted.
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // Started in the background of a shell, a read of the terminal fails instead of stopping
    // the simulator (the server does not read it from there anyway).
    signal(SIGTTIN, SIG_IGN);
    // Each line from standard input runs as a front-panel command at the server's current time in
    // milliseconds. The flush lets a reader on a pipe see each answer at once.
    server.SetCommandInput(STDIN_FILENO, [&system](const std::string& line, uint64_t nowMs) {
        const std::string answer = RunConsoleCommand(system, line, nowMs);
        if (!answer.empty()) std::printf("%s\n", answer.c_str());
        std::fflush(stdout);
    });

    // The flush matters when stdout is a pipe and fully buffered: whoever started the simulator
    // learns the pseudo-terminal's name before serving begins.
    std::printf("kestrel-sim: serving %s at %s\n", server.SlaveName().c_str(), link.c_str());
    std::fflush(stdout);
    const int rc = server.Serve(&error);
    // Cleared before Close, so a signal arriving during shutdown does not touch a closed server.
    g_pServer = nullptr;
    server.Close();
    // Only a failure while serving gives status 1; command-line and open failures have already
    // returned 2.
    if (rc != 0) {
        std::fprintf(stderr, "kestrel-sim: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
