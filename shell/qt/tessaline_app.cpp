/*
 * Drives the program's life: start-up, the timers that run the link, the sub-windows and the main
 * bar's commands. Start builds the settings, the pumping clock and port for the link, the deck
 * document, the hidden frame and the optional splash, then runs the start-up steps, all while
 * holding the core gate. After that, m_linkTimer ticks the link through the gate every 100 ms and
 * updates the sleep inhibitor. Shutdown saves and destroys the sub-windows before the document.
 * Commands that touch the decks go through m_gate.Run.
 */
#include "shell/qt/tessaline_app.h"

#include <cstdio>
#include <filesystem>

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>

#include "link/link_requests.h"
#include "link/link_state.h"
#include "link/link_transport.h"
#include "md/md_unit.h"
#include "platform/event_pump.h"
#include "platform/settings.h"
#include "shell/qt/about_box.h"
#include "shell/qt/main_frame.h"
#include "shell/qt/port_dialog.h"
#include "shell/qt/qt_prompts.h"
#include "shell/qt/quit_dialog.h"
#include "shell/qt/splash_window.h"
#include "shell/qt/startup_dialog.h"
#include "shell/qt/title_import_dialog.h"
#include "resources/strings.h"
#include "shell/pc_disc_open.h"
#include "shell/shutdown.h"
#include "units/deck_document.h"
#include "views/qt/disc_window.h"
#include "views/panel_model.h"
#include "views/qt/export_dialogs.h"
#include "views/qt/track_view.h"
#include "views/qt/md_edit_dialogs.h"
#include "views/qt/view_context.h"
#include "views/view_hints.h"

#ifndef TESSALINE_DOC_DIR
// With this empty default, ManualPath's installed candidate becomes "/tessaline.html".
#define TESSALINE_DOC_DIR ""
#endif

CCorvinetApp::CCorvinetApp(const AppServices& services, const AppOptions& options)
    : m_s(services), m_opt(options) {
    // A port from the options is used only when it is 1 to 4; otherwise the saved Port setting is
    // used, default 1. So nPort 0 or 7 both fall back to the setting.
    const int port = m_opt.nPort >= 1 && m_opt.nPort <= 4 ? m_opt.nPort : m_s.pSettings->GetInt(kMainBarSection, "Port", 1);
    m_pDevices = std::make_unique<CPortDevices>(m_s.pSettings);
    m_pDevices->Override(port, m_opt.strDevice);
    // When the caller supplies no prompts or port chooser, the app makes its own. The m_pOwn
    // pointers own them while m_s points at them.
    if (!m_s.pPrompts) {
        m_pOwnPrompts = std::make_unique<CQtPrompts>();
        m_s.pPrompts = m_pOwnPrompts.get();
    }
    if (!m_s.pPorts) {
        m_pOwnPorts = std::make_unique<CPortDialogChooser>(*m_pDevices);
        m_s.pPorts = m_pOwnPorts.get();
    }
    // The timers are only configured here. The link timer starts through StartLinkTimer, and the
    // work-area timer starts when the main bar is shown.
    m_linkTimer.setInterval(100);
    QObject::connect(&m_linkTimer, &QTimer::timeout, [this] { LinkTick(); });
    m_workAreaTimer.setInterval(300);
    QObject::connect(&m_workAreaTimer, &QTimer::timeout, [this] { CheckWorkArea(); });
}

CCorvinetApp::~CCorvinetApp() {
    // Shutdown returns at once if it already ran or no document exists, so it is not repeated here
    // after an earlier call.
    Shutdown();
    if (m_pSplash) m_pSplash->close();
    for (CDiscWin*& w : m_pWin) w = nullptr;  // owned by the frame
}

