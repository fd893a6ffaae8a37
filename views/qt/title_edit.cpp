#include "views/qt/title_edit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QKeySequence>
#include <QValidator>
#include <climits>

#include "platform/prompts.h"
#include "shell/qt/qt_skin.h"
#include "text/cp932.h"
#include "units/deck_host.h"
#include "views/title_entry.h"

// Holds every change of the text to the byte limit: typing, pasting, an input method's commit,
// undo. It remembers the text it last let through, so it can tell what an edit inserted.
class CTitleEditLimit final : public QValidator {
public:
    explicit CTitleEditLimit(QObject* parent) : QValidator(parent) {}
    State validate(QString& input, int& pos) const override {
        if (m_bOff) {
            m_accepted = input;
            return Acceptable;
        }
        const std::u32string before = m_accepted.toStdU32String();
        const std::u32string after = input.toStdU32String();
        const std::size_t cursor = static_cast<std::size_t>(QStringView(input).left(pos).toUcs4().size());
        const LimitedEdit edit = LimitEdit(before, after, cursor, static_cast<std::size_t>(m_nMaxBytes));
        if (edit.cut) {
            input = QString::fromStdU32String(edit.text);
            pos = static_cast<int>(QString::fromStdU32String(edit.text.substr(0, edit.cursor)).size());
        }
        m_accepted = input;
        return Acceptable;
    }
    int m_nMaxBytes = 0;
    bool m_bOff = false;
    mutable QString m_accepted;
};

namespace {

struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

QColor Rgb(unsigned rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

}  // namespace

CTitleEdit::CTitleEdit(ITitleEditOwner& owner, TitleEditOwnerKind kind, QWidget* parent)
    : QLineEdit(parent), m_owner(owner), m_kind(kind) {
    setObjectName(QStringLiteral("titleEdit"));
    setFrame(false);
    // The skin's lettering, with kanji and kana, small enough that descenders show in a 16 px row;
    // an owner may set its own (its line height should not exceed the rectangle it opens over).
    setFont(CSkin::Font(11));
    setAccessibleName(QStringLiteral("Title"));
    m_pLimit = new CTitleEditLimit(this);
    setValidator(m_pLimit);
    hide();
}

CTitleEdit::~CTitleEdit() { m_bOpen = false; }

void CTitleEdit::Open(const QRect& rect, const std::string& cp932, int maxBytes, bool active) {
    std::string utf8;
    if (!Cp932ToUtf8(cp932, utf8, nullptr)) utf8.clear();
    m_bOpen = true;
    m_bActive = active;
    m_nMaxBytes = maxBytes < 0 ? 0 : maxBytes;
    setReadOnly(!active);
    ApplyColours();
    setGeometry(rect);
    // The text the owner gives is shown whole, even one longer than the limit; the limit holds
    // the edits made from here on.
    m_pLimit->m_bOff = true;
    setText(QString::fromStdString(utf8));
    m_pLimit->m_bOff = false;
    m_pLimit->m_nMaxBytes = m_nMaxBytes;
    // An editable title opens selected, ready to be typed over; a read-only one with the caret
    // at its start.
    if (active) selectAll();
    else home(false);
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void CTitleEdit::Close() {
    if (!m_bOpen) return;
    m_bOpen = false;
    hide();
}

bool CTitleEdit::IsOpen() const { return m_bOpen; }

bool CTitleEdit::IsActive() const { return m_bActive; }

std::string CTitleEdit::Cp932Text() const {
    std::string cp932, problem;
    if (!FinishedTitle(text().toStdString(), static_cast<std::size_t>(m_nMaxBytes), cp932, problem)) return {};
    return cp932;
}

std::string CTitleEdit::Problem() const {
    std::string cp932, problem;
    FinishedTitle(text().toStdString(), static_cast<std::size_t>(m_nMaxBytes), cp932, problem);
    return problem;
}

void CTitleEdit::ApplyColours() {
    QPalette pal = palette();
    const QColor light = Rgb(skin::kTitle);
    const QColor ink = m_bActive ? QColor(Qt::black) : light;
    const QColor ground = m_bActive ? light : QColor(Qt::black);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(g, QPalette::Base, ground);
        pal.setColor(g, QPalette::Window, ground);
        pal.setColor(g, QPalette::Text, ink);
        pal.setColor(g, QPalette::WindowText, ink);
    }
    setPalette(pal);
    setAutoFillBackground(true);
}

bool CTitleEdit::event(QEvent* e) {
    // Tab and Shift+Tab finish the title instead of moving the focus.
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            key->accept();
            if (m_bOpen && m_bActive) Finish(true);
            return true;
        }
    }
    return QLineEdit::event(e);
}

