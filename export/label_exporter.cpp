/*
 * Exports a disc's titles by writing a file and then starting an external label program, or by
 * writing a CSV file whose name the user picks. The constructor reads three program folders from
 * the machine settings and the chosen program from the user settings. The destructor writes that
 * choice back. ExportLabel checks that the chosen program's folder is known and hands over to
 * StartLabelMaker or StartLabelPrinter. Each of these writes its file, built by the label_files
 * functions, and starts the program. Every failure shows a message box and returns -1.
 */
#include "export/label_exporter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/process_launcher.h"
#include "platform/settings.h"
#include "resources/strings.h"
#include "units/deck_host.h"

const char* const CLabelExporter::kLabelMakerKey = "SOFTWARE\\Veltrane Corporation\\Lumaframe";
const char* const CLabelExporter::kLabelMakerValue = "RootPath";
const char* const CLabelExporter::kTemplateKey = "SOFTWARE\\VELTRANE Corporation\\Lumaframe\\LUMALABEL";
const char* const CLabelExporter::kTemplateValue = "DefaultTemplateDirectory";
const char* const CLabelExporter::kLabelPrinterKey = "SOFTWARE\\SII\\SLP";
const char* const CLabelExporter::kLabelPrinterValue = "InstallTessaline";

namespace {

// The label maker's templates below its template folder: the MD label, or the label sheet of
// the paper maker (folder and file names as the label maker installs them).
constexpr const char* kMdTemplate = "/MiniDisc/MD.plm";
constexpr const char* kSheetTemplate = "/ヒサゴ/ＭｉｎｉＤｉｓｃ/CJ1880S.plm";
// The smart label printer's program, and what it is known by while it runs.
constexpr const char* kLabelPrinterProgram = "SLPMD";

}  // namespace

CLabelExporter::CLabelExporter(IDeckHost& host, ISettings* settings, ISettings* machine,
                               IProcessLauncher* launcher, std::string programFolder)
    : m_host(host), m_pSettings(settings), m_pLauncher(launcher), m_strProgramFolder(std::move(programFolder)) {
    // The trailing slash lets "TITLE.INF" be appended as a file inside the folder: "/opt/app"
    // becomes "/opt/app/TITLE.INF". An empty folder stays empty, so the title file gets a bare
    // relative name.
    if (!m_strProgramFolder.empty() && m_strProgramFolder.back() != '/') m_strProgramFolder += '/';
    if (machine) {
        // An empty default is what IsLabelProgramInstalled reads as "not installed". With no
        // machine settings, all three folders stay empty.
        m_strLabelMakerFolder = machine->GetString(kLabelMakerKey, kLabelMakerValue, "");
        m_strTemplateFolder = machine->GetString(kTemplateKey, kTemplateValue, "");
        m_strLabelPrinterFolder = machine->GetString(kLabelPrinterKey, kLabelPrinterValue, "");
    }
    if (m_pSettings) {
        const int program = m_pSettings->GetInt("PrintApp", "SelectApp", 1);
        // Any stored value other than 2 (missing, 0, 3) falls back to 1, the label maker.
        m_nProgram = program == 2 ? 2 : 1;
    }
}

CLabelExporter::~CLabelExporter() {
    // The value is written even when it is unchanged, and it is always 1 or 2 because the
    // constructor and SetLabelProgram both normalize it.
    if (m_pSettings) m_pSettings->SetInt("PrintApp", "SelectApp", m_nProgram);
}

bool CLabelExporter::IsLabelProgramInstalled(int program) const {
    // Only the folder string is tested; the program file itself is not looked for. Any program
    // number other than 2 is checked as the label maker.
    return !(program == 2 ? m_strLabelPrinterFolder : m_strLabelMakerFolder).empty();
}

void CLabelExporter::Message(const std::string& text) {
    m_host.MessageBox({text, str::kAppName, MbIcon::None, MbButtons::Ok, MbModality::Application});
}

