// Reading and writing the MD's kanji (set 0) and kana (set 1) titles.
#include "md/md_unit.h"

#include "link/link_errors.h"
#include "link/link_requests.h"
#include "resources/strings.h"
#include "units/title_db.h"
#include "text/title_text.h"

namespace {

int TrackOfItem(int item) { return item <= 1 ? 0 : item - 1; }

}  // namespace

int CMdUnit::IsTitleUnchanged(int set, int item, const std::string& title) const {
    std::string stored;
    m_records[Slot(m_nDisc)].GetText(set, item, stored);
    return stored == title ? 1 : 0;
}

int CMdUnit::StorePending(int set, int item, std::string& title, int disc) {
    if (set == kKanji) {
        title = ToFullWidth(title);
    } else {
        if (HasDoubleByte(title)) return kMdErrFullSizeInKana;
        title = ToKanaTitle(title);
    }
    return m_records[SlotOf(disc)].SetText(set, item, 0, title);
}

int CMdUnit::SetDiscTitle(int set, std::string& title, int disc) {
    if (m_nRecState == 0) return WriteTypedTitle(set, 0, title, disc);
    return StorePending(set, 0, title, disc);
}

int CMdUnit::SetDiscArtist(int set, std::string& title, int disc) {
    // The MD has no second disc text: the disc title is what gets written.
    return SetDiscTitle(set, title, disc);
}

int CMdUnit::SetTrackTitle(int set, int track, std::string& title, int disc) {
    if (track < 1 || track > 255) return kRecordErrPosition;
    if (m_nRecState == 0) return WriteTypedTitle(set, track + 1, title, disc);
    return StorePending(set, track + 1, title, disc);
}

int CMdUnit::WriteTypedTitle(int set, int item, std::string& title, int disc) {
    const int r = WriteTitle(set, item, title, disc, 1);
    // A refusal leaves the deck as it was; a lost acknowledgement (or a line that failed part
    // way) leaves open which title the deck now holds, so it is asked.
    if (r > -9000 || r == kLinkErrRefused || r == kLinkErrUnknownCommand) return r;
    if (SlotOf(disc) != Slot(m_nDisc)) return r;
    std::string back;
    if (ReadBack(set, item, back) == 0) {
        m_records[Slot(m_nDisc)].SetText(set, item, 1, back);
        SaveRecord(false);
    } else {
        ForgetFiledRecord();
    }
    Hint(0x00080000, 1);
    return r;
}

int CMdUnit::WriteTitle(int set, int item, std::string& title, int disc, int checkUnchanged) {
    const int d = SlotOf(disc);
    if (!m_bWritable[d]) return kMdErrNotWritable;
    if (m_discState[d] != kSlotRead) return kMdErrNoDisc;
    m_host.SetWaitCursor(true);
    const int r = set == kKanji ? WriteKanjiTitle(item, title, checkUnchanged)
                                : WriteKanaTitle(item, title, checkUnchanged);
    m_host.SetWaitCursor(false);
    if (r != 0) return r;
    // An edit the deck has not confirmed yet keeps its place: its confirmation still has to
    // take the new table of contents and times.
    const int16_t pending = m_lastEdit.m_nKind;
    if (pending == 0 || pending == kEditTitle || pending == kEditMove)
        m_lastEdit = {kEditTitle, static_cast<int16_t>(item), 0};
    const int stored = m_records[d].SetText(set, item, 1, title);
    if (m_hDb >= 0 && m_nRecord < 0 && GetRecState() != 0) {
        // A title the deck took during a recording onto a disc md1.db does not hold yet (a
        // blank one): the disc is filed now, so the title outlives whatever happens before
        // the recording ends (which files it under its new table of contents).
        const int n = TitleDbAddRecord(m_hDb, DiscInfoBytes(m_discInfo[d].data(), 6), m_records[d], d);
        if (n >= 0) m_nRecord = static_cast<int16_t>(n);
    } else if (m_hDb >= 0) {
        SaveRecord(false);
    }
    return stored;
}

int CMdUnit::WriteKanjiTitle(int item, std::string& title, int checkUnchanged) {
    title = ToFullWidth(title);
    if (checkUnchanged && IsTitleUnchanged(kKanji, item, title)) return 0;
    const int track = TrackOfItem(item);
    uint16_t capacity = 0;
    const int r = RequestTrackValue(Port(), kAddrMdDeck, 1, track, &capacity);
    if (r != 0) return r;
    SleepMs(100);
    const std::string codes = PcToUnitCodes(title);
    if (capacity < 1 || codes.size() > capacity) return kMdErrKanjiFull;
    return track == 0 ? WriteDiscTitle(Port(), kAddrMdDeck, m_nDisc, kTitleKindKanji, codes, 1)
                      : WriteTrackTitle(Port(), kAddrMdDeck, m_nDisc, track, kTitleKindKanji, codes, 1);
}

