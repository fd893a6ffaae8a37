/*
 * Connects the command-line tool to the link layer. `TerminalPrompts` writes each message box to
 * standard error and answers it at once, from --retry or with the safe choice. The first
 * `CliSession` made installs the link platform (clock, serial port, prompts, message queue, device
 * paths), initialises the link and opens it on demand. While `ShareLink` names a root, each later
 * session borrows that root's link, prompts, messages and clock, redirecting the root's prompts to
 * its own stream. `HexBytes` and `DescribeFrame` format frames for --frames tracing.
 */
#include "cli/cli_session.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "link/link_errors.h"
#include "link/link_transport.h"
#include "platform/qt_settings.h"
#include "resources/strings.h"
#include "shell/startup.h"

std::string TerminalPrompts::TerminalText(const MessageBoxRequest& box, const std::string& command) {
    const std::string& t = box.strText;
    // Three known texts are reworded into terminal advice. "Cannot execute" is reworded only when
    // the running command is known. Any other text passes through unchanged.
    if (t == str::kMdNotConnectedRetry)
        return "MD deck is not connected correctly. Connect the cord, then run the command again; "
               "--retry N asks the bus again N times.";
    if (t == str::kCannotRegisterUnread)
        return "Cannot register an unread disc. Read it first: tessaline-cli cd read SLOT.";
    if (t == str::kCannotExecute && !command.empty())
        return "Cannot execute " + command + ": the deck refused it or gave no answer.";
    return t;
}

int TerminalPrompts::MessageBox(const MessageBoxRequest& box) {
    int answer = SafeAnswer(box.buttons);
    // Each RetryCancel box uses up one retry. With --retry 2, the first two such boxes are
    // answered Retry and the third gets the safe answer.
    if (box.buttons == MbButtons::RetryCancel && m_nRetries > 0) {
        --m_nRetries;
        answer = IDRETRY;
    }
    // The CD unit's commands do not need the MD deck: its absence is one note, not two boxes.
    const bool cdCommand = m_strCommand.rfind("cd ", 0) == 0 || m_strCommand.rfind("pccd ", 0) == 0;
    // For cd and pccd commands, a cord-connection box is never printed. The note is written once
    // per prompts object, and only on a box answered without Retry.
    if (cdCommand && box.strCaption == std::string(str::kCordConnectionError)) {
        if (answer != IDRETRY && !m_bNoMdSaid) {
            *m_err << "tessaline-cli: note: no MD deck answered on the link; going on with the CD unit\n";
            m_bNoMdSaid = true;
        }
        return answer;
    }
    std::string text = TerminalText(box, m_strCommand);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    *m_err << box.strCaption << ": " << text << '\n';
    if (box.buttons != MbButtons::Ok) {
        const char* name = answer == IDRETRY ? "Retry"
                           : answer == IDYES ? "Yes"
                           : answer == IDNO  ? "No"
                           : answer == IDOK  ? "OK"
                                             : "Cancel";
        *m_err << "  (answered " << name << ")\n";
    }
    // A title database kept aside: the tool that says what is wrong with it.
    const std::string kept = "It was kept as ";
    // Extracts the kept file's name, which sits between "It was kept as " and ", and a new", and
    // suggests checking it. This happens only for texts starting with "The title database ". When
    // `at` is npos, `end` is npos too, so nothing is printed.
    const size_t at = box.strText.find(kept);
    const size_t end = at == std::string::npos ? at : box.strText.find(", and a new", at);
    if (box.strText.rfind("The title database ", 0) == 0 && end != std::string::npos)
        *m_err << "tessaline-cli: note: tessaline-cli db check "
               << box.strText.substr(at + kept.size(), end - at - kept.size()) << " says what is wrong with it\n";
    return answer;
}

namespace {
// Read only in the constructor, so `ShareLink` must be called before the sessions that are meant
// to borrow the root's link are made.
CliSession* g_pSharedLink = nullptr;
}

void CliSession::ShareLink(CliSession* root) { g_pSharedLink = root; }

