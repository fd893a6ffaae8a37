// Dubbing CD tracks or whole discs, from the CD unit or the PC's drive, onto the MD: the
// registration, and the state machine 1 (registered, deck in recording pause) -> 2 (dubbing)
// -> 4 (stopped, the deck's new table of contents awaited) -> 0.
#include "md/md_unit.h"

#include <cstdio>

#include "link/link_dispatch.h"
#include "link/link_requests.h"
#include "link/link_transport.h"
#include "platform/clock.h"
#include "platform/timers.h"
#include "resources/strings.h"
#include "units/deck_document.h"
#include "units/title_db.h"
#include "text/title_text.h"

namespace {
constexpr uint32_t kDiscChangeGuardMs = 30000;
// The dubbing's watch: a source that does not reach its track, or a deck that does not start
// recording, within this long of being asked has stopped doing what was asked.
constexpr uint32_t kDubStepLimitMs = 15000;
// A recording whose time stands still this long has stopped, whatever the deck says.
constexpr uint32_t kDubStillLimitMs = 15000;
// Deck seconds a track may run past its entry's length before the source counts as overrun.
constexpr int kDubOverrunSeconds = 10;
// From the stop to the deck's new contents (it writes its table of contents first).
constexpr uint32_t kDubFinishLimitMs = 30000;
constexpr uint32_t kDubGuardPeriodMs = 1000;
constexpr uint32_t kTitleRetryPeriodMs = 1000;
constexpr int kTitleRetries = 10;
}

CMdUnit::PendingRegistration CMdUnit::s_pending;
int CMdUnit::s_nSourceTrackTime = 0;
std::array<uint8_t, 6> CMdUnit::s_savedDiscInfo = {};
int CMdUnit::s_bSkipSourceStop = 0;

void CMdUnit::SendTo(int address, uint16_t command) {
    if (address == kAddrPcDrive) {
        if (CPcCdDrive* drive = m_doc.PcDrive()) drive->Command(command);
        return;
    }
    LinkRequest req;
    req.wAddress = static_cast<uint16_t>(address);
    req.wCommand = command;
    LinkSend(Port(), &req);
    SleepMs(0);
}

CDubProgram* CMdUnit::Program(int disc) const { return m_programs[SlotOf(disc)].get(); }

int CMdUnit::SourceTrackSeconds(CDeckUnit& source, int disc, int track) {
    if ((source.m_nAddress & 0xFFFF) == kAddrPcDrive) {
        uint8_t info[4] = {};
        CPcCdDrive* drive = m_doc.PcDrive();
        if (!drive || drive->GetTrackLength(track, info) != 0) return 0;
        return info[2] * 60 + info[3];
    }
    const int secs = source.GetTrackTime(disc, track);
    return secs == 0xFFFF || secs < 0 ? 0 : secs;
}

// Checks 1 to 6 of a registration, common to tracks and whole discs. 0 to go on, 1 when the
// registration was kept pending until the MD disc is read, or an error code.
int CMdUnit::CheckRegistration(CDeckUnit& source, int position, int sourceDisc, int targetDisc, int kind,
                               int count) {
    if (m_bDiscChanging) return kMdErrDiscChanging;
    const int sd = source.GetDiscState(sourceDisc);
    if (sd == kSlotEmpty) return kMdErrNoDisc;
    if (sd == kSlotUnloaded) return kMdErrUnreadSource;
    const int t = SlotOf(targetDisc);
    if ((m_wState & 0x0F00) == kMdNoDisc || m_discState[t] == kSlotEmpty) return kMdErrNoDisc;
    if (m_discState[t] == kSlotUnloaded || (m_bTextComplete[t] == 0 && t != m_nDisc)) {
        s_pending = {&source, position, sourceDisc, targetDisc, kind};
        Play(targetDisc, 0);
        m_bDiscChanging = 1;
        m_host.Timers().SetTimer(kTimerMdDiscChange, kDiscChangeGuardMs, [this] { OnDiscChangeTimeout(); });
        return 1;
    }
    if (!m_bWritable[t]) return kMdErrNotWritable;
    if (m_freeTime[t] < 0) return kMdErrNoSpace;
    if (m_nRecState > 1) return kMdErrDubbing;
    if (m_freeTime[t] == 0) return kMdErrNoSpace;
    if (m_nRecState < 0) return kMdErrDeckRecording;
    if ((m_wState2 & 0x2000) && (m_wState2 & 0x0700)) return kMdErrNoDigitalInput;
    if (count + GetTrackCount(t) > 255) return kMdErrTooManyTracks;
    return 0;
}

void CMdUnit::CopySourceTitle(CDeckUnit& source, int sourceDisc, int sourceTrack, int mdTrack, int disc,
                              bool& titlesFailed) {
    if (titlesFailed) return;
    std::string title;
    source.GetTrackTitle(0, sourceTrack, title, sourceDisc);
    const bool kanji = HasDoubleByte(title);
    const int r = StorePending(kanji ? kKanji : kKana, mdTrack + 1, title, disc);
    if (r != 0) {
        (kanji ? m_bKanjiFull : m_bKanaFull) = 1;
        ShowTextFull(kanji ? kMdErrKanjiFull : kMdErrKanaFull);
        titlesFailed = true;
    }
}

