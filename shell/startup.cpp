#include "shell/startup.h"

#include "link/link_errors.h"
#include "link/link_state.h"
#include "link/link_transport.h"
#include "md/md_unit.h"
#include "platform/audio_cd.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "resources/strings.h"
#include "shell/strings.h"
#include "units/deck_document.h"
#include "units/pc_cd_drive.h"

const char* PortDialogMessage(int linkError) {
    return linkError == kLinkErrNoInterface ? str::kCableNotConnected : str::kCommPortError;
}

std::string PcCdOpenFailureText(int code, const std::string& reason) {
    if (code == kCdErrCannotOpen) return str::kPcCdCannotRead;
    if (code == kCdErrInUse) return str::kPcCdInUse;
    std::string text = "error " + std::to_string(code);
    if (!reason.empty()) text += ": " + reason;
    if (text.size() > 128) text.resize(128);
    return text;
}

int OpenPcCdDrive(CPcCdDrive& drive, const ShowBox& box, IClock& clock) {
    int r = drive.Open();
    if (r == 0) return 0;
    auto show = [&](const std::string& text, MbButtons buttons) {
        return box({text, str::kPcCdConnectionError, MbIcon::Exclamation, buttons, MbModality::Task});
    };
    int answer = show(PcCdOpenFailureText(r, drive.Reason()), r == kCdErrInUse ? MbButtons::RetryCancel : MbButtons::Ok);
    int silent = 0;
    while (answer == IDRETRY) {
        clock.SleepMs(kPcCdRetryPauseMs);
        r = drive.Open();
        if (r == 0) return 0;
        if (r == kCdErrInUse) {
            silent = 0;
            answer = show(str::kPcCdStillInUse, MbButtons::RetryCancel);
            continue;
        }
        // Another failure after a Retry: tried again without asking, a few times only, so that a
        // drive that went away does not keep start-up waiting for ever.
        if (++silent > kPcCdSilentRetries) {
            show(PcCdOpenFailureText(r, drive.Reason()), MbButtons::Ok);
            break;
        }
    }
    return r;
}

void CPortDevices::Override(int port, std::string device) {
    m_nOverridePort = device.empty() ? 0 : port;
    m_strOverride = std::move(device);
}

std::string CPortDevices::Path(int port) const {
    if (m_nOverridePort != 0 && port == m_nOverridePort) return m_strOverride;
    return m_pSettings ? SerialDevicePath(*m_pSettings, port) : std::string();
}

void CPortDevices::Set(int port, const std::string& device) {
    if (port == m_nOverridePort) Override(0, {});
    if (m_pSettings) m_pSettings->SetString("Ports", "COM" + std::to_string(port), device);
}

void CPortDevices::Fill(std::string (&paths)[5]) const {
    for (int n = 1; n <= 4; ++n) paths[n] = Path(n);
}

int CStartup::OpenLink(int& port) {
    LinkState& L = Link();
    CPortDevices fromSettings(m_s.pSettings);
    const CPortDevices& devices = m_s.pDevices ? *m_s.pDevices : fromSettings;
    for (;;) {
        // The port dialog may have mapped the port to another device.
        if ((m_s.pDevices || m_s.pSettings) && port >= 1 && port <= 4) L.plat.devicePath[port] = devices.Path(port);
        const int r = LinkOpen(port);
        if (r == 0) return 0;
        int chosen = port;
        if (!m_s.pPorts || !m_s.pPorts->ChoosePort(PortDialogMessage(r), L.strOpenError, chosen)) return r;
        port = chosen;
    }
}

StartupEnd CStartup::Run(CDeckDocument& doc, int& port) {
    // Step 9: the port loop.
    if (OpenLink(port) != 0) return StartupEnd::Quit;
    // Step 10: the search has told the user already when no MD deck answered.
    if (Link().wMdAddress == 0) return StartupEnd::NoMdDeck;

    // Step 11: the PC's CD-ROM drive; the program runs without it when it stays closed.
    if (CPcCdDrive* drive = doc.PcDrive()) {
        static const ShowBox kNobody = [](const MessageBoxRequest& b) { return SafeAnswer(b.buttons); };
        m_nPcCdError = OpenPcCdDrive(*drive, m_s.box ? m_s.box : kNobody, *m_s.pClock);
    } else {
        m_nPcCdError = kCdErrCannotOpen;
    }

    IStartupWindows* w = m_s.pWindows;
    // Step 12: the sub-windows, hidden.
    if (w) w->CreateSubWindows();
    // Step 13: the frame takes the document and runs the link; the decks are read under the
    // progress window.
    if (w) w->StartLinkTimer();
    auto progress = [w](int position) {
        if (w) w->SetProgress(position);
    };
    auto work = [&] {
        progress(10);
        if (Link().nCdConnected != 0 && doc.Cd().Initialise() != 0) m_bStartError = true;
        progress(40);
        if (doc.Md().Initialise() != 0) m_bStartError = true;
        progress(100);
    };
    if (w) w->RunProgressWindow(work);
    else work();

    // Step 14: the PC drive's deck.
    if (m_nPcCdError == 0 && doc.PcCd() && doc.PcCd()->Initialise() != 0) m_bStartError = true;

    // Step 15.
    if (m_bStartError) {
        if (m_s.box) m_s.box(StartErrorBox());
        return StartupEnd::StartError;
    }

    // Step 16: the views of the windows whose decks are there.
    if (w) {
        w->CreateViews(SubWindow::Md, kKindMd);
        if (Link().nCdConnected != 0) {
            w->CreateViews(SubWindow::Cd, kKindCd);
            w->CreateViews(SubWindow::CdMd, kKindCd);
        }
        if (m_nPcCdError == 0 && doc.PcCd()) {
            w->CreateViews(SubWindow::PcCd, kKindPcCd);
            w->CreateViews(SubWindow::PcCdMd, kKindPcCd);
        }
    }
    return StartupEnd::Running;
}

SplashStep SplashCheck(bool documentReady, bool cdReady, bool mdReady, bool startError) {
    if (!documentReady) return SplashStep::Wait;
    if (cdReady || mdReady) return SplashStep::ShowMainBar;
    if (startError) return SplashStep::ShowMainBarAndClose;
    return SplashStep::Wait;
}
