/*
 * Runs an MD deck unit on the link: it reads the loaded disc's titles and times into one record
 * per slot, files the record in md1.db, and reports times and progress to the host. Initialise
 * must run first; it opens the database and sets placeholder titles for every slot. The current
 * disc's titles then come either from its filed record (LoadFiledRecord) or from the deck
 * (ReadDiscTexts), and RereadCurrentDisc, Refresh and OnPowerOn repeat that choice later.
 * m_nRecord links the current disc to its database record, and m_bTextComplete marks a slot whose
 * titles are all known. The static s_ members are shared by every instance.
 */
#include "md/md_unit.h"

#include "link/link_errors.h"
#include "link/link_requests.h"
#include "link/link_transport.h"
#include "resources/strings.h"
#include "units/deck_document.h"
#include "units/title_db.h"

int CMdUnit::s_bStopIssued = 0;
int CMdUnit::s_nRereadDisc = 0;
int CMdUnit::s_nTimeFrames = 0;

CMdUnit::CMdUnit(IDeckHost& host, CDeckDocument& doc, std::string programFolder)
    : CDeckUnit(host, kKindMd, std::move(programFolder)), m_doc(doc) {
    m_nAddress = static_cast<int16_t>(kAddrMdDeck);
    // The statics belong to the class rather than to one unit, so each new unit clears what an
    // earlier one left behind.
    s_bStopIssued = s_nRereadDisc = s_nTimeFrames = 0;
    s_pending = {};
    s_nSourceTrackTime = 0;
    s_savedDiscInfo = {};
    s_bSkipSourceStop = 0;
}

CMdUnit::~CMdUnit() {
    // Only while a recording or dubbing runs (GetRecState above 0) and a port is open does command
    // 0x0302 go out, first to the current source of program 0 if there is one, then to the MD
    // deck.
    if (GetRecState() > 0 && Link().nPort != 0) {
        if (CDubProgram* program = Program(0)) SendTo(program->Current(CDubProgram::kSource), 0x0302);
        SendTo(kAddrMdDeck, 0x0302);
    }
    s_pending = {};
    // Time reports are switched off (command 0x0304) only for a unit that became ready.
    if (Link().nPort != 0 && m_bReady) {
        SendCommand(0x0811);
        EnableTimeReports(0);
    }
}

int CMdUnit::ReadFreeTime(int slot) {
    uint8_t info[3] = {};
    const int r = RequestRecordInfo(Port(), kAddrMdDeck, slot, info);
    // The answer holds minutes in byte 1 and seconds in byte 2, so 12 and 30 store 750 seconds. A
    // failed request leaves the earlier free time in place.
    if (r == 0) m_freeTime[Slot(slot)] = info[1] * 60 + info[2];
    return r;
}

void CMdUnit::SetBothDiscTitles(int disc, const char* text) {
    const int d = Slot(disc);
    // A slot that was never set up gets its two sets first, so both the kanji and the kana disc
    // title hold the same placeholder.
    if (m_records[d].m_nSets < 2) m_records[d].InitSets(2);
    m_records[d].SetText(kKanji, 0, 1, text);
    m_records[d].SetText(kKana, 0, 1, text);
}

void CMdUnit::UpdateWritable(int disc) {
    const int d = SlotOf(disc);
    // A disc is writable only when it was read and bits 0x0E of flag byte 1 are all clear; a flag
    // byte of 0x02 makes it read-only.
    m_bWritable[d] = (m_discState[d] == kSlotRead && (m_discFlags[d][1] & 0x0E) == 0) ? 1 : 0;
}

