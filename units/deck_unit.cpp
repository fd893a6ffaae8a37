/*
 * Implements the behaviour shared by every deck: it talks to the unit through link requests for
 * status, disc information, track information and plain commands, and it keeps per-slot arrays of
 * disc information, flags, states and title records. Slot arrays have one extra entry so slot
 * numbers index them directly, and Slot() sends any out-of-range argument to entry 0. Initialise
 * takes the unit's status and scans the slots. ChangeDisc reads a disc, looks it up in the title
 * database by its six information bytes and ten track times, and loads the matching record into
 * the slot. The title setters edit that record and write it back through SaveRecord, and every
 * database step does nothing until OpenDatabase has set a handle other than -1.
 */
#include "units/deck_unit.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "link/link_requests.h"
#include "link/link_transport.h"
#include "platform/clock.h"
#include "resources/strings.h"
#include "units/title_db.h"
#include "units/title_db_open.h"
#include "text/title_text.h"

// m_records gets kDeckSlots + 1 entries so that slot numbers 1 to kDeckSlots index it directly,
// and entry 0 takes any argument that Slot() rejects.
CDeckUnit::CDeckUnit(IDeckHost& host, uint32_t kind, std::string programFolder)
    : m_records(new CDiscRecord[kDeckSlots + 1]),
      m_host(host),
      m_nKind(kind),
      m_strFolder(std::move(programFolder)) {
    // A folder without a trailing slash gets one, so that OpenDatabase can append a file name:
    // "dir" becomes "dir/". An empty folder stays empty.
    if (!m_strFolder.empty() && m_strFolder.back() != '/') m_strFolder += '/';
    // Until OpenDatabase runs, the database path is the folder alone.
    m_strDbPath = m_strFolder;
}

CDeckUnit::~CDeckUnit() { CloseDatabase(); }

// Setting the handle to -1 makes a second call, such as the one in the destructor, do nothing.
void CDeckUnit::CloseDatabase() {
    if (m_hDb >= 0) TitleDbClose(m_hDb);
    m_hDb = -1;
}

// ---- what reaches the unit ----

int CDeckUnit::ReadStatus(UnitStatus& out) { return RequestUnitStatus(Port(), static_cast<uint16_t>(m_nAddress), &out); }

int CDeckUnit::ReadDiscInfo(int slot, uint8_t* out6) {
    return RequestDiscInfo(Port(), static_cast<uint16_t>(m_nAddress), slot, out6);
}

int CDeckUnit::ReadTrackInfo(int slot, int track, uint8_t* out4) {
    return RequestTrackInfo(Port(), static_cast<uint16_t>(m_nAddress), slot, track, out4);
}

// Only the address and the command are filled in. Any other LinkRequest fields keep their
// defaults.
void CDeckUnit::SendCommand(uint16_t command) {
    LinkRequest req;
    req.wAddress = static_cast<uint16_t>(m_nAddress);
    req.wCommand = command;
    LinkSend(Port(), &req);
    SleepMs(0);
}

int CDeckUnit::SendPlay(int disc, int track, int play) {
    // Disc 0 is the current disc here as everywhere: the unit is told which slot that is.
    return SendPlayTrack(static_cast<uint16_t>(m_nAddress), Resolve(disc), track, play);
}

// ---- helpers ----

void CDeckUnit::Hint(uint32_t code, uint32_t detail) {
    // The top byte of code is dropped and m_nKind is ORed in. For example, code 0x00110000 with a
    // kind of 0x02000000 gives 0x02110000.
    m_host.UpdateAllViews({(code & 0x00FFFFFF) | m_nKind, detail});
}

int CDeckUnit::Box(const char* text, const char* caption, MbIcon icon, MbModality modality,
                   MbButtons buttons) {
    return m_host.MessageBox({text, caption, icon, buttons, modality});
}

// Without a clock on the link this returns at once without pausing.
void CDeckUnit::SleepMs(uint32_t ms) {
    if (Link().plat.clock) Link().plat.clock->SleepMs(ms);
}

// Only slots 1 to kDeckSlots take a placeholder. A record without sets first gets one, so that set
// 0 exists. The text is stored as item 0 (the disc title) with synced set to 1, so FindPending
// will not report it as pending.
void CDeckUnit::SetPlaceholderTitle(int disc, const char* text) {
    const int s = Slot(disc);
    if (s == 0) return;
    if (m_records[s].m_nSets < 1) m_records[s].InitSets(1);
    m_records[s].SetText(0, 0, 1, text);
}

