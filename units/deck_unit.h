// What every disc-playing deck has in common: up to 300 slots with their disc information,
// state and title record, the status words the unit last reported, the current disc and track,
// and the deck's title database file. The CD deck, the PC's CD-ROM drive and the MD deck derive
// from it.
//
// Disc arguments of 0 mean the current disc. Slot states: 0 no disc (or not scanned), 1 a disc
// whose information has not been read ("-Unloaded Disc-"), 2 disc information read (titles may
// be edited), 3 the changer is changing the disc.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link/link_state.h"
#include "units/deck_host.h"
#include "units/disc_record.h"
#include "units/unit.h"

constexpr int kDeckSlots = 300;
constexpr int kAddrMdDeck = 0x1005;
constexpr int kAddrPcDrive = 0x700A;

enum SlotState : uint16_t { kSlotEmpty = 0, kSlotUnloaded = 1, kSlotRead = 2, kSlotChanging = 3 };

// Unit state word bits.
constexpr uint16_t kStateNotReady = 0x2000;
constexpr uint16_t kStateTrackValid = 0x0080;

using DiscInfo = std::array<uint8_t, 6>;   // flags, first track, last track, minutes, seconds, frames
using DiscFlags = std::array<uint8_t, 8>;  // as the unit reports them

class CDeckUnit : public CUnit {
public:
    // kind: the unit kind code that tops the deck's hints (kKindCd, kKindMd, kKindPcCd).
    CDeckUnit(IDeckHost& host, uint32_t kind, std::string programFolder);
    ~CDeckUnit() override;
    CDeckUnit(const CDeckUnit&) = delete;
    CDeckUnit& operator=(const CDeckUnit&) = delete;

    // 0 .. 2 are CUnit's.
    int Initialise() override;
    virtual void Refresh() {}                                          // 3
    virtual void OnTimeNotify(int /*address*/, const uint8_t* /*minSec*/) {}  // 4
    virtual void Play(int disc, int track);                            // 5
    virtual int LookUpDisc(int disc);                                  // 6
    virtual int SetDiscTitle(int set, std::string& text, int disc);    // 7
    virtual int SetDiscArtist(int set, std::string& text, int disc);   // 8
    virtual int SetTrackTitle(int set, int track, std::string& text, int disc);  // 9
    virtual int GetTime(int disc, int kind);                           // 10
    virtual int Transport(int command);                                // 11
    virtual int GetTrackCount(int disc);                               // 12

    void GetDiscTitle(int set, std::string& out, int disc) const;
    void GetDiscArtist(int set, std::string& out, int disc) const;
    void GetTrackTitle(int set, int track, std::string& out, int disc) const;
    // Seconds, or 0xFFFF when no time is known.
    int GetTrackTime(int disc, int track) const;
    uint16_t GetTrackAttr(int track, int disc) const;
    void SetTrackAttr(int track, uint16_t value, int disc);
    int GetMarkedTracks(int* out) const;  // out: 255 integers
    int GetDiscState(int disc) const;
    int GetCurrentDisc() const { return m_nDisc; }
    int GetSlotCount() const { return m_nSlots; }
    int GetElapsed() const { return m_nElapsed; }
    int GetPlayMode() const { return m_wState & 0x00E0; }
    int GetCurrentTrack() const { return (m_wState & kStateTrackValid) ? m_nTrack : 0; }
    int GetPlayState() const;
    int GetChangerInfo(int kind) const;
    bool IsTitlesLoaded(int disc) const;
    void SetShown(bool shown) { m_bShown = shown ? 1 : 0; }
    bool IsShown() const { return m_bShown != 0; }
    void UpdateStatus(const UnitStatus& status);
    void ChangeDisc(int disc, int selectInLists);
    void NextDisc();
    void PrevDisc();
    void PlayNextDisc();
    void PlayPrevDisc();
    void Cue(int disc, int track);
    void ClearTrackAttrs();
    // Writes a slot's record (0: the current disc's) back to the database.
    void SaveRecord(bool withKey, int disc = 0);
    void ReleaseKey();
    // Before the current disc's titles are exported: 0 when its information was read and it has
    // tracks, otherwise -1 after saying so (unless another message of the program is up).
    int CheckExport();

    // Read access for the views and the command-line tool.
    const CDiscRecord& Record(int disc) const { return m_records[SlotOf(disc)]; }
    const DiscInfo& GetDiscInfo(int disc) const { return m_discInfo[SlotOf(disc)]; }
    const DiscFlags& GetDiscFlags(int disc) const { return m_discFlags[SlotOf(disc)]; }
    int GetRecordNumber() const { return m_nRecord; }
    const std::string& GetDbPath() const { return m_strDbPath; }
    int GetDbHandle() const { return m_hDb; }
    uint16_t GetState() const { return m_wState; }
    int GetStatusDisc() const { return m_nStatusDisc; }