int CMdUnit::Initialise() {
    m_bKanaFull = m_bKanjiFull = 0;
    m_nAddress = static_cast<int16_t>(kAddrMdDeck);
    const int r = CDeckUnit::Initialise();
    if (m_nDisc < 1) m_nDisc = 1;
    if (r != 0) {
        // Only failure code -8000 shows a message, and only when no other box is already on
        // screen.
        if (r == -8000 && !m_host.IsMessageShowing())
            Box(str::kCannotReadDiscInfo, str::kAppName, MbIcon::Exclamation, MbModality::System);
        return r;
    }
    // Without the database nothing per slot is set up, and the error is returned.
    const int o = OpenDatabase("md1.db", kTitleDbKindMd, 2, m_nSlots);
    if (o != 0) return o;
    for (int s = 1; s <= m_nSlots; ++s) {
        m_records[s].InitSets(2);
        m_addedTracks[s] = m_programTime[s] = m_dubbedTime[s] = 0;
        m_bTextComplete[s] = 0;
        UpdateWritable(s);
    }
    for (int s = 1; s <= m_nSlots; ++s) {
        // The current disc is skipped here; its titles are read below.
        if (s == m_nDisc) continue;
        if (m_discState[s] == kSlotRead) {
            SetBothDiscTitles(s, str::kUnloadedDisc);
            ReadFreeTime(s);
        } else {
            SetBothDiscTitles(s, str::kNoDiscSlot);
        }
    }
    if (m_host.IsProgressOpen()) {
        m_host.SetProgress(60);
        m_host.PumpOneMessage();
    }
    const int d = Slot(m_nDisc);
    bool gone = false;
    if (m_discState[d] == kSlotRead) {
        m_nProgressKind = 0;
        m_nReadError = 0;
        // A result of 0 or more is a filed record number, -1 means the disc is not filed and is
        // read from the deck, and any other negative is a read error.
        const int found = LookUpDisc(d);
        m_nRecord = -1;
        if (found >= 0) {
            LoadFiledRecord(found);
        } else if (found == -1) {
            gone = ReadDiscTexts() == kLinkErrTimeout;
        } else {
            // A track time could not be read: the disc stays untitled, its times unknown.
            m_nReadError = found;
            for (int t = 1; t <= CDeckUnit::GetTrackCount(d); ++t) m_records[d].SetTime(t, 0xFFFF);
        }
        // Bytes 3 and 4 hold minutes and seconds, and they are packed high and low, so 74:00
        // becomes 0x4A00.
        m_records[d].SetDiscTime(static_cast<uint16_t>(m_discInfo[d][3] << 8 | m_discInfo[d][4]));
    } else {
        SetBothDiscTitles(d, str::kNoDiscSlot);
    }
    m_nProgressKind = 1;
    if (!gone) ReadFreeTime(d);  // a deck that stopped answering is not asked again
    CUnit::Initialise();
    // A recording the deck already runs on its own is one like any other: no dubbing is
    // registered over it, and its end files the disc.
    if (m_nRecState == 0 && m_discState[d] == kSlotRead) {
        if ((m_wState & 0x0F00) == kMdRecording) {
            // The track it records is a provisional one, as if its start had been reported.
            m_nRecState = -1;
            // The track is added only past the last known one (m_nLast is the track count plus
            // one) and only if InsertTrack succeeds; m_addedTracks is what GetTrackCount adds
            // while m_nRecState is non-zero.
            if (m_nTrack >= 1 && m_nTrack > m_records[d].m_nLast - 1 && m_records[d].InsertTrack(m_nTrack) == 0) {
                ++m_addedTracks[d];
                m_records[d].SetAttr(m_nTrack, 0x0200);
            }
        } else if ((m_wState & 0x0F00) == kMdRecordingPause) {
            OnRecordingPause();
        }
    }
    Hint(0x001F0000, 1);
    return 0;
}

void CMdUnit::NoteRead() {
    ++m_nProgress;
    Hint(0x00020000, 9);
}

const char* CMdUnit::NoTextMessage() const { return str::kNoTextOnMd; }

int CMdUnit::PrintDiscLabel(int kind) {
    if (CheckExport() != 0) return -1;
    return m_doc.ExportLabel(m_records[SlotOf(0)], kind, GetTrackCount(0));
}

int CMdUnit::ExportTrackList(int kind) {
    if (CheckExport() != 0) return -1;
    return m_doc.ExportCsv(m_records[SlotOf(0)], kind, GetTrackCount(0));
}

// Normally the count comes from the deck's table of contents plus any provisional tracks. While a
// disc is changing it comes from the disc info instead: first track 1 and last track 12 give 12,
// while a last of 0, a first of 0xFF or titles not yet complete give 0.
int CMdUnit::GetTrackCount(int disc) {
    const int d = SlotOf(disc);
    if (!m_bDiscChanging) {
        if ((m_wState & 0x0F00) == kMdNoDisc || !(m_wState & kStateTrackValid)) return 0;
        return CDeckUnit::GetTrackCount(d) + (m_nRecState != 0 ? m_addedTracks[d] : 0);
    }
    const DiscInfo& info = m_discInfo[d];
    if (info[2] == 0 || info[1] == 0xFF || m_bTextComplete[d] == 0) return 0;
    return info[2] - info[1] + 1;
}