StartupEnd CCorvinetApp::Start() {
    // The whole of start-up is one entry into the core: the link timer, once running, waits.
    CCoreGate::Hold hold(m_gate);

    // Settings and the program folder.
    m_app = LoadAppSettings(*m_s.pSettings, DefaultProgramFolder());
    // The MD display index is set to 1 whatever the settings held.
    m_app.nMdDisp = 1;
    if (!m_opt.strDataDir.empty()) {
        m_app.strAppPath = m_opt.strDataDir;
        // Later paths are formed by plain appending, as ManualPath does with "tessaline.html", so
        // the folder needs its trailing slash.
        if (m_app.strAppPath.back() != '/') m_app.strAppPath += '/';
    }
    std::error_code ec;
    // A failure to create the folder is left in ec and not acted on.
    if (!m_app.strAppPath.empty()) std::filesystem::create_directories(m_app.strAppPath, ec);
    if (m_opt.nPort >= 1 && m_opt.nPort <= 4) m_app.nPort = m_opt.nPort;
    Stage("settings");

    m_rcWorkArea = m_s.workArea;
    // An empty work area from the caller means the primary screen's available geometry, or 1024 by
    // 768 at the origin when there is no screen.
    if (m_rcWorkArea.isEmpty()) {
        QScreen* screen = QGuiApplication::primaryScreen();
        m_rcWorkArea = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    }

    // The link's platform: waits let the windows paint.
    m_pClock = std::make_unique<PumpingClock>(*m_s.pClock);
    m_pPort = std::make_unique<PumpingSerialPort>(*m_s.pPort, *m_s.pClock);
    SetEventPump(&m_pump);
    LinkPlatform plat;
    plat.clock = m_pClock.get();
    plat.port = m_pPort.get();
    plat.prompts = m_s.pPrompts;
    plat.messages = &m_messages;
    m_pDevices->Fill(plat.devicePath);
    // The platform is complete before LinkInit. The document is attached to it later through
    // Link().plat.units, once it exists.
    LinkSetPlatform(plat);
    LinkInit();
    Stage("link set up");

    // The document with its decks, the frame (hidden) and the splash window.
    ExportServices exports{m_s.pSettings, m_s.pMachineSettings, nullptr};
    m_pDoc = std::make_unique<CDeckDocument>(*this, m_app.strAppPath, m_s.pCdDrive, exports);
    Link().plat.units = m_pDoc.get();
    if (!m_opt.strCdDevice.empty() && m_pDoc->PcDrive()) m_pDoc->PcDrive()->SetDevice(m_opt.strCdDevice);
    m_pHints = std::make_unique<CViewHints>(*m_pDoc);
    Stage("document");
    m_pFrame = std::make_unique<CMainFrame>(*this);
    m_pFrame->Place(m_rcWorkArea, ToolBar());
    m_pFrame->onCloseRequest = [this] { return OnCloseRequest(); };
    m_pFrame->onMoved = [this](QPoint p) {
        m_app.nX = p.x();
        m_app.nY = p.y();
    };
    CCorvinetView* bar = &m_pFrame->View();
    m_pHints->Subscribe([bar](const ViewHint& h) {
        if (h.nHint == kHintUpdate && h.pUpdate) bar->OnUpdate(*h.pUpdate);
        else if (h.nHint == kHintRepaintAll) bar->update();
    });
    InstallAccelerators();
    Stage("frame and bar");
    // The splash polls SplashReady. When it gives way it first clears m_pSplash, since the window
    // deletes itself on close, then shows the bar. On failure it queues the frame's close, so the
    // close runs after this callback has returned.
    if (m_opt.bSplash) {
        m_pSplash = new CStartSplash([this] { return SplashReady(); },
                                     [this](bool failed) {
                                         m_pSplash = nullptr;
                                         ShowMainBar();
                                         if (failed && m_pFrame) QMetaObject::invokeMethod(m_pFrame.get(), "close", Qt::QueuedConnection);
                                     });
        m_pSplash->setAttribute(Qt::WA_DeleteOnClose);
        m_pSplash->show();
    }
    m_nViewMode = kModeMd;
    Stage("splash window");

    // Steps 9 to 16.
    StartupServices services;
    services.pSettings = m_s.pSettings;
    services.pDevices = m_pDevices.get();
    services.pPorts = m_s.pPorts;
    services.pWindows = this;
    services.box = [this](const MessageBoxRequest& b) { return MessageBox(b); };
    services.pClock = m_pClock.get();
    CStartup startup(services);
    int port = m_app.nPort;
    // Run takes the port by reference, and whatever it leaves there is stored back into m_app.
    const StartupEnd end = startup.Run(*m_pDoc, port);
    m_app.nPort = port;
    m_bStartError = startup.StartError();
    // The PC-CD counts as open only when start-up reported no PC-CD error and the drive exists and
    // is open.
    m_bPcOpen = startup.PcCdError() == 0 && m_pDoc->PcDrive() && m_pDoc->PcDrive()->IsOpen();
    Stage("views");
    if (end == StartupEnd::Running) {
        m_bStarted = true;
        if (!m_pSplash) ShowMainBar();  // without the splash window nobody else shows the bar
    }
    return end;
}

