/*
 * Reads a folder, an M3U playlist, a cue sheet or a single audio file into a list of entries, then
 * probes each entry with libsndfile to build the tracks with their frame counts, sector lengths
 * and titles. Load picks ReadFolder, ReadPlaylist or ReadCueSheet from the path's kind and
 * extension. MakeTracks then turns the entries into tracks, reading TagLib tags for titles and for
 * the disc's album and artist. Every title text passes through ToCp932, which drops characters the
 * code page lacks and records each one among the problems. AudioFileReader opens one file at a
 * frame and decodes it to 16-bit samples for playback.
 */
#include "platform/audio_file_disc.h"

#include <sndfile.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tpropertymap.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "text/cp932.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSectorsPerSecond = 75;

std::string Lower(std::string s) {
    // The cast to unsigned char keeps bytes above 0x7F out of tolower's undefined negative range.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The extension is lower-cased so .FLAC and .flac match the lists below; the dot is part of the
// extension.
std::string Extension(const std::string& path) { return Lower(fs::path(path).extension().string()); }

bool IsAudioExtension(const std::string& ext) {
    static const char* const kAudio[] = {".flac", ".wav", ".ogg", ".oga", ".opus", ".mp3", ".aiff", ".aif"};
    return std::any_of(std::begin(kAudio), std::end(kAudio), [&](const char* e) { return ext == e; });
}

bool IsPlaylist(const std::string& ext) { return ext == ".m3u" || ext == ".m3u8"; }

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// A cue sheet's argument: a quoted text, or a word. rest gets what follows it.
std::string CueArgument(const std::string& line, std::string* rest) {
    std::string s = Trim(line);
    std::string value;
    size_t end = 0;
    // A quoted value runs to the next quote, or to the end of the line when none closes it. For
    // example, "Song A" WAVE gives Song A, with rest set to WAVE.
    if (!s.empty() && s[0] == '"') {
        const size_t close = s.find('"', 1);
        value = s.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        end = close == std::string::npos ? s.size() : close + 1;
    } else {
        // An unquoted value ends at the first blank, so 01 00:02:10 gives 01, with rest set to
        // 00:02:10.
        end = s.find_first_of(" \t");
        value = s.substr(0, end);
        if (end == std::string::npos) end = s.size();
    }
    if (rest) *rest = Trim(s.substr(end));
    return value;
}

// The file a playlist or cue sheet names, beside the list when it is relative.
std::string Beside(const std::string& list, const std::string& name) {
    fs::path p(name);
    // Relative names are resolved against the folder holding the list, not against the working
    // directory.
    return p.is_absolute() ? p.string() : (fs::path(list).parent_path() / p).string();
}

// TagLib's to8Bit with true yields UTF-8.
std::string Utf8Tag(const TagLib::String& s) { return s.to8Bit(true); }

// Reads one UTF-8 character from text at i; its length, or 1 for a byte that begins none.
size_t Utf8Length(const std::string& text, size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte sets the length: 0xxxxxxx is 1 byte, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx
    // is 4. A continuation byte or an invalid byte counts as 1.
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text counts as one byte, so the substr in ToCp932 stays
    // inside the text.
    return i + n <= text.size() ? n : 1;
}

}  // namespace

bool AudioFileDisc::IsFileSource(const std::string& path) {
    std::error_code ec;
    // The error_code form returns false, instead of throwing, for a path that cannot be examined.
    if (fs::is_directory(path, ec)) return true;
    const std::string ext = Extension(path);
    if (IsPlaylist(ext) || IsAudioExtension(ext)) return true;
    if (ext != ".cue") return false;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::string s = Trim(line);
        // Only lines that start with FILE followed by a space are counted; the type is the word
        // after the file name.
        if (Lower(s.substr(0, 5)) != "file ") continue;
        std::string type;
        CueArgument(s.substr(5), &type);
        type = Lower(type);
        // One FILE line of any other type is enough. A sheet that names only BINARY or MOTOROLA
        // files, or names no files, is not a file source.
        if (type != "binary" && type != "motorola") return true;
    }
    return false;
}

std::string AudioFileDisc::ToCp932(const std::string& utf8, const std::string& what,
                                   std::vector<std::string>* problems) {
    std::string out;
    // The whole text is converted at once first; the per-character pass runs only when that fails.
    if (Utf8ToCp932(utf8, out, nullptr)) return out;
    // One character at a time, so that only those the code page lacks are left out.
    out.clear();
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = Utf8Length(utf8, i);
        const std::string ch = utf8.substr(i, n);
        std::string bytes;
        if (Utf8ToCp932(ch, bytes, nullptr)) {
            out += bytes;
        } else if (problems) {
            problems->push_back(what + ": the character \"" + ch + "\" has no code in the MD's character set and "
                                "is left out");
        }
        i += n;
    }
    return out;
}

