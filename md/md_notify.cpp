// The MD deck's own notifications, and the guarded play and transport keys.
#include "md/md_unit.h"

#include "link/link_dispatch.h"
#include "link/link_requests.h"
#include "platform/timers.h"
#include "resources/strings.h"
#include "units/deck_document.h"

namespace {
// Guard time for a disc change. StartDiscChange arms it and a 0x82 or 0x95 reply kills it. If 30 s
// pass first, OnDiscChangeTimeout reports the failure and drops the waiting registration.
constexpr uint32_t kDiscChangeGuardMs = 30000;
}

// While m_nRecState is 1 to 4, dubbing notifications reach OnDubNotify before the deck's own
// handlers, so those handlers see the state the dubbing left. Only the deck's address is split by
// high byte (0x02xx state, 0x04xx reply). Power codes are taken from any address whose low byte is
// 5. The return is 1 only for the deck's own address.
int CMdUnit::OnNotify(int address, int code) {
    if (m_nRecState >= 1 && m_nRecState <= 4) OnDubNotify(address, code);
    const int mine = address == kAddrMdDeck ? 1 : 0;
    if (mine) {
        if ((code & 0xFF00) == 0x0200) OnStateNotify(code & 0xFF);
        else if ((code & 0xFF00) == 0x0400) OnReplyNotify(code & 0xFF);
    }
    if ((address & 0xFF) == 5) {
        if (code == 0x0102) OnPowerOn(address);
        else if (code == 0x0103) OnPowerOff();
    }
    return mine;
}

void CMdUnit::OnStateNotify(int code) {
    SleepMs(0);
    UnitStatus st;
    if (ReadStatus(st) == 0) {
        m_nDisc = static_cast<int16_t>(st.wDisc);
        m_nTrack = static_cast<int16_t>(st.wTrack);
        m_wState = st.wState;
        m_wState2 = st.wState2;
    }
    // The slot mask is overwritten on every state notification, whatever the status read returned.
    m_wSlotMask = 0x1F00;
    Hint(0x00110000, 1);
    const int d = Slot(m_nDisc);
    switch (code) {
    case 0x01:
        SendCommand(0x0810);
        Hint(0x00080000, 8);
        Hint(0x00130000, 1);
        break;
    case 0x02:
        OnStopped();
        break;
    case 0x03:
        Hint(0x00130000, 1);
        break;
    case 0x21: {
        // A dubbing writes the titles of the track it starts itself (its deck handler ran
        // first); here only a recording of the deck's own.
        const bool own = m_nRecState < 1;
        // -1 marks a recording made on the deck itself; OnReplyNotify, OnRecordingPause and
        // EndOfDeckRecording act on it.
        if (own) m_nRecState = -1;
        // With a reread pending, everything after this is skipped, the titles and hints included.
        if (s_nRereadDisc != 0) return;
        if (own) WriteRecordingTrackTitles();
        SendCommand(0x0810);
        // A slot still marked unloaded counts as read once recording starts on it.
        if (m_discState[d] == kSlotUnloaded) m_discState[d] = kSlotRead;
        Hint(0x00130000, 1);
        break;
    }
    case 0x25:
        OnRecordingPause();
        break;
    case 0x40:
        // With a single slot, the slot gets the no-disc title and is cleared; in that case the
        // hint is sent twice.
        if (m_nSlots == 1) {
            m_discState[d] = kSlotUnloaded;
            SetBothDiscTitles(d, str::kNoDiscSlot);
            ClearSlot(d);
            Hint(0x000A0000, 0x0E);
        }
        Hint(0x000A0000, 0x0E);
        break;
    default:
        Hint(0x00110000, 1);
        break;
    }
}