int CCorvinetApp::SplashReady() {
    // The decks count as ready only once the link timer runs. How the three flags and the start
    // error map to a step is decided by SplashCheck.
    const bool doc = m_pDoc && m_linkTimer.isActive();
    const bool cd = doc && m_pDoc->Cd().m_bReady == 1;
    const bool md = doc && m_pDoc->Md().m_bReady == 1;
    switch (SplashCheck(doc, cd, md, m_bStartError)) {
    case SplashStep::Wait: return 0;
    case SplashStep::ShowMainBar: return 1;
    case SplashStep::ShowMainBarAndClose: return -1;
    }
    return 0;
}

void CCorvinetApp::ShowMainBar() {
    // A missing or already visible frame returns here, so the splash callback and Start can both
    // call this and the bar is shown once.
    if (!m_pFrame || m_pFrame->isVisible()) return;
    m_pFrame->show();
    m_pFrame->repaint();
    Stage("main bar shown");
    // Prompts this app made are reparented to the frame once it is visible; prompts from the
    // caller are left alone.
    if (auto* p = dynamic_cast<CQtPrompts*>(m_s.pPrompts)) p->SetParent(m_pFrame.get());
    // With a caller-given work area the timer is not started.
    if (m_s.workArea.isEmpty()) m_workAreaTimer.start();  // a work area handed in stays
    if (onMainBarShown) onMainBarShown();
}

void CCorvinetApp::Shutdown() {
    if (m_bShutDown || !m_pDoc) return;
    // The flag is set before any step, so re-entry during the steps returns at once.
    m_bShutDown = true;
    // Both timers stop first, so no tick reaches the document while it is torn down.
    m_linkTimer.stop();
    m_workAreaTimer.stop();
    ShutdownSteps steps;
    steps.saveSubWindows = [this] {
        // The windows keep their places and view modes, then go with their views before the
        // document and the hints they use.
        for (CDiscWin*& w : m_pWin) {
            if (!w) continue;
            w->SaveSettings(*m_s.pSettings);
            delete w;
            w = nullptr;
        }
    };
    steps.releaseDocument = [this] {
        // The hints go before the document they listen to, and the link drops its units pointer
        // before that document is freed.
        m_pHints.reset();
        Link().plat.units = nullptr;
        m_pDoc.reset();
    };
    RunShutdown(*m_s.pSettings, m_app, steps);
    // The event pump is removed only after RunShutdown, so waits during the shutdown steps can
    // still pump.
    SetEventPump(nullptr);
    m_inhibitor.Follow(false);
}

bool CCorvinetApp::LinkTick() {
    if (!m_pDoc) return false;
    // Tick reports whether the link actually ran. When it did not, for instance while Start holds
    // the gate, the inhibitor is left as it was.
    const bool ran = m_gate.Tick([this] { m_pDoc->RunLink(m_messages, 0); });
    if (ran) m_inhibitor.Follow(MdRecordingOrDubbing());
    return ran;
}

