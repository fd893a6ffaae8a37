// Small audio files written at test time: a few seconds of a tone (libsndfile) with tags
// (TagLib), and the cue sheets and playlists that name them.
#pragma once

#include <sndfile.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tpropertymap.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct ToneTags {
    std::string title, album, albumArtist, artist;  // UTF-8; empty: not set
};

// Writes seconds of a 440 Hz tone; format is an SF_FORMAT_* container (FLAC, WAV, OGG).
inline bool WriteTone(const std::filesystem::path& path, double seconds, int format = SF_FORMAT_FLAC,
                      int rate = 44100, int channels = 2) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format | (format == SF_FORMAT_OGG ? SF_FORMAT_VORBIS : SF_FORMAT_PCM_16);
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    const auto frames = static_cast<sf_count_t>(seconds * rate);
    std::vector<short> buf(static_cast<size_t>(frames * channels));
    for (sf_count_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            buf[static_cast<size_t>(i * channels + c)] =
                static_cast<short>(8000 * std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / rate));
    const bool ok = sf_writef_short(f, buf.data(), frames) == frames;
    sf_close(f);
    return ok;
}

inline bool TagFile(const std::filesystem::path& path, const ToneTags& tags) {
    TagLib::FileRef ref(path.c_str());
    if (ref.isNull() || !ref.tag()) return false;
    auto u = [](const std::string& s) { return TagLib::String(s, TagLib::String::UTF8); };
    TagLib::Tag* tag = ref.tag();
    if (!tags.title.empty()) tag->setTitle(u(tags.title));
    if (!tags.album.empty()) tag->setAlbum(u(tags.album));
    if (!tags.artist.empty()) tag->setArtist(u(tags.artist));
    if (!tags.albumArtist.empty()) {
        TagLib::PropertyMap props = ref.file()->properties();
        props.replace("ALBUMARTIST", TagLib::StringList(u(tags.albumArtist)));
        ref.file()->setProperties(props);
    }
    return ref.save();
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}
