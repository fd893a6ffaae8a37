// The simulated MD deck (unit 5): one disc slot, kanji and kana titles with their text memory,
// the extended text protocol on or off, the editing commands (divide, erase, move, combine,
// A-B erase, with their rehearsal positions), recording in simulated time, the tray, the input
// selector and power.
//
// Status (4:20 [state high, state low, second state, slot 1, track, 0x01 when a disc is in, 0]).
// State word: 0x0080 the table of contents (TOC) is read, plus 0x0020 when the disc accepts
// recording (neither record-protected nor premastered), plus the transport: 0x0100 playing,
// 0x0200 paused, 0x0400 recording, 0x0500 recording pause; 0x2300 not ready with no disc in
// (tray out, or a disc still loading). Second state: the input selector (0x01 analog, 0x03
// optical 1, 0x04 optical 2, 0x05 coaxial), plus 0x20 while a digital input has no signal to
// lock on, plus a bit 0x80 that changes each time the disc's free recording time has changed.
// The CD unit's digital output is wired to optical 1, which has a signal while the CD unit is
// on the bus and switched on; the analog input carries the PC's sound card (the PC's CD-ROM
// drive, which the deck cannot see); optical 2 and coaxial have nothing plugged in.
// The track is the one playing or recorded, and in recording pause the one to be recorded next.
// Disc flags (4:21): byte 1 is 0x02 for a record-protected disc, 0x04 for a premastered one.
//
// The disc. Free recording time (0x0454) is the capacity less the tracks of the TOC (0 on a
// premastered disc). The title capacity (0x0455 [1 kanji / 0 kana, track or 0]) is what that
// title may take: the text memory less every other title of that kind, i.e. what is free plus
// what the title's present text occupies (0 when the disc cannot be written). A title write
// that does not fit is refused on its last chunk (5:03) and stores nothing.
//
// Writing the TOC. Every change the deck makes to the disc while it does not record (an executed
// edit, a title stored) is written to the disc 500 ms later and reported then with the new disc
// information (4:60 [1, 1, last track, minutes, seconds, 0]); a change within those 500 ms puts
// the write off again, so a quick series of changes is reported once. Changes made while the
// deck records or stands in recording pause are written with the recording's own TOC (below):
// a 4:60 there would tell the program that the recording ended. Ejecting the disc writes a TOC
// still due at once (4:60 before 2:40); switching off writes it silently.
//
// Editing. Executed edits are acknowledged (4:8D) and then reported with 4:60 as above; a
// playing or paused deck stops (2:02 after the 4:8D). Rehearsals answer 4:8B (divide), 4:8C
// (combine [second], with the track before it) or 4:8F (combine [first, second]), 4:91 (A-B
// erase, point A) and 4:92 (point B). The step commands 0x0608, 0x060C and 0x060F carry the
// position the dialog's slider stands at, a signed byte in seconds from the point where the
// rehearsal began; the deck moves its point there, within the track, and answers the position it
// took (4:8E, 4:91, 4:92 [signed byte]). No disc, a record-protected or premastered disc, and a
// deck that records or stands in recording pause refuse every edit (5:03). Title writes are
// refused the same way, except while the deck records: then it takes them (the program titles
// the track being recorded), and writes them with the recording's TOC.
//
// Recording (record key 0x0221). From stop, play or pause, on a disc that accepts recording with
// free time and fewer than 255 tracks, the deck goes into recording pause at the end of the disc
// (2:25; the track is the TOC's last + 1); otherwise 5:03. In recording pause the play key or the
// pause key starts recording (2:21): a new track is added at once (its titles may be written
// while it records; it is in the TOC, 0x0444 and 0x0445, only once recording pauses or stops).
// While recording:
//   - a second of media time adds a second to the track; play-time reports (4:51) carry its
//     length; when the track fills the disc the deck stops by itself (as on the stop key). The
//     free time the deck reports is that of the TOC: it shrinks once the track is in it, so that
//     the program, which subtracts the time it is told, does not count the track twice;
//   - the pause key or 0x0206 pauses: 2:25 at once (the track becomes the next one), the TOC is
//     written and 4:60 follows 500 ms later;
//   - the stop key: 2:02 at once, 4:60 500 ms later; 0x0444 asked meanwhile already gives the
//     new contents. Stopping from recording pause reports 2:02 only;
//   - a track mark: the record key, or the CD unit moving on to another track while it plays
//     and the input is optical 1, ends the track and starts the next: 4:50 [1, track],
//     no other frame (not in the first second of a track, which has only just begun; at 255
//     tracks the deck records on into the last);
//   - the eject key stops (2:02), writes the TOC (4:60) and ejects (2:40), all at once;
//   - 0x0301 from the program (synchronised recording, until 0x0302 or power-off) makes a deck
//     on optical 1 record only the seconds the CD unit plays: a dubbed track is as long as the
//     source's track, whatever the program's reaction time and the speed. On the analog input
//     every second counts (the deck cannot see the PC's drive).
// A recording that lasted less than a second still makes a track of one second.
//
// Tray (0x0240): with a disc in, 2:40 and the disc is out on the tray; pressed again, 4:81 and
// 2 s later 4:82 with the disc read. While it loads the status is 0x2300, 0x0444 answers 4:89
// (the disc's contents not known yet) and everything about the disc 4:80.
//
// Power. Switched off, by its power key (PowerKey; 1:03 by itself) or by 0x0103 (answered
// 1:03), the deck stops (a recording is kept, its TOC written without a word), forgets an edit
// rehearsal and a title write begun, and hears nothing but the power-on probe 0x0102: no
// answer, no refusal, nothing by itself. The probe (answered 1:02) or its power key (1:02 by
// itself) bring it up at once with the disc read.
#pragma once

