/*
 * Runs the PC's own CD drive as a one-slot CD deck by handing each deck request to the local drive
 * object instead of the link. ReadCdText builds the current disc's record from the drive's titles
 * and track lengths, and stores it in the title database when one is open. Refresh and LoadTitles
 * use that record afterwards. Refresh feeds made-up disc-state codes through OnDiscState, and
 * OnNotify routes incoming codes there or to the transport handler by their high byte.
 */
#include "units/pc_cd_unit.h"

#include <cstdio>

#include "link/link_dispatch.h"
#include "platform/clock.h"
#include "resources/strings.h"
#include "units/title_db.h"

CPcCdUnit::CPcCdUnit(IDeckHost& host, CDeckDocument& doc, CPcCdDrive& drive, std::string programFolder)
    : CCdUnit(host, doc, std::move(programFolder)), m_drive(drive) {
    m_nKind = kKindPcCd;
    m_nAddress = static_cast<int16_t>(kAddrPcDrive);
}

void CPcCdUnit::SendCommand(uint16_t command) {
    m_drive.Command(command);
    SleepMs(100);
}

int CPcCdUnit::SendPlay(int /*disc*/, int track, int play) {
    return m_drive.SelectTrack(track, play ? 1 : 0);
}

int CPcCdUnit::ReadCdText() {
    const int d = Slot(m_nDisc);
    // Slot gives 0 when the current disc has no slot, so there is nothing to read.
    if (d == 0) return -1;
    for (int s = 1; s <= m_nSlots; ++s) {
        m_records[s].InitSets(1);
        m_bWritable[s] = 1;
    }
    m_bTextComplete[d] = 0;
    CDiscRecord& rec = m_records[d];
    const int n = GetTrackCount(d);
    // A disc of audio files brings its titles from the tags; what it lacks is named as a CD's.
    AudioCdTitles own;
    // When the read fails, any partly filled titles are dropped, so every name falls back to a
    // numbered one.
    if (m_drive.ReadTitles(own) != 0) own = AudioCdTitles{};
    char buf[32];
    std::snprintf(buf, sizeof buf, str::kDiscTitleFormat, d);
    rec.SetText(0, 0, 1, own.strDisc.empty() ? std::string(buf) : own.strDisc);
    if (!own.strArtist.empty()) rec.SetText(0, 1, 1, own.strArtist);
    for (int i = 1; i <= n; ++i) {
        std::snprintf(buf, sizeof buf, str::kTrackTitleFormat, i);
        const size_t k = static_cast<size_t>(i - 1);
        // Text index 0 is the disc and 1 the artist, so track i goes at i+1. With tags for 3
        // tracks on a 5-track disc, tracks 4 and 5 get the numbered format.
        rec.SetText(0, i + 1, 1, k < own.tracks.size() && !own.tracks[k].empty() ? own.tracks[k] : std::string(buf));
        uint8_t info[4] = {};
        // A track whose length the drive cannot report gets 0xFFFF.
        rec.SetTime(i, ReadTrackInfo(d, i, info) == 0 ? TimeWordOf(info) : 0xFFFF);
    }
    if (m_hDb < 0) return -1;
    // Returns the new record's number or a negative error; Refresh keeps only a number of 0 or
    // more.
    return TitleDbAddRecord(m_hDb, DiscInfoBytes(m_discInfo[d].data(), 6), rec, d);
}

void CPcCdUnit::LoadTitles(int disc) {
    const int d = Slot(disc);
    if (d == 0) return;
    // The record the slot already has, when there is one.
    const int assigned = m_hDb >= 0 ? TitleDbRecordOfSlot(m_hDb, d) : -1;
    if (assigned >= 0) {
        m_nRecord = static_cast<int16_t>(assigned);
        ReadRecordInto(d, assigned);
        return;
    }
    CCdUnit::LoadTitles(disc);
}

void CPcCdUnit::Refresh() {
    m_host.SetWaitCursor(true);
    ClearTrackAttrs();
    // The pair of codes goes to CCdUnit::OnDiscState, with a one-second pause between them.
    OnDiscState(0x0481);
    SleepMs(1000);
    OnDiscState(0x0482);
    if (GetPlayState() != 0x0300 && (m_wState & kStateTrackValid)) {
        UnitStatus st;
        if (ReadStatus(st) == 0) {
            m_nTrack = static_cast<int16_t>(st.wTrack);
            m_wState = st.wState;
            m_wState2 = st.wState2;
        }
        const int d = Slot(m_nDisc);
        if (d != 0 && ReadDiscInfo(d, m_discInfo[d].data()) == 0) {
            const int n = ReadCdText();
            if (n >= 0) m_nRecord = static_cast<int16_t>(n);
        }
    }
    Hint(0x000F0000, 4);
    m_host.SetWaitCursor(false);
}

int CPcCdUnit::Transport(int command) { return CDeckUnit::Transport(command); }

int CPcCdUnit::OnNotify(int address, int code) {
    const int mine = CUnit::OnNotify(address, code);
    if (!mine) return 0;
    // Codes 0x02xx go to the transport handler and 0x04xx to the disc handler; others get only the
    // base handling.
    if ((code & 0xFF00) == 0x0200) OnTransportState(code);
    else if ((code & 0xFF00) == 0x0400) OnDiscState(code);
    return mine;
}

void CPcCdUnit::PrepareDiscChange() {
    const int d = Slot(m_nDisc);
    ClearSlot(d);
    m_discState[d] = kSlotUnloaded;
    const int op = m_wState & 0x0F00;
    // The placeholder title is set only when the operation bits are 0x0300 or 0.
    if (op == 0x0300 || op == 0) SetPlaceholderTitle(d, str::kUnloadedDisc);
    m_nLoadingDisc = m_nDisc;
    m_nTrack = 0;
}

void CPcCdUnit::OnDiscState(int code) {
    switch (code) {
    case 0x0420: {
        // The kept status frame is used only if the cached disc is the current one.
        if (GetCachedDisc(kAddrPcDrive) == m_nDisc) {
            const LinkFrame& f = KeptStatus();
            m_wState = static_cast<uint16_t>(f.b[6] << 8 | f.b[7]);
            m_wState2 = static_cast<uint16_t>(f.b[8] << 8);
            // A track byte of 100 is taken as track 0.
            m_nTrack = static_cast<int16_t>(f.b[10] == 100 ? 0 : f.b[10]);
        }
        Hint(0x00110000, 2);
        Hint(0x00080000, 1);
        return;
    }
    case 0x0450: {
        const LinkFrame& f = Link().lastTrackChange;
        m_nDisc = static_cast<int16_t>(f.b[6]);
        m_nTrack = static_cast<int16_t>(f.b[7]);
        const uint8_t zero[2] = {0, 0};
        // Reporting a zero time resets the shown time for the new track.
        OnTimeNotify(kAddrPcDrive, zero);
        Hint(0x00090000, 8);
        return;
    }
    case 0x0451:
        Hint(0x00030000, 3);
        return;
    case 0x0481:
    case 0x0482:
        CCdUnit::OnDiscState(code);
        return;
    default: {
        UnitStatus st;
        if (ReadStatus(st) == 0) UpdateStatus(st);
        Hint(0x00000000, 2);
        return;
    }
    }
}
