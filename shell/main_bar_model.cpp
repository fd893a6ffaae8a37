#include "shell/main_bar_model.h"

#include <cstdio>

#include "resources/strings.h"
#include "text/title_text.h"
#include "units/deck_unit.h"
#include "views/time_text.h"

namespace {

std::string Printf(const char* format, int number, const std::string& text = {}) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, number);
    return buf + text;
}

// "%02d - %s" and its three-digit form.
std::string NumberedTitle(int width, int number, const std::string& title) {
    return Printf(width == 3 ? "%03d - " : "%02d - ", number, title);
}

int OpState(uint16_t state) { return (state >> 8) & 0x0F; }

MenuItem Command(std::string text, int id, bool enabled = true) {
    MenuItem item;
    item.strText = std::move(text);
    item.nId = id;
    item.bEnabled = enabled;
    return item;
}

MenuItem Submenu(std::string name) {
    MenuItem item;
    item.strText = std::move(name);
    return item;
}

}  // namespace

const char* DeckModeName(int mode) {
    switch (mode) {
    case kModeCd: return "CD";
    case kModeMd: return "MD";
    case kModePcCd: return "PCCD";
    case kModeOptical: return "OPTICAL";
    default: return "";
    }
}

uint32_t DeckModeKind(int mode) {
    switch (mode) {
    case kModeCd: return kKindCd;
    case kModeMd: return kKindMd;
    case kModePcCd: return kKindPcCd;
    default: return 0;
    }
}

BarLayout MainBarLayout(int w, int mode) {
    BarLayout l;
    const bool deckMode = mode >= kModeCd && mode <= kModePcCd;
    l.deckSelector = {43, 6, deckMode ? 98 : 133, 24};
    const int split = w - (w - 475) / 2;
    l.discField = {103, 6, split - 372, 24};
    l.trackField = {split - 367, 6, w - 367, 24};
    l.timeField = {w - 361, 6, w - 311, 24};
    l.play = {w - 298, 3, w - 271, 25};
    l.pause = {w - 271, 3, w - 254, 25};
    l.stop = {w - 254, 3, w - 236, 25};
    l.prevTrack = {w - 230, 3, w - 212, 25};
    l.nextTrack = {w - 212, 3, w - 194, 25};
    if (mode == kModeCd || mode == kModePcCd) l.mdWindow = {w - 178, 3, w - 156, 25};
    l.lowerRowToggle = {w - 52, 3, w - 38, 26};
    l.help = {w - 32, 1, w - 18, 15};
    l.quit = {w - 16, 1, w - 2, 15};
    return l;
}

BarPart MainBarHit(int width, int mode, int x, int y) {
    if (y >= 32) return BarPart::LowerRow;
    const BarLayout l = MainBarLayout(width, mode);
    // In the order the bar looks at a press: the selector, the row toggle, Help and Quit, the
    // transport buttons, the MD-window button, the fields; the rest drags the bar.
    const std::pair<const BarRect*, BarPart> parts[] = {
        {&l.deckSelector, BarPart::DeckSelector}, {&l.lowerRowToggle, BarPart::LowerRowToggle},
        {&l.help, BarPart::Help},                 {&l.quit, BarPart::Quit},
        {&l.play, BarPart::Play},                 {&l.pause, BarPart::Pause},
        {&l.stop, BarPart::Stop},                 {&l.prevTrack, BarPart::PrevTrack},
        {&l.nextTrack, BarPart::NextTrack},       {&l.mdWindow, BarPart::MdWindow},
        {&l.discField, BarPart::DiscField},       {&l.trackField, BarPart::TrackField},
    };
    for (const auto& [rc, part] : parts)
        if (rc->Contains(x, y)) return part;
    return BarPart::None;
}

int BarPartKey(BarPart part) {
    switch (part) {
    case BarPart::Play: return kKeyPlay;
    case BarPart::Pause: return kKeyPause;
    case BarPart::Stop: return kKeyStop;
    case BarPart::PrevTrack: return kKeyPrevTrack;
    case BarPart::NextTrack: return kKeyNextTrack;
    default: return 0;
    }
}

