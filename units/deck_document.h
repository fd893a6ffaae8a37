// The document: owns one object of each deck class for the whole run, hands the link's
// notifications to them in the order CD unit, PC CD-ROM drive, MD deck, and broadcasts the
// decks' update hints to the views that subscribe. The windowed program and the command-line
// tool each create one; nothing here knows about windows.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/link_state.h"
#include "platform/notifications.h"
#include "units/cd_unit.h"
#include "units/deck_host.h"
#include "units/pc_cd_drive.h"
#include "units/pc_cd_unit.h"

class CLabelExporter;
class CMdUnit;
class IMixer;
class IProcessLauncher;
class ISettings;

// What the label and CSV export reaches outside the program: the user's settings (the chosen
// label program), the machine's (where the label programs are installed) and a way to start a
// program. Without them no label program counts as installed.
struct ExportServices {
    ISettings* pSettings = nullptr;
    ISettings* pMachineSettings = nullptr;
    IProcessLauncher* pLauncher = nullptr;
};

// The decks reach the program through the document: it passes everything on to the host (the
// windowed program's frame, the command-line tool, a test's recorder) and broadcasts each hint
// to the subscribed views before the host sees it.
class CDeckDocument final : public ILinkUnits, public IDeckHost, private IPcCdDriveListener {
public:
    // cdDrive: the PC's own CD-ROM drive; without one the document has no PC CD-ROM deck.
    CDeckDocument(IDeckHost& host, std::string programFolder, IAudioCd* cdDrive = nullptr,
                  const ExportServices& exportServices = {});
    ~CDeckDocument() override;

    CCdUnit& Cd() { return *m_cd; }
    CMdUnit& Md() { return *m_md; }
    // The PC CD-ROM deck and its drive, null without a drive.
    CPcCdUnit* PcCd() { return m_pc.get(); }
    CPcCdDrive* PcDrive() { return m_drive.get(); }

    // A view's subscription to the update hints.
    using HintListener = std::function<void(const CUpdateHint&)>;
    int Subscribe(HintListener listener);
    void Unsubscribe(int id);

    // IDeckHost.
    void UpdateAllViews(const CUpdateHint& hint) override;
    int MessageBox(const MessageBoxRequest& box) override { return m_host.MessageBox(box); }
    bool IsMessageShowing() override { return m_host.IsMessageShowing(); }
    bool IsProgressOpen() override { return m_host.IsProgressOpen(); }
    void SetProgress(int position) override { m_host.SetProgress(position); }
    ITimers& Timers() override { return m_host.Timers(); }
    void SetWaitCursor(bool on) override { m_host.SetWaitCursor(on); }
    bool IsWindowOpen(SubWindow w) override { return m_host.IsWindowOpen(w); }
    void HideWindow(SubWindow w) override { m_host.HideWindow(w); }
    void SetWindowAddress(SubWindow w, int address) override { m_host.SetWindowAddress(w, address); }
    void ResetTrackView(SubWindow w) override { m_host.ResetTrackView(w); }
    void SetRegistrationCount(SubWindow w, int count) override { m_host.SetRegistrationCount(w, count); }
    void ResetRegistrationCounters() override { m_host.ResetRegistrationCounters(); }
    void SelectDiscInLists(int disc) override { m_host.SelectDiscInLists(disc); }
    void SetDeckBusy(bool busy) override { m_host.SetDeckBusy(busy); }
    void ShowTextProcessing(int form) override { m_host.ShowTextProcessing(form); }
    void ShowTextFullWindow(int kind, const char* text) override { m_host.ShowTextFullWindow(kind, text); }
    void CloseTextFullWindows() override { m_host.CloseTextFullWindows(); }
    void ShowInputConfirmation(const std::string& text, int mixer) override {
        m_host.ShowInputConfirmation(text, mixer);
    }
    void CloseInputConfirmation() override { m_host.CloseInputConfirmation(); }
    void RepaintTrackRow(int track) override { m_host.RepaintTrackRow(track); }
    void PumpOneMessage() override { m_host.PumpOneMessage(); }
    void ArmStopConfirmation() override { m_host.ArmStopConfirmation(); }
    void ShowStopRecording() override { m_host.ShowStopRecording(); }
    bool AskSaveFileName(const SaveFileRequest& request, std::string& path) override {
        return m_host.AskSaveFileName(request, path);
    }
    void CopyLinkNotification(const UserMessage& msg) override { m_host.CopyLinkNotification(msg); }
    void NotifyMainView(const UserMessage& msg) override { m_host.NotifyMainView(msg); }

    // A notification the link posted: to the CD unit, the PC CD-ROM drive, then the MD deck.
    void OnUserMessage(const UserMessage& msg);
    // Runs the link as the main frame's 100 ms timer does for `ms` milliseconds: polls the
    // receiver, dispatches frames nobody waits for and hands the posted notifications on.
    void RunLink(UserMessageQueue& messages, uint32_t ms);

    // Label and CSV export of a deck's disc (kind: 0 kanji, 1 kana titles); see CLabelExporter.
    int ExportLabel(const CDiscRecord& record, int kind, int tracks);
    int ExportCsv(const CDiscRecord& record, int kind, int tracks);
    void SetLabelLayout(int layout);
    void SetLabelProgram(int program);
    int GetLabelProgram() const;
    bool IsLabelProgramInstalled(int program) const;
    CLabelExporter& Exporter() { return *m_pExporter; }

    // What one deck asks of another.
    int MdPlayState() const;
    bool MdHasRegistrations() const;
    int MdRecState() const;
    // The mixer check before recording from the PC's drive: on `mixer` when one was given
    // (tests), otherwise on the sound card's mixer.
    int CheckMixer();
    void SetMixer(IMixer* mixer) { m_pMixer = mixer; }

    // ILinkUnits: the link's direct calls.
    bool IsMdShown() override;
    void EnableMdTimeReports(int on) override;
    void OnTimeNotify(int unit, const uint8_t* minSec) override;

private:
    // IPcCdDriveListener: what the drive asks of the MD deck.
    int GetRecState() override { return MdRecState(); }
    void OnPcSourceRemoved() override {}

    IDeckHost& m_host;
    std::unique_ptr<CCdUnit> m_cd;
    std::unique_ptr<CPcCdDrive> m_drive;
    std::unique_ptr<CPcCdUnit> m_pc;
    std::unique_ptr<CMdUnit> m_md;
    std::unique_ptr<CLabelExporter> m_pExporter;
    IMixer* m_pMixer = nullptr;
    std::vector<std::pair<int, HintListener>> m_listeners;
    int m_nNextListener = 1;
};
