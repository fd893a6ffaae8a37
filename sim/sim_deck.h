// What the simulated MD deck and CD unit have in common: the transport (play, stop, pause, track
// skips, search, one-track play, play-time reports) running in simulated time, the title chunks
// of reads and writes, the refusals, and the keys of the unit's own front panel.
//
// Media time. A second of playing (or recording) lasts SetSpeed's fraction of a second of line
// time: at speed N the transport runs N times faster while the line keeps its 9600 baud and the
// units their processing time. The mechanics (disc changes, the tray, writing a table of
// contents) keep their own times. So that the reports never crowd the line, a unit running
// faster than 10 sends its play-time report every ceil(N / 10)th second only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "sim/sim_unit.h"
#include "sim/sim_wire.h"

// Refusal codes as the program decodes them.
constexpr uint16_t kRefusedUnknown = 0x0502;  // the command is unknown to the unit
constexpr uint16_t kRefusedCannot = 0x0503;   // known, but cannot be done now

class SimDeck : public SimUnit {
public:
    enum class Transport { Stopped, Playing, Paused };

    uint64_t NextEventTicks() const override;
    void OnEvent(uint64_t t) override;

    Transport GetTransport() const { return m_transport; }
    int CurrentTrack() const { return m_nTrack; }
    int ElapsedSeconds() const { return m_nElapsed; }
    bool TimeReports() const { return m_bReports; }
    bool PoweredOn() const { return m_bPowered; }
    // Playing stops at the end of the current track (0x0281), once.
    bool OneTrack() const { return m_bOneTrack; }

    // Media time `speed` times faster than line time (1 to 100).
    void SetSpeed(int speed);
    // A key of the unit's own front panel (a command code of category 2) pressed at tick `at`:
    // the unit does what the same command from the link would make it do, and a key it cannot
    // take now does nothing (a panel has nobody to send a refusal to).
    void PanelKey(uint16_t key, uint64_t at);
    // Called when the unit, playing, moves on to another track (a recorder listening to it
    // marks a new track there).
    void SetTrackListener(std::function<void(uint64_t)> listener) { m_trackListener = std::move(listener); }

protected:
    explicit SimDeck(ISimBus& bus) : m_bus(bus) {}

    // The disc in the drive, as far as the transport needs it.
    virtual bool Ready() const = 0;  // a disc whose table of contents the deck knows
    virtual int CurrentSlot() const = 0;
    virtual int TrackCount() const = 0;
    virtual int TrackSeconds(int track) const = 0;
    // Unit number of frames about `slot`, and the slot number such frames carry.
    virtual int UnitFor(int slot) const = 0;
    virtual int SlotNumberFor(int slot) const { return slot; }
    // Stores a title whose last chunk arrived at tick `at`; false refuses it (the last chunk is
    // then answered with a refusal instead of an acceptance).
    virtual bool StoreTitle(bool disc, int n, int kind, const std::string& text, uint64_t at) = 0;

    // The transport commands; true when `command` was one.
    bool HandleTransport(int unit, uint16_t command, const std::vector<int>& data, uint64_t at);
    // Plays (or cues, play false) a track of the current disc; track 0 is the first.
    void PlayTrack(int unit, int track, bool play, uint64_t at);
    // A play or cue request naming a slot (as the request carried it); the base plays only
    // the current slot.
    virtual void PlaySlot(int unit, int slot, int track, bool play, uint64_t at);
    // Stops the transport without a notification (disc changes, ejects, edits), which also
    // ends a one-track play. A deck whose play-time reports end with the transport
    // (m_bStopEndsReports) also switches them off.
    void Halt();
    // The transport ran past the end of the last track, or of the track of a one-track play, and
    // has reported its stop (2:02).
    virtual void OnEndOfDisc(uint64_t) {}
    // A play-time report (4:51) of `seconds` into the current track, when the reports are on and
    // one is due at this speed.
    void ReportTime(int seconds, uint64_t at);
    // Ticks of line time in a second of media time.
    uint64_t SecondTicks() const { return m_secondTicks; }
    // Forgets a title write begun and not finished (power-off).
    void ForgetTitle() { m_pending = {}; }
    void SetReports(bool on) { m_bReports = on; }

    // Title reads: a first chunk [n, kind, 0, 14 bytes] and further chunks [i, 16 bytes], 17
    // data bytes each, zero-padded; a title that fills its last chunk is followed by an empty
    // chunk, so that the reader always sees a chunk shorter than full.
    void SendTitle(int unit, uint16_t firstCc, uint16_t nextCc, int n, int kind, const std::string& text, uint64_t at);
    // Title writes. A first chunk carries `header` bytes before its text (3 in the extended
    // text protocol [n, kind, 0], 1 in the old one [n]); further chunks [i, 16 bytes]. Every
    // chunk is answered with the unit's acceptance (4:87); the title is stored when a chunk's
    // text is shorter than the chunk holds.
    void WriteFirstChunk(int unit, uint16_t nextCommand, bool disc, int n, int kind,
                         const std::vector<int>& data, size_t header, uint64_t at);
    void WriteNextChunk(int unit, uint16_t command, const std::vector<int>& data, uint64_t at);

    void Send(int unit, uint16_t catCode, const std::vector<int>& data, uint64_t at) { m_bus.Send(unit, catCode, data, at); }
    void Refuse(int unit, uint64_t at) {
        if (!m_bPanel) Send(unit, kRefusedCannot, {}, at);
    }
    void Unknown(int unit, uint64_t at) {
        if (!m_bPanel) Send(unit, kRefusedUnknown, {}, at);
    }
    // Something the deck does by itself at tick `at`.
    void Schedule(uint64_t at, std::function<void(uint64_t)> action);
    // The transport's notification about the current track (4:50).
    void ReportTrack(uint64_t at);

    static int Arg(const std::vector<int>& d, size_t i) { return i < d.size() ? d[i] : -1; }
    static int SignedByte(int b) { return b > 127 ? b - 256 : b; }

    ISimBus& m_bus;
    Transport m_transport = Transport::Stopped;
    int m_nTrack = 0;
    int m_nElapsed = 0;
    bool m_bPowered = true;
    bool m_bStopEndsReports = false;  // a stop switches the play-time reports off
    bool m_bPanel = false;            // the request being handled is a key of the front panel

private:
    void Tick(uint64_t t);
    void Emit(uint16_t catCode, const std::vector<int>& data, uint64_t at);
    void SetTicking(uint64_t at);

    int m_nSearch = 0;  // +1 searching forward, -1 back, while the key is held
    bool m_bReports = false;
    bool m_bOneTrack = false;
    uint64_t m_nextSecond = kNever;
    uint64_t m_secondTicks = kTicksPerSecond;
    int m_nReportEvery = 1;   // a play-time report every this many seconds
    uint64_t m_nSeconds = 0;  // seconds of media time the unit has run, for the report pace
    std::function<void(uint64_t)> m_trackListener;
    std::vector<std::pair<uint64_t, std::function<void(uint64_t)>>> m_scheduled;  // by time

    struct PendingTitle {
        bool bActive = false;
        bool bDisc = false;
        int n = 0;
        int kind = 0;
        uint16_t wNextCommand = 0;
        int nNext = 2;
        std::string text;
    } m_pending;
};
