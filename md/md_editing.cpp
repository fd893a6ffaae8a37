// Track editing on the MD deck: each operation is one command and its acknowledgement, the
// record updated at once as the deck renumbers its tracks, and a confirmation when the deck
// reports its new disc information.
#include "md/md_unit.h"

#include <algorithm>

#include "link/link_errors.h"
#include "link/link_requests.h"
#include "units/title_db.h"

int CMdUnit::NoteEditResult(int r) {
    // A refusal or "no disc" leaves the disc as it was; anything else (a lost acknowledgement
    // above all) leaves open whether the deck carried the command out.
    if (r <= -9000 && r != kLinkErrRefused && r != kLinkErrUnknownCommand && r != kLinkErrNotAvailable)
        m_bEditUnknown = 1;
    return r;
}

int CMdUnit::EraseTrack(int track) {
    if (m_nRecState >= 1) {
        const int r = ProgramEraseTrack(track, 0);
        return r == kMdErrProgramEmpty ? 0 : r;
    }
    const int d = Slot(m_nDisc);
    if (GetRecState() == -2) {
        // Recording pause started on the deck: only the track about to be recorded can go,
        // and it goes by abandoning the recording.
        const int n = GetTrackCount(0) - m_addedTracks[d];
        if (track >= 1 && track <= n) return kMdErrNotEditable;
        // The whole disc cannot go while the deck holds it in recording pause; with no track
        // on it but the provisional one, abandoning the recording is all there is to erase.
        if (track == 0 && n != 0) return kMdErrNotEditable;
        SendCommand(0x0202);
        return 0;
    }
    const int r = NoteEditResult(MdEdit0604(Port(), kAddrMdDeck, d, track));
    if (r != 0) return r;
    if (m_nPrevAdded != 0) {
        m_addedTracks[d] = m_nPrevAdded;
        m_nPrevAdded = 0;
    }
    CDiscRecord& rec = m_records[d];
    if (track >= 1) {
        m_lastEdit = {kEditErase, static_cast<int16_t>(track), 0};
        rec.DeleteTrack(track);
    } else {
        m_lastEdit = {kEditEraseDisc, 0, 0};
        m_discInfo[d] = {};
        rec.ClearDiscTitle();
        rec.DeleteTrack(0);
        if (m_hDb >= 0 && m_nRecord >= 0) TitleDbDeleteRecord(m_hDb, m_nRecord);
        m_nRecord = -1;
    }
    Hint(0x000E0000, 4);
    return 0;
}

int CMdUnit::MoveTrack(int from, int to) {
    if (from == to) return 0;
    int marked[255];
    if (GetMarkedTracks(marked) >= 2) return 0;
    if (m_nRecState >= 1) return ProgramMoveTrack(from, to, 0);
    const int d = Slot(m_nDisc);
    const int r = NoteEditResult(EditMove(Port(), kAddrMdDeck, d, from, to));
    if (r != 0) return r;
    m_lastEdit = {kEditMove, static_cast<int16_t>(from), static_cast<int16_t>(to)};
    m_records[d].MoveTrack(from, to);
    SaveRecord(false);
    return 0;
}

int CMdUnit::DivideStart() { return MdEdit0601(Port(), kAddrMdDeck, m_nDisc); }

int CMdUnit::DivideStep(int step) { return MdEdit0608(Port(), kAddrMdDeck, m_nDisc, step); }

int CMdUnit::EditCancel() { return EditDivide(Port(), kAddrMdDeck, m_nDisc, 0); }

int CMdUnit::DivideExecute() {
    const int r = NoteEditResult(EditDivide(Port(), kAddrMdDeck, m_nDisc, 1));
    if (r != 0) return r;
    const int t = m_nTrack;
    m_lastEdit = {kEditDivide, static_cast<int16_t>(t), static_cast<int16_t>(t + 1)};
    m_records[Slot(m_nDisc)].InsertTrack(t + 1);
    return 0;
}

int CMdUnit::CombineRehearse(int first, int second) {
    const int r = MdEdit0606(Port(), kAddrMdDeck, m_nDisc, first, second);
    m_lastEdit.m_nA = static_cast<int16_t>(first);
    m_lastEdit.m_nB = static_cast<int16_t>(second);
    Hint(0x00110000, 1);
    return r;
}

int CMdUnit::CombineExecute(int first, int second) {
    const int r = NoteEditResult(EditCombine(Port(), kAddrMdDeck, m_nDisc, first, second, 1));
    if (r != 0) return r;
    m_lastEdit = {kEditCombine, static_cast<int16_t>(first), static_cast<int16_t>(second)};
    m_records[Slot(m_nDisc)].DeleteTrack(second);
    return 0;
}

int CMdUnit::ABEraseStart(int toB) {
    if (toB == 0) {
        m_lastEdit = {kEditAbErase, m_nTrack, 0};
        return MdEdit060B(Port(), kAddrMdDeck, m_nDisc, 0);
    }
    return MdEdit060B(Port(), kAddrMdDeck, m_nDisc, 1);
}

int CMdUnit::ABEraseStep(int pointB, int step) {
    return MdEdit060C(Port(), kAddrMdDeck, m_nDisc, pointB ? 1 : 0, step);
}

int CMdUnit::ABEraseFix(int pointB) {
    const int r = MdEdit060D(Port(), kAddrMdDeck, m_nDisc, pointB ? 1 : 0);
    return pointB ? NoteEditResult(r) : r;  // fixing point B erases
}

