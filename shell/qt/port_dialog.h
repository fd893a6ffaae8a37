// "Select a Serial port": COM1 to COM4 with the device each one stands for, which the user may
// change (kept in the settings), the reason the last port failed, OK and Quit.
#pragma once

#include <array>
#include <string>

#include <QDialog>

#include "shell/startup.h"

class QButtonGroup;
class QLabel;
class QLineEdit;

class CPortDialog final : public QDialog {
public:
    // paths[1..4]: the device of COM1 to COM4.
    CPortDialog(const QString& message, int port, const std::array<std::string, 5>& paths,
                QWidget* parent = nullptr);
    int SelectedPort() const { return m_nSelectedPort; }
    std::string DevicePath(int port) const;
    QString Message() const;

private:
    QLabel* m_pMessage;
    QButtonGroup* m_pGroup;
    QLineEdit* m_pPath[5] = {};
    int m_nSelectedPort;
};

// Start-up's port chooser on the dialog; the devices the user changed go into the settings
// (section "Ports"), where the link's next try reads them.
class CPortDialogChooser final : public IPortChooser {
public:
    explicit CPortDialogChooser(CPortDevices& devices) : m_devices(devices) {}
    bool ChoosePort(const std::string& message, const std::string& detail, int& port) override;

private:
    CPortDevices& m_devices;
};