int CMdUnit::RecordingTrackSeconds(int disc, int track) const {
    if (GetRecState() < 1) return -1;
    const CDubProgram* program = Program(disc);
    return program ? program->OfTrack(track, CDubProgram::kSeconds) : -1;
}

// The slot must be in range and have its bit (0x100 shifted by slot minus one) set in m_wSlotMask.
// Kind 1 is free time minus elapsed, and kind 2 is the whole disc: 600 s free plus 60:00 recorded
// gives 4200. Kind 4 is what remains of the current track, kind 5 is free time minus dubbed time,
// and an unknown kind is returned as it is.
int CMdUnit::GetMdTime(int disc, int kind) {
    const int d = Resolve(disc);
    if (d < 1 || d > kDeckSlots || d > 8 || !(m_wSlotMask & (0x100 << (d - 1)))) return -1;
    switch (kind) {
    case 0:
    case 3:
        return GetTime(d, kind);
    case 1:
        return m_freeTime[d] - m_nElapsed;
    case 2:
        return m_freeTime[d] + m_discInfo[d][3] * 60 + m_discInfo[d][4];
    case 4: {
        if (d != m_nDisc) return -1;
        if (m_nRecState == 0) {
            if (m_nTrack == 0) return 0;
            if (m_nTrack < 0) return -1;
            const int length = GetTrackTime(d, m_nTrack);
            // A track whose length the deck never reported has no remaining time either.
            if (length == 0xFFFF) return -1;
            // A track of 245 s at 100 s elapsed leaves 145; elapsed past the end gives -1.
            if (length > m_nElapsed && m_nElapsed >= 0) return length - m_nElapsed;
            return -1;
        }
        // While dubbing, the remaining time is the source track's length minus elapsed.
        if (m_nRecState == 2) return s_nSourceTrackTime - m_nElapsed;
        return 0;
    }
    case 5:
        return m_freeTime[d] - m_dubbedTime[d];
    default:
        return kind;
    }
}

// A track number from 1 to 255 reads just that track. A negative value reads slots 1 to 10 and
// sets those past the disc's last track to 0. Any other value reads up to LastTrackOf, stopping at
// -9007 or a time-out.
int CMdUnit::ReadTrackTimes(int which) {
    const int d = Slot(m_nDisc);
    CDiscRecord& rec = m_records[d];
    auto readOne = [&](int t) {
        uint8_t info[4] = {};
        const int r = ReadTrackInfo(d, t, info);
        // A time that could not be read is not known (0:00 would be a wrong one).
        rec.SetTime(t, r == 0 ? TimeWordOf(info) : 0xFFFF);
        return r;
    };
    if (which >= 1 && which <= 255) return readOne(which);
    const int n = CDeckUnit::GetTrackCount(d);
    const int last = which < 0 ? 10 : LastTrackOf(d);
    for (int t = 1; t <= last; ++t) {
        if (which < 0 && t > n) {
            rec.SetTime(t, 0);
            continue;
        }
        const int r = readOne(t);
        if (r == -9007 || r == kLinkErrTimeout) return r;
    }
    return 0;
}

