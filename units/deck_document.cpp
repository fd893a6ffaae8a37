#include "units/deck_document.h"

#include "md/md_unit.h"
#include "units/mixer_check.h"
#include "export/label_exporter.h"

#include "link/link_transport.h"
#include "platform/clock.h"
#include "platform/serial_port.h"
#include "platform/timers.h"

CDeckDocument::CDeckDocument(IDeckHost& host, std::string programFolder, IAudioCd* cdDrive,
                             const ExportServices& exportServices)
    : m_host(host),
      m_cd(std::make_unique<CCdUnit>(*this, *this, programFolder)),
      m_md(std::make_unique<CMdUnit>(*this, *this, programFolder)),
      m_pExporter(std::make_unique<CLabelExporter>(*this, exportServices.pSettings, exportServices.pMachineSettings,
                                                   exportServices.pLauncher, programFolder)) {
    if (cdDrive) {
        m_drive = std::make_unique<CPcCdDrive>(*cdDrive, *this);
        m_drive->SetListener(this);
        m_pc = std::make_unique<CPcCdUnit>(*this, *this, *m_drive, programFolder);
    }
}

CDeckDocument::~CDeckDocument() {
    // The decks close their databases; the drive stops and closes after its deck is gone.
    m_md.reset();
    m_pc.reset();
    if (m_drive) m_drive->Close();
}

int CDeckDocument::ExportLabel(const CDiscRecord& record, int kind, int tracks) {
    return m_pExporter->ExportLabel(record, kind, tracks);
}

int CDeckDocument::ExportCsv(const CDiscRecord& record, int kind, int tracks) {
    return m_pExporter->ExportCsv(record, kind, tracks);
}

void CDeckDocument::SetLabelLayout(int layout) { m_pExporter->SetLabelLayout(layout); }
void CDeckDocument::SetLabelProgram(int program) { m_pExporter->SetLabelProgram(program); }
int CDeckDocument::GetLabelProgram() const { return m_pExporter->GetLabelProgram(); }
bool CDeckDocument::IsLabelProgramInstalled(int program) const { return m_pExporter->IsLabelProgramInstalled(program); }

int CDeckDocument::Subscribe(HintListener listener) {
    m_listeners.emplace_back(m_nNextListener, std::move(listener));
    return m_nNextListener++;
}

void CDeckDocument::Unsubscribe(int id) {
    std::erase_if(m_listeners, [id](const auto& l) { return l.first == id; });
}

void CDeckDocument::UpdateAllViews(const CUpdateHint& hint) {
    const auto listeners = m_listeners;  // a view may unsubscribe while it is told
    for (const auto& [id, listener] : listeners) listener(hint);
    m_host.UpdateAllViews(hint);
}

void CDeckDocument::OnUserMessage(const UserMessage& msg) {
    const int address = static_cast<int>(msg.wParam);
    const int code = static_cast<int>(msg.lParam);
    m_host.CopyLinkNotification(msg);
    m_cd->OnNotify(address, code);
    if (m_pc) m_pc->OnNotify(address, code);
    m_md->OnNotify(address, code);
    if (msg.wParam == 0xA000 || msg.wParam == 0xB000) m_host.NotifyMainView(msg);
}

void CDeckDocument::RunLink(UserMessageQueue& messages, uint32_t ms) {
    LinkState& L = Link();
    IClock& clock = *L.plat.clock;
    const uint32_t start = clock.TickMs();
    for (;;) {
        // A receive step with one dispatch per frame, as long as bytes or frames wait (bounded:
        // a flood from the line must not keep the notifications from being handled).
        for (int i = 0; i < 4096; ++i) {
            LinkPoll(1);
            const bool framesWait = L.rxQueue && !FrameQueueEmpty(*L.rxQueue);
            if (!framesWait && (L.nPort == 0 || L.plat.port->Waiting() == 0)) break;
        }
        UserMessage msg;
        while (messages.Take(msg)) OnUserMessage(msg);
        Timers().RunDue();
        const uint32_t elapsed = TickDiff(start, clock.TickMs());
        if (elapsed >= ms) break;
        uint32_t wait = ms - elapsed < 100 ? ms - elapsed : 100;
        const uint32_t due = Timers().NextDueIn();
        if (due < wait) wait = due;
        if (L.nPort != 0) LinkWaitForInput(wait);
        else clock.SleepMs(wait);
    }
}

int CDeckDocument::MdPlayState() const { return m_md->GetPlayState(); }
bool CDeckDocument::MdHasRegistrations() const { return m_md->GetRecState() >= 1; }
int CDeckDocument::MdRecState() const { return m_md->GetRecState(); }
int CDeckDocument::CheckMixer() {
    // Files play through the PCM line; a CD drive through its own.
    const bool pcm = m_drive && m_drive->PlaysThroughPcm();
    if (m_pMixer) return pcm ? CheckPcmMixer(*m_pMixer) : CheckRecordMixer(*m_pMixer);
    return pcm ? CheckPcmMixer() : CheckRecordMixer();
}

bool CDeckDocument::IsMdShown() { return m_md->IsShown(); }
void CDeckDocument::EnableMdTimeReports(int on) { m_md->EnableTimeReports(on); }

void CDeckDocument::OnTimeNotify(int unit, const uint8_t* minSec) {
    const int n = unit & 0x0F;
    if (n >= 1 && n <= 3) m_cd->OnTimeNotify(unit, minSec);
    else if (n == 10 && m_pc) m_pc->OnTimeNotify(unit, minSec);
    else if (n == 5 || n == 6) m_md->OnTimeNotify(unit, minSec);
}