void CCorvinetApp::CheckWorkArea() {
    // A panel added or a screen resized: the bar takes the new width, position and stacking
    // unchanged.
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || !m_pFrame) return;
    const QRect area = screen->availableGeometry();
    // Polled every 300 ms; an unchanged area returns, so the bar is resized only on a real change.
    if (area == m_rcWorkArea) return;
    m_rcWorkArea = area;
    m_pFrame->SetBarHeight(m_rcWorkArea, ToolBar());
    m_pFrame->View().update();
}

bool CCorvinetApp::MdRecordingOrDubbing() {
    if (!m_pDoc) return false;
    // The operation is bits 8 to 11 of the MD state: a state of 0x0412 gives op 4. Any non-zero
    // record state, or op 4 or 5, gives true.
    const int op = (m_pDoc->Md().GetState() >> 8) & 0x0F;
    return m_pDoc->MdRecState() != 0 || op == 4 || op == 5;
}

void CCorvinetApp::UpdateAllViews(const CUpdateHint&) {
    // The document has told the views already (CViewHints listens to it).
}

int CCorvinetApp::MessageBox(const MessageBoxRequest& box) {
    // m_nBoxes counts the boxes showing at the moment, so a box opened from within another raises
    // it to 2.
    ++m_nBoxes;
    const int r = m_s.pPrompts->MessageBox(box);
    --m_nBoxes;
    return r;
}

void CCorvinetApp::SetProgress(int position) {
    if (m_pStartDlg) m_pStartDlg->SetProgress(position);
}

void CCorvinetApp::SetWaitCursor(bool on) {
    // Qt stacks override cursors, so each call with true needs a matching call with false to get
    // the previous cursor back.
    if (on) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else QGuiApplication::restoreOverrideCursor();
}

bool CCorvinetApp::IsWindowOpen(SubWindow window) {
    CDiscWin* w = Window(window);
    return w && w->isVisible();
}

void CCorvinetApp::PumpOneMessage() { m_pump.PumpEvents(); }

void CCorvinetApp::NotifyMainView(const UserMessage& msg) {
    // Only this one wParam and lParam pair is handled; every other notification is ignored.
    if (msg.wParam != 0xA000 || msg.lParam != 1) return;
    const auto activation = ActivateDeck(GetActivateDeck());
    // An empty activation leaves the windows and the mode as they are.
    if (!activation) return;
    for (SubWindow w : activation->hide) HideSubWindow(w);
    SetMode(activation->nMode);
    BroadcastHint(kHintDeckActivated);
}

// Every half of every sub-window with the deck its views show.
static void ForEachDeckHalf(const std::array<CDiscWin*, 5>& windows,
                            const std::function<void(uint32_t deck, const DeckViews&)>& f) {
    for (CDiscWin* w : windows) {
        if (!w || !w->Views()) continue;
        f(w->ViewDeck(), w->Views(0));
        // The second half of a combined window is always reported as the MD deck, whatever
        // ViewDeck returns.
        if (w->IsCombined()) f(kKindMd, w->Views(1));
    }
}

void CCorvinetApp::SetWindowAddress(SubWindow window, int address) {
    // The window's enum value indexes the per-window arrays directly.
    m_nWinAddress[static_cast<size_t>(window)] = address;
    // The deck came back on another address: what the window shows is read again.
    if (CDiscWin* w = Window(window); w && w->Views())
        for (int half = 0; half < (w->IsCombined() ? 2 : 1); ++half) RefreshDeckViews(w->Views(half));
}

void CCorvinetApp::ResetTrackView(SubWindow window) {
    // The deck's track lists in whichever windows show it.
    CDiscWin* from = Window(window);
    if (!from) return;
    const uint32_t deck = from->ViewDeck();
    // Matching by deck kind resets the lists in every window that shows the same deck, not only in
    // the named one.
    ForEachDeckHalf(m_pWin, [deck](uint32_t d, const DeckViews& v) {
        if (d == deck) ResetDeckTrackView(v);
    });
}

void CCorvinetApp::SetRegistrationCount(SubWindow window, int count) {
    m_nRegCount[static_cast<size_t>(window)] = count;
    // Only the first half's disc views are refreshed.
    if (CDiscWin* w = Window(window); w && w->Views()) RefreshDeckDiscViews(w->Views(0));
}

