// The title import of the windows: titles for the current MD or CD from a file (the program's
// CSV track list, plain text, or a cue sheet), first as a preview table of what would change,
// then written through the deck's own title operations with a progress bar. The parse, the
// preview and the writing order are the core's (export/title_import*.h), as in the command-line
// tool's `md import` and `cd import`.
#pragma once

#include <string>

#include <QDialog>

#include "export/title_import.h"

class CCoreGate;
class CDeckDocument;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

class CTitleImportDialog final : public QDialog {
public:
    CTitleImportDialog(CDeckDocument& doc, CCoreGate& gate, const std::string& path, ImportTarget target,
                       QWidget* parent = nullptr);

    ImportTarget Target() const { return m_target; }
    void SetTarget(ImportTarget target);
    const ImportPreview& Preview() const { return m_preview; }
    // Writes the titles: the Write button's work. The number written.
    int Apply();

private:
    // Reads the file again for the target and fills the table.
    void Reload();
    void Fill();

    CDeckDocument& m_doc;
    CCoreGate& m_gate;
    std::string m_strPath;
    ImportTarget m_target;
    std::string m_strBytes;
    bool m_bReadable = false;
    ImportedTitles m_titles;
    ImportPreview m_preview;
    QComboBox* m_pTarget = nullptr;
    QTableWidget* m_pTable = nullptr;
    QLabel* m_pSummary = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QPushButton* m_pWrite = nullptr;
};
