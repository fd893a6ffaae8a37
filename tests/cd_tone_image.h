// A raw CD image written at test time: a bin of 16-bit stereo samples whose every frame can be
// told from its place on the disc, and the cue sheet that names it, with CD text lines when
// titles are given. libcdio opens the cue sheet as a disc.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct CdToneTitles {
    std::string disc, performer;  // empty: no line
    std::vector<std::string> tracks;
};

class CdToneImage {
public:
    static constexpr int kFramesPerSector = 588;

    // Track lengths in sectors, in dir.
    CdToneImage(const std::filesystem::path& dir, const std::vector<int>& tracks, const CdToneTitles& titles = {})
        : m_dir(dir) {
        std::ofstream bin(m_dir / "disc.bin", std::ios::binary);
        int total = 0;
        for (int n : tracks) total += n;
        std::vector<int16_t> sector(kFramesPerSector * 2);
        for (int s = 0; s < total; ++s) {
            for (int f = 0; f < kFramesPerSector; ++f) {
                const int64_t frame = static_cast<int64_t>(s) * kFramesPerSector + f;
                sector[static_cast<size_t>(2 * f)] = Left(frame);
                sector[static_cast<size_t>(2 * f + 1)] = Right(frame);
            }
            bin.write(reinterpret_cast<const char*>(sector.data()), static_cast<std::streamsize>(sector.size() * 2));
        }
        std::ofstream cue(Cue());
        if (!titles.disc.empty()) cue << "TITLE \"" << titles.disc << "\"\n";
        if (!titles.performer.empty()) cue << "PERFORMER \"" << titles.performer << "\"\n";
        cue << "FILE \"disc.bin\" BINARY\n";
        int at = 0;
        for (size_t i = 0; i < tracks.size(); ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "  TRACK %02zu AUDIO\n", i + 1);
            cue << line;
            if (i < titles.tracks.size() && !titles.tracks[i].empty())
                cue << "    TITLE \"" << titles.tracks[i] << "\"\n";
            std::snprintf(line, sizeof line, "    INDEX 01 %02d:%02d:%02d\n", at / 75 / 60, at / 75 % 60, at % 75);
            cue << line;
            at += tracks[i];
        }
    }
    std::string Cue() const { return (m_dir / "disc.cue").string(); }

    // The samples at a frame of the disc: a ramp on the left, its mirror on the right.
    static int16_t Left(int64_t frame) { return static_cast<int16_t>(frame % 65536 - 32768); }
    static int16_t Right(int64_t frame) { return static_cast<int16_t>(-(frame % 30011)); }

private:
    std::filesystem::path m_dir;
};
