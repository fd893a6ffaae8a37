/*
 * Reads a title file into memory once, then for the chosen target parses it and asks the core for
 * a preview against the current MD or CD disc. The preview fills the table, and a summary is
 * written under it. Each read of the decks for the preview and each write runs inside the core
 * gate's Run. Picking another target in the combo box parses the same bytes again and refills the
 * table. The Write button writes the previewed rows in order and reports how far it got.
 */
#include "shell/qt/title_import_dialog.h"

#include <fstream>
#include <iterator>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "export/title_import_apply.h"
#include "md/md_unit.h"
#include "shell/core_gate.h"
#include "text/cp932.h"
#include "units/cd_unit.h"
#include "units/deck_document.h"

namespace {

// Titles are held as CP932 bytes and are turned into UTF-8 before Qt sees them.
QString Text(const std::string& cp932) {
    std::string utf8;
    Cp932ToUtf8(cp932, utf8, nullptr);
    return QString::fromStdString(utf8);
}

// An empty title gets a visible placeholder so that a title being cleared reads as (empty) in the
// New cell rather than as a blank one.
QString Shown(const std::string& cp932) { return cp932.empty() ? QStringLiteral("(empty)") : Text(cp932); }

QString Joined(const std::vector<std::string>& notes) {
    QStringList out;
    for (const std::string& n : notes) out << QString::fromStdString(n);
    return out.join(QStringLiteral("; "));
}

// Index i of the target combo box stands for kTargets[i], so the items added in the constructor
// must stay in this order.
const ImportTarget kTargets[] = {ImportTarget::MdKanji, ImportTarget::MdKana, ImportTarget::Cd};

}  // namespace

CTitleImportDialog::CTitleImportDialog(CDeckDocument& doc, CCoreGate& gate, const std::string& path,
                                       ImportTarget target, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_gate(gate), m_strPath(path), m_target(target) {
    setWindowTitle(QStringLiteral("Import titles"));
    auto* layout = new QVBoxLayout(this);
    auto* file = new QLabel(QStringLiteral("From %1").arg(QString::fromStdString(path)), this);
    layout->addWidget(file);
    m_pTarget = new QComboBox(this);
    m_pTarget->setObjectName(QStringLiteral("target"));
    m_pTarget->setAccessibleName(QStringLiteral("Into"));
    m_pTarget->addItems({QStringLiteral("The MD's kanji titles"), QStringLiteral("The MD's kana titles"),
                         QStringLiteral("The CD's titles")});
    layout->addWidget(m_pTarget);
    m_pTable = new QTableWidget(0, 4, this);
    m_pTable->setObjectName(QStringLiteral("preview"));
    m_pTable->setAccessibleName(QStringLiteral("Preview"));
    m_pTable->setHorizontalHeaderLabels(
        {QStringLiteral("Title"), QStringLiteral("Now"), QStringLiteral("New"), QStringLiteral("What happens")});
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->verticalHeader()->hide();
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_pTable);
    m_pSummary = new QLabel(this);
    m_pSummary->setObjectName(QStringLiteral("summary"));
    m_pSummary->setWordWrap(true);
    layout->addWidget(m_pSummary);
    m_pProgress = new QProgressBar(this);
    m_pProgress->setObjectName(QStringLiteral("progress"));
    m_pProgress->setAccessibleName(QStringLiteral("Writing titles"));
    m_pProgress->hide();
    layout->addWidget(m_pProgress);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_pWrite = buttons->addButton(QStringLiteral("Write"), QDialogButtonBox::ApplyRole);
    m_pWrite->setObjectName(QStringLiteral("write"));
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    QObject::connect(m_pWrite, &QPushButton::clicked, this, [this] { Apply(); });

    // The file is read whole, once: a later target change parses these bytes again and never
    // reopens the path. An unreadable file leaves the bytes empty, and the summary says so.
    std::ifstream in(path, std::ios::binary);
    m_bReadable = static_cast<bool>(in);
    if (m_bReadable) m_strBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The index is set before the signal is connected, so the starting selection does not go
    // through SetTarget.
    for (int i = 0; i < 3; ++i)
        if (kTargets[i] == target) m_pTarget->setCurrentIndex(i);
    QObject::connect(m_pTarget, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0 && i < 3) SetTarget(kTargets[i]);
    });
    // The first preview is built only now, after the bytes have been read.
    Reload();
    resize(640, 420);
}

void CTitleImportDialog::SetTarget(ImportTarget target) {
    // The same target again parses nothing and keeps the table as it is.
    if (target == m_target) return;
    m_target = target;
    Reload();
}

