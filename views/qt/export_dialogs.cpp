/*
 * Provides the export dialogs: a Qt save-file dialog that keeps asking until the user picks a name
 * in an existing folder or cancels, and a frameless, skin-painted label program dialog. The label
 * dialog keeps its selection in m_choice, and painting and the accessible description both read
 * it. A mouse press either arms the close key, toggles a mark through Choose, or starts a window
 * move. The close key and Enter end exec() with m_choice.Result(). RunLabelCommand sets the label
 * layout from the modifier keys before opening the dialog, and stores the answer only when it is 1
 * or 2.
 */
#include "views/qt/export_dialogs.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "export/label_exporter.h"
#include "shell/qt/qt_skin.h"
#include "units/deck_document.h"
#include "units/deck_host.h"

namespace {

// Stays empty until the first accepted save. It is checked with isDir before use, so a folder
// removed since then is not proposed.
QString g_lastFolder;  // where the last file was saved, for the next save dialog

// The fixed size of the label dialog in logical pixels. CloseRect measures from kWidth to place
// the close key at the right edge.
constexpr int kWidth = 240;
constexpr int kHeight = 100;

// Fetches the skin picture at the widget's device pixel ratio so that it stays sharp on high-DPI
// screens. It is fetched again on every paint.
QPixmap Picture(const QWidget* w, const char* name) {
    return CSkin::Instance().Pixmap(QString::fromLatin1(name), w->devicePixelRatioF());
}

}  // namespace

bool AskSaveFileDialog(const SaveFileRequest& request, std::string& path, QWidget* parent) {
    QFileDialog dlg(parent, QStringLiteral("Save As"));
    dlg.setObjectName(QStringLiteral("saveFileDialog"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    // The request's filter string is converted to Qt name filters. When that yields none, the
    // dialog keeps its default filters.
    for (const std::string& f : QtNameFilters(request.strFilter)) filters << QString::fromStdString(f);
    if (!filters.isEmpty()) dlg.setNameFilters(filters);
    // The dialog appends this suffix when the typed name has none.
    dlg.setDefaultSuffix(QString::fromStdString(request.strDefaultExt));
    if (!g_lastFolder.isEmpty() && QFileInfo(g_lastFolder).isDir()) dlg.setDirectory(g_lastFolder);
    dlg.selectFile(QString::fromStdString(request.strDefaultName));
    // The same dialog object is reopened after the warning, so the typed name and the folder are
    // kept. Cancel or an empty selection returns false and leaves path untouched.
    for (;;) {
        if (dlg.exec() != QDialog::Accepted) return false;
        const QStringList files = dlg.selectedFiles();
        if (files.isEmpty()) return false;
        const QFileInfo chosen(files.front());
        if (chosen.absoluteDir().exists()) {
            g_lastFolder = chosen.absolutePath();
            // encodeName converts to the local file name encoding, so the std::string path holds
            // the bytes the file system expects.
            path = QFile::encodeName(chosen.absoluteFilePath()).toStdString();
            return true;
        }
        // After the warning the loop runs exec() again rather than returning.
        QMessageBox::warning(&dlg, dlg.windowTitle(),
                             QStringLiteral("The folder %1 does not exist.").arg(chosen.absolutePath()));
    }
}

// m_choice takes the initial program and both installed flags. The window is frameless, so the
// painted back and close key stand in for a caption. Describe runs last so that the description
// starts from the initial state.
CLabelProgramDialog::CLabelProgramDialog(int chosen, bool makerInstalled, bool printerInstalled, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_choice(chosen, makerInstalled, printerInstalled) {
    setObjectName(QStringLiteral("labelProgramDialog"));
    setWindowTitle(QStringLiteral("Label Program"));
    setAccessibleName(QStringLiteral("Label Program"));
    setFixedSize(kWidth, kHeight);
    setFont(CSkin::Font(15, true));
    Describe();
}

void CLabelProgramDialog::Describe() {
    // The marks are pictures: a screen reader gets their state from the description.
    auto state = [this](int program) {
        // "Not installed" takes precedence over the checked state, the same order paintEvent uses
        // to pick the box picture.
        return !m_choice.Installed(program) ? QStringLiteral("not installed")
               : m_choice.Checked(program)  ? QStringLiteral("checked")
                                            : QStringLiteral("not checked");
    };
    setAccessibleDescription(QStringLiteral("Label Maker (1): %1. Smart Label Print (2): %2.")
                                 .arg(state(1), state(2)));
}

// Each check box is 14x14 at x 48. Program 2 sits at y 70, and any other value, including 1, sits
// at y 45.
QRect CLabelProgramDialog::MarkRect(int program) { return QRect(48, program == 2 ? 70 : 45, 14, 14); }

// A 16x16 key placed 5 pixels from the top and right edges: with kWidth 240 it spans x 219 to 234.
QRect CLabelProgramDialog::CloseRect() { return QRect(kWidth - 5 - 16, 5, 16, 16); }

void CLabelProgramDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, Picture(this, "export_label_back"));
    p.drawPixmap(10, 6, Picture(this, "export_label_title"));
    for (int program = 1; program <= 2; ++program) {
        const QRect mark = MarkRect(program);
        const char* box = !m_choice.Installed(program) ? "export_check_disabled"
                          : m_choice.Checked(program)  ? "export_check_on"
                                                       : "export_check_off";
        p.drawPixmap(mark.topLeft(), Picture(this, box));
        // The program's name picture sits 7 pixels right of the mark and 2 pixels above it. For
        // mark 1 at (48,45), right() is 61, so the name goes to (68,43).
        p.drawPixmap(mark.right() + 7, mark.top() - 2,
                     Picture(this, program == 1 ? "export_label_maker" : "export_label_printer"));
    }
    // The pressed picture shows only while the key is held and the pointer is still over it.
    p.drawPixmap(CloseRect().topLeft(),
                 Picture(this, m_bClosePressed && m_bOverClose ? "export_close_pressed" : "export_close_normal"));
}

void CLabelProgramDialog::Choose(int program) {
    // When Click reports no change, the description, the repaint and the accessibility event are
    // all skipped.
    if (!m_choice.Click(program)) return;
    Describe();
    update();
    // The StateChanged event makes assistive technology read the new description that Describe
    // just set.
    QAccessibleEvent changed(this, QAccessible::StateChanged);
    QAccessible::updateAccessibility(&changed);
}

void CLabelProgramDialog::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint at = e->position().toPoint();
    // A press only arms the close key. Closing happens on release over the key, in
    // mouseReleaseEvent.
    if (CloseRect().contains(at)) {
        m_bClosePressed = m_bOverClose = true;
        update();
        return;
    }
    for (int program = 1; program <= 2; ++program)
        if (MarkRect(program).contains(at)) return Choose(program);
    // Anywhere else moves the dialog: by the compositor where the window may not place itself.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && windowHandle()) {
        windowHandle()->startSystemMove();
        return;
    }
    m_bDragging = true;
    // The offset keeps the pointer at the same place on the window. For example, with the window
    // at (100,100) and a press at global (150,120), the offset is (50,20). When the pointer
    // reaches (200,170), move() places the window at (150,150).
    m_dragOffset = e->globalPosition().toPoint() - pos();
}