void CMdUnit::OnStopped() {
    m_bStopPending = 0;
    m_bInputShown = 0;
    m_nElapsed = 0;
    // EndOfDeckRecording sets s_bStopIssued just before it sends 0x0202. The stop that follows
    // then only refreshes the open CD view and frees the deck, and the 0x0811 command and
    // withdrawal below are skipped.
    if (s_bStopIssued) {
        s_bStopIssued = 0;
        if (m_host.IsWindowOpen(SubWindow::PcCd)) m_host.UpdateAllViews({0x08100000, 0x0B});
        else if (m_host.IsWindowOpen(SubWindow::Cd)) m_host.UpdateAllViews({0x01100000, 0x0B});
        m_host.SetDeckBusy(false);
        return;
    }
    SendCommand(0x0811);
    bool withdrawn = false;
    // A stop in recording pause withdraws the provisional tracks of every slot. For example, with
    // n = 10 and two added tracks, items 12 and 11 lose their changes (items past 255 are
    // skipped). Then the added count and both time totals drop to zero.
    if (m_nRecState == -2) {
        m_nRecState = 0;
        WritePendingTitles();
        const int n = GetTrackCount(0);
        for (int s = 1; s <= m_nSlots; ++s) {
            for (int item = n + m_addedTracks[s]; item >= n + 1; --item)
                if (item < 256) m_records[s].ResetTrackChanges(item);
            m_addedTracks[s] = m_programTime[s] = m_dubbedTime[s] = 0;
        }
        Hint(0x00090000, 4);
        m_host.SetDeckBusy(false);
        withdrawn = true;
    }
    s_nRereadDisc = 0;
    m_bStartPending = 0;
    if (CPcCdDrive* drive = m_doc.PcDrive()) drive->ClearOneTrackEnded();
    m_host.CloseInputConfirmation();
    Hint(withdrawn ? 0x00090000 : 0x00130000, withdrawn ? 4 : 1);
}

void CMdUnit::OnRecordingPause() {
    const int d = Slot(m_nDisc);
    CDiscRecord& rec = m_records[d];
    CUpdateHint last{0x02130000, 1};
    // Only outside dubbing does a pause set up a provisional track. With a reread pending nothing
    // is done; with no valid track, the slot is marked for rereading instead.
    if (m_nRecState <= 0) {
        if (s_nRereadDisc) return;
        if (!(m_wState & kStateTrackValid)) {
            s_nRereadDisc = d;
            return;
        }
        // n is the number the next track will take: one past the slot's track count.
        const int n = CDeckUnit::GetTrackCount(d) + 1;
        // During the deck's own recording, bits 0x0700 are cleared from the previous track before
        // the current track is inserted provisionally. From state 0, the provisional track goes
        // after the last track and counts as added.
        if (m_nRecState == -1 && m_nTrack > 1)
            rec.SetAttr(m_nTrack - 1, static_cast<uint16_t>(rec.GetAttr(m_nTrack - 1) & ~0x0700));
        if (m_nRecState == 0) {
            if (rec.InsertTrack(n) == 0) {
                ++m_addedTracks[d];
                rec.SetAttr(n, 0x0100);
            }
        } else if (m_nRecState == -1) {
            if (rec.InsertTrack(m_nTrack) == 0) rec.SetAttr(m_nTrack, 0x0100);
        }
        // -2 is the recording-pause state that OnStopped, OnDiscInfoNotify and EraseTrack test.
        m_nRecState = -2;
        Hint(0x00090000, 4);
        last = {0x02090000, 4};
    }
    // CheckMixer results 1 to 4 add a text to the input confirmation; any other result adds no
    // text and passes mixer 0.
    int mixer = 0;
    const char* mixerText = nullptr;
    if (m_host.IsWindowOpen(SubWindow::PcCd) && m_nRecState >= 1) {
        mixer = m_doc.CheckMixer();
        mixerText = mixer == 1 ? str::kMixerCdMuted : mixer == 2 ? str::kMixerWaveMidiOn
                    : mixer == 3 ? str::kMixerBoth : mixer == 4 ? str::kMixerWaveMuted : nullptr;
        if (!mixerText) mixer = 0;
        last = {0x08110000, 0x0B};
        m_host.UpdateAllViews(last);
    } else if (m_host.IsWindowOpen(SubWindow::Cd) && m_nRecState >= 1) {
        last = {0x01110000, 0x0B};
        m_host.UpdateAllViews(last);
    }
    // The confirmation is shown once until OnStopped clears m_bInputShown. An input value not
    // listed gives an empty name.
    if (!m_bInputShown) {
        m_bInputShown = 1;
        if ((m_wState2 & 0x0700) != 0 && m_bShown) {
            const char* input = "";
            switch (m_wState2 & 0x0700) {
            case 0x0300: input = str::kInputOptical1; break;
            case 0x0400: input = str::kInputOptical2; break;
            case 0x0500: input = str::kInputCoaxial; break;
            case 0x0100: input = str::kInputAnalog; break;
            default: break;
            }
            m_host.CloseInputConfirmation();
            m_host.ShowInputConfirmation(std::string(input) + (mixerText ? mixerText : ""), mixer);
        }
    }
    m_nElapsed = 0;
    // last keeps its starting value only when no provisional track was set up and no window was
    // updated, and only then is this hint sent.
    if (last.dwCode == 0x02130000) Hint(0x00130000, 1);
}