int CMdUnit::WriteKanaTitle(int item, std::string& title, int checkUnchanged) {
    if (HasDoubleByte(title)) return kMdErrFullSizeInKana;
    title = ToKanaTitle(title);
    if (checkUnchanged && IsTitleUnchanged(kKana, item, title)) return 0;
    const int track = TrackOfItem(item);
    uint16_t capacity = 0;
    const int r = RequestTrackValue(Port(), kAddrMdDeck, 0, track, &capacity);
    if (r != 0) return r;
    SleepMs(100);
    if (capacity < 1 || EncodedLength(title) > capacity) return kMdErrKanaFull;
    return track == 0 ? WriteDiscTitle(Port(), kAddrMdDeck, m_nDisc, kTitleKindKana, title, 1)
                      : WriteTrackTitle(Port(), kAddrMdDeck, m_nDisc, track, kTitleKindKana, title, 1);
}

int CMdUnit::ReadBack(int set, int item, std::string& out) {
    const int track = TrackOfItem(item);
    const int kind = set == kKanji ? kTitleKindKanji : kTitleKindKana;
    std::string text;
    const int r = track == 0 ? RequestDiscTitle(Port(), kAddrMdDeck, m_nDisc, kind, text)
                             : RequestTrackTitle(Port(), kAddrMdDeck, m_nDisc, track, kind, text);
    // A title the deck does not have is an empty one; a failed read leaves nothing to store.
    if (r != 0) text.clear();
    out = set == kKanji ? UnitToPcCodes(text) : text;
    return r == kLinkErrNoTrack || r == kLinkErrNoTrackTitle ? 0 : r;
}

int CMdUnit::ReadDiscTexts() {
    if (m_nDisc == 0) m_nDisc = 1;
    const int d = Slot(m_nDisc);
    CDiscRecord& rec = m_records[d];
    rec.InitSets(2);
    m_addedTracks[d] = m_programTime[d] = m_dubbedTime[d] = 0;
    m_bTextComplete[d] = 0;
    m_nReadError = 0;
    // Whatever edit was awaiting the deck's word is overtaken by this read.
    m_lastEdit = {};
    m_bEditUnknown = 0;
    UpdateWritable(d);
    if ((m_wState & 0x0F00) == kMdNoDisc) {
        SetBothDiscTitles(d, str::kNoDiscSlot);
        return -1;
    }
    // Anything that could not be read keeps the disc out of md1.db and not text-complete, so
    // the next read asks the deck again. Two time-outs in a row mean the deck is gone.
    int timeouts = 0;
    auto note = [&](int r) {
        if (r != 0 && m_nReadError == 0) m_nReadError = r;
        timeouts = r == kLinkErrTimeout ? timeouts + 1 : 0;
    };
    auto gone = [&] { return timeouts >= 2; };
    auto readTitle = [&](int set, int item) {
        if (gone()) return;
        std::string text;
        note(ReadBack(set, item, text));
        rec.SetText(set, item, 1, text);
        NoteRead();
    };
    readTitle(kKanji, 0);
    readTitle(kKana, 0);
    rec.SetDiscTime(static_cast<uint16_t>(m_discInfo[d][3] << 8 | m_discInfo[d][4]));
    const int n = CDeckUnit::GetTrackCount(d);
    for (int t = 1; t <= n; ++t) rec.SetTime(t, 0xFFFF);
    for (int t = 1; t <= n && !gone(); ++t) {
        readTitle(kKanji, t + 1);
        readTitle(kKana, t + 1);
        if (gone()) break;
        uint8_t info[4] = {};
        const int r = ReadTrackInfo(d, t, info);
        // A track the deck has no time for is an answer; any other failure leaves it unknown.
        note(r == kLinkErrNoTrack ? 0 : r);
        rec.SetTime(t, r == 0 ? TimeWordOf(info) : 0xFFFF);
        NoteRead();
        if (m_host.IsProgressOpen()) {
            m_host.SetProgress(60 + (40 * t) / n);
            m_host.PumpOneMessage();
        }
        m_host.RepaintTrackRow(t);
        if (Link().nMdConnected == 0) {
            if (m_nReadError == 0) m_nReadError = kLinkErrTimeout;
            break;
        }
        m_host.PumpOneMessage();
    }
    rec.ClearAttrs();
    rec.m_nLast = n + 1;
    if (gone() && !m_host.IsMessageShowing())
        Box(str::kNoResponse, str::kAppName, MbIcon::Exclamation, MbModality::System);
    // A blank disc is not filed: every blank disc has the same table of contents, so it could
    // never be told from another, and each start-up would add one more record.
    if (m_nReadError == 0 && m_hDb >= 0 && n > 0) {
        const int number = TitleDbAddRecord(m_hDb, DiscInfoBytes(m_discInfo[d].data(), 6), rec, d);
        m_nRecord = static_cast<int16_t>(number >= 0 ? number : -1);
    }
    if (m_nReadError == 0) m_bTextComplete[d] = 1;
    return gone() ? kLinkErrTimeout : 0;
}