#include <optional>

#include "sim/sim_deck.h"
#include "sim/sim_library.h"

class SimMdDeck final : public SimDeck {
public:
    static constexpr int kUnit = 5;
    enum class Rec { Off, Pause, Recording };

    SimMdDeck(ISimBus& bus, std::optional<SimMdDisc> disc, int input = kMdInputAnalog);

    bool Answers(int unit) const override { return unit == kUnit; }
    void OnRequest(int unit, uint16_t command, const std::vector<int>& data, uint64_t at) override;

    // Capability bit 0x04: the deck speaks the extended text protocol (title commands
    // 0x044D/0x044E and 0x0474-0x0477); without it the deck does not know those commands.
    void SetExtendedText(bool on) { m_bExtendedText = on; }
    // The CD unit whose digital output is wired to optical 1 (null: none on the bus). The deck
    // asks it whether it is on and plays; the system tells the deck its track changes
    // (OnSourceTrack).
    void SetSource(const SimDeck* source) { m_pSource = source; }
    void OnSourceTrack(uint64_t at);

    // The front panel, at tick `at`: the power key (nothing when the deck is in that state
    // already), the input selector (an unsolicited 4:20 tells the change; false for a code
    // that is no input), and a disc put into the empty deck, loaded as when the tray closes
    // (false while a disc is in the deck or loading, or the deck is off).
    void PowerKey(bool on, uint64_t at);
    bool SelectInput(int input, uint64_t at);
    bool Insert(SimMdDisc disc, uint64_t at);

    // The disc as the deck holds it now (titles written, tracks edited, a track being
    // recorded included); none when empty or loading.
    const std::optional<SimMdDisc>& Disc() const { return m_disc; }
    uint16_t StateWord() const;
    int SecondState() const;
    Rec Recording() const { return m_rec; }
    int Input() const { return m_nInput; }
    int FreeSeconds() const;

private:
    bool Ready() const override { return m_disc.has_value(); }
    int CurrentSlot() const override { return 1; }
    int TrackCount() const override { return TocTracks(); }
    int TrackSeconds(int track) const override;
    int UnitFor(int) const override { return kUnit; }
    bool StoreTitle(bool disc, int n, int kind, const std::string& text, uint64_t at) override;

    // Tracks of the TOC: every track but the one being recorded.
    int TocTracks() const;
    // Tracks the deck holds, the one being recorded included (titles may be written to it).
    int AllTracks() const { return m_disc ? static_cast<int>(m_disc->tracks.size()) : 0; }
    int TotalSeconds() const;
    bool Writable() const { return m_disc && !m_disc->bWriteProtected && m_disc->bRecordable; }
    bool SignalMissing() const;
    bool SourcePlaying() const;
    int Capacity(bool kanji, int track) const;
    std::vector<int> DiscInfo() const;
    void Status(uint64_t at);
    void Tray(uint64_t at);
    void Load(uint64_t t);
    void PowerDown();
    void PowerUp();
    // Schedules `action` unless the deck is switched off before it is due.
    void Later(uint64_t at, std::function<void(uint64_t)> action);

    // Editing (sim_md_edit.cpp).
    void Edit(uint16_t command, const std::vector<int>& data, uint64_t at);
    // An executed edit: acknowledged at once, the new disc information follows when the deck has
    // written its TOC.
    void Edited(uint64_t at);

    // The TOC (sim_md_recording.cpp): a change to be written, the write itself.
    void Changed(uint64_t at);
    void ScheduleToc(uint64_t at);
    void WriteToc(uint64_t at);
    void NoteFreeTime();

    // Recording (sim_md_recording.cpp). True when the command was a key the recording deck
    // dealt with.
    bool RecordingKey(uint16_t command, uint64_t at);
    void RecordKey(uint64_t at);
    void StartRecording(uint64_t at);
    void PauseRecording(uint64_t at);
    void StopRecording(uint64_t at);
    void TrackMark(uint64_t at);
    void NextSecond(uint64_t at);
    void RecordSecond(uint64_t at);
    // The track being recorded becomes part of the TOC (to be written).
    void Commit();

    std::optional<SimMdDisc> m_disc;
    std::optional<SimMdDisc> m_ejected;  // the disc out on the tray, put back by the next tray key
    std::optional<SimMdDisc> m_loading;  // the disc being loaded
    bool m_bExtendedText = true;
    int m_nInput;
    const SimDeck* m_pSource = nullptr;
    int m_nPowerCycles = 0;  // actions scheduled before a power-off are void after it

    Rec m_rec = Rec::Off;
    int m_nRecTrack = 0;     // the track being recorded, 0 none
    int m_nRecGen = 0;       // recording seconds scheduled before a pause or stop are void
    bool m_bSynchro = false;
    bool m_bTocDirty = false;  // changes to be written with the recording's TOC
    bool m_bTocDue = false;    // a TOC write is scheduled
    int m_nTocGen = 0;
    bool m_bFreeToggle = false;
    int m_nNotedFree = -1;

    enum class Rehearsal { None, Divide, Combine, PointA, ToPointB, PointB };
    struct EditState {
        Rehearsal kind = Rehearsal::None;
        int nTrack = 0;
        int nBase = 0;    // the position the rehearsal started from, seconds into the track
        int nOffset = 0;  // where the point stands now, seconds from nBase
        int nPointA = 0;  // A-B erase: point A once fixed
    } m_edit;
};
