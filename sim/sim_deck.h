// What the simulated MD deck and CD unit have in common: power, the transport (play, stop,
// pause, track skips, search, play-time reports) running in simulated time, the title chunks of
// reads and writes, and the refusals.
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
    // Stores a title whose last chunk has arrived; false refuses it (the last chunk is then
    // answered with a refusal instead of an acceptance).
    virtual bool StoreTitle(bool disc, int n, int kind, const std::string& text) = 0;

    // Power as the MD deck has it: the start-up probe 0x0102 (answered 1:02, and powers the
    // unit on) and 0x0103 (answered 1:03, powers it off). A unit that is off refuses everything
    // else. True when the request was dealt with here. (The CD unit has its own: off, it is
    // deaf.)
    bool HandlePower(int unit, uint16_t command, uint64_t at);
    // The transport commands; true when `command` was one.
    bool HandleTransport(int unit, uint16_t command, const std::vector<int>& data, uint64_t at);
    // Plays (or cues, play false) a track of the current disc; track 0 is the first.
    void PlayTrack(int unit, int track, bool play, uint64_t at);
    // A play or cue request naming a slot (as the request carried it); the base plays only
    // the current slot.
    virtual void PlaySlot(int unit, int slot, int track, bool play, uint64_t at);
    // Stops the transport without a notification (disc changes, ejects, edits). A deck whose
    // play-time reports end with the transport (m_bStopEndsReports) also switches them off.
    void Halt();
    // The transport ran past the end of the last track and has reported its stop (2:02).
    virtual void OnEndOfDisc(uint64_t) {}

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
    void Refuse(int unit, uint64_t at) { Send(unit, kRefusedCannot, {}, at); }
    void Unknown(int unit, uint64_t at) { Send(unit, kRefusedUnknown, {}, at); }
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

private:
    void Tick(uint64_t t);
    void Emit(uint16_t catCode, const std::vector<int>& data, uint64_t at);
    void SetTicking(uint64_t at);

    int m_nSearch = 0;  // +1 searching forward, -1 back, while the key is held
    bool m_bReports = false;
    uint64_t m_nextSecond = kNever;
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
