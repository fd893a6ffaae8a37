#include "shell/qt/quit_dialog.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

#include "shell/qt/qt_skin.h"

CQuitDialog::CQuitDialog(std::function<void()> powerOff, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Quit Tessaline"));
    auto* layout = new QHBoxLayout(this);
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

void CQuitDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgb(skin::kDialog));
    m_idle.start();  // every repaint gives the user another 30 seconds
}
