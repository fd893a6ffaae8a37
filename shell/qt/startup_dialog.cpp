/*
 * Shows a small modal progress window and runs the start-up work inside the dialog's own event
 * loop. exec queues the work with a zero-delay single shot, so it starts only after the loop is
 * running and the window is up. The work receives the dialog and moves the bar through
 * SetProgress; the dialog accepts itself when the work returns. The window flags give a title
 * without a close button.
 */
#include "shell/qt/startup_dialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

CStartupDialog::CStartupDialog(std::function<void(CStartupDialog&)> work, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_work(std::move(work)) {
    setWindowTitle(QStringLiteral("Tessaline"));
    setFixedSize(290, 120);
    auto* label = new QLabel(QStringLiteral("Getting ready to start"), this);
    label->setGeometry(10, 10, 270, 20);
    label->setTextFormat(Qt::PlainText);
    m_pBar = new QProgressBar(this);
    m_pBar->setGeometry(30, 50, 220, 16);
    m_pBar->setRange(0, 100);
    m_pBar->setValue(0);
    m_pBar->setTextVisible(false);
    m_pBar->setAccessibleName(QStringLiteral("Start-up progress"));
}

void CStartupDialog::SetProgress(int position) {
    m_pBar->setValue(position);
    // The bar is drawn now; what the user typed waits for the end of start-up.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int CStartupDialog::Progress() const { return m_pBar->value(); }

int CStartupDialog::exec() {
    QTimer::singleShot(0, this, [this] {
        // An empty work function still lets the dialog accept, so exec always returns.
        if (m_work) m_work(*this);
        accept();
    });
    return QDialog::exec();
}
