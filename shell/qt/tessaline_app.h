// The windowed program's application (CCorvinetApp): the settings, the link's platform with the
// event pump, the document with its decks, the main frame with the main bar, the splash window,
// the five sub-windows and the start-up sequence; at the end the shutdown. What it decides comes
// from the Qt-free shell (start-up, settings, the bar's model); here it is put on the screen.
//
// Everything outside the process is handed in, so the tests run it against the in-process
// simulator on the virtual clock.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include <QObject>
#include <QRect>
#include <QTimer>

#include "platform/notifications.h"
#include "shell/app_settings.h"
#include "shell/core_gate.h"
#include "shell/qt/main_bar.h"
#include "shell/qt/qt_event_pump.h"
#include "shell/qt/qt_timers.h"
#include "shell/qt/sleep_inhibitor.h"
#include "shell/startup.h"
#include "units/deck_host.h"
#include "views/qt/notice_windows.h"

class CDeckDocument;
class CDiscWin;
class CMainFrame;
class CStartSplash;
class CStartupDialog;
class CViewHints;
class IAudioCd;
class IClock;
class IPrompts;
class ISerialPort;
class ISettings;
class PumpingClock;
class PumpingSerialPort;

struct AppOptions {
    int nPort = 0;              // --port: 0 for the port in the settings
    std::string strDevice;      // --device: the device of the port used
    std::string strDataDir;     // --data-dir: the program folder instead of AppPath
    bool bSplash = true;        // --no-splash turns it off
    std::string strCdDevice;    // --cd-device: the PC's CD-ROM drive (or a .cue image) to open
};

struct AppServices {
    IClock* pClock = nullptr;
    ISerialPort* pPort = nullptr;
    ISettings* pSettings = nullptr;
    ISettings* pMachineSettings = nullptr;  // where the label programs are; may be null
    IAudioCd* pCdDrive = nullptr;           // the PC's CD-ROM drive; null for none
    IPrompts* pPrompts = nullptr;           // message boxes; null: Qt's
    IPortChooser* pPorts = nullptr;         // the port dialog; null: the real one
    QRect workArea;                         // empty: the primary screen's available area
};

class CCorvinetApp final : public IDeckHost, public IStartupWindows, public IMainBarHost {
public:
    CCorvinetApp(const AppServices& services, const AppOptions& options);
    ~CCorvinetApp() override;

    // Steps 3 to 16 of the start-up. Running: the program runs (the splash window gives way to
    // the main bar at its next check); anything else: start-up failed and the program ends.
    StartupEnd Start();
    // Writes the settings, closes the link and lets the decks send their closing commands.
    void Shutdown();

    CDeckDocument* Doc() override { return m_pDoc.get(); }
    CMainFrame* Frame() { return m_pFrame.get(); }
    CStartSplash* Splash() { return m_pSplash; }
    const AppSettings& Settings() const { return m_app; }
    bool StartError() const { return m_bStartError; }
    CDiscWin* Window(SubWindow w) { return m_pWin[static_cast<size_t>(w)]; }
    CViewHints* Hints() { return m_pHints.get(); }
    CQtTimers& QtTimers() { return m_timers; }
    CSleepInhibitor& SleepInhibitor() { return m_inhibitor; }
    bool IsLinkTimerRunning() const { return m_linkTimer.isActive(); }
    // One step of the link timer (timer 1): skipped while the core is busy. True when it ran.
    bool LinkTick();
    // Called once start-up has ended and the main bar is to be seen.
    std::function<void()> onMainBarShown;
    // Called as start-up passes each of its stages (for the start-up figures).
    std::function<void(const char* stage)> onStartupStage;
    const CQtEventPump& Pump() const { return m_pump; }
    // Ctrl+O's work once a file was chosen: the PC's audio files it stands for (its folder, or
    // the playlist or cue sheet itself) become the PC-CD deck's disc. False after a message box
    // said why not.
    bool OpenPcFiles(const std::string& chosen);
    // Called when the program is to end (a close that went through, start-up that failed late).
    std::function<void()> onQuit;

