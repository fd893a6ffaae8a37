// The PC's music as a disc: a folder of audio files, an M3U playlist, or a cue sheet with the
// audio file(s) it names, read into tracks with their lengths and titles. Decoding is
// libsndfile's (FLAC, WAV, Ogg Vorbis and Opus, MP3, AIFF); the tags are TagLib's.
//
// Titles: the disc title is the first track's album, the artist its album artist (else the
// artist, when every track has the same one); a track is titled by its title tag, else by its
// file name. A cue sheet's TITLE and PERFORMER lines come before the tags. Titles are kept as
// code page 932 bytes, as every title of the program is; a character the code page lacks is
// left out and named in Problems(), never written as something else.
//
// A file that cannot be decoded is no track: it is named in Problems() and the disc goes on
// without it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pcm_player.h"

struct AudioFileTrack {
    std::string strFile;    // the audio file
    int64_t nStartFrame = 0;  // where the track starts in it (cue sheets), in its frames
    int64_t nFrames = 0;      // its length in frames
    PcmFormat format;
    std::string strTitle;     // CP932
    int nSectors = 0;         // its length in CD sectors (75 a second), rounded up
};

class AudioFileDisc {
public:
    // Whether a path names a disc of files rather than a drive or a disc image: a folder, an
    // .m3u or .m3u8 playlist, or a cue sheet whose files are not raw CD images (BINARY).
    static bool IsFileSource(const std::string& path);

    // Reads the disc at path: true, or false with Reason() when it has no playable track.
    bool Load(const std::string& path);

    const std::string& Path() const { return m_strPath; }
    const std::vector<AudioFileTrack>& Tracks() const { return m_tracks; }
    const std::string& Title() const { return m_strTitle; }    // CP932
    const std::string& Artist() const { return m_strArtist; }  // CP932
    // Plain sentences, one for each file left out and each title character left out.
    const std::vector<std::string>& Problems() const { return m_problems; }
    const std::string& Reason() const { return m_strReason; }

    // UTF-8 text as CP932 bytes, leaving out (and naming in *problems, for `what`) each
    // character the code page does not have.
    static std::string ToCp932(const std::string& utf8, const std::string& what, std::vector<std::string>* problems);

private:
    struct Entry {
        std::string file;
        std::string cueTitle;  // UTF-8, from a cue sheet
        int64_t startSector = -1;  // a cue sheet's INDEX 01, -1 for a whole file
    };
    std::vector<Entry> ReadFolder(const std::string& dir);
    std::vector<Entry> ReadPlaylist(const std::string& path);
    std::vector<Entry> ReadCueSheet(const std::string& path);
    // Fills the tracks from the entries: what libsndfile opens, with tags.
    void MakeTracks(const std::vector<Entry>& entries);

    std::string m_strPath;
    std::vector<AudioFileTrack> m_tracks;
    std::string m_strTitle;
    std::string m_strArtist;
    std::string m_strCueTitle;   // UTF-8
    std::string m_strCueArtist;  // UTF-8
    std::vector<std::string> m_problems;
    std::string m_strReason;
};

// Frames of an audio file, decoded, from a track's start frame on; used by the player's source.
class AudioFileReader {
public:
    AudioFileReader() = default;
    ~AudioFileReader();
    AudioFileReader(const AudioFileReader&) = delete;
    AudioFileReader& operator=(const AudioFileReader&) = delete;

    // Opens file and positions it at frame: true, or false with Reason().
    bool Open(const std::string& file, int64_t frame);
    void Close();
    bool IsOpen() const { return m_pFile != nullptr; }
    // Up to frames frames as 16-bit samples; fewer at the end, -1 when the file cannot be read.
    long Read(int16_t* out, long frames);
    PcmFormat Format() const { return m_format; }
    const std::string& Reason() const { return m_strReason; }

private:
    void* m_pFile = nullptr;  // SNDFILE*
    PcmFormat m_format;
    std::string m_strReason;
};
