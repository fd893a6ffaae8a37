// The CPU of what the program plays through the sound card itself, per source and output:
//  - a FLAC file (2:00, 44.1 kHz stereo) and a CD read digitally (a raw image of 2:00 opened as a
//    disc, read with libcdio-paranoia) on the null output, on a virtual clock that moves 500 ms
//    between status reads: all the time measured is decoding or reading and the bookkeeping;
//  - the same two through ALSA on the real clock for SECONDS of sound each, to the ALSA device
//    given (default "null", ALSA's own discarding device, so that it runs without a sound card;
//    "default" measures the real card, PipeWire or PulseAudio included in the time only as far
//    as they run in this process).
// Each figure is the process's CPU seconds over the seconds of sound heard: the share of one core
// at real-time playback (ALSA's "null" device does not keep time and takes the whole source at
// once, so its figure is the whole source's CPU over its length).
// The gap between dubbed tracks is measured by bench_audio_file_bench.
//
// usage: bench_pc_playback_bench [SECONDS] [ALSA_DEVICE]
#include <sndfile.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>

#include "bench/cli_bench.h"
#include "platform/alsa_pcm_player.h"
#include "platform/clock.h"
#include "platform/null_pcm_player.h"
#include "platform/pc_cd_audio.h"

namespace fs = std::filesystem;

namespace {

constexpr double kSeconds = 120;

// A chord with a slow sweep, so that FLAC has work to do.
short Sample(int64_t i) {
    const double t = static_cast<double>(i) / 44100;
    return static_cast<short>(5000 * std::sin(2 * M_PI * (220 + 20 * std::sin(t)) * t) +
                              3000 * std::sin(2 * M_PI * 330 * t) + 1500 * std::sin(2 * M_PI * 495 * t));
}

bool WriteFlac(const fs::path& path) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    const auto frames = static_cast<sf_count_t>(kSeconds * 44100);
    std::vector<short> buf(static_cast<size_t>(frames) * 2);
    for (sf_count_t i = 0; i < frames; ++i) buf[static_cast<size_t>(i) * 2] = buf[static_cast<size_t>(i) * 2 + 1] = Sample(i);
    const bool ok = sf_writef_short(f, buf.data(), frames) == frames;
    sf_close(f);
    return ok;
}

// A raw CD image of the same sound, one track, and its cue sheet.
bool WriteImage(const fs::path& dir) {
    std::ofstream bin(dir / "disc.bin", std::ios::binary);
    const auto frames = static_cast<int64_t>(kSeconds * 44100);
    std::vector<short> buf(588 * 2);
    for (int64_t i = 0; i < frames; i += 588) {
        for (int f = 0; f < 588; ++f) buf[static_cast<size_t>(2 * f)] = buf[static_cast<size_t>(2 * f + 1)] = Sample(i + f);
        bin.write(reinterpret_cast<const char*>(buf.data()), static_cast<std::streamsize>(buf.size() * 2));
    }
    std::ofstream(dir / "disc.cue") << "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    return static_cast<bool>(bin);
}

double CpuSeconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
}

// CPU seconds of playing the source to its end on the null output.
double NullCpu(const std::string& source) {
    VirtualClock clock;
    PcCdAudio cd;
    cd.SetPlayer(std::make_unique<NullPcmPlayer>(clock));
    if (cd.Open(source) != 0) return -1;
    const double t0 = CpuSeconds();
    if (cd.Play(0) != 0) return -1;
    AudioCdStatus st;
    do {
        clock.SleepMs(500);
        cd.GetStatus(st);
    } while (st.mode == AudioCdMode::Playing);
    return CpuSeconds() - t0;
}

// CPU share of one core while the source plays `seconds` through ALSA; -1 when it cannot play.
// *heard: the seconds of sound the player says were heard by then (a device that does not keep
// time, as ALSA's "null" may not, takes the whole file at once).
double AlsaShare(const std::string& source, const std::string& device, double seconds, std::string* why,
                 double* heard) {
    PcCdAudio cd;
    cd.SetPlayer(std::make_unique<AlsaPcmPlayer>(device));
    if (cd.Open(source) != 0) {
        *why = cd.Reason();
        return -1;
    }
    const double t0 = CpuSeconds();
    const auto w0 = std::chrono::steady_clock::now();
    if (cd.Play(0) != 0) {
        *why = cd.Reason();
        return -1;
    }
    AudioCdStatus st;
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count() < seconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        cd.GetStatus(st);
    }
    *heard = st.nSector / static_cast<double>(kCdFramesPerSecond);
    if (st.mode != AudioCdMode::Playing) *heard = kSeconds;
    const double cpu = CpuSeconds() - t0;
    cd.Stop();
    // Over the sound heard: with a card that keeps time that is the wall time.
    return *heard > 0 ? cpu / *heard : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::max(2.0, std::atof(argv[1])) : 20;
    const std::string device = argc > 2 ? argv[2] : "null";
    bench::ScratchDir scratch;
    if (!scratch.Ok()) return 1;
    const fs::path files = scratch.Path() / "flac";
    const fs::path image = scratch.Path() / "image";
    fs::create_directories(files);
    fs::create_directories(image);
    if (!WriteFlac(files / "long.flac") || !WriteImage(image)) {
        std::fprintf(stderr, "cannot write the sources\n");
        return 1;
    }
    const std::string cue = (image / "disc.cue").string();
    std::printf("Share of one core while playing 2:00 of 44.1 kHz stereo (target under 3 %%)\n");
    const double flacNull = NullCpu(files.string());
    const double cdNull = NullCpu(cue);
    std::printf("  FLAC file, null output              %.2f %%  (%.3f CPU s for the whole file)\n",
                100 * flacNull / kSeconds, flacNull);
    std::printf("  CD read digitally, null output      %.2f %%  (%.3f CPU s for the whole disc)\n",
                100 * cdNull / kSeconds, cdNull);
    std::string why;
    double heard = 0;
    const double flacAlsa = AlsaShare(files.string(), device, seconds, &why, &heard);
    if (flacAlsa < 0) std::printf("  FLAC file, ALSA \"%s\"                cannot play: %s\n", device.c_str(), why.c_str());
    else std::printf("  FLAC file, ALSA \"%s\", %.0f s          %.2f %%  (%.1f s heard)\n", device.c_str(), seconds,
                     100 * flacAlsa, heard);
    const double cdAlsa = AlsaShare(cue, device, seconds, &why, &heard);
    if (cdAlsa < 0) std::printf("  CD read digitally, ALSA \"%s\"        cannot play: %s\n", device.c_str(), why.c_str());
    else std::printf("  CD read digitally, ALSA \"%s\", %.0f s  %.2f %%  (%.1f s heard)\n", device.c_str(), seconds,
                     100 * cdAlsa, heard);
    return 0;
}