int CMdUnit::RegisterTracks(CDeckUnit& source, int position, int sourceDisc, int targetDisc) {
    int marked[255];
    const int count = source.GetMarkedTracks(marked);
    int r = CheckRegistration(source, position, sourceDisc, targetDisc, 0, count);
    if (r != 0) return r == 1 ? 0 : r;
    const int t = SlotOf(targetDisc);
    const int sd = sourceDisc == 0 ? source.GetCurrentDisc() : sourceDisc;
    uint32_t sum = static_cast<uint32_t>(m_programTime[t]);
    for (int i = 0; i < count; ++i) {
        sum = (sum + static_cast<uint32_t>(SourceTrackSeconds(source, sd, marked[i]))) & 0xFFFF;
        if (static_cast<int>(sum) > m_freeTime[t]) return kMdErrNoSpace;
    }
    if (m_nRecState == 0) EnterRegistration();
    CDubProgram* program = m_programs[t].get();
    if (!program || program->m_nSteps > 254) return kMdErrTooManySteps;
    const int n = GetTrackCount(t);
    if (position <= n) position = n + 1;
    bool titlesFailed = false;
    for (int i = 0; i < count; ++i, ++position) {
        if (program->m_nSteps > 254) return kMdErrTooManySteps;
        m_records[t].InsertTrack(position);
        CopySourceTitle(source, sd, marked[i], position, t, titlesFailed);
        m_records[t].SetAttr(position, static_cast<uint16_t>(m_records[t].GetAttr(position) | 0x0100));
        AddProgramEntry(source.m_nAddress & 0xFFFF, marked[i], position,
                        SourceTrackSeconds(source, sd, marked[i]), sd, t);
        ++program->m_nSteps;
    }
    return 0;
}

int CMdUnit::RegisterDisc(CDeckUnit& source, int sourceDisc, int targetDisc) {
    const int sd = sourceDisc == 0 ? source.GetCurrentDisc() : sourceDisc;
    const int tracks = source.GetTrackCount(sd);
    int r = CheckRegistration(source, 0, sourceDisc, targetDisc, 1, tracks);
    if (r != 0) return r == 1 ? 0 : r;
    const int t = SlotOf(targetDisc);
    const int total = source.GetTime(sd, 0);
    if (static_cast<int>((static_cast<uint32_t>(m_programTime[t]) + static_cast<uint32_t>(total < 0 ? 0 : total)) &
                         0xFFFF) > m_freeTime[t])
        return kMdErrNoSpace;
    if (m_nRecState == 0) EnterRegistration();
    CDubProgram* program = m_programs[t].get();
    if (!program || program->m_nSteps > 254) return kMdErrTooManySteps;
    if (m_discInfo[t][2] == 0) {
        std::string title;
        source.GetDiscTitle(0, title, sd);
        const int set = HasDoubleByte(title) ? kKanji : kKana;
        std::string current;
        m_records[t].GetText(set, 0, current);
        if (current.empty()) StorePending(set, 0, title, t);
    }
    const bool multiSlot = m_nSlots > 1;
    int position = GetTrackCount(t) + 1;
    bool titlesFailed = false;
    for (int i = 1; i <= tracks; ++i, ++position) {
        m_records[t].InsertTrack(position);
        CopySourceTitle(source, sd, i, position, t, titlesFailed);
        m_records[t].SetAttr(position, static_cast<uint16_t>(m_records[t].GetAttr(position) | 0x0100));
        const int column = multiSlot ? tracks * 256 + 0xAC : i;
        AddProgramEntry(source.m_nAddress & 0xFFFF, column, position, SourceTrackSeconds(source, sd, i), sd, t);
        if (!multiSlot && ++program->m_nSteps >= 255) return kMdErrTooManySteps;
    }
    if (multiSlot) {
        ++program->m_nSteps;
        program->m_bWholeDisc = 1;
    }
    return 0;
}

void CMdUnit::EnterRegistration() {
    for (int s = 1; s <= m_nSlots; ++s) m_programs[s] = std::make_unique<CDubProgram>(GetTrackCount(s));
    m_bStartPending = 1;
    // The link spaces the frames it sends by itself; no wait of the program's own between them.
    SendTo(kAddrMdDeck, 0x0301);
    SendTo(kAddrMdDeck, 0x0202);
    s_bStopIssued = 1;
    SendTo(kAddrMdDeck, 0x0221);
    m_nRecState = 1;
    m_nProgressKind = 2;
    m_nPcSourceState = 0;
    m_nPrevAdded = 0;
    m_bDubStarted = 0;
    m_nDubStep = kDubIdle;
    m_nCutFrom = 0;
    m_strDubEnd.clear();
}

void CMdUnit::AddProgramEntry(int source, int sourceTrack, int mdTrack, int seconds, int sourceDisc, int targetDisc) {
    const int t = SlotOf(targetDisc);
    if (!m_programs[t]) return;
    m_programs[t]->Insert(mdTrack, static_cast<uint16_t>(source), static_cast<uint16_t>(sourceDisc),
                          static_cast<uint16_t>(sourceTrack), static_cast<uint16_t>(seconds));
    ++m_addedTracks[t];
    m_programTime[t] += seconds;
    Hint(0x00020000, 9);
}

int CMdUnit::PcSourceState() const { return m_nPcSourceState; }

void CMdUnit::SetPcSourceState(int value) { m_nPcSourceState = value; }

