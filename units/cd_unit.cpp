/*
 * Runs a CD unit on the link, either a changer or a single drive, and keeps each slot's titles in
 * step with a title database. For each slot, the disc's table of contents is read first. Then the
 * disc is looked up: a filed record is loaded, or the CD text is read from the unit and filed as a
 * new record. Per-slot arrays (m_discState, m_bWritable, m_records, m_discInfo, m_discFlags) and
 * the current record m_nRecord are shared by all methods. When a slot must first be played to
 * load, m_bLoadPending or m_bRereadPending is set, and the later disc notification 0x0482 or
 * 0x0480 settles it. Link notifications enter through OnNotify and are split into transport codes
 * (0x02xx), disc codes (0x04xx) and connect/disconnect codes.
 */
#include "units/cd_unit.h"

#include <cstdio>

#include "link/link_dispatch.h"
#include "link/link_errors.h"
#include "link/link_requests.h"
#include "link/link_transport.h"
#include "resources/strings.h"
#include "units/deck_document.h"
#include "units/title_db.h"
#include "text/title_text.h"

namespace {

// Formats n into a 32-byte buffer; any longer output is cut short by snprintf.
std::string Numbered(const char* format, int n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

}  // namespace

CCdUnit::CCdUnit(IDeckHost& host, CDeckDocument& doc, std::string programFolder)
    : CDeckUnit(host, kKindCd, std::move(programFolder)), m_doc(doc) {}

// Only the six listed slot counts get their own file; any other count, e.g. 10, shares "cd.db",
// while 50 gives "cd50.db".
const char* CCdUnit::DbFileName(int slots) {
    switch (slots) {
    case 1: return "cd1.db";
    case 5: return "cd5.db";
    case 50: return "cd50.db";
    case 51: return "cd51.db";
    case 200: return "cd200.db";
    case 300: return "cd300.db";
    default: return "cd.db";
    }
}

int CCdUnit::LinkAddress() const { return Link().nCdConnected; }

const LinkFrame& CCdUnit::KeptStatus() const { return Link().lastStatusCd; }

// The pending flags are cleared first, so that no notification from an earlier session triggers a
// load or re-read.
int CCdUnit::Initialise() {
    m_bRereadPending = 0;
    m_bLoadPending = 0;
    m_nAddress = static_cast<int16_t>(LinkAddress());
    int r = CDeckUnit::Initialise();
    if (r == -8000)
        Box(str::kCannotReadDiscInfo, str::kAppName, MbIcon::Exclamation, MbModality::System);
    if (r != 0) return r;

    // Every slot starts with one empty set, writable and with text incomplete; every slot but the
    // current disc gets the unloaded placeholder until the database or the unit says otherwise.
    r = OpenDatabase(DatabaseName(), kTitleDbKindCd, 1, m_nSlots);
    if (r != 0) return r;
    for (int s = 1; s <= m_nSlots; ++s) {
        m_records[s].InitSets(1);
        m_bWritable[s] = 1;
        m_bTextComplete[s] = 0;
        if (s != m_nDisc) SetPlaceholderTitle(s, str::kUnloadedDisc);
    }
    if (m_host.IsProgressOpen()) m_host.SetProgress(20);

    const int cur = Slot(m_nDisc);
    if (IsChanger()) {
        for (int j = 1; j <= m_nSlots; ++j) {
            // A slot with no filed record is marked unloaded and not writable; a filed one has its
            // attributes cleared and its title stored again through SetText.
            if (TitleDbReadSlot(m_hDb, j, m_records[j]) != 0) {
                m_discState[j] = kSlotUnloaded;
                SetPlaceholderTitle(j, str::kUnloadedDisc);
                m_bWritable[j] = 0;
            } else {
                m_records[j].ClearAttrs();
                m_discState[j] = kSlotRead;
                std::string title;
                m_records[j].GetText(0, 0, title);
                m_records[j].SetText(0, 0, 1, title);
                m_bWritable[j] = 1;
            }
            TitleDbListing listing;
            if (TitleDbReadListing(m_hDb, j, listing) == 0)
                std::copy(std::begin(listing.discInfo), std::end(listing.discInfo), m_discInfo[j].begin());
        }
        // The current slot's table of contents is read again from the unit, overriding the filed
        // state for that slot.
        if (cur != 0)
            m_discState[cur] = ReadDiscInfo(cur, m_discInfo[cur].data()) == 0 ? kSlotRead : kSlotUnloaded;
    }

    if (cur != 0) {
        if (m_discState[cur] == kSlotRead) {
            if (IsChanger()) {
                m_bWritable[cur] = 1;
                LoadTitles(cur);
            } else {
                // A single drive looks the disc up by its table of contents; an unknown disc has
                // its CD text read and filed, and the new record becomes current.
                m_nRecord = static_cast<int16_t>(LookUpDisc(cur));
                if (m_nRecord < 0) {
                    const int n = ReadCdText();
                    if (n >= 0) m_nRecord = static_cast<int16_t>(n);
                } else {
                    ReadRecordInto(cur, m_nRecord);
                }
                // The disc time is bytes 3 and 4 of the disc info, high byte first: 0x12, 0x34
                // gives 0x1234.
                m_records[cur].SetDiscTime(
                    static_cast<uint16_t>(m_discInfo[cur][3] << 8 | m_discInfo[cur][4]));
            }
        } else if (m_discState[cur] == kSlotEmpty) {
            SetPlaceholderTitle(cur, str::kNoDiscSlot);
        } else {
            SetPlaceholderTitle(cur, str::kUnloadedDisc);
        }
    }

    CUnit::Initialise();
    Hint(0x001F0000, 1);
    const int ps = GetPlayState();
    if (ps == 0x0100 || ps == 0x0200) Hint(0x00080000, 1);
    return 0;
}

// Returns -1 when there is no current slot or no open database; otherwise it returns the index
// TitleDbAddRecord gives the new record, which callers take as m_nRecord.
int CCdUnit::ReadCdText() {
    const int d = Slot(m_nDisc);
    if (d == 0) return -1;
    const int n = GetTrackCount(d);
    CDiscRecord& rec = m_records[d];
    // A zero in disc info byte 2 gives the disc time 0xFFFF.
    rec.SetDiscTime(m_discInfo[d][2] == 0 ? 0xFFFF
                                          : static_cast<uint16_t>(m_discInfo[d][3] << 8 | m_discInfo[d][4]));
    rec.InitSets(1);
    m_bWritable[d] = 1;
    m_bTextComplete[d] = 0;
    // The first ten track times are zeroed, so that times left from a previous disc do not remain.
    for (int t = 1; t <= 10; ++t) rec.SetTime(t, 0);

    const uint16_t addr = static_cast<uint16_t>(m_nAddress);
    // Bits 0x30 of flag byte 0 say the disc has texts. Unless the high nibble of flag byte 2 is 3,
    // texts go through FoldAccents. Item 0 is the disc title and item i+1 is track i.
    const bool hasTexts = (m_discFlags[d][0] & 0x30) != 0;
    const bool plain = (m_discFlags[d][2] >> 4) == 3;
    auto store = [&](int item, std::string text) {
        rec.SetText(0, item, 1, plain ? text : FoldAccents(text));
    };
    if (!hasTexts) {
        rec.SetText(0, 0, 1, Numbered(str::kDiscTitleFormat, d));
        for (int i = 1; i <= n; ++i) rec.SetText(0, i + 1, 1, Numbered(str::kTrackTitleFormat, i));
    } else {
        std::string text;
        // A title the unit could not deliver whole is not stored: a made-up one stands in.
        if (RequestDiscTitle(Port(), addr, d, kTitleKindKana, text) == 0) store(0, text);
        else rec.SetText(0, 0, 1, Numbered(str::kDiscTitleFormat, d));
        for (int i = 1; i <= n; ++i) {
            if (RequestTrackTitle(Port(), addr, d, i, kTitleKindKana, text) == 0) store(i + 1, text);
            else rec.SetText(0, i + 1, 1, Numbered(str::kTrackTitleFormat, i));
        }
    }
    // A failed track read stores 0xFFFF as its time. Progress runs from 20 to 40: track 4 of 8
    // gives 20 + 80/8 = 30. With n = 0 the loop never runs, so nothing is divided by zero.
    for (int i = 1; i <= n; ++i) {
        uint8_t info[4] = {};
        const int r = ReadTrackInfo(d, i, info);
        rec.SetTime(i, r == 0 ? TimeWordOf(info) : 0xFFFF);
        if (m_host.IsProgressOpen()) m_host.SetProgress(20 + (20 * i) / n);
    }
    if (m_hDb < 0) return -1;
    return TitleDbAddRecord(m_hDb, DiscInfoBytes(m_discInfo[d].data(), 6), rec, d);
}

// A filed record that is assigned to another slot is first unassigned there, so that a record
// belongs to one slot; it is then assigned to this slot.
void CCdUnit::LoadTitles(int disc) {
    const int d = Slot(disc);
    if (d == 0) return;
    m_nRecord = static_cast<int16_t>(LookUpDisc(d));
    if (m_nRecord < 0) {
        // The disc flags are cleared and fetched again before ReadCdText, because ReadCdText reads
        // them to decide whether the disc has texts.
        m_discFlags[d] = {};
        RequestDiscFlags(Port(), static_cast<uint16_t>(m_nAddress), m_discFlags[d].data());
        const int n = ReadCdText();
        if (n >= 0) m_nRecord = static_cast<int16_t>(n);
    } else {
        const int old = TitleDbSlotOfRecord(m_hDb, m_nRecord);
        if (old >= 0 && old != d) TitleDbUnassignSlot(m_hDb, old);
        ReadRecordInto(d, m_nRecord);
    }
    if (m_nRecord >= 0 && m_hDb >= 0) TitleDbAssignSlot(m_hDb, m_nRecord, d);
}

int CCdUnit::ExportTrackList(int kind) {
    if (CheckExport() != 0) return -1;
    return m_doc.ExportCsv(m_records[SlotOf(0)], kind, GetTrackCount(0));
}

// The slot's old record is deleted before the table of contents is read. If that read fails, the
// slot is left with no filed record and no new one is made.
void CCdUnit::ReReadDisc(int disc) {
    const int d = Slot(disc);
    if (d == 0) return;
    if (m_hDb >= 0) {
        const int old = TitleDbRecordOfSlot(m_hDb, d);
        if (old >= 0) TitleDbDeleteRecord(m_hDb, old);
    }
    if (ReadDiscInfo(d, m_discInfo[d].data()) != 0) return;
    m_discFlags[d] = {};
    RequestDiscFlags(Port(), static_cast<uint16_t>(m_nAddress), m_discFlags[d].data());
    const int n = ReadCdText();
    if (n >= 0) {
        m_nRecord = static_cast<int16_t>(n);
        if (m_hDb >= 0) TitleDbAssignSlot(m_hDb, n, d);
    }
}

// When a changer is asked for a slot not in the drive, the slot is played, and m_bLoadPending lets
// the 0x0482 notification load its titles.
void CCdUnit::ReadDisc(int disc) {
    const int d = Slot(disc);
    if (d == 0) return;
    m_host.ResetTrackView(Window());
    Hint(0x000E0000, 5);
    ClearTrackAttrs();
    if (ReadDiscInfo(d, m_discInfo[d].data()) == 0) {
        const uint16_t was = m_discState[d];
        m_discState[d] = kSlotRead;  // the table of contents of a read slot is what is looked up
        const int found = LookUpDisc(d);
        if (found >= 0) {
            // A disc filed before: its record moves to this slot, no text is read.
            if (d == m_nDisc) m_nRecord = static_cast<int16_t>(found);
            ReadRecordInto(d, found);
            AssignRecordToSlot(found, d);
            m_bWritable[d] = 1;
            Hint(0x00010000, 7);
            return;
        }
        // Texts come only from the disc in the drive: another slot is loaded first.
        if (!IsChanger() || d == m_nStatusDisc) {
            m_nDisc = static_cast<int16_t>(d);
            ReReadDisc(d);
            m_bWritable[d] = 1;
            Hint(0x00010000, 7);
            return;
        }
        // The slot's previous state is restored, since its texts cannot be read until the changer
        // has loaded it.
        m_discState[d] = was;
    }
    // Not in the drive: playing the slot makes the changer load it; the titles follow on 4:82,
    // which reads the current disc, so the slot becomes the current one.
    m_nDisc = static_cast<int16_t>(d);
    m_nLoadingDisc = d;
    Hint(0x00060000, 7);
    CDeckUnit::Play(d, 0);
    m_bLoadPending = 1;
}

// On a changer, m_bRereadPending is left set when the table of contents cannot be read yet, so the
// 0x0482 that follows the play does the re-read. The wait cursor is turned off on every path.
void CCdUnit::Refresh() {
    m_host.SetWaitCursor(true);
    ClearTrackAttrs();
    const int d = Slot(m_nDisc);
    if (IsChanger()) {
        m_nLoadingDisc = d;
        Hint(0x00060000, 7);
        CDeckUnit::Play(d, 0);
        m_bRereadPending = 1;
        // The slot keeps its record until the re-read, which replaces it (ReReadDisc): a slot
        // that turns out to be empty still shows the titles it had.
        if (ReadDiscInfo(d, m_discInfo[d].data()) == 0) {
            ReReadDisc(d);
            m_discState[d] = kSlotRead;
            Hint(0x00060000, 5);
            m_bWritable[d] = 1;
            m_bRereadPending = 0;
        } else {
            ClearSlot(d);
            m_discState[d] = kSlotUnloaded;
            SetPlaceholderTitle(d, str::kUnloadedDisc);
            m_bWritable[d] = 0;
        }
    } else {
        // A single drive does nothing in play state 0x0300 or without a valid track.
        if (GetPlayState() == 0x0300 || !(m_wState & kStateTrackValid)) {
            m_host.SetWaitCursor(false);
            return;
        }
        UnitStatus st;
        if (ReadStatus(st) == 0) CopyStatus(st);
        if (d != 0 && ReadDiscInfo(d, m_discInfo[d].data()) == 0) {
            m_discFlags[d] = {};
            RequestDiscFlags(Port(), static_cast<uint16_t>(m_nAddress), m_discFlags[d].data());
            // The disc's record is replaced by the one read now, not joined by it.
            if (m_nRecord >= 0 && m_hDb >= 0) TitleDbDeleteRecord(m_hDb, m_nRecord);
            m_nRecord = -1;
            const int n = ReadCdText();
            if (n >= 0) m_nRecord = static_cast<int16_t>(n);
        }
    }
    Hint(0x000F0000, 4);
    m_host.SetWaitCursor(false);
}

// Reports for other addresses are ignored. Elapsed time is in seconds: 3 min 25 s gives 205.
void CCdUnit::OnTimeNotify(int address, const uint8_t* minSec) {
    if (address != (m_nAddress & 0xFFFF)) return;
    m_nElapsed = minSec[0] * 60 + minSec[1];
    Hint(0x00030000, 3);
}

void CCdUnit::Play(int disc, int track) {
    // Play is sent only when the disc resolves to the one the unit last reported in its drive
    // (m_nStatusDisc, set on 0x0495).
    if (Resolve(disc) == m_nStatusDisc) {
        // Play-time reports only for a play the unit took.
        if (SendPlay(disc, track, 1) >= 0) SendCommand(0x0810);
        return;
    }
    Box(str::kDiscNotReady, str::kExecutionError, MbIcon::Exclamation, MbModality::Task);
}

int CCdUnit::Transport(int command) {
    if (m_nStatusDisc != m_nDisc) {
        Box(str::kDiscNotReady, str::kExecutionError, MbIcon::Exclamation, MbModality::Task);
        return 0;
    }
    // The eject key goes to the unit whatever the disc's state, so that a tray the program
    // opened (its disc then unread) can be closed from here, and an empty drive opened.
    if (m_discState[Slot(m_nDisc)] != kSlotRead && command != 0x40) return 0;
    // Key 1 is ignored while the document's MD play state is 0x0400 and this unit's play state is
    // 0x0100.
    if (command == 1 && m_doc.MdPlayState() == 0x0400 && GetPlayState() == 0x0100) return 0;
    return CDeckUnit::Transport(command);
}

// ---- notifications ----

int CCdUnit::OnNotify(int address, int code) {
    // The transport and disc codes are handled only when the base class claims the notification.
    // The connect and disconnect codes are checked for any address whose low four bits are 1 to 3,
    // whatever the base class returned.
    const int mine = CUnit::OnNotify(address, code);
    if (mine) {
        if ((code & 0xFF00) == 0x0200) OnTransportState(code);
        else if ((code & 0xFF00) == 0x0400) OnDiscState(code);
    }
    const int low = address & 0x0F;
    if (low >= 1 && low <= 3) {
        if (code == 0x0102) OnConnected(address);
        else if (code == 0x0103) OnDisconnected();
    }
    return mine;
}

// A single drive forgets the slot, since the next disc may be another; a changer keeps the slot's
// record. m_nLoadingDisc is set to the current disc and the track is reset to 0.
void CCdUnit::PrepareDiscChange() {
    const int d = Slot(m_nDisc);
    if (!IsChanger()) {
        ClearSlot(d);
        m_discState[d] = kSlotUnloaded;
    }
    if ((m_wState & 0x0F00) == 0x0300) SetPlaceholderTitle(d, str::kUnloadedDisc);
    m_nLoadingDisc = m_nDisc;
    m_nTrack = 0;
}

void CCdUnit::OnTransportState(int code) {
    UnitStatus st;
    // The status is read before the hints are sent, so the views redraw from the new state.
    if (ReadStatus(st) == 0) UpdateStatus(st);
    switch (code & 0xFF) {
    case 0x01:
        SendCommand(0x0810);
        Hint(0x00130000, 1);
        break;
    case 0x02:
        m_nElapsed = 0;
        Hint(0x00130000, 1);
        break;
    case 0x03:
        Hint(0x00130000, 1);
        break;
    case 0x40:
        PrepareDiscChange();
        m_discState[Slot(m_nDisc)] = ChangingSlotState();
        Hint(0x001F0000, 14);
        break;
    default:
        Hint(0x00110000, 1);
        break;
    }
}

// Without a readable table of contents, the slot is marked unloaded and read-only, and nothing is
// looked up or filed.
void CCdUnit::LoadCurrentTitles() {
    const int d = Slot(m_nDisc);
    if (d == 0) return;
    if (ReadDiscInfo(d, m_discInfo[d].data()) != 0) {
        // Without its table of contents the disc cannot be looked up or filed: a record would
        // go under another disc's key.
        m_discState[d] = kSlotUnloaded;
        SetPlaceholderTitle(d, str::kUnloadedDisc);
        m_bWritable[d] = 0;
        return;
    }
    m_discState[d] = kSlotRead;
    if (IsChanger()) {
        LoadTitles(d);
    } else {
        m_nRecord = static_cast<int16_t>(LookUpDisc(d));
        if (m_nRecord < 0) {
            const int n = ReadCdText();
            if (n >= 0) m_nRecord = static_cast<int16_t>(n);
        } else {
            ReadRecordInto(d, m_nRecord);
        }
    }
    m_bWritable[d] = 1;
}

void CCdUnit::OnDiscState(int code) {
    const uint16_t addr = static_cast<uint16_t>(m_nAddress);
    UnitStatus st;
    switch (code) {
    case 0x0420: {
        // Code 0x0420 takes the state from the status frame the link kept, not from a new read.
        // Track byte 100 becomes track 0, and the state word is bytes 6 and 7, high byte first.
        if (GetCachedDisc(addr) == m_nDisc) {
            const LinkFrame& f = KeptStatus();
            m_wState = static_cast<uint16_t>(f.b[6] << 8 | f.b[7]);
            m_wState2 = static_cast<uint16_t>(f.b[8] << 8);
            m_wSlotMask = static_cast<uint16_t>(f.b[11] << 8);
            m_nTrack = static_cast<int16_t>(f.b[10] == 100 ? 0 : f.b[10]);
        } else {
            m_wState = 0;
        }
        Hint(0x00110000, 2);
        Hint(0x00080000, 1);
        return;
    }
    case 0x0450:
        // A track change takes the disc from the link's cache and the track from byte 7 of the
        // last track-change frame, and resets elapsed time through OnTimeNotify with 0:00.
        if (ReadStatus(st) == 0 && st.wDisc == static_cast<uint16_t>(m_nDisc)) {
            m_nDisc = static_cast<int16_t>(GetCachedDisc(addr));
            m_nTrack = static_cast<int16_t>(Link().lastTrackChange.b[7]);
            const uint8_t zero[2] = {0, 0};
            OnTimeNotify(m_nAddress & 0xFFFF, zero);
            SendCommand(0x0810);
            Hint(0x00090000, 8);
        }
        break;
    case 0x0451:
        if (ReadStatus(st) == 0 && st.wDisc == static_cast<uint16_t>(m_nDisc)) Hint(0x00030000, 3);
        break;
    case 0x0480: {
        // A unit with fewer than five slots forgets the disc being unloaded and makes the current
        // slot read-only.
        if (m_nSlots < 5) {
            const int u = Slot(m_nUnloadDisc);
            SetPlaceholderTitle(u, str::kUnloadedDisc);
            m_discState[u] = kSlotUnloaded;
            ClearSlot(u);
            m_bWritable[Slot(m_nDisc)] = 0;
        }
        Hint(0x000F0000, 5);
        // A pending load or re-read, or MD registrations in the document, end here with the
        // no-disc message, and both flags are cleared.
        if (m_bLoadPending || m_bRereadPending || m_doc.MdHasRegistrations()) {
            m_bLoadPending = 0;
            m_bRereadPending = 0;
            Box(str::kNoDisc, str::kExecutionError, MbIcon::Exclamation, MbModality::Task);
            Hint(0x00060000, 5);
        }
        break;
    }
    case 0x0481:
        PrepareDiscChange();
        if (m_nSlots < 5) Hint(0x001F0000, 7);
        break;
    case 0x0482: {
        const int d = Slot(m_nDisc);
        // Only a status for the current disc settles a pending re-read or loads the titles. The
        // disc time is refreshed either way.
        if (ReadStatus(st) == 0 && st.wDisc == static_cast<uint16_t>(m_nDisc)) {
            m_wState2 = st.wState2;
            m_wState = st.wState;
            m_nTrack = static_cast<int16_t>(st.wTrack);
            m_bLoadPending = 0;
            m_wSlotMask = 0x1F00;
            if (m_bRereadPending) {
                ReReadDisc(m_nDisc);
                m_bRereadPending = 0;
                m_discState[d] = kSlotRead;
                m_bWritable[d] = 1;
            } else {
                LoadCurrentTitles();
            }
            if (m_wState & 0x0100) SendCommand(0x0810);
            m_records[d].SetDiscTime(static_cast<uint16_t>(m_discInfo[d][3] << 8 | m_discInfo[d][4]));
            Hint(0x001F0000, 5);
        } else {
            m_records[d].SetDiscTime(static_cast<uint16_t>(m_discInfo[d][3] << 8 | m_discInfo[d][4]));
            Hint(0x00170000, 5);
        }
        break;
    }
    case 0x0493:
        m_nUnloadDisc = Link().nUnloadDisc;
        Hint(0x00000000, 2);
        break;
    case 0x0494:
        // A loading report is ignored while the unit reports not ready.
        if (m_wState & kStateNotReady) return;
        m_nLoadingDisc = Link().nLoadingDisc;
        Hint(0x00000000, 2);
        break;
    case 0x0495:
        m_nReportedDisc = Link().nReportedDisc;
        // The reported disc becomes m_nStatusDisc, the disc that Play, Transport and ReadDisc
        // treat as the one in the drive.
        m_nStatusDisc = static_cast<int16_t>(m_nReportedDisc);
        Hint(0x00000000, 2);
        break;
    default:
        if (ReadStatus(st) == 0) UpdateStatus(st);
        Hint(0x00000000, 2);
        break;
    }
}

void CCdUnit::OnConnected(int address) {
    // Pending input is drained first, so that the unit's earlier replies are not read as answers
    // to requests sent during initialisation.
    LinkDrainInput(0);
    LinkState& L = Link();
    L.nCdConnected = address;
    // A unit already set up only takes the new address. Otherwise, a successful Initialise also
    // gives both CD windows the address.
    if (m_bReady) {
        m_nAddress = static_cast<int16_t>(address);
        Hint(0x001F0000, 1);
    } else if (Initialise() == 0) {
        m_host.SetWindowAddress(SubWindow::Cd, address);
        m_host.SetWindowAddress(SubWindow::CdMd, address);
    }
    L.nCdPrevious = L.nCdConnected;
}

void CCdUnit::OnDisconnected() {
    LinkState& L = Link();
    // The address is kept in nCdPrevious before it is cleared.
    L.nCdPrevious = L.nCdConnected;
    L.nCdConnected = 0;
    m_nAddress = 0;
    if (m_bShown) m_host.HideWindow(SubWindow::Cd);
    if (m_host.IsWindowOpen(SubWindow::CdMd)) m_host.HideWindow(SubWindow::CdMd);
    Hint(0x001F0000, 1);
}