    // IDeckHost.
    void UpdateAllViews(const CUpdateHint& hint) override;
    int MessageBox(const MessageBoxRequest& box) override;
    bool IsMessageShowing() override { return m_nBoxes > 0; }
    bool IsProgressOpen() override { return m_pStartDlg != nullptr; }
    void SetProgress(int position) override;
    ITimers& Timers() override { return m_timers; }
    void SetWaitCursor(bool on) override;
    bool IsWindowOpen(SubWindow window) override;
    void HideWindow(SubWindow window) override { HideSubWindow(window); }
    void SetWindowAddress(SubWindow window, int address) override;
    void ResetTrackView(SubWindow window) override;
    void SetRegistrationCount(SubWindow window, int count) override;
    void ResetRegistrationCounters() override;
    void SelectDiscInLists(int disc) override;
    // The bus address a window's deck was last given, and its registration counter.
    int WindowAddress(SubWindow w) const { return m_nWinAddress[static_cast<size_t>(w)]; }
    int RegistrationCount(SubWindow w) const { return m_nRegCount[static_cast<size_t>(w)]; }
    void RepaintTrackRow(int track) override;
    void PumpOneMessage() override;
    bool AskSaveFileName(const SaveFileRequest& request, std::string& path) override;
    // A control panel's deck activation (0xA000, 1): the deck it names becomes the bar's.
    void NotifyMainView(const UserMessage& msg) override;
    // The open MD editing dialog takes a copy of every link notification.
    void CopyLinkNotification(const UserMessage& msg) override;
    // The MD deck's notice windows.
    void ShowTextProcessing(int form) override { m_notices.ShowTextProcessing(form); }
    void ShowTextFullWindow(int kind, const char* text) override { m_notices.ShowTextFull(kind, text); }
    void CloseTextFullWindows() override { m_notices.CloseTextFull(); }
    void ShowInputConfirmation(const std::string& text, int mixer) override { m_notices.ShowInputConfirmation(text, mixer); }
    void CloseInputConfirmation() override { m_notices.CloseInputConfirmation(); }
    void ShowStopRecording() override { m_notices.ShowStopRecording(); }
    CNoticeWindows& Notices() { return m_notices; }

    // IStartupWindows.
    void CreateSubWindows() override;
    void StartLinkTimer() override;
    void RunProgressWindow(const std::function<void()>& work) override;
    void CreateViews(SubWindow window, uint32_t deckKind) override;

    // IMainBarHost.
    CCoreGate& Gate() override { return m_gate; }
    int Mode() const override { return m_nViewMode; }
    void SetMode(int mode) override;
    int MdDisp() const override { return m_app.nMdDisp; }
    bool ToolBar() const override { return m_app.bToolBar != 0; }
    void SetToolBar(bool on) override;
    bool PcOpen() const override { return m_bPcOpen; }
    int WorkAreaWidth() const override { return m_rcWorkArea.width(); }
    bool IsWindowShown(SubWindow w) override { return IsWindowOpen(w); }
    void ShowSubWindow(SubWindow w) override;
    void HideSubWindow(SubWindow w) override;
    void NudgeSubWindow(SubWindow w) override;
    int Ask(const MessageBoxRequest& box) override { return MessageBox(box); }
    void BroadcastHint(const CUpdateHint& hint) override;
    void RefreshSubWindowViews() override;
    void Help() override;
    void Quit() override;
    void About(Qt::KeyboardModifiers mods) override;
    void ChooseLabelProgram(Qt::KeyboardModifiers mods) override;
    void BeginMove(QPoint globalPress) override;
    void MoveTo(QPoint globalPos) override;
    void EndMove() override;

private:
    void Stage(const char* stage) {
        if (onStartupStage) onStartupStage(stage);
    }
    int SplashReady();
    void ShowMainBar();
    void InstallAccelerators();
    // Ctrl+O: the file dialog, then OpenPcFiles.
    void ChoosePcFiles();
    // Ctrl+I: a file of titles, then the import dialog's preview and writing.
    void ImportTitles();
    bool OnCloseRequest();
    bool MdRecordingOrDubbing();
    void CheckWorkArea();

    AppServices m_s;
    AppOptions m_opt;
    std::unique_ptr<IPrompts> m_pOwnPrompts;
    std::unique_ptr<IPortChooser> m_pOwnPorts;
    std::unique_ptr<CPortDevices> m_pDevices;  // each port's device, --device over the settings
    std::unique_ptr<PumpingClock> m_pClock;
    std::unique_ptr<PumpingSerialPort> m_pPort;
    CQtEventPump m_pump;
    CCoreGate m_gate;
    CQtTimers m_timers{m_gate};
    UserMessageQueue m_messages;
    AppSettings m_app;
    QRect m_rcWorkArea;
    int m_nViewMode = 0;
    bool m_bStartError = false;
    bool m_bPcOpen = false;
    bool m_bStarted = false;
    bool m_bShutDown = false;
    int m_nBoxes = 0;
    std::unique_ptr<CDeckDocument> m_pDoc;
    std::unique_ptr<CViewHints> m_pHints;
    std::unique_ptr<CMainFrame> m_pFrame;
    CStartSplash* m_pSplash = nullptr;  // deletes itself when it closes
    CStartupDialog* m_pStartDlg = nullptr;
    std::array<CDiscWin*, 5> m_pWin{};
    std::array<int, 5> m_nWinAddress{};
    std::array<int, 5> m_nRegCount{};
    QTimer m_linkTimer;
    QTimer m_workAreaTimer;  // the view's 300 ms check of the work area
    CSleepInhibitor m_inhibitor;
    CNoticeWindows m_notices;
};

// The program folder's manual, shown by Help.
QString ManualPath(const std::string& appPath);