CliSession::CliSession(CliContext& ctx)
    : m_ctx(ctx), m_pSettings(std::make_unique<QtSettings>()), m_prompts(*ctx.err, ctx.nRetries) {
    // A borrowing session neither initialises the link nor sets its platform. It only points the
    // root's prompts at this command's error stream, retries and name.
    if (g_pSharedLink) {
        m_pRoot = g_pSharedLink;
        m_nPort = m_pRoot->m_nPort;
        m_strDevice = m_pRoot->m_strDevice;
        m_pRoot->m_prompts.SetStream(*ctx.err, ctx.nRetries, ctx.strCommand);
        // What the units reported for the documents of earlier commands is of no use to this
        // one: its decks read their state afresh.
        UserMessage stale;
        while (m_pRoot->m_messages.Take(stale)) {}
        return;
    }
    m_prompts.SetCommand(ctx.strCommand);
    // The port comes from --port, else from the settings' MainBar/Port. Anything outside 1..4
    // falls back to 1.
    m_nPort = ctx.nPort ? ctx.nPort : m_pSettings->GetInt("MainBar", "Port", 1);
    if (m_nPort < 1 || m_nPort > 4) m_nPort = 1;
    LinkPlatform plat;
    plat.clock = &m_clock;
    plat.port = &m_port;
    plat.prompts = &m_prompts;
    plat.messages = &m_messages;
    CPortDevices devices(m_pSettings.get());
    // The --device path replaces the configured path of the chosen port before all paths are
    // filled into the platform.
    devices.Override(m_nPort, ctx.strDevice);
    devices.Fill(plat.devicePath);
    m_strDevice = plat.devicePath[m_nPort];
    // The platform must be in place before `LinkInit`. Tracing is added afterwards because
    // `TraceTo` copies the platform already installed.
    LinkSetPlatform(plat);
    LinkInit();
    if (ctx.bFrames) TraceTo(*ctx.err);
}

CliSession::~CliSession() {
    // A borrower hands the root's prompts back to the root's own stream with no command name, and
    // leaves the link open.
    if (m_pRoot) {
        m_pRoot->m_prompts.SetStream(*m_pRoot->m_ctx.err, m_pRoot->m_ctx.nRetries, "");
        return;
    }
    if (m_bOpen) LinkClose();
    LinkShutdown();
}

void CliSession::TraceTo(std::ostream& os) {
    if (m_pRoot) return m_pRoot->TraceTo(os);
    // Copies the installed platform, adds the trace hook and installs it again. `os` is captured
    // by reference and must outlive the tracing.
    LinkPlatform plat = Link().plat;
    const uint32_t t0 = m_clock.TickMs();
    plat.trace = [&os, this, t0](TraceDirection dir, const uint8_t* bytes, int n) {
        char when[32];
        // Times are seconds since tracing began, with milliseconds, padded to 8 characters.
        std::snprintf(when, sizeof when, "%8.3f ", TickDiff(t0, m_clock.TickMs()) / 1000.0);
        if (dir == TraceDirection::Sent) {
            os << when << "-> " << HexBytes(bytes, n) << '\n';
        } else {
            LinkFrame f;
            // Received bytes are copied into a frame, up to `kFrameBytes`, so they can be decoded.
            for (int i = 0; i < n && i < kFrameBytes; ++i) f.b[i] = bytes[i];
            os << when << "<- " << DescribeFrame(f) << '\n';
        }
        os.flush();
    };
    LinkSetPlatform(plat);
}

int CliSession::Open() {
    // The open state lives in the root, so a shared link is opened at most once.
    CliSession& owner = m_pRoot ? *m_pRoot : *this;
    if (owner.m_bOpen) return 0;
    // A remembered failure is reported again without a new attempt.
    const int r = owner.m_nOpenFailure ? owner.m_nOpenFailure : LinkOpen(m_nPort);
    if (r == 0) {
        owner.m_bOpen = true;
        return 0;
    }
    owner.m_nOpenFailure = r;
    std::ostream& err = *m_ctx.err;
    if (r == kLinkErrNoInterface) {
        err << str::kCableNotConnected << '\n';
        err << "(nothing answered on COM" << m_nPort << ", " << m_strDevice << ")\n";
    } else {
        err << str::kCommPortError << '\n';
        if (!Link().strOpenError.empty()) err << Link().strOpenError << '\n';
    }
    return r;
}