bool TransportAllowed(int mode, int mdRecState) {
    if (mode == kModeCd || mode == kModePcCd) return mdRecState <= 0;
    return mode == kModeMd;
}

BarDeckSnapshot ReadBarDeck(const CDeckUnit& deck, int mode, int mdDisp) {
    BarDeckSnapshot s;
    s.bReady = deck.m_bReady != 0;
    const int set = mode == kModeMd ? mdDisp : 0;
    s.nDisc = deck.GetCurrentDisc();
    deck.GetDiscTitle(set, s.strDiscTitle, 0);
    s.nTrack = deck.GetCurrentTrack();
    if (s.nTrack > 0) deck.GetTrackTitle(set, s.nTrack, s.strTrackTitle, 0);
    s.wState = deck.GetState();
    s.nOpState = OpState(s.wState);
    if (s.nTrack > 0) {
        const int t = deck.GetTrackTime(0, s.nTrack);
        s.nStoppedTime = t == 0xFFFF ? -1 : t;
    } else if (deck.GetDiscState(0) == kSlotRead) {
        const DiscInfo& info = deck.GetDiscInfo(0);
        s.nStoppedTime = info[3] * 60 + info[4];
    }
    s.nElapsed = deck.GetElapsed();
    return s;
}

BarFields MainBarFields(int mode, const BarDeckSnapshot& d) {
    BarFields f;
    if (!d.bReady || DeckModeKind(mode) == 0) {
        f.strDisc = str::kNotReadyDisc;
        f.strTrack = str::kNotReadyDisc;
        f.strTime = BarTimeText(-1);
        return f;
    }
    const bool md = mode == kModeMd;
    f.strDisc = NumberedTitle(2, d.nDisc, d.strDiscTitle);
    if (d.nTrack > 0) f.strTrack = NumberedTitle(md ? 3 : 2, d.nTrack, d.strTrackTitle);
    if (!md) {
        if (d.wState < 0x0100) f.strTime = BarTimeText(d.nStoppedTime);
        else if (d.nOpState == 1 || d.nOpState == 2) f.strTime = BarTimeText(d.nElapsed);
        else f.strTime = BarTimeText(-1);
        return f;
    }
    int time = -1;
    if (d.wState <= 0x06FF) {
        switch (d.nOpState) {
        case 0: time = d.nStoppedTime; break;
        case 1: case 2: case 4: case 6: time = d.nElapsed; break;
        default: break;
        }
    }
    f.strTime = d.nOpState == 4 || d.nOpState == 5 ? BarTimeTextOrZero(time) : BarTimeText(time);
    return f;
}

std::string MainBarTime(int /*mode*/, const BarDeckSnapshot& deck) { return BarTimeTextOrZero(deck.nElapsed); }

BarRedraw MainBarHintAction(const CUpdateHint& hint, int mode, const BarDeckSnapshot& d) {
    if (!(hint.dwCode & 0x00010000)) return BarRedraw::None;
    if (hint.dwDetail != 3) return BarRedraw::All;
    const uint32_t kind = DeckModeKind(mode);
    if (kind == 0 || (hint.dwCode & 0xFF000000) != kind) return BarRedraw::None;
    bool running;
    if (mode == kModeMd) running = d.wState < 0x0700 && d.nOpState != 0 && d.nOpState != 3 && d.nOpState != 5;
    else running = d.wState >= 0x0100 && d.wState <= 0x02FF;
    return running ? BarRedraw::Time : BarRedraw::None;
}

int MenuWidthLimit(int w) {
    if (w >= 1152) return 199;
    if (w >= 1024) return 144;
    if (w >= 800) return 104;
    if (w >= 720) return 84;
    if (w >= 640) return 64;
    return 77;
}

std::string MenuText(const std::string& text, int limit) {
    std::string cut = text;
    if (limit > 0 && static_cast<int>(text.size()) >= limit) {
        // Walk the characters: a cut that would keep only the lead byte of the last one drops it.
        size_t keep = 0;
        while (keep < static_cast<size_t>(limit)) {
            const bool pair = IsLeadByte(static_cast<unsigned char>(text[keep])) && keep + 1 < text.size();
            const size_t next = keep + (pair ? 2 : 1);
            if (next > static_cast<size_t>(limit)) break;
            keep = next;
        }
        cut = text.substr(0, keep) + "...";
    }
    std::string out;
    out.reserve(cut.size() + 4);
    for (char c : cut) {
        out += c;
        if (c == '&') out += '&';
    }
    return out;
}