std::vector<AudioFileDisc::Entry> AudioFileDisc::ReadFolder(const std::string& dir) {
    std::vector<std::string> files;
    std::error_code ec;
    // With ec, a folder that cannot be listed yields no files instead of throwing, and Load then
    // reports that there is no playable track.
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file(ec) && IsAudioExtension(Extension(e.path().string()))) files.push_back(e.path().string());
    // In the order of their names: rips name their files by track number.
    std::sort(files.begin(), files.end());
    std::vector<Entry> entries;
    // -1 marks a whole file rather than a cue track.
    for (const std::string& f : files) entries.push_back({f, {}, -1});
    return entries;
}

std::vector<AudioFileDisc::Entry> AudioFileDisc::ReadPlaylist(const std::string& path) {
    std::vector<Entry> entries;
    std::ifstream in(path);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        // Only the first line is checked for this three-byte prefix, which is removed before
        // trimming.
        if (first && line.size() >= 3 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        first = false;
        line = Trim(line);
        // Lines starting with #, such as extended M3U information, are skipped.
        if (line.empty() || line[0] == '#') continue;
        if (line.find("://") != std::string::npos) {
            m_problems.push_back(line + ": a stream on the network is not played; left out");
            continue;
        }
        entries.push_back({Beside(path, line), {}, -1});
    }
    return entries;
}

std::vector<AudioFileDisc::Entry> AudioFileDisc::ReadCueSheet(const std::string& path) {
    std::vector<Entry> entries;
    std::ifstream in(path);
    // file holds the path from the most recent FILE line, and inTrack is set from TRACK on, so
    // TITLE and PERFORMER lines before the first TRACK belong to the disc.
    std::string line, file;
    bool inTrack = false;
    std::string title;
    while (std::getline(in, line)) {
        const std::string s = Trim(line);
        const size_t sp = s.find_first_of(" \t");
        const std::string word = Lower(s.substr(0, sp));
        const std::string arg = sp == std::string::npos ? std::string() : s.substr(sp + 1);
        if (word == "file") {
            file = Beside(path, CueArgument(arg, nullptr));
            // A new FILE line ends the current track until the next TRACK line.
            inTrack = false;
        } else if (word == "track") {
            inTrack = true;
            // A track's TITLE must come before its INDEX 01 to reach the track, because the entry
            // is taken at that line.
            title.clear();
        } else if (word == "title") {
            (inTrack ? title : m_strCueTitle) = CueArgument(arg, nullptr);
        } else if (word == "performer" && !inTrack) {
            m_strCueArtist = CueArgument(arg, nullptr);
        } else if (word == "index" && inTrack) {
            std::string rest;
            // Only INDEX 01 marks where a track starts; INDEX 00 and any other indexes are
            // skipped.
            if (CueArgument(arg, &rest) != "01") continue;
            int m = 0, sec = 0, f = 0;
            char c1 = 0, c2 = 0;
            std::istringstream t(rest);
            // A time that is not in m:s:f form drops the track without a problem being recorded.
            if (!(t >> m >> c1 >> sec >> c2 >> f) || c1 != ':' || c2 != ':') continue;
            // The time is minutes:seconds:frames at 75 sectors a second, so 03:02:10 gives
            // (3*60+2)*75+10 = 13660.
            entries.push_back({file, title, (static_cast<int64_t>(m) * 60 + sec) * kSectorsPerSecond + f});
        }
    }
    return entries;
}

bool AudioFileDisc::Load(const std::string& path) {
    *this = AudioFileDisc{};
    m_strPath = path;
    std::error_code ec;
    std::vector<Entry> entries;
    const std::string ext = Extension(path);
    if (fs::is_directory(path, ec)) {
        entries = ReadFolder(path);
    } else if (!fs::exists(path, ec)) {
        m_strReason = path + ": No such file or directory";
        return false;
    } else if (IsPlaylist(ext)) {
        entries = ReadPlaylist(path);
    } else if (ext == ".cue") {
        entries = ReadCueSheet(path);
    } else {
        // Any other existing file is tried as a single track; MakeTracks leaves it out when
        // libsndfile cannot open it.
        entries.push_back({path, {}, -1});
    }
    MakeTracks(entries);
    if (m_tracks.empty()) {
        m_strReason = path + ": no audio file that can be played";
        return false;
    }
    return true;
}