void CLabelProgramDialog::mouseMoveEvent(QMouseEvent* e) {
    // While the close key is held, moving the pointer only tracks the hover and never drags.
    if (m_bClosePressed) {
        const bool over = CloseRect().contains(e->position().toPoint());
        if (over != m_bOverClose) {
            m_bOverClose = over;
            update();
        }
    } else if (m_bDragging) {
        move(e->globalPosition().toPoint() - m_dragOffset);
    }
}

void CLabelProgramDialog::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // Any left release ends a drag, even one that started elsewhere.
    m_bDragging = false;
    if (!m_bClosePressed) return;
    const bool over = CloseRect().contains(e->position().toPoint());
    // The flags are cleared first so the repaint shows the normal key. Releasing away from the key
    // closes nothing.
    m_bClosePressed = m_bOverClose = false;
    update();
    if (over) done(m_choice.Result());
}

void CLabelProgramDialog::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    // Both the digit and the arrow key choose; Choose ignores the key when Click reports no
    // change.
    case Qt::Key_1:
    case Qt::Key_Up:
        return Choose(1);
    case Qt::Key_2:
    case Qt::Key_Down:
        return Choose(2);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return done(m_choice.Result());
    default:
        QDialog::keyPressEvent(e);  // Escape cancels
    }
}

// The layout is stored before the dialog opens, so it changes even when the dialog is then
// cancelled. LabelLayoutForKeys gets the Ctrl and Shift states and the current layout.
void RunLabelCommand(CDeckDocument& doc, Qt::KeyboardModifiers mods, QWidget* parent) {
    doc.SetLabelLayout(LabelLayoutForKeys(mods.testFlag(Qt::ControlModifier), mods.testFlag(Qt::ShiftModifier),
                                          doc.Exporter().GetLabelLayout()));
    CLabelProgramDialog dlg(doc.GetLabelProgram(), doc.IsLabelProgramInstalled(1), doc.IsLabelProgramInstalled(2),
                            parent);
    // exec() returns the code passed to done(). Rejection with Escape yields 0, which leaves the
    // stored program as it was.
    const int program = dlg.exec();
    if (program == 1 || program == 2) doc.SetLabelProgram(program);
}
