/*
 * Builds the serial-port dialog and runs it during start-up. The chooser reads the four device
 * paths from the settings and shows them under the failure message. After OK it takes the checked
 * port and writes back only the paths the user changed. The dialog records the clicked radio
 * button itself and reads the path fields only when asked.
 */
#include "shell/qt/port_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/settings.h"

CPortDialog::CPortDialog(const QString& message, int port, const std::array<std::string, 5>& paths,
                         QWidget* parent)
    : QDialog(parent), m_nSelectedPort(port) {
    setWindowTitle(QStringLiteral("Select a Serial port"));
    auto* layout = new QVBoxLayout(this);
    m_pMessage = new QLabel(message, this);
    m_pMessage->setObjectName(QStringLiteral("message"));  // static text 1043
    m_pMessage->setTextFormat(Qt::PlainText);
    m_pMessage->setAccessibleName(QStringLiteral("Error"));
    layout->addWidget(m_pMessage);

    auto* box = new QGroupBox(QStringLiteral("Serial Port"), this);
    auto* grid = new QGridLayout(box);
    m_pGroup = new QButtonGroup(this);
    // Index 0 of paths and m_pPath stays unused, so that each index matches its COM number.
    for (int n = 1; n <= 4; ++n) {
        auto* radio = new QRadioButton(QStringLiteral("COM%1").arg(n), box);
        radio->setObjectName(QStringLiteral("com%1").arg(n));
        m_pGroup->addButton(radio, n);
        grid->addWidget(radio, n - 1, 0);
        m_pPath[n] = new QLineEdit(QString::fromStdString(paths[n]), box);
        m_pPath[n]->setObjectName(QStringLiteral("device%1").arg(n));
        m_pPath[n]->setAccessibleName(QStringLiteral("COM%1 device").arg(n));
        grid->addWidget(m_pPath[n], n - 1, 1);
        if (n == port) radio->setChecked(true);  // any other value checks none
    }
    connect(m_pGroup, &QButtonGroup::idClicked, this, [this](int id) { m_nSelectedPort = id; });
    layout->addWidget(box);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Ok);
    QPushButton* quit = buttons->addButton(QStringLiteral("Quit"), QDialogButtonBox::RejectRole);
    quit->setObjectName(QStringLiteral("quit"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

std::string CPortDialog::DevicePath(int port) const {
    if (port < 1 || port > 4) return {};
    // Blanks are trimmed, so a field holding only spaces reads as empty and the chooser keeps that
    // device's setting.
    return m_pPath[port]->text().trimmed().toStdString();
}

QString CPortDialog::Message() const { return m_pMessage->text(); }

bool CPortDialogChooser::ChoosePort(const std::string& message, const std::string& detail, int& port) {
    std::array<std::string, 5> paths;
    for (int n = 1; n <= 4; ++n) paths[n] = m_devices.Path(n);
    QString text = QString::fromStdString(message);
    // A non-empty detail goes on its own line under the message.
    if (!detail.empty()) text += QStringLiteral("\n") + QString::fromStdString(detail);
    CPortDialog dlg(text, port, paths);
    // Quit or closing the window leaves both the port and every device setting untouched.
    if (dlg.exec() != QDialog::Accepted) return false;
    // OK without a port checked tries the same port again.
    if (dlg.SelectedPort() >= 1 && dlg.SelectedPort() <= 4) port = dlg.SelectedPort();
    for (int n = 1; n <= 4; ++n) {
        const std::string p = dlg.DevicePath(n);
        if (!p.empty() && p != paths[n]) m_devices.Set(n, p);
    }
    return true;
}