// m_bDiscChanging holds back Play, several transport keys and the dubbing start until a 0x82 or
// 0x95 reply or the timeout clears it.
void CMdUnit::StartDiscChange() {
    m_bDiscChanging = 1;
    m_host.Timers().SetTimer(kTimerMdDiscChange, kDiscChangeGuardMs, [this] { OnDiscChangeTimeout(); });
}

void CMdUnit::OnReplyNotify(int code) {
    const int d = Slot(m_nDisc);
    UnitStatus st;
    switch (code) {
    case 0x20:
        OnStatusFrame();
        return;
    case 0x50: {
        const UnitStatus* entry = UnitStatusOf(5);
        if (entry) m_nDisc = static_cast<int16_t>(entry->wDisc);
        // The track comes from byte 7 of the last track-change frame; the disc comes from unit
        // status 5 when that entry exists.
        m_nTrack = static_cast<int16_t>(Link().lastTrackChange.b[7]);
        const int s = Slot(m_nDisc);
        // During the deck's own recording, a track change means a new track began: it is counted
        // as added and inserted with attribute 0x0200, and the previous track's changes are reset.
        if (m_nRecState == -1 && m_nTrack >= 1) {
            ++m_addedTracks[s];
            m_records[s].InsertTrack(m_nTrack);
            if (m_nTrack > 1) m_records[s].ResetTrackChanges(m_nTrack - 1);
            m_records[s].SetAttr(m_nTrack, 0x0200);
            Hint(0x00090000, 4);
        }
        // Unless the dubbing is past state 1, the elapsed time is reported as zero.
        if (m_nRecState <= 1) {
            const uint8_t zero[2] = {0, 0};
            OnTimeNotify(kAddrMdDeck, zero);
            SendCommand(0x0810);
            Hint(0x00090000, 8);
        }
        return;
    }
    case 0x60:
        // While dubbing from the PC drive, disc information is ignored unless the drive's source
        // state is 1 or 2.
        if (m_nRecState >= 1) {
            const CDubProgram* program = Program(0);
            if (program && program->Current(CDubProgram::kSource) == kAddrPcDrive && PcSourceState() != 1 &&
                PcSourceState() != 2)
                return;
        }
        OnDiscInfoNotify();
        // Bytes 3 and 4 of the stored disc information form the disc time, high byte first: 0x01
        // and 0x2C give 300. OnDiscInfoNotify does not store the new bytes in every state, so this
        // can use the previous ones.
        m_records[d].SetDiscTime(static_cast<uint16_t>(m_discInfo[d][3] << 8 | m_discInfo[d][4]));
        Hint(0x000F0000, m_nRecState <= 1 ? 4 : 0x10);
        return;
    case 0x81:
        StartDiscChange();
        ClearCurrentDisc();
        Hint(0x001F0000, 7);
        return;
    case 0x94:
        // Ignored with no disc. Otherwise it acts like 0x81 and notes the loading disc; a pending
        // reread, or a deck that is recording, makes the loading disc the one to reread.
        if ((m_wState & 0x0F00) == kMdNoDisc) return;
        StartDiscChange();
        ClearCurrentDisc();
        m_nLoadingDisc = Link().nLoadingDisc;
        if (s_nRereadDisc || (m_wState & 0x0F00) == kMdRecording) s_nRereadDisc = m_nLoadingDisc;
        Hint(0x001F0000, 7);
        return;
    case 0x95:
        // 0x95 stores the reported disc, then completes the change as 0x82 does.
        m_nReportedDisc = Link().nReportedDisc;
        [[fallthrough]];
    case 0x82:
        if (ReadStatus(st) == 0) CopyStatus(st);
        if (m_bDiscChanging) {
            m_bDiscChanging = 0;
            m_host.Timers().KillTimer(kTimerMdDiscChange);
        }
        // A disc found recording is taken as a recording of the deck's own.
        if ((m_wState & 0x0F00) == kMdRecording) m_nRecState = -1;
        RereadCurrentDisc();
        {
            const int s = Slot(m_nDisc);
            m_records[s].SetDiscTime(static_cast<uint16_t>(m_discInfo[s][3] << 8 | m_discInfo[s][4]));
        }
        Hint(0x001F0000, 5);
        return;
    default:
        if (ReadStatus(st) == 0) CopyStatus(st);
        Hint(0x00170000, 2);
        return;
    }
}