bool CLabelExporter::WriteFile(const std::string& path, const std::string& bytes, std::string* reason) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        *reason = std::strerror(errno);
        return false;
    }
    // A short write is detected by comparing the count that fwrite reports with the size asked
    // for.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The write's errno is kept here, because fclose may change errno before the reason is built.
    const int err = written ? 0 : errno;
    // A full disc shows only when the buffered bytes go out.
    if (std::fclose(f) != 0 || !written) {
        *reason = std::strerror(err ? err : errno);
        return false;
    }
    return true;
}

int CLabelExporter::ExportLabel(const CDiscRecord& record, int kind, int tracks) {
    const bool maker = IsLabelProgramInstalled(1);
    const bool printer = IsLabelProgramInstalled(2);
    // When neither program is installed, the label maker's message is shown even if program 2 is
    // selected.
    if ((!maker && !printer) || (m_nProgram == 1 && !maker)) {
        Message(str::kCantFindLabelMaker);
        return -1;
    }
    if (m_nProgram == 2 && !printer) {
        Message(str::kCantFindSmartLabel);
        return -1;
    }
    const LabelSource src{record, kind, tracks};
    return m_nProgram == 1 ? StartLabelMaker(src) : StartLabelPrinter(src);
}

int CLabelExporter::StartLabelMaker(const LabelSource& src) {
    // The path is stored before writing, so TitleFilePath reports it even when the write fails.
    m_strTitleFile = m_strProgramFolder + "TITLE.INF";
    std::string reason;
    if (!WriteFile(m_strTitleFile, TitleFileText(src, m_nLayout), &reason)) {
        Message(std::string(str::kCantCreateLabelFile) + m_strTitleFile + " (" + reason + ")");
        return -1;
    }
    // Layout 1 takes the MD template and any other layout takes the sheet template. The same
    // m_nLayout was passed to TitleFileText, so the text placement matches the template.
    const std::string templatePath = m_strTemplateFolder + (m_nLayout == 1 ? kMdTemplate : kSheetTemplate);
    const std::vector<std::string> argv = {m_strLabelMakerFolder + "/Goodies/LumaLabel", "/p", templatePath, "/t",
                                           m_strTitleFile};
    // A null launcher is treated as a failed start; the title file already written stays on disc.
    if (!m_pLauncher || m_pLauncher->Start(argv) != 0) {
        Message(str::kCantStartLabelMaker);
        return -1;
    }
    return 0;
}

int CLabelExporter::StartLabelPrinter(const LabelSource& src) {
    // This check comes before the work file is written, so a running instance never has its file
    // replaced. With a null launcher the check is skipped and the failure comes at Start.
    if (m_pLauncher && m_pLauncher->IsRunning(kLabelPrinterProgram)) {
        Message(str::kSmartLabelMultiStart);
        return -1;
    }
    m_strWorkFile = m_strLabelPrinterFolder + "/$MDWORK$.TXT";
    std::string reason;
    if (!WriteFile(m_strWorkFile, WorkFileText(src), &reason)) {
        Message(std::string(str::kCantCreateLabelFile) + m_strWorkFile + " (" + reason + ")");
        return -1;
    }
    // The program is started with no arguments; the work file's fixed name in its own folder is
    // the only thing handed to it.
    const std::vector<std::string> argv = {m_strLabelPrinterFolder + "/" + kLabelPrinterProgram};
    if (!m_pLauncher || m_pLauncher->Start(argv) != 0) {
        Message(str::kCantStartSmartLabel);
        return -1;
    }
    return 0;
}

int CLabelExporter::ExportCsv(const CDiscRecord& record, int kind, int tracks) {
    std::string path;
    // A cancelled dialog returns 1 with no message, and no file is written.
    if (!m_host.AskSaveFileName({str::kCsvFilter, str::kCsvDefaultExt, str::kCsvDefaultName}, path)) return 1;
    std::string reason;
    if (!WriteFile(path, CsvFileText({record, kind, tracks}), &reason)) {
        // Unlike the label files, this message gives neither the path nor the reason.
        Message(str::kCantSaveCsv);
        return -1;
    }
    return 0;
}