namespace {

MenuItem SlotItem(int slot, const std::function<std::string(int)>& titles, int limit) {
    return Command(MenuText(NumberedTitle(2, slot, titles(slot)), limit), kIdDiscBase + slot);
}

// Ten items from `first`, in a submenu named `name`.
MenuItem TenSlots(const std::string& name, int first, const std::function<std::string(int)>& titles, int limit) {
    MenuItem group = Submenu(name);
    for (int slot = first; slot < first + 10; ++slot) group.children.push_back(SlotItem(slot, titles, limit));
    return group;
}

std::string RangeName(const char* format, int from, int to) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, from, to);
    return buf;
}

}  // namespace

std::vector<MenuItem> DiscPopup(int slots, bool md, const std::function<std::string(int)>& titles, int limit) {
    std::vector<MenuItem> menu;
    if (slots == 5) {
        for (int slot = 1; slot <= 5; ++slot) menu.push_back(SlotItem(slot, titles, limit));
    } else if (slots == 50 || (slots == 51 && !md)) {
        for (int first = 1; first <= 41; first += 10)
            menu.push_back(TenSlots(RangeName("%02d - %02d", first, first + 9), first, titles, limit));
        if (slots == 51) {
            MenuItem group = Submenu("51");
            group.children.push_back(SlotItem(51, titles, limit));
            menu.push_back(group);
        }
    } else if (slots == 200 || slots == 300) {
        for (int hundred = 0; hundred < slots; hundred += 100) {
            MenuItem group = Submenu(RangeName("%03d - %03d", hundred + 1, hundred + 100));
            // The tens read "01 - 10" to "91 - 00" in every hundred.
            for (int ten = 0; ten < 100; ten += 10)
                group.children.push_back(
                    TenSlots(RangeName("%02d - %02d", ten + 1, (ten + 10) % 100), hundred + ten + 1, titles, limit));
            menu.push_back(group);
        }
    }
    return menu;
}

int TrackPageOf(int track) { return track <= 0 ? 1 : (track - 1) / kTrackPageSize * kTrackPageSize + 1; }

std::vector<MenuItem> TrackPopup(int page, int lastTrack, bool md, const std::function<std::string(int)>& titles,
                                 int limit) {
    std::vector<MenuItem> menu;
    if (page < 1) page = 1;
    if (page != 1) menu.push_back(Command(str::kPrevPage, kIdPrevPage));
    for (int track = page; track < page + kTrackPageSize && track <= lastTrack; ++track)
        menu.push_back(Command(MenuText(NumberedTitle(md ? 3 : 2, track, titles(track)), limit), kIdTrackBase + track));
    if (lastTrack >= page + kTrackPageSize) menu.push_back(Command(str::kNextPage, kIdNextPage));
    return menu;
}

std::vector<MenuItem> DeckSelectorPopup(bool cdConnected, bool mdConnected, bool pcOpen) {
    return {Command("CD", kIdSelectCd, cdConnected), Command("MD", kIdSelectMd, mdConnected),
            Command("PCCD", kIdSelectPcCd, pcOpen)};
}

std::vector<MenuItem> MainBarContextMenu() {
    return {Command(str::kMenuAbout, kIdAbout), Command(str::kMenuLabelProgram, kIdLabelProgram),
            Command(str::kMenuHelp, kIdHelp), Command(str::kMenuQuit, kIdQuit)};
}