void CMdUnit::OnStatusFrame() {
    const LinkFrame& f = Link().lastStatusMd;
    // The deck toggles this bit when its free time changed.
    if ((f.b[8] & 0x80) != ((m_wState2 >> 8) & 0x80)) {
        ReadFreeTime(m_nDisc);
        Hint(0x00020000, 9);
    }
    // Bytes 6 and 7 give the state and byte 8 the high byte of the second state, whose low byte
    // becomes zero. Byte 10 gives the track, and bytes 11 and 12 the slot mask.
    m_wState = static_cast<uint16_t>(f.b[6] << 8 | f.b[7]);
    m_wState2 = static_cast<uint16_t>(f.b[8] << 8);
    m_wSlotMask = static_cast<uint16_t>(f.b[11] << 8 | f.b[12]);
    if (const UnitStatus* entry = UnitStatusOf(5)) m_nDisc = static_cast<int16_t>(entry->wDisc);
    m_nTrack = static_cast<int16_t>(f.b[10]);
    Hint(0x00130000, 2);
    // A high state byte of zero arms the stop confirmation.
    if ((m_wState >> 8) == 0) m_host.ArmStopConfirmation();
    Hint(0x00080000, 1);
}

void CMdUnit::OnDiscInfoNotify() {
    const int d = Slot(m_nDisc);
    const LinkFrame& f = Link().lastDiscInfoMd;
    // The six bytes of disc information start at byte 6 of the frame.
    const uint8_t* info = f.b + 6;
    // The zero test reads the stored byte 2, the last track number that ConfirmEdit also checks,
    // not the new byte 2. A disc stored without tracks gets 0xFFFF.
    m_records[d].SetDiscTime(m_discInfo[d][2] == 0 ? 0xFFFF : static_cast<uint16_t>(info[3] << 8 | info[4]));
    m_host.SetDeckBusy(false);
    if (m_nRecState > 1) {
        // The dubbing takes it; what the source track took leaves the free time.
        s_savedDiscInfo = {info[0], info[1], info[2], info[3], info[4], info[5]};
        m_freeTime[d] -= s_nSourceTrackTime;
        return;
    }
    ReadFreeTime(d);
    // In recording pause, the information is stored, one track is counted as added, and the times
    // of the tracks before the current one are read.
    if (m_nRecState == -2) {
        std::copy(info, info + 6, m_discInfo[d].begin());
        m_addedTracks[d] = 1;
        for (int t = 1; t < m_nTrack; ++t) ReadTrackTimes(t);
        Hint(0x00080000, 4);
        Hint(0x00080000, 1);
        return;
    }
    // At the end of the deck's own recording, the state returns to 0 before the titles are written
    // and the disc is filed.
    if (m_nRecState == -1) {
        std::copy(info, info + 6, m_discInfo[d].begin());
        m_nRecState = 0;
        WritePendingTitles();
        EndOfDeckRecording();
        return;
    }
    // ConfirmEdit compares the new bytes with the stored ones, so nothing on this path may store
    // them first.
    ConfirmEdit(info);
}

