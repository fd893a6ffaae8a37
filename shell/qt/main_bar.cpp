/*
 * Paints and handles the main bar: the deck selector, the disc, track and time fields, the keys,
 * and the optional lower row of window buttons. Layout, hit testing, field text, menus and deck
 * actions come from the shared main bar functions; this widget paints from them, turns mouse input
 * into commands, and runs deck work through the host's gate. A press records the part in
 * m_pressed, m_bPressedInside and m_nPressedButton, moves update whether the pointer is still on
 * that part, and the release acts on it. The accessible parts reuse the same press and release
 * paths.
 */
#include "shell/qt/main_bar.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "link/link_state.h"
#include "md/md_unit.h"
#include "shell/core_gate.h"
#include "shell/main_bar_actions.h"
#include "shell/qt/main_bar_accessible.h"
#include "shell/qt/qt_skin.h"
#include "text/cp932.h"
#include "units/deck_document.h"
#include "views/stop_recording.h"

namespace {

// BarRect's right and bottom are exclusive while QRect's corner form is inclusive; for example,
// {left 10, top 5, right 30, bottom 25} becomes a 20x20 QRect at (10,5).
QRect ToQRect(const BarRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

// The decks keep titles as CP932 bytes; the bar shows them as Unicode.
QString FromDeck(const std::string& bytes) {
    std::string utf8;
    // If the bytes fail to convert, they are shown as Latin-1, one character per byte, rather than
    // being dropped.
    if (!Cp932ToUtf8(bytes, utf8, nullptr)) return QString::fromLatin1(bytes.c_str());
    return QString::fromStdString(utf8);
}

}  // namespace

CCorvinetView::CCorvinetView(IMainBarHost& host, QWidget* parent) : QWidget(parent), m_host(host) {
    setObjectName(QStringLiteral("mainBar"));
    setAccessibleName(QStringLiteral("Main bar"));
    // With tracking off, move events arrive only while a button is held, which is what
    // mouseMoveEvent relies on.
    setMouseTracking(false);
    // paintEvent tiles the whole width, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    InstallMainBarAccessibility();
    ResetMainBarAccessibility(this);
}

CDeckUnit* CCorvinetView::Deck() const {
    CDeckDocument* doc = m_host.Doc();
    // Null when the host has no document; otherwise it is whatever deck MainBarDeck gives for the
    // current mode.
    return doc ? MainBarDeck(*doc, m_host.Mode()) : nullptr;
}

BarDeckSnapshot CCorvinetView::Snapshot() const {
    CDeckUnit* deck = Deck();
    if (!deck) return {};
    return ReadBarDeck(*deck, m_host.Mode(), m_host.MdDisp());
}

BarFields CCorvinetView::Fields() const {
    // With no deck the fields stay empty and MainBarFields is not consulted.
    if (!Deck()) return {};
    return MainBarFields(m_host.Mode(), Snapshot());
}

void CCorvinetView::OnUpdate(const CUpdateHint& hint) {
    // A time-only change repaints just the time field's rectangle; assistive tools are told of a
    // text change whatever redraw is chosen.
    switch (MainBarHintAction(hint, m_host.Mode(), Snapshot())) {
    case BarRedraw::None: break;
    case BarRedraw::Time: update(ToQRect(MainBarLayout(width(), m_host.Mode()).timeField)); break;
    case BarRedraw::All: update(); break;
    }
    NotifyMainBarTextChanged(this);
}

// The name part of a key's skin picture, which paintEvent uses as key_<name>_<state>; parts
// without a key picture give an empty string.
QString CCorvinetView::KeyPicture(BarPart part) {
    switch (part) {
    case BarPart::Play: return QStringLiteral("play");
    case BarPart::Pause: return QStringLiteral("pause");
    case BarPart::Stop: return QStringLiteral("stop");
    case BarPart::PrevTrack: return QStringLiteral("prev");
    case BarPart::NextTrack: return QStringLiteral("next");
    case BarPart::MdWindow: return QStringLiteral("mdwin");
    case BarPart::LowerRowToggle: return QStringLiteral("toggle");
    case BarPart::Help: return QStringLiteral("help");
    case BarPart::Quit: return QStringLiteral("quit");
    default: return {};
    }
}

// Recomputed from the current width and mode on every call; LowerRow and None give an empty
// rectangle, which contains no point.
QRect CCorvinetView::PartRect(BarPart part) const {
    const BarLayout L = MainBarLayout(width(), m_host.Mode());
    switch (part) {
    case BarPart::DeckSelector: return ToQRect(L.deckSelector);
    case BarPart::DiscField: return ToQRect(L.discField);
    case BarPart::TrackField: return ToQRect(L.trackField);
    case BarPart::TimeField: return ToQRect(L.timeField);
    case BarPart::Play: return ToQRect(L.play);
    case BarPart::Pause: return ToQRect(L.pause);
    case BarPart::Stop: return ToQRect(L.stop);
    case BarPart::PrevTrack: return ToQRect(L.prevTrack);
    case BarPart::NextTrack: return ToQRect(L.nextTrack);
    case BarPart::MdWindow: return ToQRect(L.mdWindow);
    case BarPart::LowerRowToggle: return ToQRect(L.lowerRowToggle);
    case BarPart::Help: return ToQRect(L.help);
    case BarPart::Quit: return ToQRect(L.quit);
    default: return {};
    }
}

void CCorvinetView::RebuildRowIfNeeded() {
    LinkState& L = Link();
    // The row is rebuilt only when NeedsBuild reports a change in the link counts; PcOpen is read
    // only at build time.
    if (m_row.NeedsBuild(L.nCdConnected, L.nCdPrevious, L.nMdConnected, L.nMdPrevious))
        m_row.Build(L.nCdConnected, L.nCdPrevious, L.nMdConnected, L.nMdPrevious, m_host.PcOpen());
}

void CCorvinetView::paintEvent(QPaintEvent*) {
    RebuildRowIfNeeded();
    QPainter p(this);
    const qreal dpr = devicePixelRatioF();
    CSkin& skin = CSkin::Instance();
    const int w = width();
    const int mode = m_host.Mode();
    const BarLayout L = MainBarLayout(w, mode);

    // Background: the tile across the width from the left, then the two end pieces.
    const QPixmap tile = skin.Pixmap(QStringLiteral("bar_tile"), dpr);
    // qMax keeps the step at least 1, so a zero-width tile cannot stall the loop.
    const int tw = qMax(1, qRound(tile.width() / dpr));
    for (int x = 0; x < w; x += tw) p.drawPixmap(x, 0, tile);
    // The end pieces are drawn after the tiles so they cover them.
    p.drawPixmap(0, 0, skin.Pixmap(QStringLiteral("bar_left"), dpr));
    p.drawPixmap(w - 60, 0, skin.Pixmap(QStringLiteral("bar_right"), dpr));

    // Deck selector: the mode's icon and name.
    const QRect sel = ToQRect(L.deckSelector);
    static const char* const kIcons[] = {"icon_cd", "icon_md", "icon_pccd"};
    // Modes 0 to 2 index the table; any other mode uses the optical icon.
    const QString icon = mode >= 0 && mode <= 2 ? QString::fromLatin1(kIcons[mode]) : QStringLiteral("icon_optical");
    p.drawPixmap(sel.left() + 2, sel.top() + 1, skin.Pixmap(icon, dpr));
    p.setPen(Qt::white);
    p.setFont(CSkin::Font(12));
    p.drawText(sel.adjusted(22, 4, -4, -2), Qt::AlignVCenter | Qt::TextSingleLine,
               QString::fromLatin1(DeckModeName(mode)));

    // The fields: a sunken cell, a small caption and the value.
    const BarFields f = Fields();
    const std::pair<BarRect, std::pair<const char*, std::string>> fields[] = {
        {L.discField, {"Disc", f.strDisc}}, {L.trackField, {"Track", f.strTrack}}, {L.timeField, {"Time", f.strTime}}};
    for (const auto& [rc, cap] : fields) {
        const QRect r = ToQRect(rc);
        // A field with no width in this mode's layout is skipped entirely.
        if (r.width() <= 0) continue;
        p.setPen(QColor::fromRgb(skin::kSeparator));
        p.setBrush(QColor(0x20, 0x20, 0x20));
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        const QString text = FromDeck(cap.second);
        // The caption goes where the value leaves room for it (the time field is too narrow).
        p.setFont(CSkin::Font(10));
        int capW = QFontMetrics(p.font()).horizontalAdvance(QString::fromLatin1(cap.first)) + 6;
        const int valueW = QFontMetrics(CSkin::Font(12)).horizontalAdvance(text);
        // The caption is dropped when the room left after it is less than the value's width capped
        // at 80; for example, a 100-wide cell with a 30-wide caption leaves 64, which keeps the
        // caption for a 50-wide value but drops it for a 120-wide one.
        if (r.width() - 6 - capW < qMin(valueW, 80)) capW = 0;
        if (capW > 0) {
            p.setPen(QColor::fromRgb(skin::kCell));
            p.drawText(QRect(r.left() + 3, r.top(), capW, r.height()), Qt::AlignVCenter | Qt::TextSingleLine,
                       QString::fromLatin1(cap.first));
        }
        p.setFont(CSkin::Font(12));
        p.setPen(QColor::fromRgb(skin::kTitle));
        // The value starts after the caption, or 3 px in when there is none, and is elided at the
        // right to fit.
        const QRect val = r.adjusted(capW + 3, 0, -3, 0);
        p.drawText(val, Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetrics(p.font()).elidedText(text, Qt::ElideRight, val.width()));
    }

    // The buttons of the upper row.
    std::vector<BarPart> keys = {BarPart::Play, BarPart::Pause, BarPart::Stop, BarPart::PrevTrack,
                                 BarPart::NextTrack, BarPart::LowerRowToggle, BarPart::Help, BarPart::Quit};
    // The MD window key exists only in CD and PC-CD modes; AccessibleParts applies the same rule.
    if (mode == kModeCd || mode == kModePcCd) keys.push_back(BarPart::MdWindow);
    const bool deck = Deck() != nullptr;
    for (BarPart k : keys) {
        const QRect r = PartRect(k);
        // Keys with a transport key code, and the MD window key, are shown disabled when there is
        // no deck; the other keys never are. Pressed takes priority over disabled.
        const bool transport = BarPartKey(k) != 0 || k == BarPart::MdWindow;
        const char* state = (m_pressed == k && m_bPressedInside) ? "pressed"
                            : (transport && !deck)           ? "disabled"
                                                             : "normal";
        p.drawPixmap(r.topLeft(), skin.Pixmap(QStringLiteral("key_%1_%2").arg(KeyPicture(k), QLatin1String(state)), dpr));
    }

    // The lower row's window buttons.
    if (m_host.ToolBar()) {
        const WindowButtonRow& row = m_row.Row();
        for (int i = 0; i < 8; ++i) {
            const WindowButton& b = row[static_cast<size_t>(i)];
            const bool pressed = m_pressed == BarPart::LowerRow && m_nPressedButton == i && m_bPressedInside;
            // A button with no window is drawn normal even when it is not enabled.
            const char* state = pressed ? "pressed" : (b.bEnabled || !b.window) ? "normal" : "disabled";
            p.drawPixmap(ToQRect(b.rc).topLeft(), skin.Pixmap(QStringLiteral("win_%1_%2").arg(i).arg(QLatin1String(state)), dpr));
        }
    }
}

// The layout depends on the width, so a resize repaints the whole bar.
void CCorvinetView::resizeEvent(QResizeEvent*) { update(); }

std::vector<MenuItem> CCorvinetView::DiscMenu() const {
    CDeckUnit* deck = Deck();
    if (!deck) return {};
    const bool md = m_host.Mode() == kModeMd;
    // MD titles come from the title set MdDisp selects; other decks use set 0.
    const int set = md ? m_host.MdDisp() : 0;
    return DiscPopup(deck->GetSlotCount(), md,
                     [deck, set](int slot) {
                         std::string t;
                         deck->GetDiscTitle(set, t, slot);
                         return t;
                     },
                     MenuWidthLimit(m_host.WorkAreaWidth()));
}

std::vector<MenuItem> CCorvinetView::TrackMenu() const {
    CDeckUnit* deck = Deck();
    if (!deck) return {};
    const bool md = m_host.Mode() == kModeMd;
    const int set = md ? m_host.MdDisp() : 0;
    const int last = deck->GetDiscInfo(0)[2];
    // The menu starts at m_nTrackPage, which is set by the track field press or by the page
    // commands.
    return TrackPopup(m_nTrackPage, last, md,
                      [deck, set](int track) {
                          std::string t;
                          deck->GetTrackTitle(set, track, t, 0);
                          return t;
                      },
                      MenuWidthLimit(m_host.WorkAreaWidth()));
}

// Recurses into submenus; only leaf items carry an id in their data, and an item is made checkable
// only when it is checked.
void CCorvinetView::FillMenu(QMenu& menu, const std::vector<MenuItem>& items) {
    for (const MenuItem& it : items) {
        if (it.IsSubmenu()) {
            QMenu* sub = menu.addMenu(FromDeck(it.strText));
            FillMenu(*sub, it.children);
            continue;
        }
        QAction* a = menu.addAction(FromDeck(it.strText));
        a->setData(it.nId);
        a->setEnabled(it.bEnabled);
        if (it.bChecked) {
            a->setCheckable(true);
            a->setChecked(true);
        }
    }
}

void CCorvinetView::Popup(const std::vector<MenuItem>& items, QPoint at, const char* name) {
    // When onPopup is set, it receives every list, even an empty one, and no QMenu is shown.
    if (onPopup) {
        onPopup(items, at);
        return;
    }
    if (items.empty()) return;
    QMenu menu(this);
    menu.setAccessibleName(QString::fromUtf8(name));  // what a screen reader says the pop-up is
    FillMenu(menu, items);
    QAction* chosen = menu.exec(mapToGlobal(at));
    // An action with no data, such as a submenu entry, runs no command.
    if (chosen && chosen->data().isValid()) OnCommand(chosen->data().toInt());
}

void CCorvinetView::OnCommand(int id) {
    CDeckDocument* doc = m_host.Doc();
    // Application commands and deck choices work without a document; everything after this needs
    // both a document and a deck.
    if (id == kIdQuit) return m_host.Quit();
    if (id == kIdHelp) return m_host.Help();
    if (id == kIdAbout) return m_host.About(QGuiApplication::queryKeyboardModifiers());
    if (id == kIdLabelProgram) return m_host.ChooseLabelProgram(QGuiApplication::queryKeyboardModifiers());
    if (id == kIdSelectCd) return OnDeckChoice(kModeCd);
    if (id == kIdSelectMd) return OnDeckChoice(kModeMd);
    if (id == kIdSelectPcCd) return OnDeckChoice(kModePcCd);
    if (!doc) return;
    CDeckUnit* deck = Deck();
    if (!deck) return;
    if (id == kIdNextPage || id == kIdPrevPage) {
        // Page commands move by kTrackPageSize, clamp below at 1, and reopen the track menu under
        // the track field.
        m_nTrackPage += id == kIdNextPage ? kTrackPageSize : -kTrackPageSize;
        if (m_nTrackPage < 1) m_nTrackPage = 1;
        Popup(TrackMenu(), ToQRect(MainBarLayout(width(), m_host.Mode()).trackField).bottomLeft(), "Tracks");
        return;
    }
    const int mode = m_host.Mode();
    // Disc ids above kIdDiscBase and below kIdDiscBase + 1000 choose slot id - kIdDiscBase (for
    // example, kIdDiscBase + 3 picks 3); track ids from kIdTrackBase onwards choose track id -
    // kIdTrackBase, starting at 0.
    if (id > kIdDiscBase && id < kIdDiscBase + 1000)
        m_host.Gate().Run([&] { MainBarChooseDisc(*doc, mode, id - kIdDiscBase); });
    else if (id >= kIdTrackBase && id < kIdTrackBase + 1000)
        m_host.Gate().Run([&] { MainBarChooseTrack(*doc, mode, id - kIdTrackBase); });
    update();
}

void CCorvinetView::OnDeckChoice(int target) {
    const DeckSwitch sw = DeckSelectorSwitch(m_host.Mode(), target, [this](SubWindow w) { return m_host.IsWindowShown(w); });
    CDeckDocument* doc = m_host.Doc();
    // When the switch needs the MD recording stopped, the user is asked inside the gate; a refusal
    // leaves mode and windows as they were.
    if (sw.bAskStopRecording && doc) {
        bool go = true;
        m_host.Gate().Run([&] {
            go = ConfirmStopRecording(doc->Md().HasPendingRegistration(), doc->Md().GetState(),
                                      [this](const MessageBoxRequest& b) { return m_host.Ask(b); },
                                      [doc] { doc->Md().Transport(kKeyStop); });
        });
        if (!go) return;
    }
    // Windows are hidden and the views refreshed before the mode changes.
    for (SubWindow w : sw.hide) m_host.HideSubWindow(w);
    m_host.RefreshSubWindowViews();
    m_host.SetMode(sw.nMode);
    update();
    NotifyMainBarTextChanged(this);
}

void CCorvinetView::OnWindowButton(int index) {
    RebuildRowIfNeeded();
    const WindowButtonRow& row = m_row.Row();
    bool dropSelections = true;
    // An index outside 0 to 7 means the click missed every button, so only the selections are
    // dropped.
    if (index >= 0 && index < 8) {
        const auto sw = WindowButtonSwitch(row[static_cast<size_t>(index)],
                                           [this](SubWindow w) { return m_host.IsWindowShown(w); });
        if (sw) {
            CDeckDocument* doc = m_host.Doc();
            bool go = true;
            if (sw->bAskStopRecording && doc) {
                m_host.Gate().Run([&] {
                    go = ConfirmStopRecording(doc->Md().HasPendingRegistration(), doc->Md().GetState(),
                                              [this](const MessageBoxRequest& b) { return m_host.Ask(b); },
                                              [doc] { doc->Md().Transport(kKeyStop); });
                });
            }
            // A refused stop-recording keeps the selections as well as the windows.
            if (!go) {
                dropSelections = false;
            } else {
                // Sets the mode, nudges the target window, hides the others, shows the target,
                // then refreshes the views.
                m_host.SetMode(sw->nMode);
                m_host.NudgeSubWindow(sw->show);
                for (SubWindow w : sw->hide) m_host.HideSubWindow(w);
                m_host.ShowSubWindow(sw->show);
                m_host.RefreshSubWindowViews();
            }
        }
    }
    if (dropSelections) m_host.BroadcastHint(kHintDropSelections);
    update();
}

void CCorvinetView::Transport(int key) {
    CDeckDocument* doc = m_host.Doc();
    // Cleared first, so a press without a document never leaves a key marked held;
    // MainBarPressTransport's result tells Release whether a release must be sent.
    m_bHeldKey = false;
    if (!doc) return;
    m_host.Gate().Run([&] { m_bHeldKey = MainBarPressTransport(*doc, m_host.Mode(), key); });
}

void CCorvinetView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    const QPoint pos = e->position().toPoint();
    const int mode = m_host.Mode();
    const BarPart part = MainBarHit(width(), mode, pos.x(), pos.y());
    // Presses on the selector, the fields, the time field or empty space clear m_pressed again, so
    // their release does nothing.
    m_pressed = part;
    m_bPressedInside = true;
    m_nPressedButton = -1;
    switch (part) {
    case BarPart::LowerRow:
        // Which button is under the pointer, compared again on move and release.
        m_nPressedButton = WindowButtonAt(pos.x(), pos.y());
        break;
    case BarPart::DeckSelector: {
        LinkState& L = Link();
        m_pressed = BarPart::None;
        Popup(DeckSelectorPopup(L.nCdConnected != 0, L.nMdConnected != 0, m_host.PcOpen()),
              PartRect(part).bottomLeft(), "Decks");
        return;
    }
    case BarPart::DiscField: {
        m_pressed = BarPart::None;
        CDeckUnit* deck = Deck();
        // The disc menu opens only for decks with more than four slots.
        if (deck && deck->GetSlotCount() > 4) Popup(DiscMenu(), PartRect(part).bottomLeft(), "Discs");
        return;
    }
    case BarPart::TrackField: {
        m_pressed = BarPart::None;
        CDeckUnit* deck = Deck();
        if (!deck) return;
        // The track menu opens at the page holding the current track.
        m_nTrackPage = TrackPageOf(deck->GetCurrentTrack());
        Popup(TrackMenu(), PartRect(part).bottomLeft(), "Tracks");
        return;
    }
    case BarPart::Play: case BarPart::Pause: case BarPart::Stop: case BarPart::PrevTrack: case BarPart::NextTrack:
        // repaint draws at once, so the key appears pressed before a slow deck call; transport
        // keys act on press, while the other keys act on release.
        repaint(PartRect(part));  // shown pressed before the deck is asked
        Transport(BarPartKey(part));
        break;
    case BarPart::LowerRowToggle: case BarPart::Help: case BarPart::Quit: case BarPart::MdWindow:
        break;
    case BarPart::TimeField: case BarPart::None:
        m_pressed = BarPart::None;
        // The time field and empty space drag the window; the move and release handlers forward to
        // the host until the button is let go.
        m_bMoving = true;
        m_host.BeginMove(e->globalPosition().toPoint());
        return;
    }
    update();
}

