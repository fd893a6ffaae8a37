// The main bar's view (CCorvinetView): paints the deck selector, the current deck's disc, track
// and time fields, the transport buttons, the window buttons of the lower row, and turns clicks
// into the bar model's decisions. Held buttons are press and release handlers, not polling loops.
// Every painted control is reachable through the accessibility tree with its name, role, text,
// state and rectangle.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "shell/main_bar_model.h"
#include "units/deck_host.h"

class CDeckDocument;
class CDeckUnit;
class CCoreGate;
class QMenu;

// What the bar reaches of the application and its windows.
class IMainBarHost {
public:
    virtual ~IMainBarHost() = default;
    virtual CDeckDocument* Doc() = 0;
    virtual CCoreGate& Gate() = 0;
    virtual int Mode() const = 0;
    virtual void SetMode(int mode) = 0;
    virtual int MdDisp() const = 0;
    virtual bool ToolBar() const = 0;
    virtual void SetToolBar(bool on) = 0;
    virtual bool PcOpen() const = 0;
    virtual int WorkAreaWidth() const = 0;
    virtual bool IsWindowShown(SubWindow w) = 0;
    virtual void ShowSubWindow(SubWindow w) = 0;
    virtual void HideSubWindow(SubWindow w) = 0;
    virtual void NudgeSubWindow(SubWindow w) = 0;
    virtual int Ask(const MessageBoxRequest& box) = 0;
    virtual void BroadcastHint(const CUpdateHint& hint) = 0;
    virtual void RefreshSubWindowViews() = 0;
    virtual void Help() = 0;
    virtual void Quit() = 0;
    virtual void About(Qt::KeyboardModifiers mods) = 0;
    // The label command, with the modifier keys held while it was given.
    virtual void ChooseLabelProgram(Qt::KeyboardModifiers /*mods*/) {}
    // Drags the bar (vertically; the frame keeps it on the work area's width).
    virtual void BeginMove(QPoint globalPress) = 0;
    virtual void MoveTo(QPoint globalPos) = 0;
    virtual void EndMove() = 0;
};

class CCorvinetView final : public QWidget {
public:
    explicit CCorvinetView(IMainBarHost& host, QWidget* parent = nullptr);

    // What a hint of the document does to the bar.
    void OnUpdate(const CUpdateHint& hint);
    // The texts the bar shows now (also what the accessibility tree reads).
    BarFields Fields() const;
    int TrackPage() const { return m_nTrackPage; }
    // The pop-ups as they would open now (tests look at them without opening a menu).
    std::vector<MenuItem> DiscMenu() const;
    std::vector<MenuItem> TrackMenu() const;
    // A pop-up command, as if chosen from the menu.
    void OnCommand(int id);
    // The lower row's buttons as last built.
    const WindowButtonRow& WindowRow() const { return m_row.Row(); }
    // The painted control under a part (for the accessibility tree).
    QRect PartRect(BarPart part) const;
    // The accessible parts in order, with their names.
    struct Part {
        BarPart part;
        int nWindowButton = -1;  // for BarPart::LowerRow
        QString strName;
    };
    std::vector<Part> AccessibleParts() const;
    QString PartText(const Part& p) const;
    bool PartEnabled(const Part& p) const;
    bool PartPressed(const Part& p) const;
    // Presses a part as a screen reader's "press" action does.
    void PressPart(const Part& p);
    // Test hook: the menu a click opens is handed here instead of being shown.
    std::function<void(const std::vector<MenuItem>&, QPoint)> onPopup;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    CDeckUnit* Deck() const;
    BarDeckSnapshot Snapshot() const;
    // `name`: the pop-up's accessible name ("Discs", "Tracks", ...).
    void Popup(const std::vector<MenuItem>& items, QPoint at, const char* name);
    void FillMenu(QMenu& menu, const std::vector<MenuItem>& items);
    void RebuildRowIfNeeded();
    void OnWindowButton(int index);
    void OnDeckChoice(int target);
    void Transport(int key);
    void Release(BarPart part, bool inside);
    static QString KeyPicture(BarPart part);

    IMainBarHost& m_host;
    int m_nTrackPage = 1;
    CWindowButtonRow m_row;
    BarPart m_pressed = BarPart::None;
    int m_nPressedButton = -1;
    bool m_bPressedInside = false;
    bool m_bHeldKey = false;  // Transport returned 1: the key's release is sent on release
    bool m_bMoving = false;
};