void CCorvinetApp::ResetRegistrationCounters() {
    m_nRegCount.fill(0);
    ForEachDeckHalf(m_pWin, [](uint32_t, const DeckViews& v) { RefreshDeckDiscViews(v); });
}

void CCorvinetApp::SelectDiscInLists(int disc) {
    // The CD deck's disc lists: the CD window's and the left half of the CD-MD window.
    for (SubWindow s : {SubWindow::Cd, SubWindow::CdMd})
        if (CDiscWin* w = Window(s); w && w->Views()) SelectDeckDisc(w->Views(0), disc);
}

void CCorvinetApp::RefreshSubWindowViews() {
    ForEachDeckHalf(m_pWin, [](uint32_t, const DeckViews& v) { RefreshDeckViews(v); });
}

// The track lists of one deck, in whichever windows show it.
static void ForEachTrackList(const std::array<CDiscWin*, 5>& windows, uint32_t deck,
                             const std::function<void(CTrackView&)>& f) {
    // findChildren searches recursively, so track views nested anywhere inside a window are found.
    for (CDiscWin* w : windows)
        if (w)
            for (CTrackView* v : w->findChildren<CTrackView*>())
                if (v->DeckKind() == deck) f(*v);
}

void CCorvinetApp::RepaintTrackRow(int track) {
    // Only MD track lists are redrawn, in every window that has one.
    ForEachTrackList(m_pWin, kKindMd, [track](CTrackView& v) { v.RedrawRow(track); });
}

void CCorvinetApp::CopyLinkNotification(const UserMessage& msg) { CopyToEditingDialog(msg); }

void CCorvinetApp::CreateSubWindows() {
    struct Kind {
        SubWindow which;
        const char* title;
        uint32_t kind;
    };
    // The array order is the order the windows are created in. Each PC-CD kind is the CD or CD-MD
    // kind with kKindPcCd added.
    static const Kind kKinds[] = {
        {SubWindow::Cd, "CD Windows", kKindCd},
        {SubWindow::Md, "MD Windows", kKindMd},
        {SubWindow::CdMd, "CD - MD Windows", kKindCdMd},
        {SubWindow::PcCd, "PCCDウインドウ", kKindCd | kKindPcCd},
        {SubWindow::PcCdMd, "PCCD - MDウインドウ", kKindCdMd | kKindPcCd},
    };
    Stage("link open, PC drive");
    // The context refers to the document, hints, gate, app and settings, so the windows must go
    // before those. Shutdown deletes them first.
    const CViewContext ctx{*m_pDoc, *m_pHints, m_gate, *this, *m_s.pSettings};
    for (const Kind& s : kKinds) {
        // Each window comes up where it was when the program last ended.
        m_pWin[static_cast<size_t>(s.which)] = new CDiscWin(s.which, QString::fromUtf8(s.title), s.kind, ctx, m_pFrame.get());
    }
}

void CCorvinetApp::StartLinkTimer() { m_linkTimer.start(); }

void CCorvinetApp::RunProgressWindow(const std::function<void()>& work) {
    Stage("sub-windows");
    // work is captured by reference; exec returns before this function does, so the reference
    // stays valid while it is used.
    CStartupDialog dlg([this, &work](CStartupDialog& d) {
        // m_pStartDlg is set only while the work runs, so SetProgress moves the bar during
        // start-up and does nothing at other times.
        m_pStartDlg = &d;
        Stage("progress window up");
        work();
        m_pStartDlg = nullptr;
        Stage("decks read");
    });
    dlg.exec();
    Stage("progress window closed");
}

void CCorvinetApp::CreateViews(SubWindow window, uint32_t deckKind) {
    if (CDiscWin* w = Window(window)) w->CreateViews(deckKind);
}

void CCorvinetApp::SetMode(int mode) {
    // Setting the current mode again does not repaint.
    if (mode == m_nViewMode) return;
    m_nViewMode = mode;
    if (m_pFrame) m_pFrame->View().update();
}

