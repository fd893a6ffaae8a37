// The commands of the two CD decks: the CD unit on the link (`cd ...`, cmd_cd.cpp) and the PC's
// own CD-ROM drive (`pccd ...`, cmd_pccd.cpp). Both run the same deck logic, so they share one
// implementation of show, title, play and the keys and print the same shapes; what differs is
// how the deck is reached, and that lives with each group.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "cli/cli_command.h"
#include "cli/cli_deck_host.h"
#include "cli/cli_session.h"
#include "platform/pc_cd_audio.h"

class CCdUnit;
class CDeckDocument;
class CPcCdDrive;
class IClock;
class IDeckHost;

enum class CdDeck { Unit, PcDrive };

// `usage` is the command's usage line, printed after a usage error.
int CdShowCommand(CliContext& ctx, CdDeck deck, const char* usage);
int CdTitleCommand(CliContext& ctx, CdDeck deck, const char* usage);
// `play [TRACK]`.
int CdPlayCommand(CliContext& ctx, CdDeck deck, const char* usage);
// A transport key of the deck's window (2 stop, 3 pause, 0x15 previous, 0x16 next, 0x40 tray).
int CdKeyCommand(CliContext& ctx, CdDeck deck, const char* usage, int key);
// --disc TEXT | --artist TEXT | --track N TEXT.
void DefineTitleOptions(CLI::App& app);

// The PC's drive, from cmd_pccd.cpp: libcdio (a CD played through the drive's cable, or read
// digitally, --cd-playback), or a folder, playlist or cue sheet of audio files; what is read
// plays through the sound card (--audio-out). The first failure of the commands the deck gives
// it (play, pause, stop, seek, the tray) is remembered, since the deck does not report them.
class PcAudioCd final : public IAudioCd {
public:
    PcAudioCd();
    ~PcAudioCd() override;
    int Open(const std::string& device) override;
    void Close() override { Cd().Close(); }
    bool IsOpen() const override { return Cd().IsOpen(); }
    std::string Device() const override { return Cd().Device(); }
    std::string Reason() const override { return Cd().Reason(); }
    int ReadToc(AudioCdToc& out) override { return Cd().ReadToc(out); }
    int GetStatus(AudioCdStatus& out) override { return Cd().GetStatus(out); }
    int Play(int sector) override { return Note(Cd().Play(sector)); }
    int Pause() override { return Note(Cd().Pause()); }
    int Stop() override { return Note(Cd().Stop()); }
    int Seek(int sector) override { return Note(Cd().Seek(sector)); }
    int OpenTray() override { return Note(Cd().OpenTray()); }
    int CloseTray() override { return Note(Cd().CloseTray()); }
    bool TakePlayEnded(PlayEnd* why) override { return Cd().TakePlayEnded(why); }
    int ReadTitles(AudioCdTitles& out) override { return Cd().ReadTitles(out); }
    bool PlaysThroughPcm() const override { return Cd().PlaysThroughPcm(); }

    bool IsFiles() const { return m_cd.IsFiles(); }

    void ClearFailure() {
        m_nFailure = 0;
        m_strFailure.clear();
    }
    // 0 when no command failed since ClearFailure, else 1 after saying which failure.
    int ReportFailure(CliContext& ctx) const;

private:
    int Note(int r);
    IAudioCd& Cd() { return m_cd; }
    const IAudioCd& Cd() const { return m_cd; }

    SteadyClock m_clock;  // the null output's
    // mutable: a play problem is taken when it is reported
    mutable PcCdAudio m_cd;
    int m_nFailure = 0;
    std::string m_strFailure;
};

// Before OpenPcDrive: a path that stands for --cd-device (`pccd open PATH`).
void SetPcDrivePath(const std::string& path);

// Opens the drive named by --cd-device (the first one found without it) as the program does at
// start-up, with its messages: 0, or the exit status after saying why it cannot be opened.
int OpenPcDrive(CliContext& ctx, CPcCdDrive& drive, IDeckHost& host, IClock& clock);

// One run of a CD command: the session (the link's platform, and for the CD unit the link
// itself), the document with the decks and the host they talk to, and for the PC's drive the
// drive. The document is dropped before the link closes and before the drive goes.
class CdRun {
public:
    CdRun(CliContext& ctx, CdDeck deck);
    ~CdRun();
    CdRun(const CdRun&) = delete;
    CdRun& operator=(const CdRun&) = delete;

    // Opens the link (the CD unit) or the drive (the PC's) and brings the deck up: 0, or the
    // exit status after saying why not.
    int Open();

    CCdUnit& Cd();
    CDeckDocument& Doc() { return *m_doc; }
    CliDeckHost& Host() { return m_host; }
    bool IsPcDrive() const { return m_deck == CdDeck::PcDrive; }

    // Around an operation on the deck: the PC deck does not report what its drive refused, so
    // the drive's failures are looked at after it. EndOperation: 0, or 1 after saying what
    // failed.
    void BeginOperation();
    int EndOperation();
    int Boxes() const;
    bool Wait(uint32_t ms, const std::function<bool()>& done = {});
    // With the PC's audio files playing (they sound only while the tool runs): follows the play
    // to its end or to Ctrl+C. Nothing for a CD, which the drive plays on by itself.
    void FollowPcmPlay();

    // Whether the unit is changing discs or has its tray open, by what it last reported.
    bool UnitChanging();
    // Whether the unit reports `slot` in the drive and is done changing.
    bool UnitSettledAt(int slot);
    // Makes `slot` the current disc (ChangeDisc); while the changer is busy loading that very
    // slot, waits for it to finish so that the titles it reads then are shown. 0, or the exit
    // status.
    int ChangeTo(int slot);
    // Refuses an operation on a current disc whose information the deck has not read: 0, or
    // the exit status after saying so.
    int RefuseUnread();
    // Prints the deck's state after an operation; 1 when a deck's message box said it failed.
    int Finish(bool show, int boxesBefore);

private:
    CliContext& m_ctx;
    CdDeck m_deck;
    CliSession m_session;
    CliDeckHost m_host;
    std::unique_ptr<PcAudioCd> m_drive;  // the PC's drive; outlives the document
    std::unique_ptr<CDeckDocument> m_doc;
};