void CMdUnit::StartDubbing() {
    m_host.SetWaitCursor(true);
    s_bSkipSourceStop = 0;
    s_bStopIssued = 0;
    SendTo(kAddrMdDeck, 0x0283);
    SendTo(kAddrMdDeck, 0x0285);
    CDubProgram* program = Program(0);
    const int source = program ? program->Current(CDubProgram::kSource) : 0;
    if (source == kAddrPcDrive) {
        CPcCdDrive* drive = m_doc.PcDrive();
        if (!drive || PcSourceState() != 0) {
            m_host.SetWaitCursor(false);
            return;
        }
        UnitStatus st;
        if (drive->GetStatus(st) == 0 && (st.wState >> 8) != 0) {
            drive->Command(0x0202);
            SleepMs(100);
            s_bSkipSourceStop = 1;
        }
        drive->SetHold(true);
    } else if (source != 0 && source != 0xFFFF) {
        UnitStatus st;
        if (RequestUnitStatus(Port(), static_cast<uint16_t>(source), &st) == 0 && (st.wState >> 8) != 0) {
            SendTo(source, 0x0202);
            s_bSkipSourceStop = 1;
        }
    }
    SetPcSourceState(1);
    StartDubGuard();
    PlayNextEntry();
    m_host.SetWaitCursor(false);
}

void CMdUnit::PlayNextEntry() {
    CDubProgram* program = Program(0);
    if (!program) return;
    const int source = program->Current(CDubProgram::kSource);
    const int previous = program->Previous(CDubProgram::kSource);
    if (m_nRecState == 2 && previous != 0 && source != previous) {
        if (source == kAddrPcDrive) {
            if (CPcCdDrive* drive = m_doc.PcDrive()) drive->Command(0x0202);
            SleepMs(100);
            s_bSkipSourceStop = 1;
        } else {
            SendTo(previous, 0x0302);
            SendTo(previous, 0x0202);
            s_bSkipSourceStop = 1;
            SendTo(source, 0x0301);
        }
    }
    const int track = program->Current(CDubProgram::kTrack);
    SetDubStep(kDubPositioning);
    if (source == kAddrPcDrive) {
        // A stop on the drive's panel ended its hold mode with the track before.
        if (PcSourceState() == 1)
            if (CPcCdDrive* drive = m_doc.PcDrive()) {
                drive->ClearOneTrackEnded();
                drive->SetHold(true);
                drive->SelectTrack(track, 0);
            }
    } else if (source != 0xFFFF) {
        SendPlayTrack(static_cast<uint16_t>(source), program->Current(CDubProgram::kDisc), track, 0);
    }
}

void CMdUnit::StartSourceTrack() {
    CDubProgram* program = Program(0);
    if (!program) return;
    const int source = program->Current(CDubProgram::kSource);
    const int d = Slot(m_nDisc);
    const uint16_t attr = m_records[d].GetAttr(m_nTrack);
    CPcCdDrive* drive = m_doc.PcDrive();
    SetDubStep(kDubStarting);
    if (source == kAddrPcDrive) {
        if (drive) drive->Command(0x0281);
    } else {
        SendTo(source, 0x0281);
    }
    SendTo(kAddrMdDeck, 0x0203);
    if (source == kAddrPcDrive) {
        if (drive) drive->Command(0x0203);
        SleepMs(100);
        SetPcSourceState(3);
    } else {
        SendTo(source, 0x0203);
    }
    m_records[d].SetAttr(m_nTrack, static_cast<uint16_t>(attr | 0x0200));
}

void CMdUnit::OnSourceStopped() {
    if (m_nRecState <= 1) return;
    const int d = Slot(m_nDisc);
    SendTo(kAddrMdDeck, 0x0206);
    SetDubStep(kDubTrackEnded);  // the deck's recording pause that follows was asked for
    m_records[d].SetAttr(m_nTrack, static_cast<uint16_t>(m_records[d].GetAttr(m_nTrack) & ~0x0700));
    if (m_addedTracks[d] <= 1) {
        StopDubbing();
        return;
    }
    --m_addedTracks[d];
    if (CDubProgram* program = Program(0)) m_programTime[d] -= program->OfTrack(m_nTrack, CDubProgram::kSeconds);
    if (PcSourceState() == 3) SetPcSourceState(1);
}

// The source leaves the dubbing: the PC's drive leaves hold mode and stops, a unit gets the stop
// key and 0x0302; its stop report is the program's own.
void CMdUnit::StopDubSource() {
    CDubProgram* program = Program(0);
    const int source = program ? program->Current(CDubProgram::kSource) : 0;
    if (source == kAddrPcDrive) {
        if (CPcCdDrive* drive = m_doc.PcDrive()) {
            drive->SetHold(false);
            drive->Command(0x0202);
        }
        SleepMs(100);
    } else if (source != 0 && source != 0xFFFF) {
        SendTo(source, 0x0202);
        SendTo(source, 0x0302);
    }
    s_bSkipSourceStop = 1;
}

void CMdUnit::StopDubbing() {
    m_host.SetWaitCursor(true);
    m_nProgressKind = 1;
    StopDubSource();
    SendTo(kAddrMdDeck, 0x0202);
    SendTo(kAddrMdDeck, 0x0302);
    m_nRecState = 4;
    m_bStartPending = 0;
    if (CPcCdDrive* drive = m_doc.PcDrive()) drive->ClearOneTrackEnded();
    m_dwStopSince = TickNow();
    StartDubGuard();
    m_host.SetWaitCursor(false);
}

