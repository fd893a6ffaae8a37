// The PC's audio files as a disc, two figures:
//  - the CPU of playing a FLAC file: a 2-minute stereo 44.1 kHz FLAC file played through the
//    null output on a virtual clock that moves 500 ms between status reads (the drive's position
//    timer), so that all of the time measured is decoding and the player's bookkeeping; given as
//    a share of one core at real-time playback (the CPU seconds over the 120 s of sound);
//  - the gap between dubbed tracks: `tessaline-cli dub --from pccd --whole-disc` of three files
//    (6 s, 5 s, 4 s; null output) against `kestrel-sim --speed 1` on the real clock, read from
//    the --frames trace: per track the deck's recording span (2:21 recording .. 2:25 paused), the
//    silence in it beyond the file's length, and between tracks the time the deck does not record
//    (from the pause to the next recording), split into the program's part (pause to the record
//    key) and the deck's own (the key to its recording report).
//
// usage: bench_audio_file_bench [RUNS] [BUILD_DIR]
#include <sndfile.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>

#include "bench/cli_bench.h"
#include "platform/audio_file_cd.h"
#include "platform/clock.h"
#include "platform/null_pcm_player.h"

namespace fs = std::filesystem;

namespace {

bool WriteTone(const fs::path& path, double seconds, int format) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = format | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    const auto frames = static_cast<sf_count_t>(seconds * info.samplerate);
    std::vector<short> buf(static_cast<size_t>(frames) * 2);
    // A chord with a slow sweep: less regular than a pure tone, so FLAC works for it.
    for (sf_count_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / info.samplerate;
        const double v = 5000 * std::sin(2 * M_PI * (220 + 20 * std::sin(t)) * t) + 3000 * std::sin(2 * M_PI * 330 * t) +
                         1500 * std::sin(2 * M_PI * 495 * t);
        buf[static_cast<size_t>(i) * 2] = buf[static_cast<size_t>(i) * 2 + 1] = static_cast<short>(v);
    }
    const bool ok = sf_writef_short(f, buf.data(), frames) == frames;
    sf_close(f);
    return ok;
}

double CpuSeconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
}

// CPU seconds of playing the disc at dir to its end.
double PlayCpu(const fs::path& dir) {
    VirtualClock clock;
    NullPcmPlayer player(clock);
    AudioFileCd cd(player);
    if (cd.Open(dir.string()) != 0) return -1;
    const double t0 = CpuSeconds();
    cd.Play(0);
    AudioCdStatus st;
    do {
        clock.SleepMs(500);
        cd.GetStatus(st);
    } while (st.mode == AudioCdMode::Playing);
    return CpuSeconds() - t0;
}

struct Gap {
    std::vector<double> recorded, silence, paused, program, deck;
};

// Reads a --frames trace of a dub of tracks of the given lengths.
Gap FromTrace(const fs::path& trace, const std::vector<double>& lengths) {
    std::ifstream in(trace);
    static const std::regex line("^\\s*([0-9.]+) (->|<-) (.*)$");
    std::vector<double> recording, paused, keys;
    std::string s;
    std::smatch m;
    while (std::getline(in, s)) {
        if (!std::regex_match(s, m, line)) continue;
        const double t = std::stod(m[1]);
        const std::string what = m[3];
        if (m[2] == "<-" && what.rfind("2:21 from unit 5", 0) == 0) recording.push_back(t);
        if (m[2] == "<-" && what.rfind("2:25 from unit 5", 0) == 0 && recording.size() > paused.size())
            paused.push_back(t);
        if (m[2] == "->" && what == "81 06 07 B0 03 FF") keys.push_back(t);
    }
    Gap g;
    for (size_t i = 0; i < recording.size() && i < paused.size() && i < lengths.size(); ++i) {
        g.recorded.push_back(paused[i] - recording[i]);
        g.silence.push_back(paused[i] - recording[i] - lengths[i]);
        if (i + 1 < recording.size()) {
            g.paused.push_back(recording[i + 1] - paused[i]);
            // The record key that followed this pause.
            for (double k : keys)
                if (k > paused[i] && k < recording[i + 1]) {
                    g.program.push_back(k - paused[i]);
                    g.deck.push_back(recording[i + 1] - k);
                    break;
                }
        }
    }
    return g;
}

std::string List(const std::vector<double>& v) {
    std::string s;
    for (double x : v) s += (s.empty() ? "" : "  ") + bench::Num("%.2f", x);
    return s.empty() ? "-" : s;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const fs::path bin = bench::ProgramDir(argc, argv, 2);
    bench::ScratchDir scratch;
    if (!scratch.Ok()) return 1;

    // --- CPU of playing a FLAC file ---
    const fs::path one = scratch.Path() / "flac";
    fs::create_directories(one);
    constexpr double kSeconds = 120;
    if (!WriteTone(one / "long.flac", kSeconds, SF_FORMAT_FLAC)) {
        std::fprintf(stderr, "cannot write the FLAC file\n");
        return 1;
    }
    std::vector<double> cpu;
    for (int i = 0; i < runs; ++i) cpu.push_back(PlayCpu(one));
    std::printf("Playing a 2:00 FLAC file (44.1 kHz stereo) on the null output, %d runs\n", runs);
    std::printf("  CPU seconds per play (median, max)   %.3f  %.3f\n", bench::Median(cpu), bench::Max(cpu));
    std::printf("  share of one core at real time       %.2f %% (median), %.2f %% (max); target under 3 %%\n",
                100 * bench::Median(cpu) / kSeconds, 100 * bench::Max(cpu) / kSeconds);

    // --- the gap between dubbed tracks ---
    const fs::path music = scratch.Path() / "music";
    fs::create_directories(music);
    const std::vector<double> lengths = {6, 5, 4};
    for (size_t i = 0; i < lengths.size(); ++i)
        WriteTone(music / ("0" + std::to_string(i + 1) + ".flac"), lengths[i], SF_FORMAT_FLAC);
    const fs::path library = scratch.Path() / "library.json";
    std::ofstream(library) << R"({"md": {"disc": {}}})";
    const std::string link = (scratch.Path() / "kestrel").string();
    const fs::path trace = scratch.Path() / "trace";
    bench::SimProcess sim;
    if (!sim.Start((bin / "kestrel-sim").string(), link, {"--library", library.string(), "--speed", "1"})) {
        std::fprintf(stderr, "kestrel-sim did not start\n");
        return 1;
    }
    setenv("XDG_DATA_HOME", (scratch.Path() / "data").c_str(), 1);
    const bench::Sample dub = bench::RunCli((bin / "tessaline-cli").string(),
                                            {"--device", link, "--frames", "dub", "--from", "pccd", "--whole-disc",
                                             "--cd-device", music.string(), "--audio-out", "null"},
                                            "", trace.string());
    const Gap g = FromTrace(trace, lengths);
    std::printf("\nDubbing three files (6 s, 5 s, 4 s) to the MD, kestrel-sim --speed 1 (exit %d, %.1f s wall)\n",
                dub.status, dub.wall);
    std::printf("  recording span per track, s          %s\n", List(g.recorded).c_str());
    std::printf("  silence recorded beyond the file, s  %s\n", List(g.silence).c_str());
    std::printf("  deck paused between tracks, s        %s\n", List(g.paused).c_str());
    std::printf("    the program's part (to the key), s %s\n", List(g.program).c_str());
    std::printf("    the deck's own (key to recording)  %s\n", List(g.deck).c_str());
    return dub.status == 0 ? 0 : 1;
}