void CCorvinetView::mouseMoveEvent(QMouseEvent* e) {
    if (m_bMoving) return m_host.MoveTo(e->globalPosition().toPoint());
    if (m_pressed == BarPart::None) return;
    const QPoint pos = e->position().toPoint();
    bool inside;
    if (m_pressed == BarPart::LowerRow) inside = WindowButtonAt(pos.x(), pos.y()) == m_nPressedButton;
    else inside = PartRect(m_pressed).contains(pos);
    // Repaints only when the pointer crosses the part's edge, not on every move.
    if (inside != m_bPressedInside) {
        m_bPressedInside = inside;
        update();
    }
}

void CCorvinetView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    if (m_bMoving) {
        m_bMoving = false;
        m_host.EndMove();
        return;
    }
    const QPoint pos = e->position().toPoint();
    const BarPart part = m_pressed;
    bool inside;
    if (part == BarPart::LowerRow) inside = WindowButtonAt(pos.x(), pos.y()) == m_nPressedButton;
    else inside = PartRect(part).contains(pos);
    // Cleared before Release so its repaint shows the part unpressed.
    m_pressed = BarPart::None;
    Release(part, inside);
}

// Acts on a finished press. The lower row drops selections even when the pointer was off a button.
// A held transport key is released whether the pointer is inside or not, and the row toggle flips
// either way. Help, Quit and the MD window act only when released inside.
void CCorvinetView::Release(BarPart part, bool inside) {
    switch (part) {
    case BarPart::LowerRow: {
        // Any click in the lower row drops the views' selections, on a button or not.
        const int index = inside ? m_nPressedButton : -1;
        m_nPressedButton = -1;
        OnWindowButton(index);
        break;
    }
    case BarPart::Play: case BarPart::Pause: case BarPart::Stop: case BarPart::PrevTrack: case BarPart::NextTrack:
        if (m_bHeldKey) {
            m_bHeldKey = false;
            if (CDeckDocument* doc = m_host.Doc())
                m_host.Gate().Run([this, doc] { MainBarReleaseTransport(*doc, m_host.Mode()); });
        }
        break;
    case BarPart::LowerRowToggle:
        m_host.SetToolBar(!m_host.ToolBar());
        break;
    case BarPart::Help:
        if (inside) m_host.Help();
        break;
    case BarPart::Quit:
        if (inside) m_host.Quit();
        break;
    case BarPart::MdWindow:
        if (inside) {
            // The MD window key hides the CD-MD and CD windows, then nudges and shows the MD
            // window.
            m_host.HideSubWindow(SubWindow::CdMd);
            m_host.HideSubWindow(SubWindow::Cd);
            m_host.NudgeSubWindow(SubWindow::Md);
            m_host.ShowSubWindow(SubWindow::Md);
        }
        break;
    default: break;
    }
    update();
}

