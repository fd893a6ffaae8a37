// The small single-line field a view opens over a title to edit it in place: a track row of the
// track list, a disc row of the disc list or the disc title of the single-disc view.
//
// The field only collects text; its owner decides when it opens, with what text and limit, and
// what happens to the text when it closes. The limit counts code page 932 bytes (a kanji takes
// two), as the user types, pastes or commits text from an input method. A character the code
// page cannot hold may be typed, but the title is refused with a message naming it before
// anything reaches the owner, and the field stays open so that it can be corrected.
//
// The owner's callbacks run inside the field's own event handling: an owner may call Open() or
// Close() from them, but must not delete the field there (deleteLater() is fine).
#pragma once

#include <functional>
#include <string>
#include <QLineEdit>

class IDeckHost;
class CTitleEditLimit;

// Who opened the field (the paste goes to the owner's paste by kind).
enum class TitleEditOwnerKind { TrackList = 1, SingleDisc = 2, DiscList = 3 };

class ITitleEditOwner {
public:
    virtual ~ITitleEditOwner() = default;
    // Enter (tab = false) or Tab (tab = true): the text as CP932 bytes, already checked to fit
    // the limit and to hold only characters CP932 has. The owner writes it and may open the
    // field again over the next row (before it returns, so keys typed meanwhile land there).
    virtual void TitleEditDone(const std::string& cp932, bool tab) = 0;
    // The field lost the focus to a click elsewhere: the owner writes the text and closes.
    virtual void TitleEditLeft(const std::string& cp932) = 0;
    // Escape: the owner closes the field without writing.
    virtual void TitleEditCancelled() = 0;
    // A paste into an active field: the clipboard's whole text as CP932 bytes (a character
    // CP932 lacks is refused with a message before this is called). The result code is not used.
    virtual int PasteTitles(const std::string& cp932) = 0;
};

class CTitleEdit final : public QLineEdit {
public:
    CTitleEdit(ITitleEditOwner& owner, TitleEditOwnerKind kind, QWidget* parent);
    ~CTitleEdit() override;
    // Opens over `rect` (parent coordinates) with `cp932` as its text (shown as Unicode), a limit
    // of `maxBytes` CP932 bytes, editable when `active`; takes the keyboard focus.
    void Open(const QRect& rect, const std::string& cp932, int maxBytes, bool active);
    // Hides the field without telling the owner.
    void Close();
    bool IsOpen() const;
    bool IsActive() const;
    // The current text as CP932 (empty when it holds a character CP932 lacks; see Problem()).
    std::string Cp932Text() const;

    // Why Cp932Text() is empty although the field holds text: the sentence naming the character
    // the code page lacks; empty when the text converts.
    std::string Problem() const;
    TitleEditOwnerKind Kind() const { return m_kind; }
    int MaxBytes() const { return m_nMaxBytes; }
    // Where the field's messages go (the refused character): the program's message boxes. An
    // owner built from a CViewContext passes &ctx.host; without one a Qt message box is shown.
    void SetHost(IDeckHost* host) { m_pHost = host; }

    // The paste of Ctrl+V, Shift+Insert and the context menu. In an active field the clipboard's
    // text goes to the owner's PasteTitles first, then the field inserts its first line.
    void PasteFromClipboard();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

private:
    friend class CTitleEditLimit;
    void Finish(bool tab);
    // Converts the text for the owner; shows the message and keeps the field open on a refusal.
    bool TextForOwner(std::string& cp932);
    void ShowProblem(const std::string& text);
    void ApplyColours();

    ITitleEditOwner& m_owner;
    TitleEditOwnerKind m_kind;
    IDeckHost* m_pHost = nullptr;
    CTitleEditLimit* m_pLimit = nullptr;
    int m_nMaxBytes = 0;
    bool m_bOpen = false;
    bool m_bActive = false;
    bool m_bShowingMessage = false;
};
