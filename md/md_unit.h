// The MiniDisc deck: what only a recordable deck has on top of the deck base -- the free
// recording time of each disc, kanji and kana titles read from and written to the disc, track
// editing, the provisional tracks that appear while the deck records on its own, and the rules
// that keep all of this consistent while the deck reports its changes by itself.
//
// md_unit.cpp: state, start-up read, time values, power on and off.
// md_titles.cpp: reading and writing titles.
// md_editing.cpp: erase, move, divide, combine, A-B erase and their confirmation.
// md_notify.cpp: the deck's own notifications and the guarded play and transport keys.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "md/dub_program.h"
#include "units/deck_unit.h"

class CDeckDocument;

// The last editing or title-writing operation, kept until the deck confirms it.
struct MdEditRecord {
    int16_t m_nKind = 0;  // 1 erase track, 2 move, 4 divide, 8 combine, 0x10 title, 0x20 erase disc, 0x40 A-B erase
    int16_t m_nA = 0;
    int16_t m_nB = 0;
};

enum MdEditKind : int16_t {
    kEditErase = 1,
    kEditMove = 2,
    kEditDivide = 4,
    kEditCombine = 8,
    kEditTitle = 0x10,
    kEditEraseDisc = 0x20,
    kEditAbErase = 0x40,
};

// Result codes of the MD deck.
constexpr int kMdErrDeckRecording = -8002;
constexpr int kMdErrNotWritable = -8006;
constexpr int kMdErrKanaFull = -8007;
constexpr int kMdErrKanjiFull = -8008;
constexpr int kMdErrFullSizeInKana = -8009;
constexpr int kMdErrNoDisc = -8010;
constexpr int kMdErrNoDigitalInput = -8011;
constexpr int kMdErrTooManyTracks = -8012;
constexpr int kMdErrNoSpace = -8013;
constexpr int kMdErrDubbing = -8014;
constexpr int kMdErrNotEditable = -8015;
constexpr int kMdErrTooManySteps = -8016;
constexpr int kMdErrWholeDisc = -8017;
constexpr int kMdErrUnreadSource = -8018;
constexpr int kMdErrProgramEmpty = -8020;
constexpr int kMdErrDiscChanging = -8021;

// Transport states of the MD deck (bits 8 to 11 of the state word).
constexpr uint16_t kMdStopped = 0x0000;
constexpr uint16_t kMdPlaying = 0x0100;
constexpr uint16_t kMdPaused = 0x0200;
constexpr uint16_t kMdNoDisc = 0x0300;
constexpr uint16_t kMdRecording = 0x0400;
constexpr uint16_t kMdRecordingPause = 0x0500;
constexpr uint16_t kMdRecordable = 0x0020;  // the disc accepts recording

class CMdUnit : public CDeckUnit {
public:
    // The title kinds, as text sets of the disc record: 0 kanji titles, 1 kana titles.
    static constexpr int kKanji = 0;
    static constexpr int kKana = 1;

    CMdUnit(IDeckHost& host, CDeckDocument& doc, std::string programFolder);
    ~CMdUnit() override;

    // Deck operations.
    int Initialise() override;
    int OnNotify(int address, int code) override;
    void Refresh() override;
    void OnTimeNotify(int address, const uint8_t* minSec) override;
    void Play(int disc, int track) override;
    int SetDiscTitle(int set, std::string& title, int disc) override;
    int SetDiscArtist(int set, std::string& title, int disc) override;
    int SetTrackTitle(int set, int track, std::string& title, int disc) override;
    int Transport(int key) override;
    int GetTrackCount(int disc) override;
    virtual int GetMdTime(int disc, int kind);  // 13

    // State and disc information.
    // 2 while a registration waits for its disc to be read, otherwise m_nRecState.
    int GetRecState() const { return s_pending.source ? 2 : m_nRecState; }
    int CanRegisterNow() const { return m_bDiscChanging && s_pending.source ? 0 : 1; }
    void UpdateWritable(int disc);
    bool IsWritable(int disc) const { return m_bWritable[SlotOf(disc)] != 0; }
    int ReadTrackTimes(int which);
    void RereadCurrentDisc();
    void ClearCurrentDisc();
    // After a recording: the disc's record in md1.db follows its new table of contents, and a
    // disc that had none (a blank one) is filed now.
    void FileCurrentDisc();
    void EnableTimeReports(int on);
    void GetProgress(int& total, int& done, int& mark);
    void SetAddedTracks(int count);
    void OnDiscChangeTimeout();
    int GetFreeTime(int disc) const { return m_freeTime[SlotOf(disc)]; }
    int GetAddedTracks(int disc) const { return m_addedTracks[SlotOf(disc)]; }
    bool IsTextComplete(int disc) const { return m_bTextComplete[SlotOf(disc)] != 0; }
    const MdEditRecord& LastEdit() const { return m_lastEdit; }
    // 0 when the current disc's titles and times were all read; otherwise the first error of
    // the read (the disc is then neither text-complete nor filed in md1.db).
    int GetReadError() const { return m_nReadError; }
    bool IsDiscChanging() const { return m_bDiscChanging != 0; }