void CMdUnit::ConfirmEdit(const uint8_t* discInfo6) {
    const int d = Slot(m_nDisc);
    CDiscRecord& rec = m_records[d];
    const MdEditRecord e = m_lastEdit;
    auto takeInfo = [&] { std::copy(discInfo6, discInfo6 + 6, m_discInfo[d].begin()); };
    // The record follows the deck only as far as the times could be read; otherwise it leaves
    // md1.db until the disc is read again.
    auto save = [&](bool timesRead) {
        if (timesRead) SaveRecord(true);
        else ForgetFiledRecord();
    };
    const bool news = !std::equal(discInfo6, discInfo6 + 6, m_discInfo[d].begin());
    if (m_bEditUnknown || (e.m_nKind == 0 && news)) {
        // No edit of ours explains it (one whose acknowledgement was lost, or one made on the
        // deck itself): the disc is read again.
        takeInfo();
        ReadDiscAgain();
    } else {
        switch (e.m_nKind) {
        case kEditErase:
            takeInfo();
            SaveRecord(true);
            break;
        case kEditDivide: {
            takeInfo();
            SleepMs(200);
            const bool a = ReadTrackTimes(e.m_nA) == 0;
            const bool b = ReadTrackTimes(e.m_nB) == 0;
            save(a && b);
            break;
        }
        case kEditCombine: {
            takeInfo();
            SleepMs(200);
            const int combined = e.m_nA == 0 ? e.m_nB - 1 : (e.m_nB <= e.m_nA ? e.m_nA - 1 : e.m_nA);
            save(ReadTrackTimes(combined) == 0);
            break;
        }
        case kEditEraseDisc:
            takeInfo();
            break;
        case kEditAbErase:
            // A last track that changed means the erase took the whole of track a.
            if (discInfo6[2] != m_discInfo[d][2]) rec.DeleteTrack(e.m_nA);
            takeInfo();
            save(ReadTrackTimes(e.m_nA) == 0);
            break;
        default:
            break;
        }
    }
    // A disc left without tracks is not filed (every blank disc has the same key).
    if (m_discInfo[d][2] == 0 && m_nRecord >= 0) {
        if (m_hDb >= 0) TitleDbDeleteRecord(m_hDb, m_nRecord);
        m_nRecord = -1;
    }
    m_lastEdit = {};
    m_bEditUnknown = 0;
    m_discFlags[d] = {};
    RequestDiscFlags(Port(), kAddrMdDeck, m_discFlags[d].data());
    UpdateWritable(0);
    Hint(0x00100000, 1);
}

int CMdUnit::ProgramEraseTrack(int track, int disc) {
    if (m_nRecState >= 2) return kMdErrDubbing;
    const int d = SlotOf(disc);
    CDubProgram* program = m_programs[d].get();
    if (program && program->m_bWholeDisc) return kMdErrWholeDisc;
    const int k = m_addedTracks[d];
    const int n = GetTrackCount(d);
    if (track == 0) {
        for (int t = n; t > n - k && t >= 1; --t) {
            const int r = ProgramEraseTrack(t, disc);
            if (r != 0) return r;
        }
        return 0;
    }
    if (track >= 1 && track <= n - k) return kMdErrNotEditable;
    if (track < 1 || track > n || !program) return kMdErrNotEditable;
    if (k <= 1) {
        const int source = program->Current(CDubProgram::kSource);
        if (source != 0 && source != 0xFFFF) SendTo(source, 0x0302);
    }
    m_programTime[d] -= program->OfTrack(track, CDubProgram::kSeconds);
    Hint(0x00020000, 9);
    m_records[d].DeleteTrack(track);
    program->Remove(track);
    if (program->m_nSteps > 0) --program->m_nSteps;
    --m_addedTracks[d];
    if (m_addedTracks[d] <= 0) {
        CancelRegistration();
        return kMdErrProgramEmpty;
    }
    m_host.SetDeckBusy(false);
    Hint(0x00020000, 9);
    Hint(0x00090000, 4);
    return 0;
}

// The programme's entries move with their tracks, so every title stays with its source.
int CMdUnit::ProgramMoveTrack(int from, int to, int disc) {
    if (from == to) return 0;
    if (m_nRecState > 1) return kMdErrDubbing;
    const int d = SlotOf(disc);
    CDubProgram* program = m_programs[d].get();
    if (program && program->m_bWholeDisc) return kMdErrWholeDisc;
    const int k = m_addedTracks[d];
    const int n = GetTrackCount(d);
    if (!program || from <= n - k || to <= n - k || from > n || to > n) return kMdErrNotEditable;
    if (!program->Move(from, to)) return kMdErrNotEditable;
    m_records[d].MoveTrack(from, to);
    return 0;
}

int CMdUnit::GetEraseMode() {
    int marked[255];
    const int m = GetMarkedTracks(marked);
    const int d = Slot(m_nDisc);
    const int n = GetTrackCount(0);
    if (m == 0) return m_nTrack > 0 ? 0 : 1;
    if (m == n) return 0;
    const int rs = GetRecState();
    if (rs > 0 || rs == -2) return marked[m - 1] > n - m_addedTracks[d] ? 0 : -1;
    return 0;
}

int CMdUnit::IsFirstAddedTrackMarked() {
    int marked[255];
    const int m = GetMarkedTracks(marked);
    if (m == 0) return 0;
    const int n = GetTrackCount(0);
    return marked[m - 1] == n - m_addedTracks[Slot(m_nDisc)] + 1 ? 1 : 0;
}