void CMdUnit::DropRegisteredTracks(int slot, int downTo) {
    CDiscRecord& rec = m_records[slot];
    std::string text;
    for (int set = 0; set < 2; ++set) {
        if (rec.m_set[set].entry[0].wSynced == 0) rec.SetText(set, 0, 1, "");
    }
    // Every track of the record above what stays goes: the registered tracks were counted
    // down as their recordings ended, so base + added tracks no longer reaches the top.
    const int top = rec.m_nLast - 1;
    for (int t = top; t >= downTo && t >= 1; --t) rec.DeleteTrack(t);
    m_addedTracks[slot] = m_programTime[slot] = m_dubbedTime[slot] = 0;
    m_programs[slot].reset();
}

void CMdUnit::FinishDubbing() {
    m_nRecState = 0;
    m_nProgressKind = 1;
    Hint(0x00180000, 0x0A);
    WritePendingTitles();
    m_host.ShowTextProcessing(1);
    const int d = Slot(m_nDisc);
    if (m_nPrevAdded != 0) {
        m_addedTracks[d] = m_nPrevAdded;
        m_nPrevAdded = 0;
    }
    for (int s = 1; s <= m_nSlots; ++s) DropRegisteredTracks(s, LastTrackOf(s) + 1);
    // Tracks the deck made that nobody registered (a mark set on its panel) are in the record
    // too, untitled, so that the record holds what the disc holds.
    while (m_records[d].m_nLast >= 1 && m_records[d].m_nLast - 1 < LastTrackOf(d) &&
           m_records[d].InsertTrack(m_records[d].m_nLast) == 0) {
    }
    const int n = GetTrackCount(0);
    if (n >= 1) m_records[d].SetAttr(n, static_cast<uint16_t>(m_records[d].GetAttr(n) & ~0x0700));
    ReadFreeTime(d);
    bool timesRead = true;
    for (int t = 1; t <= LastTrackOf(d); ++t)
        if (ReadTrackTimes(t) != 0) timesRead = false;
    m_records[d].SetDiscTime(static_cast<uint16_t>(m_discInfo[d][3] << 8 | m_discInfo[d][4]));
    // A disc whose times could not all be read (taken out, a lost reply) is not filed under
    // them: it could never be found by its times again, and its good record would be lost.
    if (timesRead) FileCurrentDisc();
    Hint(0x00080000, 4);
    Hint(0x00080000, 1);
    m_host.ShowTextProcessing(0);
    m_host.CloseInputConfirmation();
    CloseTextFullWindows();
    m_bDubStarted = 0;
    StopDubGuard();
    m_host.UpdateAllViews({0x01100000, 1});
    m_host.UpdateAllViews({0x08100000, 1});
    ShowDubEnd();
}

void CMdUnit::CancelRegistration() {
    m_nRecState = 0;
    m_nProgressKind = 1;
    SendTo(kAddrMdDeck, 0x0202);
    s_bStopIssued = 1;
    SendTo(kAddrMdDeck, 0x0302);
    CDubProgram* program = Program(0);
    const int source = program ? program->Current(CDubProgram::kSource) : 0;
    if ((source & 0xFF00) == 0x1000) SendTo(source, 0x0302);
    WritePendingTitles();
    const int d = Slot(m_nDisc);
    if (m_nPrevAdded != 0) {
        m_addedTracks[d] = m_nPrevAdded;
        m_nPrevAdded = 0;
    }
    for (int s = 1; s <= m_nSlots; ++s) {
        const int n = CDeckUnit::GetTrackCount(s);
        DropRegisteredTracks(s, n + 1);
    }
    m_host.CloseInputConfirmation();
    CloseTextFullWindows();
    m_bDubStarted = 0;
    StopDubGuard();
    Hint(0x001E0000, 4);
    Hint(0x00020000, 9);
    ShowDubEnd();
}

void CMdUnit::DubbingInterrupted(const uint8_t* discInfo6) {
    const int d = Slot(m_nDisc);
    CDiscRecord& rec = m_records[d];
    if (m_nTrack > 1) rec.SetAttr(m_nTrack - 1, static_cast<uint16_t>(rec.GetAttr(m_nTrack - 1) & ~0x0700));
    rec.SetText(kKanji, m_nTrack + 1, 0, "");
    rec.SetText(kKana, m_nTrack + 1, 0, "");
    CDubProgram* program = Program(0);
    const int source = program ? program->Current(CDubProgram::kSource) : 0;
    const int base = program ? program->m_nBase : 0;
    for (int set = 0; set < 2; ++set)
        if (rec.m_set[set].entry[0].wSynced == 0) rec.SetText(set, 0, 1, "");
    for (int t = base + 1; t > discInfo6[2] + 1; --t) rec.DeleteTrack(t);
    m_addedTracks[d] = 1;
    m_programTime[d] = m_dubbedTime[d] = 0;
    m_programs[d].reset();
    if (source != 0 && source != 0xFFFF) SendTo(source, 0x0302);
    SendTo(kAddrMdDeck, 0x0302);
    m_nRecState = -2;
    m_bStartPending = 0;
    if (CPcCdDrive* drive = m_doc.PcDrive()) drive->ClearOneTrackEnded();
    StopDubGuard();
    m_host.UpdateAllViews({(source & 0xFF) == 0x0A ? 0x08190000u : 0x01190000u, 1});
    m_host.ShowStopRecording();
}