    // Titles.
    int WriteTitle(int set, int item, std::string& title, int disc, int checkUnchanged);
    int WriteKanjiTitle(int item, std::string& title, int checkUnchanged);
    int WriteKanaTitle(int item, std::string& title, int checkUnchanged);
    int IsTitleUnchanged(int set, int item, const std::string& title) const;
    int ReadDiscTexts();
    void WritePendingTitles();
    void WriteRecordingTrackTitles();
    void ShowTextFull(int code);
    void CloseTextFullWindows();

    // Export of the current disc (kind: 0 kanji, 1 kana titles): a label through the label
    // program, or the track list as a CSV file. 0 done, 1 the user cancelled the CSV's file
    // dialog, -1 refused or failed after a message said why.
    int PrintDiscLabel(int kind);
    int ExportTrackList(int kind);

    // Registration and dubbing.
    int RegisterTracks(CDeckUnit& source, int position, int sourceDisc, int targetDisc);
    int RegisterDisc(CDeckUnit& source, int sourceDisc, int targetDisc);
    void EnterRegistration();
    void AddProgramEntry(int source, int sourceTrack, int mdTrack, int seconds, int sourceDisc, int targetDisc);
    void StartDubbing();
    void PlayNextEntry();
    void StartSourceTrack();
    void OnSourceStopped();
    void StopDubbing();
    void FinishDubbing();
    void CancelRegistration();
    void DubbingInterrupted(const uint8_t* discInfo6);
    void OnDubNotify(int address, int code);
    CDubProgram* Program(int disc) const;
    bool HasPendingRegistration() const { return s_pending.source != nullptr; }
    // Why the last dubbing ended before its programme was done (empty when it ran to its end or
    // the user stopped it through the program).
    const std::string& DubEndMessage() const { return m_strDubEnd; }
    // The message a registration error shows, or null for none.
    static const char* RegistrationErrorText(int code);

    // Editing.
    int EraseTrack(int track);
    int MoveTrack(int from, int to);
    int DivideStart();
    int DivideStep(int step);
    int DivideExecute();
    int EditCancel();
    int CombineRehearse(int first, int second);
    int CombineExecute(int first, int second);
    int ABEraseStart(int toB);
    int ABEraseStep(int pointB, int step);
    int ABEraseFix(int pointB);
    int ProgramEraseTrack(int track, int disc);
    int ProgramMoveTrack(int from, int to, int disc);
    int GetEraseMode();
    int IsFirstAddedTrackMarked();

    // Members added by the MD deck, in the deck's own order; slot arrays indexed by slot.
    int32_t m_freeTime[kDeckSlots + 1] = {};
    int32_t m_programTime[kDeckSlots + 1] = {};
    int32_t m_nRecState = 0;
    int32_t m_nProgress = 0;
    int16_t m_bStartPending = 0;
    int32_t m_nPrevAdded = 0;
    int32_t m_addedTracks[kDeckSlots + 1] = {};
    int32_t m_bInputShown = 0;
    uint8_t m_bKanaFull = 0;
    uint8_t m_bKanjiFull = 0;
    uint8_t m_bDubStarted = 0;
    int32_t m_bStopPending = 0;
    int32_t m_bDiscChanging = 0;
    int32_t m_nProgressKind = 1;
    MdEditRecord m_lastEdit;
    std::unique_ptr<CDubProgram> m_programs[kDeckSlots + 1];
    // An editing command failed in a way that leaves open whether the deck carried it out (its
    // acknowledgement was lost): the deck's next disc information is read as news.
    int32_t m_bEditUnknown = 0;
    int32_t m_nReadError = 0;
    int32_t m_dubbedTime[kDeckSlots + 1] = {};  // seconds already dubbed onto each slot
    // Where the PC's drive stands in the dubbing, decided here from what the drive reports:
    // 0 registered, 1 idle between tracks, 2 positioned at the entry's track, 3 playing it.
    int32_t m_nPcSourceState = 0;