    // Members, in the deck's own order; slot arrays are indexed by slot number (1 to 300).
    // The slot's titles may be typed and written (for the MD: the disc was read and is neither
    // protected nor premastered).
    int32_t m_bWritable[kDeckSlots + 1] = {};
    int32_t m_nLoadingDisc = 0;   // changer value 0
    int32_t m_nReportedDisc = 0;  // changer value 1
    int32_t m_nUnloadDisc = 0;    // changer value 2
    DiscFlags m_discFlags[kDeckSlots + 1] = {};
    DiscInfo m_discInfo[kDeckSlots + 1] = {};
    int16_t m_nSlots = 0;
    uint16_t m_wCaps = 0;
    int16_t m_nDisc = 0;
    int16_t m_nTrack = 0;
    uint16_t m_wState = 0;
    uint16_t m_wState2 = 0;
    uint16_t m_wSlotMask = 0;
    uint16_t m_discState[kDeckSlots + 1] = {};
    int32_t m_nElapsed = 0;
    std::string m_strDbPath;
    int16_t m_hDb = -1;
    int16_t m_nRecord = -1;
    std::unique_ptr<CDiscRecord[]> m_records;  // kDeckSlots + 1
    // Every title of the slot's disc is known (read from the deck or found in the database).
    int32_t m_bTextComplete[kDeckSlots + 1] = {};
    int16_t m_nAddressAtInit = 0;
    int16_t m_nStatusDisc = 0;
    int32_t m_bShown = 0;

protected:
    // What reaches the unit: the link, or for the PC's drive the drive itself.
    virtual int ReadStatus(UnitStatus& out);
    virtual int ReadDiscInfo(int slot, uint8_t* out6);
    virtual int ReadTrackInfo(int slot, int track, uint8_t* out4);
    // A plain command to the unit (no data): on the link followed by a zero pause, to the local
    // drive by a 100 ms pause.
    virtual void SendCommand(uint16_t command);
    virtual int SendPlay(int disc, int track, int play);
    // Whether Initialise asks for play-time reports whatever the state (the PC drive when open).
    virtual bool TimeReportsAlways() const { return false; }
    // The seconds a dubbing programme holds for a track while the MD deck records, or -1.
    virtual int RecordingTrackSeconds(int /*disc*/, int /*track*/) const { return -1; }
    // Called after each of the ten steps of LookUpDisc (a track time read, or none beyond the
    // disc's last track).
    virtual void OnLookUpStep() {}
    // The sub-window that shows this deck.
    virtual SubWindow Window() const = 0;
    // What an export of a disc without tracks says.
    virtual const char* NoTextMessage() const = 0;

    bool IsMdDeck() const { return (m_nAddress & 0xFFFF) == kAddrMdDeck; }
    bool IsPcDrive() const { return (m_nAddress & 0xFFFF) == kAddrPcDrive; }
    int Resolve(int disc) const { return disc == 0 ? m_nDisc : disc; }
    // The slot an argument names, for array access (0 for anything outside 1..300).
    static int Slot(int disc) { return disc >= 1 && disc <= kDeckSlots ? disc : 0; }
    int SlotOf(int disc) const { return Slot(Resolve(disc)); }
    int Port() const { return Link().nPort; }
    // Broadcasts a hint; the deck's kind goes into the top byte.
    void Hint(uint32_t code, uint32_t detail);
    int Box(const char* text, const char* caption, MbIcon icon, MbModality modality,
            MbButtons buttons = MbButtons::Ok);
    void SleepMs(uint32_t ms);
    // Stores "-Unloaded Disc-" (or another placeholder) as the synced set-0 disc title.
    void SetPlaceholderTitle(int disc, const char* text);
    // Takes the whole of a status the unit reported: slots, current disc and track, state words,
    // capabilities; the slot mask goes back to its start value.
    void CopyStatus(const UnitStatus& st);
    // Forgets what the deck knew of a slot's disc.
    void ClearSlot(int disc);
    // Reads record `number` into the slot's record and clears its attribute words.
    int ReadRecordInto(int disc, int number);
    // Moves record `number` to slot `disc` in the database.
    void AssignRecordToSlot(int number, int disc);
    // Opens the deck's database file `name` in the program folder, creating it when needed.
    int OpenDatabase(const char* name, int kind, int sets, int slots);
    void CloseDatabase();
    // Seconds of a track as the unit reports it, from the slot record's time word.
    uint16_t TimeWordOf(const uint8_t* trackInfo) const {
        return static_cast<uint16_t>(trackInfo[2] << 8 | trackInfo[3]);
    }

    IDeckHost& m_host;
    uint32_t m_nKind;
    std::string m_strFolder;
};