void CTitleEdit::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        e->accept();
        if (m_bOpen && m_bActive) Finish(false);
        return;
    case Qt::Key_Escape:
        e->accept();
        if (m_bOpen) m_owner.TitleEditCancelled();
        return;
    default:
        break;
    }
    if (e->matches(QKeySequence::Paste)) {
        e->accept();
        PasteFromClipboard();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void CTitleEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // Our own message box, the context menu, or another window coming to the front leave the
    // field open; a click elsewhere in the program ends the edit.
    if (!m_bOpen || m_bShowingMessage) return;
    const Qt::FocusReason reason = e->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
        reason == Qt::MenuBarFocusReason)
        return;
    if (!m_bActive) {
        // Nothing could be changed: there is nothing to write.
        m_owner.TitleEditCancelled();
        return;
    }
    std::string cp932;
    if (!TextForOwner(cp932)) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    m_owner.TitleEditLeft(cp932);
}

void CTitleEdit::inputMethodEvent(QInputMethodEvent* e) {
    // A read-only line edit still takes an input method's commit; an inactive title must not.
    if (!m_bActive) {
        e->ignore();
        return;
    }
    QLineEdit::inputMethodEvent(e);
}

void CTitleEdit::contextMenuEvent(QContextMenuEvent* e) {
    // The line edit's own menu would paste past the owner, so the field builds the same menu
    // with its own Paste.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool editable = !isReadOnly();
    const bool selected = hasSelectedText();
    struct Item {
        const char* name;
        const char* text;
        QKeySequence::StandardKey key;
        bool enabled;
        std::function<void()> run;
    };
    const Item items[] = {
        {"edit-undo", "&Undo", QKeySequence::Undo, editable && isUndoAvailable(), [this] { undo(); }},
        {"edit-redo", "&Redo", QKeySequence::Redo, editable && isRedoAvailable(), [this] { redo(); }},
        {nullptr, nullptr, QKeySequence::UnknownKey, false, {}},
        {"edit-cut", "Cu&t", QKeySequence::Cut, editable && selected, [this] { cut(); }},
        {"edit-copy", "&Copy", QKeySequence::Copy, selected, [this] { copy(); }},
        {"edit-paste", "&Paste", QKeySequence::Paste,
         editable && !QGuiApplication::clipboard()->text().isEmpty(), [this] { PasteFromClipboard(); }},
        {"edit-delete", "Delete", QKeySequence::UnknownKey, editable && selected, [this] { del(); }},
        {nullptr, nullptr, QKeySequence::UnknownKey, false, {}},
        {"select-all", "Select All", QKeySequence::SelectAll, !text().isEmpty(), [this] { selectAll(); }},
    };
    for (const Item& item : items) {
        if (!item.name) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(QString::fromLatin1(item.text));
        a->setObjectName(QString::fromLatin1(item.name));
        if (item.key != QKeySequence::UnknownKey) a->setShortcut(QKeySequence(item.key));
        a->setEnabled(item.enabled);
        connect(a, &QAction::triggered, this, item.run);
    }
    menu->popup(e->globalPos());
}

void CTitleEdit::PasteFromClipboard() {
    if (isReadOnly()) return;
    const QString clip = QGuiApplication::clipboard()->text();
    if (clip.isEmpty()) return;
    if (m_bActive) {
        std::string cp932, problem;
        if (!Utf8ToCp932(clip.toStdString(), cp932, &problem)) {
            ShowProblem(problem);
            return;
        }
        QPointer<CTitleEdit> self(this);
        {
            WaitCursor wait;
            m_owner.PasteTitles(cp932);
        }
        if (!self || !m_bOpen) return;
    }
    const std::u32string all = clip.toStdU32String();
    insert(QString::fromStdU32String(std::u32string(FirstLine(all))));
}

void CTitleEdit::Finish(bool tab) {
    std::string cp932;
    if (!TextForOwner(cp932)) return;
    m_owner.TitleEditDone(cp932, tab);
}

bool CTitleEdit::TextForOwner(std::string& cp932) {
    std::string problem;
    if (FinishedTitle(text().toStdString(), static_cast<std::size_t>(m_nMaxBytes), cp932, problem)) return true;
    ShowProblem(problem);
    return false;
}

void CTitleEdit::ShowProblem(const std::string& text) {
    QPointer<CTitleEdit> self(this);
    m_bShowingMessage = true;
    if (m_pHost) {
        MessageBoxRequest box;
        box.strText = text;
        box.icon = MbIcon::Exclamation;
        m_pHost->MessageBox(box);
    } else {
        QMessageBox::warning(this, QString(), QString::fromStdString(text));
    }
    if (!self) return;
    m_bShowingMessage = false;
}
