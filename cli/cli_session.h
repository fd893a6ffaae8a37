// What every command that talks to the units shares: the platform of a terminal (real clock,
// the serial device, questions answered from the options), the settings, and opening the link
// exactly as the program does at start-up.
#pragma once

#include <memory>
#include <string>

#include "cli/cli_command.h"
#include "link/link_state.h"
#include "platform/clock.h"
#include "platform/notifications.h"
#include "platform/posix_serial_port.h"
#include "platform/process_launcher.h"
#include "platform/prompts.h"
#include "units/deck_document.h"

class ISettings;

// Boxes go to standard error; questions are answered from --retry, otherwise with the safe
// choice, so that the tool never waits on a terminal nobody watches.
class TerminalPrompts final : public IPrompts {
public:
    TerminalPrompts(std::ostream& err, int retries) : m_err(&err), m_nRetries(retries) {}
    int MessageBox(const MessageBoxRequest& box) override;
    // Where the boxes go from now on (a batch hands the line to each command's own stream),
    // and the command they are about.
    void SetStream(std::ostream& err, int retries, std::string command) {
        m_err = &err;
        m_nRetries = retries;
        m_strCommand = std::move(command);
    }
    void SetCommand(std::string command) { m_strCommand = std::move(command); }

    // What a box of the windows says, in the words of the terminal: a button to click becomes
    // the option or command that does the same. `command` names the command running.
    static std::string TerminalText(const MessageBoxRequest& box, const std::string& command);

private:
    std::ostream* m_err;
    int m_nRetries;
    std::string m_strCommand;
    bool m_bNoMdSaid = false;
};

// A session made while another one shares its link (ShareLink) borrows that link: it opens it
// at most once for all of them, takes its platform, and leaves it open when it goes.
class CliSession {
public:
    explicit CliSession(CliContext& ctx);
    ~CliSession();
    CliSession(const CliSession&) = delete;
    CliSession& operator=(const CliSession&) = delete;

    // From now on (until ShareLink(nullptr)) every new session uses the link of `root`.
    static void ShareLink(CliSession* root);

    // Prints every frame sent and received on the given stream from now on.
    void TraceTo(std::ostream& os);
    // Opens the link on the chosen port: 0, or the link's error code after telling the user.
    int Open();
    // The exit status for a failed Open (3: nothing answered, 4: the port), after printing the
    // failure as JSON when --json asks for it.
    int FailureExit(int r);
    int Port() const { return m_nPort; }
    const std::string& Device() const { return m_strDevice; }
    UserMessageQueue& Messages() { return m_pRoot ? m_pRoot->m_messages : m_messages; }
    IPrompts& Prompts() { return m_pRoot ? m_pRoot->m_prompts : m_prompts; }
    IClock& Clock() { return m_pRoot ? m_pRoot->m_clock : m_clock; }

    // The program folder, where the title databases live: --data-dir, else $TESSALINE_DATA_DIR,
    // else the settings' AppPath, else $XDG_DATA_HOME/Tessaline (~/.local/share/Tessaline),
    // created when missing. Empty, with the reason in *error, when it cannot be made.
    std::string ProgramFolder(std::string* error);
    // The user's settings, the machine's (where the label programs are) and the launcher, for
    // the document's label and CSV export.
    ExportServices Exports();

private:
    CliContext& m_ctx;
    std::unique_ptr<ISettings> m_pSettings;
    std::unique_ptr<ISettings> m_pMachineSettings;
    PosixProcessLauncher m_launcher;
    SteadyClock m_clock;
    PosixSerialPort m_port;
    TerminalPrompts m_prompts;
    UserMessageQueue m_messages;
    int m_nPort = 1;
    std::string m_strDevice;
    bool m_bOpen = false;
    int m_nOpenFailure = 0;        // the link's error when opening it failed (a shared link is
                                   // not tried again)
    CliSession* m_pRoot = nullptr;  // the session whose link this one borrows
};

// A decoded frame as text: "4:20 from unit 5 [00 80 00 01 00 01 00]".
std::string DescribeFrame(const LinkFrame& f);
std::string HexBytes(const uint8_t* bytes, int n);
