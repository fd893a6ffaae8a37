// The PC's own CD-ROM drive, made to look like a unit on the link at address 0x700A: the deck
// sends it the command words a real unit gets, and the drive answers with the frames a real
// unit would send (status, disc information, track change, play time, transport notices),
// handed to the link's dispatch so that the status table and the decks learn of them exactly
// as of frames from the wire.
//
// Positions are tracks, minutes and seconds. The drive polls its position every 500 ms while
// it plays (timer 7) and the drive for discs arriving and leaving every second while it is open.
// The end of a play (reached, or cut short by a stop, a pause, a seek or a new play) reaches
// OnMciNotify at the next tick of either timer, or before the drive's next command, as the
// completion message of a multimedia device reaches its window.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "link/link_state.h"
#include "platform/audio_cd.h"

class IDeckHost;

// What the drive asks of the MD deck while it records from the drive.
class IPcCdDriveListener {
public:
    virtual ~IPcCdDriveListener() = default;
    // The deck's recording state (0 idle, 1 or more while a dubbing is set up or runs).
    virtual int GetRecState() = 0;
    // The disc left the drive while the deck recorded from it; the drive has left hold mode.
    virtual void OnPcSourceRemoved() = 0;
};

enum class PcMediaEvent { Arrival, Removal };

// The device and the host outlive the drive: closing it (also on destruction) stops the device
// and kills its timers.
class CPcCdDrive {
public:
    CPcCdDrive(IAudioCd& cd, IDeckHost& host);
    ~CPcCdDrive();
    CPcCdDrive(const CPcCdDrive&) = delete;
    CPcCdDrive& operator=(const CPcCdDrive&) = delete;

    void SetListener(IPcCdDriveListener* listener) { m_pListener = listener; }
    // The device to open: a path, or empty for the first drive found.
    void SetDevice(const std::string& device) { m_strDevice = device; }

    // 0, or kCdErrCannotOpen / kCdErrInUse (Reason() says why in plain words).
    int Open();
    void Close();
    bool IsOpen() const { return m_wDeviceId != 0; }
    std::string Device() const;
    std::string Reason() const;

    // The local counterpart of sending a command word to a unit; only the low byte counts.
    void Command(uint16_t command);
    // The six status words (1 slot, disc 1, track, state, second word 0, capability 1); the
    // status frames go to the dispatch.
    int GetStatus(UnitStatus& out);
    // {1, first track 1, last track, minutes, seconds, 0}; the disc-information frame goes to
    // the dispatch.
    int GetDiscInfo(uint8_t* out6);
    // {1, track, minutes, seconds}.
    int GetTrackLength(int track, uint8_t* out4);
    // mode 0: position at the track and pause; 1: play from it; 2: play over a running play.
    // Track 0 keeps the position.
    int SelectTrack(int track, int mode);
    int GetPosition(int& track, int& minutes, int& seconds);
    // The titles the disc carries itself (audio files' tags): 0, or nonzero when it has none.
    int ReadTitles(AudioCdTitles& out) { return m_wDeviceId ? m_cd.ReadTitles(out) : kCdErrNotOpen; }
    bool PlaysThroughPcm() const { return m_cd.PlaysThroughPcm(); }
    // The search keys: 4 seconds forward or back.
    void StepForward();
    void StepBack();
    // A play ended (reached its end, or was cut short).
    void OnMciNotify();
    void OnDeviceChange(PcMediaEvent event);

    // Hold mode: set by the MD deck's recording control; play commands are ignored while set.
    void SetHold(bool on) { m_bHold = on ? 1 : 0; }
    bool IsHold() const { return m_bHold != 0; }
    // Whether the one-track play reached the end of its track (not a pause or stop cut it
    // short); the MD deck clears it. The drive only reports: the dubbing decides what it means.
    bool IsOneTrackEnded() const { return m_bOneTrackEnded; }
    void ClearOneTrackEnded() { m_bOneTrackEnded = false; }
    int GetMode() const { return m_nMode; }
    int GetTrackCount() const { return m_nTracks; }
    int GetCurrentTrack() const { return m_nTrack; }
    bool IsDiscIn() const { return m_bDiscIn != 0; }
    uint32_t GetDriveMask() const { return m_dwDriveMask; }

private:
    enum Mode { kStopped = 0, kPlaying = 1, kPaused = 2, kOneTrack = 5, kOverPlay = 7 };

    int Play();
    // Plays from where the device stands.
    int PlayHere();
    int Stop();
    int Pause();
    void NextTrack();
    void PrevTrack();
    void Tray();
    void StartPositionTimer();
    void KillPositionTimer();
    void OnPositionTimer();
    void OnMediaTimer();
    // Steps 1 to 3 of a position tick.
    void PositionTick();
    // Hands every play-ended event waiting at the device to OnMciNotify; true when there was one.
    bool DeliverPlayEnded();
    // Positions the device at a track-relative time, repeating until it reports it.
    int SeekTo(int track, int minutes, int seconds);
    // Before a search step: the position to step from, with a playing drive stopped and held
    // paused there. False without an open drive or a position.
    bool HoldForStep(int& track, int& m, int& s);
    int SeekSector(int sector);
    int TrackStart(int track, int* sector);
    bool IsDevicePlaying();
    // Makes up a frame from unit 10 and hands it to the dispatch.
    void Dispatch(uint8_t category, uint8_t code, std::initializer_list<int> data = {});
    void DispatchTrackChange(int track);

    IAudioCd& m_cd;
    IDeckHost& m_host;
    IPcCdDriveListener* m_pListener = nullptr;
    std::string m_strDevice;

    int16_t m_nTracks = 0;
    int16_t m_nTrack = 0;
    int16_t m_nStopTrack = 0;
    uint32_t m_wDeviceId = 0;  // nonzero while the device is open
    int32_t m_nMode = kStopped;
    uint8_t m_pausePos[3] = {1, 0, 0};  // track, minutes, seconds
    int32_t m_bPaused = 0;
    int32_t m_bHold = 0;
    int32_t m_bDiscIn = 0;
    int32_t m_bWasActive = 0;
    uint32_t m_dwDriveMask = 0;
    bool m_bOneTrackEnded = false;
};
