// The simulated component system at the far end of the KESTREL cable: the link interface and
// the units on its bus (MD deck 1, CD unit 1), with the line's timing and injectable faults.
//
// Timing. Every byte takes 10/9600 s on the line, in both directions, one after the other. A
// unit starts its answer when the whole request frame has arrived plus its processing time
// (SetReplyLatencyMs, 5 ms unless set). Frames that units send by themselves (play-time
// reports, track changes, the end of a disc change) go out at the moment they happen, or as soon
// as the line is free.
//
// The MD deck records the CD unit: the CD unit's digital output is wired to the deck's optical 1
// input, and every track the CD unit moves on to while it plays is a track mark on an MD
// recording from there. The analog input carries the PC's sound (its CD-ROM drive).
//
// Faults. Garbage puts a few bytes that cannot start a frame before every frame the system
// sends: stray bytes, and stray start bytes followed by a length above 32, so a receiver that
// skips what cannot start a frame finds the next frame again. A lost reply is a frame that never
// reaches the line (every Nth frame the system sends). A silent unit takes no notice of its
// frames and sends nothing. A pulled cable carries nothing either way: no unit and not even the
// interface hears the PC, and bytes still to be sent are lost.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/serial_port.h"
#include "sim/sim_library.h"
#include "sim/sim_unit.h"

class SimMdDeck;
class SimCdUnit;

struct SimFaults {
    bool bGarbage = false;
    int nLoseEvery = 0;            // lose every Nth frame the system sends; 0 none
    std::vector<int> silentUnits = {};  // unit numbers (5 the MD deck, 1 or 17 the CD unit)
    bool bCablePulled = false;
};

class KestrelSystem final : public ILinePeer, private ISimBus {
public:
    explicit KestrelSystem(SimLibrary lib);
    ~KestrelSystem() override;
    KestrelSystem(const KestrelSystem&) = delete;
    KestrelSystem& operator=(const KestrelSystem&) = delete;

    void Receive(const uint8_t* data, size_t n, uint64_t nowMs) override;
    void Transmit(uint64_t nowMs, std::string& out) override;
    uint64_t NextTransmitMs() const override;

    void SetFaults(const SimFaults& f);
    void SetExtendedText(bool on);           // MD capability bit 0x04
    void SetReplyLatencyMs(uint32_t ms);     // unit processing time before a reply starts
    void SetGarbageSeed(uint32_t seed);      // the garbage bytes are the same for the same seed
    // Puts raw bytes on the line from atMs on, never lost, garbled or silenced (tests: split
    // frames, garbage); only pulling the cable loses what has not gone out yet.
    void Inject(const std::string& wireFrame, uint64_t atMs);
    // The CD unit's own power key pressed at atMs: switched off it sends 1:03 by itself and
    // hears nothing but the power-on probe until it is switched on, when it sends 1:02
    // (sim/sim_cd_unit.h). Nothing happens without a CD unit or when it is in that state already.
    void CdPower(bool on, uint64_t atMs);
    // A disc put into a slot of the CD unit by hand, or taken out (nullopt): false without a CD
    // unit, for a slot it does not have and for the disc in the drive while the tray is closed.
    bool CdSetDisc(int slot, std::optional<SimCdDisc> disc);
    // The MD deck's front panel at atMs (sim/sim_md_deck.h): its power key (1:02 or 1:03 by
    // itself; nothing when it is in that state already), its keys (the command codes of
    // category 2: 0x0201 play, 0x0202 stop, 0x0203 pause, 0x0221 record, 0x0240 eject, 0x0215
    // and 0x0216 track skips; a key the deck cannot take does nothing), its input selector
    // (kMdInputAnalog ...; false for another code; the deck sends its status when the input
    // changes), and a disc put into the empty deck and loaded (false while a disc is in the
    // deck or loading, or it is off). Nothing happens without an MD deck.
    void MdPower(bool on, uint64_t atMs);
    void MdKey(uint16_t key, uint64_t atMs);
    bool MdInput(int input, uint64_t atMs);
    bool MdInsert(SimMdDisc disc, uint64_t atMs);
    // A key of the CD unit's own front panel at atMs, as MdKey.
    void CdKey(uint16_t key, uint64_t atMs);
    // Media time (playing, recording) `speed` times faster than line time, 1 to 100; the line
    // keeps its 9600 baud and the units their processing and mechanical times
    // (sim/sim_deck.h).
    void SetSpeed(int speed);
    // Every complete frame the PC put on the line, raw bytes, whether or not anything heard it
    // (frames sent while the cable is pulled are listed too).
    const std::vector<std::string>& ReceivedFrames() const { return m_received; }

    // The units as they stand now; null when the library has none.
    const SimMdDeck* Md() const { return m_md.get(); }
    const SimCdUnit* Cd() const { return m_cd.get(); }
    // True after a link-on announcement, false after a link-off one (and at power-on).
    bool LinkOn() const { return m_bLinkOn; }

private:
    struct Chunk {
        std::string bytes;
        uint64_t at;      // the first byte may start at this tick
        size_t sent = 0;  // bytes already on the line
    };

    // ISimBus: a frame from a unit.
    void Send(int unit, uint16_t catCode, const std::vector<int>& data, uint64_t at) override;

    void AdvanceTo(uint64_t t);
    void TakeByte(uint8_t b, uint64_t t);
    void OnFrame(const std::string& frame, uint64_t t);
    void OnUnitFrame(const std::string& frame, uint64_t t);
    // A frame of the system: subject to the lost-reply and garbage faults.
    void Emit(std::string frame, uint64_t at);
    void PutOnLine(std::string bytes, uint64_t at);
    std::string Garbage();
    uint64_t NextByteTicks() const;
    SimUnit* FindUnit(int unit) const;
    bool IsSilent(int unit) const;

    std::unique_ptr<SimMdDeck> m_md;
    std::unique_ptr<SimCdUnit> m_cd;
    SimFaults m_faults;
    uint64_t m_latencyTicks;
    std::mt19937 m_rng;
    uint64_t m_nFramesSent = 0;  // frames of the system, lost ones included
    bool m_bLinkOn = false;

    uint64_t m_inFreeTicks = 0;  // the PC's last byte arrives at this tick
    std::string m_rx;            // the frame from the PC being assembled
    std::vector<std::string> m_received;

    std::vector<Chunk> m_line;      // bytes on their way to the PC, in the order they go out
    uint64_t m_lastOutTicks = 0;    // the last byte delivered arrived at this tick
};