// The titles of the track the deck records: one try each now; a kind that failed is tried again
// on a timer, once a second, while the deck still records that track. Nothing waits in between,
// and a deck that stopped recording is not asked again: the titles stay pending and go with the
// rest when the dubbing ends.
void CMdUnit::WriteDubTrackTitles(int track) {
    CDiscRecord& rec = m_records[Slot(m_nDisc)];
    bool left = false;
    for (int set : {kKanji, kKana}) {
        if (rec.m_set[set].entry[track + 1].wSynced != 0) continue;
        std::string text;
        rec.GetText(set, track + 1, text);
        if (WriteTitle(set, track + 1, text, 0, 0) == 0) rec.m_set[set].entry[track + 1].wSynced = 1;
        else left = true;
    }
    if (!left) {
        if (m_nRetryTrack == track) {
            m_host.Timers().KillTimer(kTimerMdTitleRetry);
            m_nRetryTrack = 0;
        }
        return;
    }
    if (m_nRetryTrack != track) {
        m_nRetryTrack = track;
        m_nRetries = 0;
        m_host.Timers().SetTimer(kTimerMdTitleRetry, kTitleRetryPeriodMs, [this] { OnTitleRetry(); });
    }
}

void CMdUnit::OnTitleRetry() {
    const int track = m_nRetryTrack;
    const bool recordingIt = m_nRecState == 2 && m_nDubStep == kDubRecording && m_nTrack == track &&
                             (m_wState & 0x0F00) == kMdRecording;
    if (!recordingIt || ++m_nRetries > kTitleRetries) {
        m_host.Timers().KillTimer(kTimerMdTitleRetry);
        m_nRetryTrack = 0;
        return;
    }
    WriteDubTrackTitles(track);
}

uint32_t CMdUnit::TickNow() const { return Link().plat.clock ? Link().plat.clock->TickMs() : 0; }

void CMdUnit::SetDubStep(int step) {
    m_nDubStep = step;
    m_dwStepSince = m_dwMovedAt = TickNow();
    m_nLastElapsed = -1;
}

std::string CMdUnit::DubMessage(const char* format, int number) const {
    const CDubProgram* program = Program(0);
    const int source = program ? program->Current(CDubProgram::kSource) : 0;
    const char* name = source == kAddrPcDrive ? str::kDubSourcePc : str::kDubSourceCd;
    char text[256];
    std::snprintf(text, sizeof text, format, name, number);
    return text;
}

// The entry that was cut short, and every one after it, keeps no title: a title belongs only on
// a track recorded whole from the source track it names. Its titles become empty and pending,
// so that what was written when its recording began is taken back.
void CMdUnit::WithholdCutTitles() {
    CDubProgram* program = Program(0);
    if (!program || m_nCutFrom != 0) return;
    int from = program->m_nBase + 1 + program->m_nPos;
    if (m_nDubStep == kDubTrackEnded) ++from;
    m_nCutFrom = from;
    CDiscRecord& rec = m_records[Slot(m_nDisc)];
    for (int t = from; t <= rec.m_nLast - 1 && t <= 255; ++t)
        for (int set : {kKanji, kKana})
            if (rec.m_nSets > set) rec.SetText(set, t + 1, 0, "");
}

void CMdUnit::EndDubbingUnasked(const std::string& message) {
    // A dubbing that is already stopping ends with the deck's new contents whatever comes.
    if (m_nRecState < 1 || m_nRecState > 2) return;
    if (m_strDubEnd.empty()) m_strDubEnd = message;
    WithholdCutTitles();
    m_host.Timers().KillTimer(kTimerMdTitleRetry);
    m_nRetryTrack = 0;
    if (m_nRecState == 1 && m_nDubStep <= kDubPositioning && (m_wState & 0x0F00) != kMdRecording) {
        if (m_nDubStep == kDubPositioning) StopDubSource();
        CancelRegistration();
        return;
    }
    StopDubbing();
}

void CMdUnit::ShowDubEnd() {
    if (m_strDubEnd.empty() || m_host.IsMessageShowing()) return;
    Box(m_strDubEnd.c_str(), str::kAppName, MbIcon::Exclamation, MbModality::System);
}

void CMdUnit::StartDubGuard() {
    m_host.Timers().SetTimer(kTimerMdDubGuard, kDubGuardPeriodMs, [this] { OnDubGuard(); });
}

void CMdUnit::StopDubGuard() {
    m_host.Timers().KillTimer(kTimerMdDubGuard);
    m_host.Timers().KillTimer(kTimerMdTitleRetry);
    m_nRetryTrack = 0;
    m_nDubStep = kDubIdle;
}