void AudioFileDisc::MakeTracks(const std::vector<Entry>& entries) {
    std::string album, albumArtist, artist;
    bool sameArtist = true;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const std::string name = fs::path(e.file).filename().string();
        SF_INFO info{};
        // The file is opened only to read its format and length, and it is closed at once.
        // sf_strerror with null gives the reason the open failed.
        SNDFILE* f = sf_open(e.file.c_str(), SFM_READ, &info);
        if (!f) {
            m_problems.push_back(name + ": cannot be played (" + sf_strerror(nullptr) + "); left out");
            continue;
        }
        sf_close(f);
        if (info.samplerate <= 0 || info.channels <= 0 || info.frames <= 0) {
            m_problems.push_back(name + ": holds no sound; left out");
            continue;
        }
        AudioFileTrack t;
        t.strFile = e.file;
        t.format = {info.samplerate, info.channels};
        t.nFrames = info.frames;
        if (e.startSector >= 0) {
            // Cue start sectors become frames at the file's rate. For example, 13660 sectors at
            // 44100 Hz give 13660*44100/75 = 8032080.
            t.nStartFrame = e.startSector * info.samplerate / kSectorsPerSecond;
            // A cue track runs to the next track of the same file, or to the file's end.
            int64_t end = info.frames;
            // The next entry bounds this one when it is in the same file, even if that entry is
            // left out later.
            if (i + 1 < entries.size() && entries[i + 1].file == e.file && entries[i + 1].startSector >= 0)
                end = entries[i + 1].startSector * info.samplerate / kSectorsPerSecond;
            if (t.nStartFrame >= end || t.nStartFrame >= info.frames) {
                m_problems.push_back(name + ": a track of the cue sheet starts past the end of its file; left out");
                continue;
            }
            t.nFrames = std::min<int64_t>(end, info.frames) - t.nStartFrame;
        }
        // The count is rounded up so the sectors cover every frame. For example, 44101 frames at
        // 44100 Hz give (44101*75+44099)/44100 = 76 sectors.
        t.nSectors = static_cast<int>((t.nFrames * kSectorsPerSecond + info.samplerate - 1) / info.samplerate);

        std::string title = e.cueTitle;
        const TagLib::FileRef ref(e.file.c_str());
        if (!ref.isNull() && ref.tag()) {
            const TagLib::Tag* tag = ref.tag();
            // Cue tracks keep the sheet's title even when it is empty; only whole files fall back
            // on the title tag, and then on the file name.
            if (title.empty() && e.startSector < 0) title = Utf8Tag(tag->title());
            const std::string a = Utf8Tag(tag->artist());
            // The album, artist and album artist come from the first track that was kept. Later
            // tracks only decide whether every track shares that artist, and a file whose tags
            // TagLib cannot read does not count.
            if (m_tracks.empty()) {
                album = Utf8Tag(tag->album());
                artist = a;
                const TagLib::PropertyMap props = ref.file()->properties();
                const auto it = props.find("ALBUMARTIST");
                if (it != props.end() && !it->second.isEmpty()) albumArtist = Utf8Tag(it->second.front());
            } else if (a != artist) {
                sameArtist = false;
            }
        }
        if (title.empty() && e.startSector < 0) title = fs::path(e.file).stem().string();
        // Tracks are numbered by how many have been kept so far, so the number matches the track's
        // place in the table of contents.
        const std::string what = "the title of track " + std::to_string(m_tracks.size() + 1);
        t.strTitle = ToCp932(title, what, &m_problems);
        m_tracks.push_back(std::move(t));
    }
    // The disc title is the cue TITLE, else the first track's album. The artist is the cue
    // PERFORMER, else the album artist, else the artist every track shares, else empty.
    const std::string title = !m_strCueTitle.empty() ? m_strCueTitle : album;
    const std::string who = !m_strCueArtist.empty() ? m_strCueArtist
                            : !albumArtist.empty()  ? albumArtist
                            : sameArtist            ? artist
                                                    : std::string();
    m_strTitle = ToCp932(title, "the disc title", &m_problems);
    m_strArtist = ToCp932(who, "the disc artist", &m_problems);
}

// --- decoding ---------------------------------------------------------------------------------

AudioFileReader::~AudioFileReader() { Close(); }

bool AudioFileReader::Open(const std::string& file, int64_t frame) {
    Close();
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) {
        m_strReason = fs::path(file).filename().string() + ": cannot be played (" + sf_strerror(nullptr) + ")";
        return false;
    }
    // The file seeks only when the start is past frame 0. When the seek fails, the handle is
    // closed so nothing stays open.
    if (frame > 0 && sf_seek(f, frame, SEEK_SET) < 0) {
        m_strReason = fs::path(file).filename().string() + ": cannot be read from the chosen place";
        sf_close(f);
        return false;
    }
    m_pFile = f;
    m_format = {info.samplerate, info.channels};
    return true;
}

void AudioFileReader::Close() {
    if (m_pFile) sf_close(static_cast<SNDFILE*>(m_pFile));
    m_pFile = nullptr;
}

long AudioFileReader::Read(int16_t* out, long frames) {
    // This also returns -1 when Open failed or was never called.
    if (!m_pFile) return -1;
    SNDFILE* f = static_cast<SNDFILE*>(m_pFile);
    const sf_count_t got = sf_readf_short(f, out, frames);
    // A short count with no error means the file has ended. With an error, the frames decoded
    // before it are still returned and the reason is kept for the stream.
    if (got < frames && sf_error(f) != SF_ERR_NO_ERROR) {
        m_strReason = std::string("decoding failed: ") + sf_strerror(f);
        return got > 0 ? static_cast<long>(got) : -1;
    }
    return static_cast<long>(got);
}