void CMdUnit::RereadCurrentDisc() {
    // Nothing is reread while m_nRecState is above 1.
    if (m_nRecState > 1) return;
    const int d = Slot(m_nDisc);
    if (d == 0) return;
    const int r = ReadDiscInfo(d, m_discInfo[d].data());
    if (r == 0) m_discState[d] = kSlotRead;
    else if (r == kLinkErrDiscInfoRefused) m_discState[d] = kSlotUnloaded;
    else if (r == kLinkErrNotAvailable || r == kLinkErrRefused) m_discState[d] = kSlotEmpty;
    m_discFlags[d] = {};
    RequestDiscFlags(Port(), kAddrMdDeck, m_discFlags[d].data());
    UpdateWritable(0);
    // With a reread pending, a disc that cannot be written is treated as unloaded, and its texts
    // are not read.
    if (s_nRereadDisc && !m_bWritable[d]) {
        m_discInfo[d] = {};
        m_discState[d] = kSlotUnloaded;
        return;
    }
    m_nProgress = 0;
    // Progress kind 0 is used while the texts are read, so GetProgress counts reads; the caller's
    // kind is restored afterwards.
    const int kind = m_nProgressKind;
    m_nProgressKind = 0;
    if (m_discState[d] == kSlotRead) {
        const int found = LookUpDisc(d);
        m_nRecord = -1;
        if (found >= 0) {
            m_records[d].InitSets(2);
            LoadFiledRecord(found);
        } else {
            ReadDiscTexts();
        }
    } else {
        SetBothDiscTitles(d, str::kNoDiscSlot);
    }
    m_nProgressKind = kind;
    const bool freeFailed = ReadFreeTime(d) != 0;
    CarryOutPendingRegistration();
    if (s_nRereadDisc && freeFailed) return;
    // A pending reread of this slot is cleared once the disc is writable, has free time, holds at
    // most 255 tracks and no dubbing runs. If the deck records or pauses, a provisional track with
    // attribute 0x0100 is added after the last one; any other state just returns.
    if (s_nRereadDisc == d && m_bWritable[d] && m_freeTime[d] != 0 && LastTrackOf(d) <= 255 &&
        m_nRecState <= 0) {
        s_nRereadDisc = 0;
        const int op = m_wState & 0x0F00;
        if (op == kMdRecordingPause) m_nRecState = -2;
        else if (op == kMdRecording) m_nRecState = -1;
        else return;
        const int t = CDeckUnit::GetTrackCount(d) + 1;
        if (m_records[d].InsertTrack(t) == 0) {
            ++m_addedTracks[d];
            m_records[d].SetAttr(t, 0x0100);
        }
    }
}

void CMdUnit::LoadFiledRecord(int number) {
    const int d = Slot(m_nDisc);
    m_nRecord = static_cast<int16_t>(number);
    ReadRecordInto(d, number);
    for (int set = 0; set < 2; ++set)
        for (int i = 0; i < kRecordItems; ++i) m_records[d].m_set[set].entry[i].wSynced = 1;
    m_bTextComplete[d] = 1;  // every title is known: the database had them
    m_lastEdit = {};
    m_bEditUnknown = 0;
}

void CMdUnit::ForgetFiledRecord() {
    // The database record is deleted, and the slot is marked incomplete so that the next read asks
    // the deck.
    if (m_hDb >= 0 && m_nRecord >= 0) TitleDbDeleteRecord(m_hDb, m_nRecord);
    m_nRecord = -1;
    m_bTextComplete[Slot(m_nDisc)] = 0;
}

void CMdUnit::ReadDiscAgain() {
    // Read from scratch: the disc's record in md1.db gives way to what the deck holds.
    ForgetFiledRecord();
    m_nProgress = 0;
    ReadDiscTexts();
    ReadFreeTime(Slot(m_nDisc));
}

void CMdUnit::FileCurrentDisc() {
    const int d = Slot(m_nDisc);
    if (m_nRecord >= 0) {
        // With no record yet, a disc with no tracks is not filed.
        SaveRecord(true);  // the table of contents changed: the record goes under its new key
    } else if (m_hDb >= 0 && LastTrackOf(d) > 0) {
        const int n = TitleDbAddRecord(m_hDb, DiscInfoBytes(m_discInfo[d].data(), 6), m_records[d], d);
        if (n >= 0) m_nRecord = static_cast<int16_t>(n);
    }
}

void CMdUnit::ClearCurrentDisc() {
    const int d = Slot(m_nDisc);
    // The record is saved before its titles, tracks, flags and info are wiped.
    SaveRecord(false);
    m_records[d].ClearDiscTitle();
    m_records[d].DeleteTrack(0);
    m_discFlags[d] = {};
    m_discInfo[d] = {};
    SetBothDiscTitles(d, str::kNoDiscSlot);
    m_nTrack = 0;
}