void CCorvinetView::contextMenuEvent(QContextMenuEvent* e) { Popup(MainBarContextMenu(), e->pos(), "Tessaline"); }

// Lists the parts in bar order. The MD window part appears only in CD and PC-CD modes, and the
// eight lower-row parts, indexed by nWindowButton, appear only while the tool bar is shown.
std::vector<CCorvinetView::Part> CCorvinetView::AccessibleParts() const {
    std::vector<Part> parts = {
        {BarPart::DeckSelector, -1, QStringLiteral("Deck")},       {BarPart::DiscField, -1, QStringLiteral("Disc")},
        {BarPart::TrackField, -1, QStringLiteral("Track")},        {BarPart::TimeField, -1, QStringLiteral("Time")},
        {BarPart::Play, -1, QStringLiteral("Play")},               {BarPart::Pause, -1, QStringLiteral("Pause")},
        {BarPart::Stop, -1, QStringLiteral("Stop")},               {BarPart::PrevTrack, -1, QStringLiteral("Previous track")},
        {BarPart::NextTrack, -1, QStringLiteral("Next track")},
    };
    if (m_host.Mode() == kModeCd || m_host.Mode() == kModePcCd)
        parts.push_back({BarPart::MdWindow, -1, QStringLiteral("MD window")});
    parts.push_back({BarPart::LowerRowToggle, -1, QStringLiteral("Window buttons")});
    parts.push_back({BarPart::Help, -1, QStringLiteral("Help")});
    parts.push_back({BarPart::Quit, -1, QStringLiteral("Quit")});
    if (m_host.ToolBar()) {
        static const char* const kNames[] = {"CD window", "MD window", "PC-CD window", "CD - MD window",
                                             "PC-CD - MD window", "Spare 1", "Spare 2", "Spare 3"};
        for (int i = 0; i < 8; ++i) parts.push_back({BarPart::LowerRow, i, QString::fromLatin1(kNames[i])});
    }
    return parts;
}

