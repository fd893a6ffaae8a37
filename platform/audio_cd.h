// The PC's own CD drive as an audio-CD player: the table of contents, play, pause, stop, seek,
// the position and the tray. The drive object above it works in tracks, minutes and seconds;
// this interface works in sectors (75 to the second, 0 = the first sector after the lead-in),
// so that a backend playing the audio itself through the sound card can join it later.
//
// Every play runs to the end of the disc and ends with exactly one "play ended" event: when it
// reached the end, when a stop, pause, seek or tray command ended it, or when a new play took
// over. The events queue up until the drive takes them, as the completion messages of the
// original program's multimedia device did.
#pragma once

#include <string>
#include <vector>

// Error numbers of the audio-CD device, as the program has always known them (0 = success).
constexpr int kCdErrNotOpen = 257;      // no device open
constexpr int kCdErrHardware = 262;     // the drive refused a command
constexpr int kCdErrCannotOpen = 266;   // no drive, or it cannot be opened
constexpr int kCdErrUnsupported = 274;  // the device cannot do that (a disc image plays nothing)
constexpr int kCdErrNotReady = 276;     // no disc, or the tray is open
constexpr int kCdErrOutOfRange = 282;   // no such track or position
constexpr int kCdErrInUse = 291;        // another program holds the drive

constexpr int kCdFramesPerSecond = 75;

struct AudioCdToc {
    int nFirstTrack = 0;
    int nLastTrack = 0;
    std::vector<int> trackStart;  // first sector of each track, nFirstTrack first
    int nLeadOut = 0;             // the sector after the last track

    bool HasTrack(int track) const {
        return track >= nFirstTrack && track <= nLastTrack && nLastTrack > 0;
    }
    int Start(int track) const { return trackStart[static_cast<size_t>(track - nFirstTrack)]; }
    int End(int track) const { return track == nLastTrack ? nLeadOut : Start(track + 1); }
    int Length(int track) const { return End(track) - Start(track); }
    // Playing time of the whole disc, from the first track to the lead-out.
    int DiscLength() const { return nLastTrack > 0 ? nLeadOut - Start(nFirstTrack) : 0; }
    // The track holding a sector (the last track for the lead-out itself), 0 for none.
    int TrackAt(int sector) const {
        if (nLastTrack <= 0 || sector < Start(nFirstTrack)) return 0;
        for (int t = nLastTrack; t >= nFirstTrack; --t)
            if (sector >= Start(t)) return t;
        return 0;
    }
};

enum class AudioCdMode { TrayOpen, NoDisc, NotReady, Stopped, Playing, Paused };

struct AudioCdStatus {
    AudioCdMode mode = AudioCdMode::NoDisc;
    int nSector = 0;   // where the drive plays, paused or was left (with a disc only)
    int nTrack = 0;    // the track at nSector, 0 when unknown
    int nInTrack = 0;  // sectors from the start of that track
};

enum class PlayEnd { Completed, Aborted, Superseded };

// Titles a source knows by itself (the tags of audio files), as CP932 bytes; an empty text is
// one the source does not know.
struct AudioCdTitles {
    std::string strDisc;
    std::string strArtist;
    std::vector<std::string> tracks;  // nFirstTrack first
};

class IAudioCd {
public:
    virtual ~IAudioCd() = default;

    // Opens the drive at device, or the first drive found when device is empty. 0 or
    // kCdErrCannotOpen (no drive, no permission: Reason() says which device and why) or
    // kCdErrInUse.
    virtual int Open(const std::string& device) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // The device opened, or the one tried last.
    virtual std::string Device() const = 0;
    // Plain words for the last failure.
    virtual std::string Reason() const = 0;

    virtual int ReadToc(AudioCdToc& out) = 0;
    virtual int GetStatus(AudioCdStatus& out) = 0;
    // Plays from sector to the end of the disc.
    virtual int Play(int sector) = 0;
    // Holds the position; a stopped drive becomes paused where it stands.
    virtual int Pause() = 0;
    virtual int Stop() = 0;
    // Positions the drive at sector without playing (the drive is stopped there).
    virtual int Seek(int sector) = 0;
    virtual int OpenTray() = 0;
    virtual int CloseTray() = 0;
    // Takes the oldest play-ended event; false when none is waiting.
    virtual bool TakePlayEnded(PlayEnd* why) = 0;
    // The disc's own titles: 0, or kCdErrUnsupported where the disc has none (an audio CD).
    virtual int ReadTitles(AudioCdTitles& out) {
        out = AudioCdTitles{};
        return kCdErrUnsupported;
    }
    // Whether the sound is played by the program through the sound card's PCM line rather than
    // by the drive through its CD line.
    virtual bool PlaysThroughPcm() const { return false; }
};