void CCorvinetApp::SetToolBar(bool on) {
    // The flag is stored as 0 or 1, and the bar height follows at once.
    m_app.bToolBar = on ? 1 : 0;
    if (m_pFrame) m_pFrame->SetBarHeight(m_rcWorkArea, on);
}

void CCorvinetApp::ShowSubWindow(SubWindow w) {
    if (CDiscWin* win = Window(w)) {
        win->show();
        win->raise();
        win->activateWindow();
    }
}

void CCorvinetApp::HideSubWindow(SubWindow w) {
    if (CDiscWin* win = Window(w)) win->hide();
}

void CCorvinetApp::NudgeSubWindow(SubWindow w) {
    if (CDiscWin* win = Window(w)) win->Nudge();
}

void CCorvinetApp::BroadcastHint(const CUpdateHint& hint) {
    if (m_pHints) m_pHints->UpdateAllViews(kNoSender, hint);
}

QString ManualPath(const std::string& appPath) {
    // The copy in the program folder first (the setup launcher puts the chosen language there),
    // then the installed one, then the one compiled in.
    const QString candidates[] = {QString::fromStdString(appPath) + QStringLiteral("tessaline.html"),
                                  QStringLiteral(TESSALINE_DOC_DIR "/tessaline.html")};
    for (const QString& c : candidates)
        if (QFileInfo(c).isFile()) return c;
    return QStringLiteral(":/manual/tessaline.html");
}

void CCorvinetApp::Help() {
    // A single help window is shared. QPointer turns null when the window deletes itself on close,
    // so the next call builds a new one.
    static QPointer<QTextBrowser> help;
    if (!help) {
        help = new QTextBrowser();
        help->setAttribute(Qt::WA_DeleteOnClose);
        help->setWindowTitle(QStringLiteral("Tessaline Help"));
        help->setAccessibleName(QStringLiteral("Tessaline manual"));
        help->resize(640, 560);
    }
    const QString path = ManualPath(m_app.strAppPath);
    // A resource path ":/manual/tessaline.html" becomes the URL "qrc:/manual/tessaline.html"; a
    // file path becomes a file URL.
    help->setSource(path.startsWith(QLatin1Char(':')) ? QUrl(QStringLiteral("qrc") + path) : QUrl::fromLocalFile(path));
    help->show();
    help->raise();
}

void CCorvinetApp::Quit() {
    // Power off is sent through the gate. Both Power OFF and Exit accept, so either closes the
    // frame; the close is queued so it runs after the dialog's loop has ended.
    CQuitDialog dlg([this] { m_gate.Run([] { SendPowerOff(); }); }, m_pFrame.get());
    if (dlg.exec() == QDialog::Accepted && m_pFrame)
        QMetaObject::invokeMethod(m_pFrame.get(), "close", Qt::QueuedConnection);
}

void CCorvinetApp::About(Qt::KeyboardModifiers mods) { RunAbout(mods, m_pFrame.get()); }

void CCorvinetApp::ChooseLabelProgram(Qt::KeyboardModifiers mods) {
    if (m_pDoc) RunLabelCommand(*m_pDoc, mods, m_pFrame.get());
}

bool CCorvinetApp::AskSaveFileName(const SaveFileRequest& request, std::string& path) {
    return AskSaveFileDialog(request, path, m_pFrame.get());
}

void CCorvinetApp::BeginMove(QPoint p) {
    if (m_pFrame) m_pFrame->BeginMove(p);
}
void CCorvinetApp::MoveTo(QPoint p) {
    if (m_pFrame) m_pFrame->MoveTo(p, m_rcWorkArea);
}
void CCorvinetApp::EndMove() {
    if (m_pFrame) m_pFrame->EndMove();
}

bool CCorvinetApp::OnCloseRequest() {
    // If the gate refuses, the close is cancelled and onQuit is not called. The lambda handed to
    // the gate closes the frame if the gate calls it.
    if (!m_gate.RequestClose([this] {
            if (m_pFrame) m_pFrame->close();
        }))
        return false;
    if (onQuit) onQuit();
    return true;
}