// Only the flags and information bytes are reset. The slot's state and record stay, so callers
// such as ChangeDisc set the state themselves.
void CDeckUnit::ClearSlot(int disc) {
    const int s = Slot(disc);
    m_discFlags[s] = {};
    m_discInfo[s] = {};
}

// The attribute words are cleared even when the read fails. The database result is returned
// unchanged.
int CDeckUnit::ReadRecordInto(int disc, int number) {
    const int s = Slot(disc);
    const int r = TitleDbReadRecord(m_hDb, number, m_records[s]);
    m_records[s].ClearAttrs();
    return r;
}

// This keeps a record in one slot only: if the record sits in another slot, that slot is
// unassigned before the new assignment. It does nothing without a database or for a negative
// number.
void CDeckUnit::AssignRecordToSlot(int number, int disc) {
    if (m_hDb < 0 || number < 0) return;
    const int old = TitleDbSlotOfRecord(m_hDb, number);
    if (old >= 0 && old != disc) TitleDbUnassignSlot(m_hDb, old);
    TitleDbAssignSlot(m_hDb, number, disc);
}

// Any open database is closed first. A failed open therefore leaves m_hDb at -1, while m_strDbPath
// still names the file it tried.
int CDeckUnit::OpenDatabase(const char* name, int kind, int sets, int slots) {
    CloseDatabase();
    m_strDbPath = m_strFolder + name;
    int h = -1;
    TitleDbSetAside aside;
    const int r = TitleDbOpenOrStart(m_strDbPath, kind, sets, slots, h, aside, std::time(nullptr));
    // The set-aside notice is checked before the result, so it is shown even when the open then
    // fails. Text longer than the buffer is cut short by snprintf.
    if (!aside.strKeptAs.empty()) {
        char text[1024];
        std::snprintf(text, sizeof text, str::kDbKeptAsideFormat, m_strDbPath.c_str(),
                      aside.strReason.c_str(), aside.strKeptAs.c_str());
        MessageBoxRequest box{text, str::kAppName, MbIcon::Exclamation, MbButtons::Ok, MbModality::System};
        box.bNotice = true;
        m_host.MessageBox(box);
    }
    if (r != 0) return r;
    m_hDb = static_cast<int16_t>(h);
    return 0;
}

// ---- operations ----

int CDeckUnit::Initialise() {
    UnitStatus st;
    const int r = ReadStatus(st);
    if (r != 0) return r;
    // The address is remembered as it was when initialisation succeeded.
    m_nAddressAtInit = m_nAddress;
    CopyStatus(st);
    // GetPlayState compares the current disc against this disc, which the unit reported at
    // initialisation.
    m_nStatusDisc = static_cast<int16_t>(st.wDisc);

    // Slots are scanned only for the MD deck or a single-slot unit. On other changers the slot
    // states keep their values, which are kSlotEmpty from construction.
    if ((IsMdDeck() || m_nSlots == 1) && m_nSlots >= 1) {
        for (int s = 1; s <= m_nSlots; ++s) {
            int n = 0;
            m_discFlags[s] = {};
            RequestDiscFlags(Port(), static_cast<uint16_t>(m_nAddress), m_discFlags[s].data(), &n);
            // Slot s of the first eight uses mask bit 0x80 << s, so slot 1 uses 0x0100 and slot 5
            // uses 0x1000. CopyStatus has just set the mask to 0x1F00, so slots 1 to 5 count as
            // present, and higher slots count only when they are the current disc.
            const bool present = (s <= 8 && (m_wSlotMask & (0x80 << s)) != 0) || s == m_nDisc;
            if (present) {
                // A present slot whose information cannot be read is marked kSlotUnloaded rather
                // than empty.
                m_discState[s] = ReadDiscInfo(s, m_discInfo[s].data()) == 0 ? kSlotRead : kSlotUnloaded;
            } else {
                m_discState[s] = kSlotEmpty;
            }
        }
    }

    // op is the high byte of the state word. Command 0x0810 is sent for states 0x0100, for 0x0400
    // on the MD deck, or, on the PC drive, whenever TimeReportsAlways says so.
    const int op = m_wState & 0xFF00;
    if (IsPcDrive() ? TimeReportsAlways() : (op == 0x0100 || (IsMdDeck() && op == 0x0400)))
        SendCommand(0x0810);
    return 0;
}