WindowButtonRow WindowButtons(bool cd, bool md, bool pc) {
    WindowButtonRow row{};
    row[0] = {{40, 36, 72, 68}, SubWindow::Cd, kModeCd, cd};
    row[1] = {{86, 36, 118, 68}, SubWindow::Md, kModeMd, md};
    row[2] = {{134, 36, 166, 68}, SubWindow::PcCd, kModePcCd, pc};
    row[3] = {{199, 36, 263, 68}, SubWindow::CdMd, kModeCd, cd && md};
    row[4] = {{263, 36, 327, 68}, SubWindow::PcCdMd, kModePcCd, pc && md};
    row[5] = {{327, 36, 391, 68}, std::nullopt, -1, false};
    row[6] = {{431, 36, 463, 68}, std::nullopt, -1, false};
    row[7] = {{493, 36, 557, 68}, std::nullopt, -1, false};
    return row;
}

int WindowButtonAt(int x, int y) {
    const WindowButtonRow row = WindowButtons(false, false, false);
    for (int i = 0; i < static_cast<int>(row.size()); ++i)
        if (row[static_cast<size_t>(i)].rc.Contains(x, y)) return i;
    return -1;
}

bool CWindowButtonRow::NeedsBuild(int cdConnected, int cdPrevious, int mdConnected, int mdPrevious) const {
    return !m_bBuilt || cdConnected != cdPrevious || mdConnected != mdPrevious;
}

const WindowButtonRow& CWindowButtonRow::Build(int cdConnected, int& cdPrevious, int mdConnected, int& mdPrevious,
                                               bool pcOpen) {
    m_row = WindowButtons(cdConnected != 0, mdConnected != 0, pcOpen);
    cdPrevious = cdConnected;
    mdPrevious = mdConnected;
    m_bBuilt = true;
    return m_row;
}

namespace {

constexpr SubWindow kAllWindows[] = {SubWindow::Cd, SubWindow::Md, SubWindow::CdMd, SubWindow::PcCd,
                                     SubWindow::PcCdMd};

}  // namespace

std::optional<WindowSwitch> WindowButtonSwitch(const WindowButton& button,
                                               const std::function<bool(SubWindow)>& isShown) {
    if (!button.window || !button.bEnabled) return std::nullopt;
    const SubWindow target = *button.window;
    bool othersShown = false;
    for (SubWindow w : kAllWindows)
        if (w != target && isShown(w)) othersShown = true;
    if (isShown(target) && !othersShown) return std::nullopt;
    WindowSwitch s;
    s.show = target;
    s.nMode = button.nMode;
    for (SubWindow w : kAllWindows)
        if (w != target) s.hide.push_back(w);
    s.bAskStopRecording = target != SubWindow::Md && isShown(SubWindow::Md);
    return s;
}

DeckSwitch DeckSelectorSwitch(int current, int target, const std::function<bool(SubWindow)>& isShown) {
    DeckSwitch s;
    s.nMode = target;
    if (current == target) return s;
    switch (target) {
    case kModeCd:
        s.bAskStopRecording = (current == kModePcCd || current == kModeMd) && isShown(SubWindow::Md) &&
                              isShown(SubWindow::PcCd);
        if (current == kModePcCd) s.hide.push_back(SubWindow::PcCd);
        if (current == kModePcCd || current == kModeMd) s.hide.push_back(SubWindow::PcCdMd);
        break;
    case kModePcCd:
        s.bAskStopRecording = (current == kModeCd || current == kModeMd) && isShown(SubWindow::Md) &&
                              isShown(SubWindow::Cd);
        if (current == kModeCd) s.hide.push_back(SubWindow::Cd);
        if (current == kModeCd || current == kModeMd) s.hide.push_back(SubWindow::CdMd);
        break;
    case kModeMd:
        if (current == kModeCd) s.hide.push_back(SubWindow::Cd);
        if (current == kModePcCd) s.hide.push_back(SubWindow::PcCd);
        break;
    default: break;
    }
    return s;
}

std::optional<DeckActivation> ActivateDeck(int activateDeck) {
    switch (activateDeck) {
    case 2: return DeckActivation{{SubWindow::Md, SubWindow::PcCd}, kModeCd};
    case 3: return DeckActivation{{SubWindow::Cd, SubWindow::Md}, kModePcCd};
    case 4: return DeckActivation{{SubWindow::Cd, SubWindow::PcCd}, kModeMd};
    case 8: return DeckActivation{{kAllWindows, kAllWindows + 5}, kModeOptical};
    default: return std::nullopt;
    }
}