int CliSession::FailureExit(int r) {
    if (m_ctx.bJson) {
        // Exit status 3 means nothing answered on the interface, and 4 means any other port error.
        // The JSON object is printed only with --json.
        const char* text = r == kLinkErrNoInterface ? str::kCableNotConnected : str::kCommPortError;
        nlohmann::ordered_json j = {{"link", "error"}, {"code", r}, {"message", text},
                                    {"device", m_strDevice}};
        if (r != kLinkErrNoInterface && !Link().strOpenError.empty())
            j["reason"] = Link().strOpenError;
        *m_ctx.out << j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    }
    return r == kLinkErrNoInterface ? 3 : 4;
}

std::string CliSession::ProgramFolder(std::string* error) {
    namespace fs = std::filesystem;
    auto env = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
    };
    // Tried in order: --data-dir, $TESSALINE_DATA_DIR, the settings' AppPath, then an absolute
    // $XDG_DATA_HOME, then $HOME. With only HOME=/home/u set, the result is
    // "/home/u/.local/share/Tessaline/".
    std::string folder = m_ctx.strDataDir;
    if (folder.empty()) folder = env("TESSALINE_DATA_DIR");
    if (folder.empty()) folder = m_pSettings->GetString("MainBar", "AppPath", "");
    if (folder.empty()) {
        // A relative XDG_DATA_HOME is to be ignored, as the XDG base directory rules say.
        const std::string xdg = env("XDG_DATA_HOME");
        if (!xdg.empty() && xdg[0] == '/') folder = xdg + "/Tessaline";
        else if (!env("HOME").empty()) folder = env("HOME") + "/.local/share/Tessaline";
    }
    if (folder.empty()) {
        if (error) *error = "no program folder: neither XDG_DATA_HOME nor HOME is set (use --data-dir)";
        return "";
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    // A failed creation, or a path that exists but is no folder, returns "" with the reason.
    if (ec || !fs::is_directory(folder, ec)) {
        if (error) *error = "cannot use " + folder + " as the program folder: " +
                            (ec ? ec.message() : std::string("not a folder"));
        return "";
    }
    // The trailing slash lets callers append a file name directly.
    if (folder.back() != '/') folder += '/';
    return folder;
}

ExportServices CliSession::Exports() {
    // The machine-scope settings are made on the first call and kept for the session's life.
    if (!m_pMachineSettings) m_pMachineSettings = std::make_unique<QtSettings>(QtSettings::Scope::Machine);
    return {m_pSettings.get(), m_pMachineSettings.get(), &m_launcher};
}

std::string HexBytes(const uint8_t* bytes, int n) {
    std::string s;
    char b[4];
    for (int i = 0; i < n; ++i) {
        // Each byte is two upper-case hex digits, with a space before every byte but the first.
        // For example, {0x04, 0x20} becomes "04 20".
        std::snprintf(b, sizeof b, i ? " %02X" : "%02X", bytes[i]);
        s += b;
    }
    return s;
}

std::string DescribeFrame(const LinkFrame& f) {
    char head[64];
    // Unit frames show the unit number. Any other source is shown as the interface, with its
    // source byte in hex.
    if (f.Source() == kSourceUnit)
        std::snprintf(head, sizeof head, "%X:%02X from unit %d", f.Category(), f.Code(), f.Unit());
    else
        std::snprintf(head, sizeof head, "%X:%02X from the interface (0x%02X)", f.Category(),
                      f.Code(), f.Source());
    std::string s = head;
    if (f.DataLength() > 0) s += " [" + HexBytes(f.Data(), f.DataLength()) + "]";
    return s;
}