void CMdUnit::EndOfDeckRecording() {
    m_host.ShowTextProcessing(1);
    const int d = Slot(m_nDisc);
    CDiscRecord& rec = m_records[d];
    const int op = m_wState & 0x0F00;
    // Stopped, no disc or no free time ends the recording state. Otherwise -1 stays, and the pause
    // test below depends on it.
    if (op == kMdStopped || op == kMdNoDisc || m_freeTime[d] == 0) m_nRecState = 0;
    const int n = LastTrackOf(d);
    for (int item = n + m_addedTracks[d]; item >= n + 1; --item)
        if (item < 256) rec.ResetTrackChanges(item);
    // A deck still paused in its own recording goes back to -2, with a provisional track at the
    // current track; otherwise the added count is dropped.
    if (op == kMdRecordingPause && m_nRecState == -1) {
        m_nRecState = -2;
        if (rec.InsertTrack(m_nTrack) == 0) rec.SetAttr(m_nTrack, 0x0100);
        ReadTrackTimes(0);
    } else {
        m_addedTracks[d] = 0;
    }
    m_programTime[d] = m_dubbedTime[d] = 0;
    // On a disc filled by the recording, the text is marked incomplete and no track times are
    // read, so timesRead stays true and the disc is filed.
    const bool full = op == kMdRecording && m_freeTime[d] == 0;
    if (full) m_bTextComplete[d] = 0;
    bool timesRead = true;
    for (int t = 1; t <= n; ++t) {
        if (!full && ReadTrackTimes(t) != 0) timesRead = false;
        rec.ResetTrackChanges(t);
    }
    // Filed only under times the deck gave: a disc taken out (or a lost reply) would otherwise
    // replace its good record with one no later read can find.
    if (timesRead) FileCurrentDisc();
    // This is set before the command, so OnStopped takes the stop that follows as this one's and
    // skips its own withdrawal.
    s_bStopIssued = 1;
    SendCommand(0x0202);
    m_host.ShowTextProcessing(0);
    CloseTextFullWindows();
    m_host.CloseInputConfirmation();
}

void CMdUnit::OnDiscChangeTimeout() {
    // The box is skipped while another message is showing; the flag, timer and pending
    // registration are cleared either way.
    if (!m_host.IsMessageShowing())
        Box(str::kDiscChangeError, str::kAppName, MbIcon::Exclamation, MbModality::System);
    m_bDiscChanging = 0;
    m_host.Timers().KillTimer(kTimerMdDiscChange);
    // A registration waiting for this disc can never be carried out now: it goes, or the
    // views would go on treating the deck as dubbing.
    s_pending = {};
    Hint(0x000E0000, 0x0E);
}