    // Values shared by the MD deck code, one for the program.
    static int s_bStopIssued;
    static int s_nRereadDisc;
    static int s_nTimeFrames;
    // A registration kept while its MD disc is loaded and read.
    struct PendingRegistration {
        CDeckUnit* source = nullptr;
        int position = 0, sourceDisc = 0, targetDisc = 0, kind = 0;  // kind 0 tracks, 1 whole disc
    };
    static PendingRegistration s_pending;
    static int s_nSourceTrackTime;
    static std::array<uint8_t, 6> s_savedDiscInfo;
    static int s_bSkipSourceStop;

protected:
    SubWindow Window() const override { return SubWindow::Md; }
    const char* NoTextMessage() const override;
    int RecordingTrackSeconds(int disc, int track) const override;
    void OnLookUpStep() override { NoteRead(); }  // a look-up counts in the read's progress

private:

    int ReadFreeTime(int slot);
    // The titles of the disc that no deck holds: both disc titles become the placeholder.
    void SetBothDiscTitles(int disc, const char* text);
    void NoteRead();  // one more item of a text read: progress and its notice
    int StorePending(int set, int item, std::string& title, int disc);
    int ReadBack(int set, int item, std::string& out);
    // A title typed by the user, written at once; a write that may or may not have reached the
    // deck is followed by reading the title back.
    int WriteTypedTitle(int set, int item, std::string& title, int disc);
    // The current disc's record leaves md1.db and the slot is no longer text-complete: something
    // of it could not be read, so the next read takes it from the deck again.
    void ForgetFiledRecord();
    // Loads md1.db's record `number` as the current disc's titles, all matching the deck.
    void LoadFiledRecord(int number);
    // Reads the current disc's titles and times from the deck from scratch.
    void ReadDiscAgain();
    // Notes an editing command's result: a failure that leaves the deck's state open.
    int NoteEditResult(int r);
    void ConfirmEdit(const uint8_t* discInfo6);
    void OnStateNotify(int code);
    void OnStopped();
    void OnRecordingPause();
    void OnReplyNotify(int code);
    void OnStatusFrame();
    void OnDiscInfoNotify();
    void EndOfDeckRecording();
    void OnPowerOn(int address);
    void OnPowerOff();
    void StartDiscChange();
    int LastTrackOf(int slot) const { return m_discInfo[Slot(slot)][2]; }
    // Dubbing helpers.
    void SendTo(int address, uint16_t command);
    void SendDiscInfoRequest();
    int SourceTrackSeconds(CDeckUnit& source, int disc, int track);
    int CheckRegistration(CDeckUnit& source, int position, int sourceDisc, int targetDisc, int kind, int count);
    void CopySourceTitle(CDeckUnit& source, int sourceDisc, int sourceTrack, int mdTrack, int disc, bool& titlesFailed);
    int PcSourceState() const;
    void SetPcSourceState(int value);
    void DropRegisteredTracks(int slot, int downTo);
    uint32_t TickNow() const;
    void OnDubDeckNotify(int code);
    void OnDubSourceNotify(int code);
    // What the dubbing waits for: each step is asked for by the program, and anything the decks
    // do that was not asked for ends the dubbing.
    enum DubStep {
        kDubIdle = 0,         // registered, not started
        kDubPositioning = 1,  // the source was sent to the entry's track
        kDubStarting = 2,     // source and deck were told to start; the deck's "recording" awaited
        kDubRecording = 3,    // the entry records
        kDubTrackEnded = 4,   // the source ended the entry; the deck's new contents awaited
    };
    void SetDubStep(int step);
    // Ends a dubbing on an event nobody asked for: the deck and the source are stopped, and the
    // titles of the entry that was cut short are not written.
    void EndDubbingUnasked(const std::string& message);
    std::string DubMessage(const char* format, int number = 0) const;
    void StartDubGuard();
    void StopDubGuard();
    void OnDubGuard();
    // Ends the dubbing without the deck's new contents (the deck is gone or never answered).
    void AbandonDubbing();
    void StopDubSource();
    void WriteDubTrackTitles(int track);
    void OnTitleRetry();
    void ShowDubEnd();
    void WithholdCutTitles();
    void WithdrawCutTitles();
    void CarryOutPendingRegistration();
    void ShowRegistrationError(int code);

    CDeckDocument& m_doc;
    int m_nDubStep = kDubIdle;
    uint32_t m_dwStepSince = 0;  // when the step began
    uint32_t m_dwMovedAt = 0;    // when the deck's recorded time last moved
    int m_nLastElapsed = 0;
    uint32_t m_dwStopSince = 0;  // when state 4 began
    int m_nCutFrom = 0;          // the first MD track whose titles an unasked end withholds; 0 none
    int m_nWithdrawFrom = 0;     // the same after an abandoned dubbing, until the disc is read again
    std::string m_strDubEnd;
    int m_nRetryTrack = 0;  // the recording track whose titles are retried, and how often
    int m_nRetries = 0;
};
