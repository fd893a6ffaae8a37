// Takes a disc's titles out of the program: as a label, through one of the two label programs
// (the label maker, given a title file and a template; the smart label printer, given a work
// file), or as a CSV track list. The document owns one for its whole life; the decks check that
// there is something to export and hand it their disc record.
//
// The label programs are found through what their installers leave in the machine's settings:
// the label maker's folder and its template folder, and the smart label printer's folder. The
// chosen program is the user's setting "PrintApp"/"SelectApp" (1 the label maker, 2 the smart
// label printer), read when the exporter is made and written back when it goes.
#pragma once

#include <string>

#include "export/label_files.h"

class CDiscRecord;
class IDeckHost;
class IProcessLauncher;
class ISettings;

class CLabelExporter {
public:
    // settings: the user's; machine: the machine's (read once, here); programFolder: where the
    // title file goes. Any of the pointers may be null: no settings are read or
    // kept, no program is installed, none can be started.
    CLabelExporter(IDeckHost& host, ISettings* settings, ISettings* machine, IProcessLauncher* launcher,
                   std::string programFolder);
    ~CLabelExporter();
    CLabelExporter(const CLabelExporter&) = delete;
    CLabelExporter& operator=(const CLabelExporter&) = delete;

    // kind: the title kind (0 kanji, 1 kana); tracks: the disc's number of tracks. 0 when the
    // file was written (and for a label the program started), -1 after a message said why not.
    int ExportLabel(const CDiscRecord& record, int kind, int tracks);
    // 1 when the user cancelled the save dialog.
    int ExportCsv(const CDiscRecord& record, int kind, int tracks);

    void SetLabelLayout(int layout) { m_nLayout = layout == 0 ? 0 : 1; }
    int GetLabelLayout() const { return m_nLayout; }
    void SetLabelProgram(int program) { m_nProgram = program == 2 ? 2 : 1; }
    int GetLabelProgram() const { return m_nProgram; }
    // Program 1 (the label maker) or 2 (the smart label printer) is installed: its folder is known.
    bool IsLabelProgramInstalled(int program) const;

    // Where the last label export wrote its file.
    const std::string& TitleFilePath() const { return m_strTitleFile; }
    const std::string& WorkFilePath() const { return m_strWorkFile; }
    // The machine settings' sections and values the label programs' folders are read from.
    static const char* const kLabelMakerKey;
    static const char* const kLabelMakerValue;
    static const char* const kTemplateKey;
    static const char* const kTemplateValue;
    static const char* const kLabelPrinterKey;
    static const char* const kLabelPrinterValue;

private:
    void Message(const std::string& text);
    // Writes `bytes` to `path` anew: false when the file cannot be created or written.
    static bool WriteFile(const std::string& path, const std::string& bytes, std::string* reason);
    int StartLabelMaker(const LabelSource& src);
    int StartLabelPrinter(const LabelSource& src);

    IDeckHost& m_host;
    ISettings* m_pSettings;
    IProcessLauncher* m_pLauncher;
    std::string m_strProgramFolder;
    std::string m_strLabelMakerFolder;
    std::string m_strTemplateFolder;
    std::string m_strLabelPrinterFolder;
    std::string m_strTitleFile;
    std::string m_strWorkFile;
    int m_nLayout = 1;
    int m_nProgram = 1;
};