// The slot must be in kSlotRead state. Up to ten track times are read, and the times of tracks
// past the disc's last one stay 0. OnLookUpStep runs ten times in every case. For example, a
// four-track disc fills times[0] to times[3], leaves the other six at 0, and still makes ten
// callbacks.
int CDeckUnit::LookUpDisc(int disc) {
    const int d = SlotOf(disc);
    if (d == 0 || m_discState[d] != kSlotRead) return -1;
    // The qualified call skips any override, so the count comes from the first and last track
    // bytes of the disc information.
    const int n = CDeckUnit::GetTrackCount(d);  // the tracks of the table of contents
    if (n == 0) return -1;
    uint16_t times[10] = {};
    for (int t = 1; t <= 10; ++t) {
        if (t <= n) {
            uint8_t info[4] = {};
            const int r = ReadTrackInfo(d, t, info);
            // A negative track read stops the lookup and returns that code, and in that case the
            // database is not searched.
            if (r < 0) return r;
            times[t - 1] = TimeWordOf(info);
        }
        OnLookUpStep();
    }
    // Without a database the track times are still read, but the result is -1.
    if (m_hDb < 0) return -1;
    return TitleDbFind(m_hDb, DiscInfoBytes(m_discInfo[d].data(), 6), DiscTimeWords(times, 10));
}

// For set 0 the text is converted to the CD character set. The caller's string is changed to what
// was stored, and it is cleared when the slot has no read disc. The save runs in both cases, and
// SaveRecord itself returns for an unusable slot.
int CDeckUnit::SetDiscTitle(int set, std::string& text, int disc) {
    const int d = SlotOf(disc);
    if (set == 0) text = ToCdCharset(text);
    int r = 0;
    if (d != 0 && m_discState[d] == kSlotRead)
        r = m_records[d].SetText(set, 0, 1, text);
    else
        text.clear();
    if (m_hDb >= 0) SaveRecord(false, d);
    return r;
}

// The disc artist is item 1. Unlike the title, set 0 gets no character-set conversion here.
int CDeckUnit::SetDiscArtist(int set, std::string& text, int disc) {
    const int d = SlotOf(disc);
    int r = 0;
    if (d != 0 && m_discState[d] == kSlotRead)
        r = m_records[d].SetText(set, 1, 1, text);
    else
        text.clear();
    if (m_hDb >= 0) SaveRecord(false, d);
    return r;
}

// Track t is stored as item t + 1, because items 0 and 1 hold the disc title and artist. Tracks
// outside 1 to 255 are rejected, which clears the caller's text.
int CDeckUnit::SetTrackTitle(int set, int track, std::string& text, int disc) {
    const int d = SlotOf(disc);
    if (set == 0) text = ToCdCharset(text);
    int r = 0;
    if (d != 0 && m_discState[d] == kSlotRead && track >= 1 && track <= 255)
        r = m_records[d].SetText(set, track + 1, 1, text);
    else
        text.clear();
    if (m_hDb >= 0) SaveRecord(false, d);
    return r;
}

int CDeckUnit::CheckExport() {
    const char* text = nullptr;
    // SlotOf(0) is the current disc. If the current disc lies outside the slot range, entry 0's
    // state is checked.
    if (m_discState[SlotOf(0)] != kSlotRead) text = str::kDiscInfoNotRead;
    else if (GetTrackCount(0) < 1) text = NoTextMessage();
    if (!text) return 0;
    // -1 is returned even when the box is suppressed because another message is up.
    if (!m_host.IsMessageShowing()) Box(text, str::kAppName, MbIcon::Stop, MbModality::System);
    return -1;
}

void CDeckUnit::SaveRecord(bool withKey, int disc) {
    const int d = SlotOf(disc);
    // An information byte 2 of zero means the slot has no last track, so there is nothing to save.
    if (d == 0 || m_discInfo[d][2] == 0 || m_hDb < 0) return;
    // A slot of a changer other than the current one keeps its own record in the database.
    const int number = d == m_nDisc ? m_nRecord : TitleDbRecordOfSlot(m_hDb, d);
    if (number < 0) return;
    // withKey also rewrites the record's lookup key from the slot's six information bytes.
    if (withKey) TitleDbSetKey(m_hDb, number, DiscInfoBytes(m_discInfo[d].data(), 6));
    TitleDbWriteRecord(m_hDb, number, m_records[d]);
}