// Every dubbing ends within a bounded time of its deck or source no longer doing what was
// asked: a step not reached, a recording that stands still or runs past its track, a stop
// whose new contents never come.
void CMdUnit::OnDubGuard() {
    const uint32_t now = TickNow();
    if (m_nRecState == 4) {
        if (TickDiff(m_dwStopSince, now) < kDubFinishLimitMs) return;
        // Asked once more, directly; without an answer the dubbing is given up.
        uint8_t info[6] = {};
        const int d = Slot(m_nDisc);
        if (RequestDiscInfo(Port(), kAddrMdDeck, m_nDisc, info) == 0 && info[0] != 0) {
            std::copy(info, info + 6, m_discInfo[d].begin());
            FinishDubbing();
            m_bStartPending = 0;
            return;
        }
        if (m_strDubEnd.empty()) m_strDubEnd = str::kDubDeckNoContents;
        AbandonDubbing();
        return;
    }
    if (m_nRecState != 2 && !(m_nRecState == 1 && m_nDubStep != kDubIdle)) return;
    const CDubProgram* program = Program(0);
    const int track = program ? program->Current(CDubProgram::kTrack) : 0;
    switch (m_nDubStep) {
    case kDubPositioning:
        if (TickDiff(m_dwStepSince, now) >= kDubStepLimitMs)
            EndDubbingUnasked(DubMessage(str::kDubSourceSilent, track));
        return;
    case kDubStarting:
    case kDubTrackEnded:
        if (TickDiff(m_dwStepSince, now) >= kDubStepLimitMs) EndDubbingUnasked(str::kDubDeckSilent);
        return;
    case kDubRecording: {
        if (m_nElapsed != m_nLastElapsed) {
            m_nLastElapsed = m_nElapsed;
            m_dwMovedAt = now;
        }
        const int seconds = program ? program->Current(CDubProgram::kSeconds) : 0;
        const bool still = TickDiff(m_dwMovedAt, now) >= kDubStillLimitMs;
        const bool overrun = seconds > 0 && seconds != 0xFFFF &&
                             (m_nElapsed > seconds + kDubOverrunSeconds ||
                              TickDiff(m_dwStepSince, now) >= static_cast<uint32_t>(seconds) * 1000 + kDubStepLimitMs * 2);
        if (still) EndDubbingUnasked(str::kDubDeckSilent);
        else if (overrun) EndDubbingUnasked(DubMessage(str::kDubSourceOverran, track));
        return;
    }
    default:
        return;
    }
}

// The deck is gone (switched off, its disc out) or never reported its new contents: what it
// holds cannot be known now, so nothing is filed; the source is stopped, the registered tracks
// leave the record, and the disc is read again when the deck reports it.
void CMdUnit::AbandonDubbing() {
    WithholdCutTitles();
    if (m_nRecState == 2 || m_nRecState == 1) StopDubSource();
    if (Link().nMdConnected != 0) {
        SendTo(kAddrMdDeck, 0x0202);  // never left recording
        s_bStopIssued = 1;
        SendTo(kAddrMdDeck, 0x0302);
    }
    m_nRecState = 0;
    m_nProgressKind = 1;
    m_bStartPending = 0;
    m_nPrevAdded = 0;
    for (int s = 1; s <= m_nSlots; ++s) DropRegisteredTracks(s, CDeckUnit::GetTrackCount(s) + 1);
    // Titles the deck took for a track it did not finish are taken back when it is read again.
    m_nWithdrawFrom = m_nCutFrom;
    // What md1.db holds of the disc (filed with the registered tracks at the first title the
    // deck took) cannot be made to agree with a deck that is gone: it goes, and the disc is read
    // from the deck when it is back.
    if (m_hDb >= 0 && m_nRecord >= 0) TitleDbDeleteRecord(m_hDb, m_nRecord);
    m_nRecord = -1;
    if (CPcCdDrive* drive = m_doc.PcDrive()) drive->ClearOneTrackEnded();
    m_host.CloseInputConfirmation();
    CloseTextFullWindows();
    m_bDubStarted = 0;
    StopDubGuard();
    Hint(0x00180000, 0x0A);
    Hint(0x00080000, 4);
    m_host.UpdateAllViews({0x01100000, 1});
    m_host.UpdateAllViews({0x08100000, 1});
    ShowDubEnd();
}

void CMdUnit::OnDubNotify(int address, int code) {
    CDubProgram* program = Program(0);
    const int source = program ? program->Current(CDubProgram::kSource) : 0;
    if (address == kAddrMdDeck) OnDubDeckNotify(code);
    else if (source != 0 && address == source) OnDubSourceNotify(code);
}