QString CCorvinetView::PartText(const Part& p) const {
    const BarFields f = Fields();
    // Only the selector and the three fields have text.
    switch (p.part) {
    case BarPart::DeckSelector: return QString::fromLatin1(DeckModeName(m_host.Mode()));
    case BarPart::DiscField: return FromDeck(f.strDisc);
    case BarPart::TrackField: return FromDeck(f.strTrack);
    case BarPart::TimeField: return FromDeck(f.strTime);
    default: return {};
    }
}

bool CCorvinetView::PartEnabled(const Part& p) const {
    if (p.part == BarPart::LowerRow) {
        // The const_cast lets this const query rebuild a stale row before reading it; unlike
        // paintEvent, it reports a windowless button's bEnabled as it stands.
        const_cast<CCorvinetView*>(this)->RebuildRowIfNeeded();
        return m_row.Row()[static_cast<size_t>(p.nWindowButton)].bEnabled;
    }
    if (BarPartKey(p.part) != 0 || p.part == BarPart::MdWindow) return Deck() != nullptr;
    return true;
}

bool CCorvinetView::PartPressed(const Part& p) const {
    // A lower-row part counts as pressed whether or not the pointer is still inside.
    if (p.part == BarPart::LowerRow) return m_pressed == BarPart::LowerRow && m_nPressedButton == p.nWindowButton;
    return m_pressed == p.part && m_bPressedInside;
}

// Performs a part's press without a mouse.
void CCorvinetView::PressPart(const Part& p) {
    if (p.part == BarPart::LowerRow) {
        m_pressed = BarPart::LowerRow;
        m_nPressedButton = p.nWindowButton;
        // Takes the lower-row release path with the pointer inside, so the button acts and the
        // selections are dropped.
        Release(BarPart::LowerRow, true);
        return;
    }
    const int key = BarPartKey(p.part);
    if (key) {
        // Presses and releases at once, so a key that MainBarPressTransport reports as held gets
        // its release straight away.
        m_pressed = p.part;
        Transport(key);
        m_pressed = BarPart::None;
        Release(p.part, true);
        return;
    }
    const QRect r = PartRect(p.part);
    switch (p.part) {
    case BarPart::DeckSelector: case BarPart::DiscField: case BarPart::TrackField: {
        // The selector and fields get a synthesised left press at their centre, so their pop-ups
        // open just as they do for a mouse; other parts go straight to Release as if released
        // inside.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(r.center()), mapToGlobal(QPointF(r.center())),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        mousePressEvent(&press);
        break;
    }
    default: Release(p.part, true); break;
    }
}