// Byte 1 is the first track and byte 2 the last, so 1 and 12 give 12 tracks. A last track of 0, a
// first track of 0xFF, or a last track below the first gives 0.
int CDeckUnit::GetTrackCount(int disc) {
    const DiscInfo& info = m_discInfo[SlotOf(disc)];
    if (info[2] == 0 || info[1] == 0xFF) return 0;
    const int n = info[2] - info[1] + 1;
    return n < 0 ? 0 : n;
}

// An out-of-range disc resolves to entry 0, which d >= 1 excludes, so the output stays empty.
void CDeckUnit::GetDiscTitle(int set, std::string& out, int disc) const {
    out.clear();
    const int d = SlotOf(disc);
    if (d >= 1) m_records[d].GetText(set, 0, out);
}

void CDeckUnit::GetDiscArtist(int set, std::string& out, int disc) const {
    out.clear();
    const int d = SlotOf(disc);
    if (d >= 1) m_records[d].GetText(set, 1, out);
}

void CDeckUnit::GetTrackTitle(int set, int track, std::string& out, int disc) const {
    out.clear();
    const int d = SlotOf(disc);
    if (d >= 1 && track >= 1 && track <= 255) m_records[d].GetText(set, track + 1, out);
}

// The time word holds minutes in its high byte and seconds in its low byte. A word of 0 or 0xFFFF
// falls back to RecordingTrackSeconds: 185 seconds become (3 << 8) | 5 = 0x0305, which converts
// back to 3 * 60 + 5 = 185. A word of 0 with no fallback yields 0 seconds.
int CDeckUnit::GetTrackTime(int disc, int track) const {
    const int d = SlotOf(disc);
    uint16_t w = m_records[d].GetTime(track);
    if (w == 0xFFFF || w == 0) {
        const int secs = RecordingTrackSeconds(d, track);
        if (secs >= 0) w = static_cast<uint16_t>((secs / 60) << 8 | secs % 60);
    }
    if (w == 0xFFFF) return 0xFFFF;
    return (w >> 8) * 60 + (w & 0xFF);
}

uint16_t CDeckUnit::GetTrackAttr(int track, int disc) const {
    if (track <= 0) return 0;
    return m_records[SlotOf(disc)].GetAttr(track);
}

void CDeckUnit::SetTrackAttr(int track, uint16_t value, int disc) {
    if (track <= 0) return;
    m_records[SlotOf(disc)].SetAttr(track, value);
}

// The first 255 entries of out are zeroed, then the current disc's marked tracks are filled in
// ascending order. Track t counts only while its item t + 1 lies within m_nLast, and the attribute
// is tested for the kAttrRegistered bit.
int CDeckUnit::GetMarkedTracks(int* out) const {
    for (int i = 0; i < 255; ++i) out[i] = 0;
    const CDiscRecord& r = m_records[Slot(m_nDisc)];
    int n = 0;
    for (int t = 1; t <= 255 && t + 1 <= r.m_nLast; ++t)
        if (r.GetAttr(t) & kAttrRegistered) out[n++] = t;
    return n;
}

int CDeckUnit::GetDiscState(int disc) const {
    // While the not-ready bit is set, the MD deck and the PC drive report -1 for every slot.
    if ((IsMdDeck() || IsPcDrive()) && (m_wState & kStateNotReady)) return -1;
    return m_discState[SlotOf(disc)];
}

int CDeckUnit::GetPlayState() const {
    // A changer with other than one slot reports 0 once its current disc differs from the disc the
    // unit reported at initialisation.
    if (m_nSlots != 1 && m_nDisc != m_nStatusDisc) return 0;
    return m_wState & 0x0F00;
}

int CDeckUnit::GetChangerInfo(int kind) const {
    switch (kind) {
    case 0: return m_nLoadingDisc;
    case 1: return m_nReportedDisc;
    case 2: return m_nUnloadDisc;
    case 3: return m_nDisc;
    default: return 0;
    }
}

bool CDeckUnit::IsTitlesLoaded(int disc) const { return m_bWritable[SlotOf(disc)] != 0; }

