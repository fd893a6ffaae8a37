// Start-up from the open of the link to the views (the windows' creation and the settings come
// before it, in the windowed program): the port loop, the search for the MD deck, the PC's
// CD-ROM drive with its retries, the sub-windows, the decks' initialisation under the progress
// window, the start-error message and the views. What needs a window is asked of the front end
// through the interfaces below, so the order, the progress and the decisions are tested here
// without a display.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/prompts.h"
#include "units/deck_host.h"

class CDeckDocument;
class CPcCdDrive;
class IClock;
class ISettings;

using ShowBox = std::function<int(const MessageBoxRequest&)>;

// The device each of COM1 to COM4 opens: the one in the settings (section "Ports"), except that a
// device given on the command line (--device) stands for one port's device until the user gives
// that port another device in the port dialog. The user's settings are not changed by the option.
class CPortDevices {
public:
    explicit CPortDevices(ISettings* settings) : m_pSettings(settings) {}
    // `device` empty: no override.
    void Override(int port, std::string device);
    std::string Path(int port) const;
    // The user's choice for `port`: kept in the settings; ends the override of that port.
    void Set(int port, const std::string& device);
    // Every port's device, index 1 to 4 (the link platform's table).
    void Fill(std::string (&paths)[5]) const;

private:
    ISettings* m_pSettings;
    int m_nOverridePort = 0;
    std::string m_strOverride;
};

// The port dialog: "Select a Serial port", COM1 to COM4 with `port` preselected and `message`
// shown (`detail` says in plain words what went wrong with the device, may be empty). True with
// the chosen port on OK, false on Quit. The dialog may change the device a port maps to; it keeps
// the change in the settings (section "Ports"), where the next try reads it.
class IPortChooser {
public:
    virtual ~IPortChooser() = default;
    virtual bool ChoosePort(const std::string& message, const std::string& detail, int& port) = 0;
};

// The windows start-up creates and runs.
class IStartupWindows {
public:
    virtual ~IStartupWindows() = default;
    // The five sub-windows, hidden, placed from their settings.
    virtual void CreateSubWindows() = 0;
    // The document is there: the frame records it and starts its 100 ms link timer.
    virtual void StartLinkTimer() = 0;
    // The modal start-up progress window: calls `work` once when it is up and closes when `work`
    // returns. Without a window, just call `work`.
    virtual void RunProgressWindow(const std::function<void()>& work) = 0;
    // The progress window's bar (10, 40, 100); it handles one waiting event after each step.
    virtual void SetProgress(int position) = 0;
    // The views of one sub-window, for the deck it shows (kKindCd, kKindMd, kKindPcCd).
    virtual void CreateViews(SubWindow window, uint32_t deckKind) = 0;
};

// The port dialog's message for a failed LinkOpen: "KESTREL cable is not connected." for -9006
// (no answer from the interface), "Communication port error" for anything else.
const char* PortDialogMessage(int linkError);

// The PC CD-ROM drive at start-up. Failures are shown under "CD-ROM Drive Connection Error":
// 266 and other codes with OK, 291 (another program holds the drive) with Retry and Cancel.
// After Retry the drive is opened again (after a pause to let the other program go) for as long
// as it fails with 291 and the user answers Retry. A retry that fails with another code is
// repeated silently at most kPcCdSilentRetries times; then its message is shown and the tries end.
constexpr uint32_t kPcCdRetryPauseMs = 1000;
constexpr int kPcCdSilentRetries = 3;
// The text for a failure to open the drive: the table's for 266 and 291, otherwise the error
// number and the reason the drive gives (at most 128 characters).
std::string PcCdOpenFailureText(int code, const std::string& reason);
// 0 when the drive is open, otherwise the last failure's code.
int OpenPcCdDrive(CPcCdDrive& drive, const ShowBox& box, IClock& clock);

// How start-up ended.
enum class StartupEnd {
    Running,     // every step done: the program runs
    Quit,        // the user quit the port dialog
    NoMdDeck,    // the link is open but no MD deck answered (the search said so already)
    StartError,  // a deck failed to initialise; the start-error message was shown
};

struct StartupServices {
    ISettings* pSettings = nullptr;       // the device path of each port
    CPortDevices* pDevices = nullptr;     // when set, the devices come from it (--device)
    IPortChooser* pPorts = nullptr;
    IStartupWindows* pWindows = nullptr;
    ShowBox box;                          // message boxes
    IClock* pClock = nullptr;
};

class CStartup {
public:
    explicit CStartup(const StartupServices& services) : m_s(services) {}

    // The port loop: LinkOpen on `port` until it works or the user quits the dialog. 0 with the
    // port that worked in `port`, or the last link error when the user quit.
    int OpenLink(int& port);

    // Steps 9 to 16 on the document (its decks exist; the link's platform is set up and LinkInit
    // done). `port` goes in as the configured port and comes out as the one last used.
    StartupEnd Run(CDeckDocument& doc, int& port);

    // Set when the CD deck, the MD deck or the PC drive's deck failed to initialise.
    bool StartError() const { return m_bStartError; }
    // The result of opening the PC's CD-ROM drive (0 = open; kCdErrCannotOpen without a drive).
    int PcCdError() const { return m_nPcCdError; }

private:
    StartupServices m_s;
    bool m_bStartError = false;
    int m_nPcCdError = 0;
};

// The splash window's 200 ms check: keep waiting until the document exists; then, when the CD or
// the MD deck is ready, give way to the main bar; otherwise, when start-up failed, give way and
// close the program.
enum class SplashStep { Wait, ShowMainBar, ShowMainBarAndClose };
SplashStep SplashCheck(bool documentReady, bool cdReady, bool mdReady, bool startError);