void CTitleImportDialog::Reload() {
    m_titles = ParseTitleImport(m_strBytes, m_target);
    // The old preview is dropped before the gate builds the new one from the deck's disc 0 record.
    m_preview = ImportPreview{};
    m_gate.Run([this] {
        if (m_target == ImportTarget::Cd) {
            CCdUnit& cd = m_doc.Cd();
            // The CD passes -1 as the room, while the MD passes the room that MdImportRoom reports
            // for the kanji or kana target.
            m_preview = PreviewTitleImport(m_titles, cd.Record(0), cd.GetTrackCount(0), m_target, -1);
        } else {
            CMdUnit& md = m_doc.Md();
            const int room = MdImportRoom(md, m_target, nullptr);
            m_preview = PreviewTitleImport(m_titles, md.Record(0), md.GetTrackCount(0), m_target, room);
        }
    });
    Fill();
}

void CTitleImportDialog::Fill() {
    m_pTable->setRowCount(static_cast<int>(m_preview.rows.size()));
    for (int r = 0; r < static_cast<int>(m_preview.rows.size()); ++r) {
        const ImportRow& row = m_preview.rows[static_cast<size_t>(r)];
        QString what = QString::fromLatin1(ImportActionName(row.action));
        // An unchanged title's notes only say so again.
        if (row.action != ImportAction::Unchanged && !row.notes.empty()) what += QStringLiteral(": ") + Joined(row.notes);
        // A NoSuchTrack row has no current title, so its Now cell stays blank instead of reading
        // (empty).
        const QString cells[] = {QString::fromStdString(ImportRowLabel(row)),
                                 row.action == ImportAction::NoSuchTrack ? QString() : Shown(row.strNow),
                                 Shown(row.strNew), what};
        for (int c = 0; c < 4; ++c) m_pTable->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    QStringList summary;
    if (!m_bReadable) summary << QStringLiteral("The file cannot be read.");
    for (const ImportProblem& p : m_titles.problems)
        summary << (p.nLine > 0 ? QStringLiteral("Line %1: ").arg(p.nLine) : QString()) + QString::fromStdString(p.strText);
    if (m_preview.bCapacity)
        summary << QStringLiteral("Title memory: %1 used and %2 left of %3 after the import.")
                       .arg(m_preview.nUsed)
                       .arg(m_preview.nLeft)
                       .arg(m_preview.nCapacity);
    const int toSend = ImportRowsToSend(m_preview);
    // This is said only for a clean parse, since with problems the problem lines already explain
    // why Write is off.
    if (m_bReadable && m_titles.problems.empty() && toSend == 0) summary << QStringLiteral("There is nothing to write.");
    m_pSummary->setText(summary.join(QLatin1Char('\n')));
    // A file with problems is not written, as the command-line tool refuses it.
    m_pWrite->setEnabled(m_bReadable && m_titles.problems.empty() && toSend > 0);
}

int CTitleImportDialog::Apply() {
    // Apply is public, so a direct call is held to the same rule as the button.
    if (!m_pWrite->isEnabled()) return 0;
    // Nothing shown here enables these again, so the dialog cannot write a second time or switch
    // targets from rows that are no longer current.
    m_pWrite->setEnabled(false);
    m_pTarget->setEnabled(false);
    m_pProgress->show();
    // The MD's kana titles go to set CMdUnit::kKana; the kanji titles and the CD's titles use set
    // 0.
    const int set = m_target == ImportTarget::MdKana ? CMdUnit::kKana : 0;
    ImportApplied a;
    m_gate.Run([&] {
        CDeckUnit& deck = m_target == ImportTarget::Cd ? static_cast<CDeckUnit&>(m_doc.Cd()) : m_doc.Md();
        a = ApplyTitleImport(
            m_preview, [&](const ImportRow& row, std::string& text) { return WriteImportedTitle(deck, set, row, text); },
            [this](int done, int total) {
                // The range is set on every call from the total that ApplyTitleImport passes, and
                // repaint paints the bar at once while the work holds the thread.
                m_pProgress->setRange(0, total);
                m_pProgress->setValue(done);
                m_pProgress->repaint();
            });
    });
    QString said = QStringLiteral("Written: %1 of %2 titles.").arg(a.nWritten).arg(a.nTotal);
    // nRefused is the row index the deck refused, negative when none was refused, and nCode is the
    // code the deck gave.
    if (a.nRefused >= 0)
        said += QStringLiteral(" Stopped at %1, which the deck refused (%2); none after it was written.")
                    .arg(QString::fromStdString(ImportRowLabel(m_preview.rows[static_cast<size_t>(a.nRefused)])))
                    .arg(a.nCode);
    m_pSummary->setText(said);
    return a.nWritten;
}