void CDeckUnit::CopyStatus(const UnitStatus& st) {
    // The unit's slot count is capped at kDeckSlots so that the slot loops stay within the arrays.
    m_nSlots = static_cast<int16_t>(st.wSlots > kDeckSlots ? kDeckSlots : st.wSlots);
    m_wCaps = st.wCaps;
    m_nDisc = static_cast<int16_t>(st.wDisc);
    m_nTrack = static_cast<int16_t>(st.wTrack);
    m_wState = st.wState;
    m_wState2 = st.wState2;
    m_wSlotMask = 0x1F00;
}

void CDeckUnit::UpdateStatus(const UnitStatus& st) {
    // A status for any disc other than the current one is ignored. Unlike CopyStatus, this leaves
    // the current disc and the slot mask unchanged.
    if (st.wDisc != static_cast<uint16_t>(m_nDisc)) return;
    m_nSlots = static_cast<int16_t>(st.wSlots > kDeckSlots ? kDeckSlots : st.wSlots);
    m_wCaps = st.wCaps;
    m_wState = st.wState;
    m_wState2 = st.wState2;
    m_nTrack = static_cast<int16_t>(st.wTrack);
}

int CDeckUnit::GetTime(int disc, int kind) {
    const int d = Resolve(disc);
    if (d < 1 || d > kDeckSlots || m_discState[d] != kSlotRead) return -1;
    switch (kind) {
    case 0:
        // Kind 0 is the disc's total time from information bytes 3 and 4 (minutes and seconds): 45
        // and 30 give 2730 seconds.
        return m_discInfo[d][3] * 60 + m_discInfo[d][4];
    case 3:
        if (d != m_nDisc) return -1;
        // Kinds 3 and 4 apply only to the current disc. With no current track, both return 0.
        return m_nTrack <= 0 ? 0 : m_nElapsed;
    case 4: {
        if (d != m_nDisc) return -1;
        if (m_nTrack <= 0) return 0;
        const int length = GetTrackTime(d, m_nTrack);
        // A track whose length the unit never reported has no remaining time either.
        if (length == 0xFFFF || m_nElapsed < 0 || m_nElapsed > length) return -1;
        // For example, a length of 185 and 60 seconds elapsed leave 125.
        return length - m_nElapsed;
    }
    default:
        return disc;
    }
}

void CDeckUnit::Play(int disc, int track) {
    // 0x0810 follows only when the play request did not fail.
    if (SendPlay(disc, track, 1) < 0) return;
    SendCommand(0x0810);
}

void CDeckUnit::Cue(int disc, int track) { SendPlay(disc, track, 0); }

int CDeckUnit::Transport(int command) {
    const int s = GetPlayState();
    // The track a play or cue key starts from: the current one, or with the sub-window shown
    // the first marked track (track 1 when none is marked).
    auto startTrack = [&] {
        int t = m_nTrack;
        if (t <= 0 && m_bShown) {
            int marked[255];
            t = GetMarkedTracks(marked) > 0 ? marked[0] : 1;
        }
        return t;
    };
    // Command 1 sends 0x0201 in play state 0x0200 and 0x0203 in play state 0x0500. In any other
    // state it plays the start track, or sends 0x0201 when that track is 0.
    if (command == 1) {
        if (s == 0x0200) {
            SendCommand(0x0201);
        } else if (s == 0x0500) {
            SendCommand(0x0203);
        } else {
            const int t = startTrack();
            if (t != 0) Play(0, t);
            else SendCommand(0x0201);
        }
    } else if (command == 3) {
        // Command 3 cues a start track only when the play state is 0. Otherwise, or when the start
        // track is 0, it sends 0x0203.
        const int t = s == 0 ? startTrack() : 0;
        if (t != 0) Cue(0, t);
        else SendCommand(0x0203);
    } else if (command == 0x40) {
        SendCommand(0x0240);
    } else {
        // Other commands are sent with 0x0200 added, so 0x13 becomes 0x0213. On the PC drive, 0x15
        // and 0x16 are also followed by 0x0210.
        SendCommand(static_cast<uint16_t>(0x0200 | command));
        if (IsPcDrive() && (command == 0x15 || command == 0x16)) SendCommand(0x0210);
    }
    // Commands 0x13 and 0x14 return 1 without the closing 0x0420. Every other command sends it and
    // returns 0.
    if (command == 0x13 || command == 0x14) return 1;
    SendCommand(0x0420);
    return 0;
}