void CMdUnit::OnDubDeckNotify(int code) {
    const int d = Slot(m_nDisc);
    CDubProgram* program = Program(0);
    switch (code) {
    case 0x0202:
        if (s_bStopIssued) {
            s_bStopIssued = 0;
            return;
        }
        if (m_nRecState == 1 || m_nRecState == 2) m_nTrack = 0;
        if (m_nRecState == 1 && m_nDubStep == kDubIdle) CancelRegistration();
        else if (m_nRecState == 1 || m_nRecState == 2) EndDubbingUnasked(str::kDubDeckStopped);
        else if (m_nRecState == 4) SendDiscInfoRequest();
        m_nElapsed = 0;
        return;
    case 0x0221:
        if (m_nDubStep != kDubStarting) {
            // Recording that the program did not start (the deck's own keys).
            EndDubbingUnasked(str::kDubDeckRecording);
            return;
        }
        SetDubStep(kDubRecording);
        m_bDubStarted = 1;
        m_nRecState = 2;
        {
            // The track the deck records: the entry's, whatever the deck's status said before.
            const int t = program ? program->m_nBase + 1 + program->m_nPos : m_nTrack;
            if (t >= 1 && t <= 255) m_nTrack = static_cast<int16_t>(t);
            m_records[d].SetAttr(m_nTrack, static_cast<uint16_t>((m_records[d].GetAttr(m_nTrack) & ~0x0700) | 0x0200));
            WriteDubTrackTitles(m_nTrack);
        }
        s_nSourceTrackTime = program ? program->OfTrack(m_nTrack, CDubProgram::kSeconds) : 0;
        Hint(0x00080000, 1);
        return;
    case 0x0225:
        if (m_nDubStep == kDubRecording) {
            EndDubbingUnasked(str::kDubDeckPaused);
            return;
        }
        m_nElapsed = 0;
        if ((m_nRecState == 1 || m_nRecState == 2) && program) {
            const int src = program->Current(CDubProgram::kSource);
            if (src != kAddrPcDrive && src != 0xFFFF) SendTo(src, 0x0301);
        }
        return;
    case 0x0420: {
        const LinkFrame& f = Link().lastStatusMd;
        if ((f.b[8] & 0x7F) != ((m_wState2 >> 8) & 0x7F)) {
            if (m_nRecState == 2) EndDubbingUnasked(str::kDubDeckInput);
            else if (m_nRecState == 4) StopDubbing();
        }
        return;  // the status words follow in the reply handler
    }
    case 0x0450: {
        const int track = Link().lastTrackChange.b[7];
        // A new track is the deck's only for the entry being recorded; any other mark was set
        // on its panel and would put every later title on the wrong track.
        const int expected = program ? program->m_nBase + 1 + program->m_nPos : 0;
        if (m_nDubStep >= kDubPositioning &&
            (track != expected || (m_nDubStep != kDubStarting && m_nDubStep != kDubRecording))) {
            EndDubbingUnasked(str::kDubDeckMark);
            return;
        }
        if (track < 1 || track > GetTrackCount(0)) return;
        const int previous = m_nTrack;
        m_nTrack = static_cast<int16_t>(track);
        if (program) {
            s_nSourceTrackTime = program->OfTrack(track, CDubProgram::kSeconds);
            m_dubbedTime[d] += program->OfTrack(previous, CDubProgram::kSeconds);
        }
        CDiscRecord& rec = m_records[d];
        if (previous >= 1) rec.SetAttr(previous, static_cast<uint16_t>(rec.GetAttr(previous) & ~0x0700));
        Hint(0x00080000, 8);
        rec.SetAttr(track, static_cast<uint16_t>((rec.GetAttr(track) & ~0x0700) | 0x0200));
        WriteDubTrackTitles(track);
        return;
    }
    case 0x0460: {
        const LinkFrame& f = Link().lastDiscInfoMd;
        if (f.b[6] == 0) return;
        if (m_nRecState == 4) {
            SleepMs(200);  // the deck settles after writing its contents before it is read
            std::copy(f.b + 6, f.b + 12, m_discInfo[d].begin());
            FinishDubbing();
            m_bStartPending = 0;
            if (CPcCdDrive* drive = m_doc.PcDrive()) drive->ClearOneTrackEnded();
            return;
        }
        if (m_nRecState != 2 || !program) return;
        if (m_nDubStep == kDubRecording) {
            // New contents while the entry records: the deck ended the recording by itself.
            // With the source still playing the deck goes on as a recording of its own; other
            // such contents are not the ones asked for (the watch ends a dubbing that stalls).
            const int src = program->Current(CDubProgram::kSource);
            UnitStatus st;
            const bool read = src == kAddrPcDrive
                                  ? (m_doc.PcDrive() && m_doc.PcDrive()->GetStatus(st) == 0)
                                  : RequestUnitStatus(Port(), static_cast<uint16_t>(src), &st) == 0;
            if (read && (st.wState & 0x0F00) == 0x0100) DubbingInterrupted(f.b + 6);
            return;
        }
        // The contents that follow the end the source reported: no need to ask the source
        // whether it still plays.
        if (m_nDubStep != kDubTrackEnded) return;
        const int minutes = m_discInfo[d][3], seconds = m_discInfo[d][4];
        std::copy(f.b + 6, f.b + 12, m_discInfo[d].begin());
        const int total = minutes * 60 + seconds + program->OfTrack(m_nTrack - 1, CDubProgram::kSeconds);
        m_discInfo[d][3] = static_cast<uint8_t>(total / 60);
        m_discInfo[d][4] = static_cast<uint8_t>(total % 60);
        // The programme never runs past its last entry into its first again.
        if (program->m_nPos + 1 >= program->m_nCount) {
            StopDubbing();
            return;
        }
        program->Advance();
        PlayNextEntry();
        return;
    }
    case 0x0240:
        // The disc is out: nothing it holds can be read now; it is read when it is back.
        m_strDubEnd = str::kDubDeckEjected;
        AbandonDubbing();
        return;
    case 0x0481:
    case 0x0494:
        if (s_savedDiscInfo[0] != 0) {
            const int slot = Slot(s_savedDiscInfo[0]);
            if (slot) m_discInfo[slot] = s_savedDiscInfo;
            s_savedDiscInfo = {};
        }
        return;
    default:
        return;
    }
}

void CMdUnit::SendDiscInfoRequest() {
    LinkRequest req;
    const uint8_t slot = static_cast<uint8_t>(m_nDisc);
    req.wAddress = kAddrMdDeck;
    req.wCommand = 0x0444;
    req.pData = &slot;
    req.wLength = 1;
    LinkSend(Port(), &req);
    SleepMs(0);
}