void CMdUnit::WritePendingTitles() {
    m_host.ShowTextProcessing(2);
    const int d = Slot(m_nDisc);
    CDiscRecord& rec = m_records[d];
    auto textWriteError = [&] {
        Box(str::kTextWriteError, str::kExecutionError, MbIcon::Exclamation, MbModality::System);
    };
    for (int set : {kKanji, kKana}) {
        std::string text;
        if (!rec.TakePendingDiscTitle(set, text)) continue;
        const int r = WriteTitle(set, 0, text, 0, 0);
        if (r == (set == kKanji ? kMdErrKanjiFull : kMdErrKanaFull)) {
            textWriteError();
            std::string back;
            if (ReadBack(set, 0, back) == 0) rec.SetText(set, 0, 1, back);
        } else if (r != 0) {
            rec.SetText(set, 0, 0, text);  // not on the disc yet: it stays pending, not lost
        }
    }
    Hint(0x000A0000, 9);

    bool full = false;
    bool refused = false;
    const int n = GetTrackCount(0);
    // The pending entries in the order FindPending gives them (set by set, item by item); one
    // that fails for a reason other than a full text area stays pending for a later pass.
    for (int set = 0; set < rec.m_nSets && set < 2; ++set) {
        for (int item = 0; item <= rec.m_nLast && item < kRecordItems; ++item) {
            if (rec.m_set[set].entry[item].wSynced != 0) continue;
            std::string text;
            rec.GetText(set, item, text);
            if (full) {
                std::string back;
                if (ReadBack(set, item, back) == kLinkErrRefused) refused = true;
                rec.SetText(set, item, 1, back);
                continue;
            }
            if (item - 1 > n) {
                rec.m_set[set].entry[item].wSynced = 1;
                continue;
            }
            const int r = WriteTitle(set, item, text, 0, 0);
            if (r == 0) {
                rec.m_set[set].entry[item].wSynced = 1;
            } else if (r == kMdErrKanaFull || r == kMdErrKanjiFull) {
                textWriteError();
                full = true;
                --item;  // this entry is read back like the rest
            }
        }
    }
    Hint(0x000A0000, 9);
    if (!refused) m_bTextComplete[d] = 1;
    m_host.ShowTextProcessing(0);
}

void CMdUnit::WriteRecordingTrackTitles() {
    const int d = Slot(m_nDisc);
    const int t = m_nTrack;
    if (t < 1 || t > 255) return;
    CDiscRecord& rec = m_records[d];
    rec.SetAttr(t, static_cast<uint16_t>((rec.GetAttr(t) & ~0x0700) | 0x0200));
    for (int set : {kKanji, kKana}) {
        const int fullCode = set == kKanji ? kMdErrKanjiFull : kMdErrKanaFull;
        uint8_t& fullFlag = set == kKanji ? m_bKanjiFull : m_bKanaFull;
        const bool wasFull = fullFlag != 0;
        std::string text;
        rec.GetText(set, t + 1, text);
        if (text.empty()) {
            rec.SetText(set, t + 1, 0, "");
            rec.m_set[set].entry[t + 1].wSynced = 1;
            continue;
        }
        int r = 0;
        for (int attempt = 0; attempt < 10; ++attempt) {
            std::string copy = text;
            r = WriteTitle(set, t + 1, copy, 0, 0);
            if (r == 0 || r == fullCode) break;
            SleepMs(1000);
        }
        if (r == 0) {
            rec.m_set[set].entry[t + 1].wSynced = 1;
        } else if (r == fullCode) {
            fullFlag = 1;
            ShowTextFull(fullCode);
            rec.SetText(set, t + 1, 1, "");
            if (!wasFull) {
                // Once per recording: the later tracks' titles of this kind cannot fit either.
                const int n = GetTrackCount(0);
                for (int u = t; u <= n && u <= 255; ++u) rec.SetText(set, u + 1, 1, "");
                Hint(0x00190000, 4);
            }
        }
    }
    Hint(0x00190000, 1);
}

void CMdUnit::ShowTextFull(int code) {
    m_host.ShowTextFullWindow(code == kMdErrKanaFull ? 1 : 0, str::kTextFull);
}

void CMdUnit::CloseTextFullWindows() {
    m_host.CloseTextFullWindows();
    m_bKanaFull = m_bKanjiFull = 0;
}