void CMdUnit::Play(int disc, int track) {
    const int op = m_wState & 0x0F00;
    // Play is refused silently while a disc changes, a dubbing runs, or the deck records or pauses
    // in recording.
    if (m_bDiscChanging || m_nRecState >= 2 || op == kMdRecording || op == kMdRecordingPause) return;
    const int d = Resolve(disc);
    // The guard is armed only when another, non-empty slot is asked for and bit 0x08 of its flag
    // byte 1 is clear.
    if (d != m_nDisc && Slot(d) != 0 && m_discState[d] != kSlotEmpty && !(m_discFlags[d][1] & 0x08)) {
        Hint(0x00160000, 0x0D);
        StartDiscChange();
    }
    CDeckUnit::Play(disc, track);
}

int CMdUnit::Transport(int key) {
    // Stop drops a registration that waits for its disc, whatever state the slot is in.
    if (key == 0x02) s_pending = {};
    const int d = Slot(m_nDisc);
    // Every key is ignored unless the current slot is read and no stop is pending. base() also
    // skips the deck's own transport while a disc changes.
    if (m_discState[d] != kSlotRead || m_bStopPending) return 0;
    auto changing = [&] {
        Box(str::kNowChangingDiscs, str::kAppName, MbIcon::Exclamation, MbModality::System);
    };
    auto base = [&] { return m_bDiscChanging ? 0 : CDeckUnit::Transport(key); };
    const int op = m_wState & 0x0F00;
    switch (key) {
    case 0x01:
        if (m_bStartPending) return 0;
        // With a dubbing registered (state 1), play starts the dubbing instead and marks the start
        // pending, so a repeated play is ignored.
        if (m_nRecState == 1) {
            if (m_bDiscChanging) {
                changing();
                return 0;
            }
            m_bDubStarted = 1;
            StartDubbing();
            m_bStartPending = 1;
            return 0;
        }
        return base();
    case 0x02:
        s_pending = {};
        // Stop cancels a registration at state 1 and stops a dubbing at 2 or 4. During the deck's
        // own recording it only marks the stop pending. base() runs in every case.
        if (m_nRecState == 1 || m_nRecState == 2 || m_nRecState == 4) {
            m_bStopPending = 1;
            if (m_nRecState == 1) CancelRegistration();
            else StopDubbing();
        } else if (m_nRecState < 0) {
            m_bStopPending = 1;
        }
        return base();
    case 0x03:
        if (m_nRecState >= 1) return 0;
        if (s_nRereadDisc && op == kMdRecordingPause) {
            changing();
            return 0;
        }
        return base();
    case 0x21:
        // A disc that cannot be recorded shows the message and then goes through the stop path.
        if (!(m_wState & kMdRecordable)) {
            Box(str::kCannotRecordDisc, str::kAppName, MbIcon::Exclamation, MbModality::System);
            return Transport(0x02);
        }
        if (m_nRecState == 2 || m_nRecState == 4) return 0;
        if (m_nRecState == 1) {
            if (m_bDiscChanging) changing();
            else StartDubbing();
            return 0;
        }
        if (!m_bWritable[d] || m_freeTime[d] == 0) {
            Box(str::kCannotRecordDisc, str::kAppName, MbIcon::Exclamation, MbModality::System);
            return 0;
        }
        // At state 0 with a current track, 0x0202 is sent before the record key.
        if (m_nRecState == 0 && m_nTrack != 0) SendCommand(0x0202);
        return base();
    case 0x40:
        if (m_bDiscChanging) {
            changing();
            return 0;
        }
        if (op == kMdNoDisc) {
            // With no disc and the deck ready, the key calls Play(0, 0), which may arm the guard.
            // With bit 0x08 clear, the timer is killed again, while m_bDiscChanging stays as Play
            // left it.
            if (m_nRecState == 0 && !(m_wState & kStateNotReady)) {
                Play(0, 0);
                if (!(m_discFlags[d][1] & 0x08)) m_host.Timers().KillTimer(kTimerMdDiscChange);
                return 0;
            }
            return base();
        }
        Hint(0x00100000, 0x0D);
        return base();
    default:
        return base();
    }
}
