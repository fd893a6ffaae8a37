// What the MD deck's commands (cmd_md.cpp) share with the commands that drive the MD deck
// together with a CD deck (`dub`, `listen`): one run of the MD deck with its document, what is
// printed of the deck, and the program's words for the MD deck's result codes.
#pragma once

#include <signal.h>

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli_command.h"
#include "cli/cli_deck_host.h"
#include "cli/cli_session.h"
#include "cli/cmd_cd.h"

class CCdUnit;
class CDeckUnit;
class CDeckDocument;
class CMdUnit;

// The deck, the current disc with both kinds of titles, and its tracks (`md show`).
nlohmann::ordered_json MdShowJson(CMdUnit& md);
void PrintMdShow(std::ostream& os, CMdUnit& md);
// The deck alone, after a key: the first six keys of MdShowJson, and the first line of PrintMdShow.
nlohmann::ordered_json MdStateJson(const CMdUnit& md);
void PrintMdState(std::ostream& os, const CMdUnit& md);
// What the deck is doing, as the state word says: "stopped", "recording", ...
const char* MdPlayText(const CMdUnit& md);

// The program's message for a result code of the MD deck or the link, on one line.
std::string ExecutionErrorText(int code);
// Prints "Execution error: text" on standard error; the exit status of a refusal (1).
int Refused(CliContext& ctx, int code);

// One run of a command on the MD deck: the session on the link, the document with the decks and
// the host they talk to, and with `pcDrive` the PC's CD-ROM drive. The document is dropped
// before the drive goes and before the link closes.
class MdRun {
public:
    explicit MdRun(CliContext& ctx, bool pcDrive = false);
    ~MdRun();
    MdRun(const MdRun&) = delete;
    MdRun& operator=(const MdRun&) = delete;

    // Opens the link and brings the MD deck up: 0, or the exit status after saying why not.
    int Open();
    // After Open, brings a CD deck up as well: the CD unit on the link, or the PC's drive (which
    // needs `pcDrive`). 0, or the exit status after saying why not.
    int OpenCd(CdDeck deck);

    CMdUnit& Md();
    // The CD deck OpenCd brought up.
    CCdUnit& Cd(CdDeck deck);
    CDeckDocument& Doc() { return *m_doc; }
    CliDeckHost& Host() { return m_host; }
    IClock& Clock() { return m_session.Clock(); }
    int Boxes() const { return m_host.BoxesShown(); }
    // Runs the link, the decks' notifications and the timers for up to `ms`, or until `done`.
    bool Wait(uint32_t ms, const std::function<bool()>& done = {});

    // Refuses an operation on a disc the deck has not read: 0, or the exit status after saying so.
    int RefuseUnread();
    // Refuses track numbers the disc does not have: 0, or the exit status after saying so.
    int RefuseTracks(const std::vector<int>& tracks);
    // Makes `track` the deck's current track: 0, or the exit status after saying why not.
    int CueTo(int track);
    // Starts an edit: from now on the deck's new disc information confirms it.
    void BeginEdit() { m_bConfirmed = false; }
    // After an edit the deck acknowledged: waits for its new disc information. 0, or the exit
    // status after saying it did not come.
    int AwaitConfirmation();
    // Prints the disc as the deck holds it now; 1 when a deck's message box said something failed
    // or `failed` is set.
    int Finish(int boxesBefore, int failed = 0);

private:
    // Initialise with a progress line; 0, or 1 after saying why the deck did not come up.
    int BringUp(CDeckUnit& deck, const std::string& name);
    CliContext& m_ctx;
    CliSession m_session;
    CliDeckHost m_host;
    std::unique_ptr<PcAudioCd> m_drive;  // the PC's drive; outlives the document
    std::unique_ptr<CDeckDocument> m_doc;
    int m_nListener = 0;
    bool m_bConfirmed = false;
};

// Ctrl+C (SIGINT) while a command follows the decks for a long time (`dub`, `listen`): the
// handler only notes it, and the command ends its work as the program would (a dubbing through
// the stop key) before it exits. The previous handler is put back when the guard goes.
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;
    static bool Interrupted();

private:
    struct sigaction m_old {};
};

// A subscription to the document's update hints for as long as the object lives.
class HintSubscription {
public:
    HintSubscription(CDeckDocument& doc, std::function<void(const CUpdateHint&)> listener);
    ~HintSubscription();
    HintSubscription(const HintSubscription&) = delete;
    HintSubscription& operator=(const HintSubscription&) = delete;

private:
    CDeckDocument& m_doc;
    int m_nId;
};
