// The dialogs of the exports: the save-file dialog the CSV export asks for its file name, and the
// label program selection with the layout keys of the label command.
#pragma once

#include <string>

#include <QDialog>
#include <QRect>

#include "views/export_choices.h"

class CDeckDocument;
class QWidget;
struct SaveFileRequest;

// The save-file dialog for a request of the core (filter, extension added to a name typed
// without one, proposed name). It asks before replacing a file and accepts only a name in an
// existing folder. True with the chosen path (as the file system spells it); false when the user
// cancelled. The folder last saved into is proposed next time.
bool AskSaveFileDialog(const SaveFileRequest& request, std::string& path, QWidget* parent);

// The label program selection: a skinned, caption-less dialog with a check mark for each program
// and a close key. exec() returns the chosen program (1 or 2; 1 when neither mark is checked)
// when closed with its key or Enter, 0 when cancelled with Escape.
class CLabelProgramDialog final : public QDialog {
public:
    CLabelProgramDialog(int chosen, bool makerInstalled, bool printerInstalled, QWidget* parent);

    const CLabelProgramChoice& Choice() const { return m_choice; }
    // The places of the pieces, in logical pixels from the dialog's top left.
    static QRect MarkRect(int program);
    static QRect CloseRect();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Choose(int program);
    void Describe();

    CLabelProgramChoice m_choice;
    bool m_bClosePressed = false;  // the close key is held down
    bool m_bOverClose = false;     // ... and the pointer is over it
    bool m_bDragging = false;
    QPoint m_dragOffset;
};

// The label command: Ctrl picks the label-sheet layout, Shift the MD label layout (it stays until
// changed), then the selection dialog; its answer becomes the chosen label program.
void RunLabelCommand(CDeckDocument& doc, Qt::KeyboardModifiers mods, QWidget* parent);