void CMdUnit::Refresh() {
    if ((m_wState & 0x0F00) == kMdNoDisc || !(m_wState & kStateTrackValid)) return;
    // Titles are not reread during a dubbing or a recording.
    if (m_nRecState >= 1) {
        Box(str::kCannotExecuteWhileDubbing, str::kAppName, MbIcon::Exclamation, MbModality::System);
        return;
    }
    const int op = m_wState & 0x0F00;
    if (op == kMdRecording || op == kMdRecordingPause) {
        Box(str::kCannotExecuteWhileRecording, str::kAppName, MbIcon::Exclamation, MbModality::System);
        return;
    }
    const int d = Slot(m_nDisc);
    if (ReadDiscInfo(d, m_discInfo[d].data()) == 0) {
        m_discFlags[d] = {};
        RequestDiscFlags(Port(), kAddrMdDeck, m_discFlags[d].data());
        m_nProgress = 0;
        const int kind = m_nProgressKind;
        m_nProgressKind = 0;
        ReadDiscAgain();
        m_nProgressKind = kind;
    }
    Hint(0x001F0000, 4);
    Hint(0x00020000, 9);
}

void CMdUnit::OnTimeNotify(int address, const uint8_t* minSec) {
    if (address != kAddrMdDeck) return;
    // The bytes are read as signed minutes and seconds, so 3 and 15 give 195.
    m_nElapsed = static_cast<int8_t>(minSec[0]) * 60 + static_cast<int8_t>(minSec[1]);
    Hint(0x00030000, 3);
    // During a dubbing, one report in ten also triggers the progress hint.
    if (m_nRecState == 2 && ++s_nTimeFrames >= 10) {
        s_nTimeFrames = 0;
        Hint(0x00020000, 9);
    }
}

void CMdUnit::EnableTimeReports(int on) { SendCommand(on ? 0x0303 : 0x0304); }

void CMdUnit::GetProgress(int& total, int& done, int& mark) {
    total = done = mark = 0;
    const int d = Slot(m_nDisc);
    if (m_discState[d] == kSlotEmpty) return;
    switch (m_nProgressKind) {
    case 0:
        // Each track takes two title reads and one time read, so 10 tracks give a total of 41 to
        // compare with m_nProgress.
        total = GetTrackCount(0) * 3 + 11;
        done = m_nProgress;
        break;
    case 1:
        total = GetMdTime(0, 2);
        if (m_discState[d] == kSlotRead) done = GetMdTime(0, 0);
        break;
    case 2: {
        const int dubbed = m_dubbedTime[d] + ((m_wState & 0x0F00) == kMdRecording ? m_nElapsed : 0);
        total = GetMdTime(0, 2);
        done = GetMdTime(0, 0) + dubbed;
        // The mark shows what is already on the disc plus the program's planned time, and it
        // leaves out the time dubbed so far.
        mark = done - dubbed + m_programTime[d];
        break;
    }
    default:
        break;
    }
}

void CMdUnit::SetAddedTracks(int count) {
    const int d = Slot(m_nDisc);
    // The previous count is kept in m_nPrevAdded before it is replaced.
    m_nPrevAdded = m_addedTracks[d];
    m_addedTracks[d] = static_cast<int16_t>(count);
}

void CMdUnit::OnPowerOn(int address) {
    m_host.ShowTextProcessing(1);
    LinkState& L = Link();
    // The deck's address is recorded before any request, so the reads below go to the connected
    // deck.
    L.nMdPrevious = L.nMdConnected;
    L.nMdConnected = address;
    if (m_bShown) EnableTimeReports(1);
    UnitStatus st;
    if (ReadStatus(st) == 0) CopyStatus(st);
    RereadCurrentDisc();
    WithdrawCutTitles();
    m_host.ShowTextProcessing(0);
    Hint(0x001F0000, 1);
}

void CMdUnit::OnPowerOff() {
    LinkState& L = Link();
    L.nMdPrevious = L.nMdConnected;
    L.nMdConnected = 0;
    // The source must not play on for a deck that is gone; the dubbing ends here, and the disc
    // is read afresh when the deck is back.
    s_pending = {};
    // A dubbing in progress is abandoned with the deck-off message as its ending.
    if (m_nRecState >= 1) {
        m_strDubEnd = str::kDubDeckOff;
        AbandonDubbing();
    }
    if (m_bShown) {
        m_host.HideWindow(SubWindow::Md);
        if (m_host.IsWindowOpen(SubWindow::CdMd)) m_host.HideWindow(SubWindow::CdMd);
        if (m_host.IsWindowOpen(SubWindow::PcCdMd)) m_host.HideWindow(SubWindow::PcCdMd);
    }
    Hint(0x001F0000, 1);
}