void CCorvinetApp::InstallAccelerators() {
    struct Key {
        QKeySequence keys;
        std::function<void()> run;
    };
    const Key keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_N), [this] { StartLinkTimer(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_P),
         [this] {
             // Through the MD's window, which knows the title set its list shows.
             CDiscWin* md = Window(SubWindow::Md);
             // Printing goes through the MD window when that window has views; otherwise it goes
             // straight to the MD deck through the gate, with the current display index.
             if (md && md->Views()) md->PrintLabel();
             else if (m_pDoc) m_gate.Run([this] { m_pDoc->Md().PrintDiscLabel(m_app.nMdDisp); });
         }},
        {QKeySequence(Qt::CTRL | Qt::Key_O), [this] { ChoosePcFiles(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_I), [this] { ImportTitles(); }},
        {QKeySequence(Qt::Key_F1), [this] { Help(); }},
        {QKeySequence(Qt::ALT | Qt::Key_F4), [this] { Quit(); }},
    };
    for (const Key& k : keys) {
        auto* a = new QAction(m_pFrame.get());
        a->setShortcut(k.keys);
        // The sub-windows' keys reach the main frame's table too.
        a->setShortcutContext(Qt::ApplicationShortcut);
        // The handler is copied out of the local array, which ends when this function returns.
        auto run = k.run;
        QObject::connect(a, &QAction::triggered, [run] { run(); });
        m_pFrame->addAction(a);
    }
}

void CCorvinetApp::ChoosePcFiles() {
    if (!m_pDoc || !m_pFrame) return;
    const QString chosen = QFileDialog::getOpenFileName(m_pFrame.get(), QString::fromUtf8(str::kPcFilesCaption),
                                                        QString(), QString::fromUtf8(str::kPcFilesFilter));
    // A cancelled file dialog returns an empty name and nothing is opened.
    if (!chosen.isEmpty()) OpenPcFiles(chosen.toStdString());
}

bool CCorvinetApp::OpenPcFiles(const std::string& chosen) {
    if (!m_pDoc) return false;
    const std::string source = PcDiscSourceFor(chosen);
    PcDiscOpenResult r;
    // The disc is opened through the gate. The lambda writes the result into r by reference.
    m_gate.Run([&] { r = OpenPcDisc(*m_pDoc, source); });
    if (r.nCode != 0) {
        char text[2048];
        // The message shows the source and the reason; text longer than 2047 characters is cut off
        // by the buffer.
        std::snprintf(text, sizeof text, str::kPcFilesCannotOpenFormat, source.c_str(), r.strReason.c_str());
        MessageBox({text, str::kAppName, MbIcon::Exclamation, MbButtons::Ok, MbModality::Application});
        return false;
    }
    // Views are made only on a first open when no PC drive was open at start-up. Later opens just
    // show the window.
    if (r.bFirstOpen && !m_bPcOpen) {
        // Without a drive at start-up the PC-CD windows were made without their views.
        CreateViews(SubWindow::PcCd, kKindPcCd);
        CreateViews(SubWindow::PcCdMd, kKindPcCd);
    }
    m_bPcOpen = true;
    if (m_pFrame) m_pFrame->View().update();
    ShowSubWindow(SubWindow::PcCd);
    return true;
}

void CCorvinetApp::ImportTitles() {
    if (!m_pDoc || !m_pFrame) return;
    const QString chosen = QFileDialog::getOpenFileName(m_pFrame.get(), QString::fromUtf8(str::kImportCaption),
                                                        QString(), QString::fromUtf8(str::kImportFilter));
    if (chosen.isEmpty()) return;
    // The MD's kanji titles unless the MD is not there; the dialog lets the user choose.
    const ImportTarget target = Link().nMdConnected ? ImportTarget::MdKanji : ImportTarget::Cd;
    CTitleImportDialog dlg(*m_pDoc, m_gate, chosen.toStdString(), target, m_pFrame.get());
    dlg.exec();
}
