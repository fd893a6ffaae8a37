/*
 * Builds the quit dialog: a question label over a row of three buttons, plus an idle timer that
 * accepts the dialog. Power OFF runs the given callback and then accepts, Exit accepts, and Cancel
 * rejects, so the caller tells quitting from staying by exec's result alone. The timer is
 * single-shot and restarts on each paint, so it fires only after kIdleMs without a repaint.
 */
#include "shell/qt/quit_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CQuitDialog::CQuitDialog(std::function<void()> powerOff, QWidget* parent) : CSkinnedDialog(parent) {
    setWindowTitle(QStringLiteral("Quit Tessaline"));
    setAccessibleName(QStringLiteral("Quit Tessaline"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(14);
    QLabel* question = AddText(QStringLiteral("How do you quit Tessaline ?"), QRect());
    question->setObjectName(QStringLiteral("question"));
    column->addWidget(question);
    auto* layout = new QHBoxLayout();
    column->addLayout(layout);
    auto* power = new QPushButton(QStringLiteral("Power OFF "), this);
    auto* exit = new QPushButton(QStringLiteral("Exit"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    power->setObjectName(QStringLiteral("powerOff"));
    exit->setObjectName(QStringLiteral("exit"));
    cancel->setObjectName(QStringLiteral("cancel"));
    layout->addWidget(power);
    layout->addWidget(exit);
    layout->addWidget(cancel);
    exit->setDefault(true);
    exit->setFocus();
    // powerOff is captured by value, so it lives as long as the connection. An empty callback is
    // skipped and the dialog still accepts.
    connect(power, &QPushButton::clicked, this, [this, powerOff] {
        if (powerOff) powerOff();
        accept();
    });
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_idle.setSingleShot(true);
    m_idle.setInterval(kIdleMs);
    connect(&m_idle, &QTimer::timeout, this, &QDialog::accept);
}

void CQuitDialog::paintEvent(QPaintEvent* e) {
    CSkinnedDialog::paintEvent(e);
    m_idle.start();  // every repaint gives the user another 30 seconds
}
