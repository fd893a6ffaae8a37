// The quit dialog: "Power OFF " switches the component system off and quits, "Exit" quits,
// "Cancel" stays. Left alone for 30 seconds it ends as "Exit" would.
#pragma once

#include <functional>

#include <QDialog>
#include <QTimer>

class CQuitDialog final : public QDialog {
public:
    // powerOff: sends the power-off command (SendPowerOff through the core gate).
    CQuitDialog(std::function<void()> powerOff, QWidget* parent = nullptr);
    static constexpr int kIdleMs = 30000;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QTimer m_idle;
};