void CMdUnit::OnDubSourceNotify(int code) {
    CDubProgram* program = Program(0);
    const int source = program ? program->Current(CDubProgram::kSource) : 0;
    switch (code) {
    case 0x0103:
        EndDubbingUnasked(DubMessage(str::kDubSourceOff));
        return;
    case 0x0202:
        if (s_bSkipSourceStop) {
            s_bSkipSourceStop = 0;
            return;
        }
        // A source that stops during its track ends only that track (its one-track play ends
        // so, too); before its track began it stopped on its own.
        if (m_nDubStep == kDubStarting || m_nDubStep == kDubRecording) {
            OnSourceStopped();
            m_nElapsed = 0;
        } else if (m_nDubStep == kDubPositioning) {
            EndDubbingUnasked(DubMessage(str::kDubSourceStopped));
        }
        return;
    case 0x0203:
        if (m_nDubStep != kDubRecording) return;  // positioning pauses the source
        // The drive's one-track play ends paused; its end report follows.
        if (source == kAddrPcDrive && m_doc.PcDrive() && m_doc.PcDrive()->IsOneTrackEnded()) return;
        EndDubbingUnasked(DubMessage(str::kDubSourcePaused));
        return;
    case 0x0240:
    case 0x0241:
        if (m_nRecState == 1 && m_nDubStep == kDubIdle) CancelRegistration();
        else EndDubbingUnasked(DubMessage(str::kDubSourceDiscOut));
        return;
    case 0x0450: {
        // Before the user started the dubbing a track change of the source is the user's own
        // (a skip key on the source): it must not start the recording.
        if (m_nDubStep == kDubIdle) return;
        const UnitStatus* st = UnitStatusOf(source);
        const int track = st ? st->wTrack : 0;
        const int wanted = program ? program->Current(CDubProgram::kTrack) : 0;
        // A whole disc on a changer names the disc, not a track, in its entries.
        if (m_nDubStep == kDubPositioning && (wanted > 255 || track == wanted)) {
            if (source == kAddrPcDrive) SetPcSourceState(2);
            StartSourceTrack();
            return;
        }
        // The PC drive's notices wait in the queue with the units' frames: a track change to
        // track 1 that its position timer reported before the record key (its stopped status
        // names no track, its next tick names track 1 again) is handled after the positioning,
        // as if it were the positioning's, and the positioning's own then comes while the track
        // starts. One that names the track being started is no skip.
        if (source == kAddrPcDrive && m_nDubStep == kDubStarting && track == wanted) return;
        EndDubbingUnasked(DubMessage(str::kDubSourceSkipped, track));
        return;
    }
    case 0x0480:
        s_bSkipSourceStop = 0;
        if (GetRecState() >= 1 && m_bDubStarted) StopDubbing();
        return;
    case 0x0481:
        s_bSkipSourceStop = 1;
        return;
    case 0x0482:
        s_bSkipSourceStop = 0;
        return;
    case 0x0483:
        if (m_nDubStep == kDubStarting || m_nDubStep == kDubRecording) OnSourceStopped();
        return;
    default:
        return;
    }
}

void CMdUnit::CarryOutPendingRegistration() {
    if (!s_pending.source) return;
    if (m_nRecState > 0) {
        CDubProgram* program = Program(0);
        if (program && program->m_nBase == 0) program->m_nBase = LastTrackOf(m_nDisc);
    }
    const PendingRegistration p = s_pending;
    s_pending = {};
    const int r = p.kind == 0 ? RegisterTracks(*p.source, p.position, p.sourceDisc, p.targetDisc)
                              : RegisterDisc(*p.source, p.sourceDisc, p.targetDisc);
    if (r != 0) ShowRegistrationError(r);
}

const char* CMdUnit::RegistrationErrorText(int code) {
    switch (code) {
    case kMdErrDiscChanging: return str::kNowChangingDiscs;
    case -9016: return str::kNoFunction;
    case -9015: return str::kCannotExecute;
    case -9012:
    case kMdErrNoDisc: return str::kNoDisc;
    case -9011: return str::kNoResponse;
    case kMdErrUnreadSource: return str::kCannotRegisterUnread;
    case kMdErrWholeDisc: return str::kDragDropRegistered;
    case kMdErrTooManySteps: return str::kMaxProgramSteps;
    case kMdErrNotEditable: return str::kCannotExecuteWhileDubbing;
    case kMdErrDubbing: return str::kCannotRegisterWhileDubbing;
    case kMdErrNoSpace: return str::kInsufficientSpace;
    case kMdErrTooManyTracks: return str::kTooManyTracks;
    case kMdErrNoDigitalInput: return str::kCannotConfirmDigital;
    case kMdErrNotWritable: return str::kCannotRecordDisc;
    default: return nullptr;
    }
}

void CMdUnit::ShowRegistrationError(int code) {
    const char* text = RegistrationErrorText(code);
    if (text && !m_host.IsMessageShowing())
        Box(text, str::kAppName, MbIcon::Exclamation, MbModality::System);
}

// After a dubbing the deck could not finish (switched off, its disc out): once the disc is read
// again, the titles written when the cut track began recording are taken back from it.
void CMdUnit::WithdrawCutTitles() {
    const int from = m_nWithdrawFrom;
    m_nWithdrawFrom = 0;
    if (from < 1 || m_nRecState != 0) return;
    const int d = Slot(m_nDisc);
    CDiscRecord& rec = m_records[d];
    bool changed = false;
    for (int t = from; t <= GetTrackCount(0) && t <= 255; ++t)
        for (int set : {kKanji, kKana}) {
            std::string text;
            rec.GetText(set, t + 1, text);
            if (text.empty()) continue;
            std::string none;
            if (WriteTitle(set, t + 1, none, 0, 0) == 0) changed = true;
            else rec.SetText(set, t + 1, 0, "");
        }
    if (changed) SaveRecord(true);
}