void CDeckUnit::ChangeDisc(int disc, int selectInLists) {
    const int d = Slot(disc);
    if (d == 0) return;
    m_host.ResetTrackView(Window());
    // This must come before m_nDisc changes, because ClearTrackAttrs clears the record of the disc
    // that was current until now.
    ClearTrackAttrs();
    m_nElapsed = 0;
    m_nDisc = static_cast<int16_t>(d);
    const bool read = ReadDiscInfo(d, m_discInfo[d].data()) == 0;
    if (!read) {
        m_wState = 0;
        m_nTrack = 0;
    } else {
        UnitStatus st;
        // m_nDisc already names the new disc, so UpdateStatus accepts the status only if the unit
        // reports that same disc.
        if (ReadStatus(st) == 0) UpdateStatus(st);
        m_discState[d] = kSlotRead;
    }
    Hint(0x00110000, 1);
    if (GetPlayState() == 0x0100) SendCommand(0x0810);
    if (read) {
        m_nRecord = static_cast<int16_t>(LookUpDisc(d));
        if (m_nRecord >= 0) {
            ReadRecordInto(d, m_nRecord);
            AssignRecordToSlot(m_nRecord, d);
        }
    } else {
        // A disc whose information could not be read falls back on whatever record the database
        // assigns to its slot.
        m_nRecord = static_cast<int16_t>(m_hDb >= 0 ? TitleDbRecordOfSlot(m_hDb, d) : -1);
        if (m_nRecord >= 0) ReadRecordInto(d, m_nRecord);
        if (m_bShown) {
            const CDiscRecord& r = m_records[d];
            int registered = 0;
            // This counts tracks whose attribute equals kAttrRegistered exactly, whereas
            // GetMarkedTracks tests only that bit.
            for (int t = 1; t + 1 <= r.m_nLast; ++t)
                if (r.GetAttr(t) == kAttrRegistered) ++registered;
            m_host.SetRegistrationCount(m_host.IsWindowOpen(SubWindow::Md) ? SubWindow::CdMd : Window(),
                                        registered);
        }
    }
    // Without a record, even a disc just read becomes kSlotUnloaded, with the placeholder title
    // and no editing.
    if (m_nRecord < 0) {
        ClearSlot(d);
        m_discState[d] = kSlotUnloaded;
        SetPlaceholderTitle(d, str::kUnloadedDisc);
        m_bWritable[d] = 0;
    } else {
        m_bWritable[d] = 1;
        // On changers with five or more slots, a slot that has a record counts as read even when
        // its information read failed.
        if (m_nSlots >= 5) m_discState[d] = kSlotRead;
    }
    if (selectInLists == 1) m_host.SelectDiscInLists(d);
    Hint(0x001F0000, 5);
}

void CDeckUnit::NextDisc() {
    // Unlike PlayNextDisc, empty slots are not skipped.
    if (m_nDisc + 1 <= m_nSlots) ChangeDisc(m_nDisc + 1, 0);
}

void CDeckUnit::PrevDisc() {
    if (m_nDisc - 1 >= 1) ChangeDisc(m_nDisc - 1, 0);
}

void CDeckUnit::PlayNextDisc() {
    // The search runs upward from the current disc without wrapping, skips empty slots, and plays
    // track 0 of the first slot found.
    for (int s = m_nDisc + 1; s <= m_nSlots && s <= kDeckSlots; ++s)
        if (m_discState[s] != kSlotEmpty) {
            Play(s, 0);
            return;
        }
}

void CDeckUnit::PlayPrevDisc() {
    for (int s = m_nDisc - 1; s >= 1; --s)
        if (s <= kDeckSlots && m_discState[s] != kSlotEmpty) {
            Play(s, 0);
            return;
        }
}

void CDeckUnit::ClearTrackAttrs() {
    CDiscRecord& r = m_records[Slot(m_nDisc)];
    // Items 1 and up are cleared. Item 0's attribute, which belongs to the disc title, is kept.
    for (int i = 1; i < kRecordItems; ++i) r.m_attr[i] = 0;
    m_host.ResetRegistrationCounters();
}

void CDeckUnit::ReleaseKey() {
    // Command 0 follows a key press.
    SendCommand(0);
}
