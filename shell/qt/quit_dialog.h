// The quit dialog: "Power OFF " switches the component system off and quits, "Exit" quits,
// "Cancel" stays. Left alone for 30 seconds it ends as "Exit" would.
#pragma once

#include <functional>

#include <QTimer>

#include "views/qt/skinned_dialog.h"

// Skinned like the editing dialogs: no caption, moved by dragging its surface. Tab walks the
// three buttons, Enter presses the focused one ("Exit" at first), Escape is "Cancel".
class CQuitDialog final : public CSkinnedDialog {
public:
    // powerOff: sends the power-off command (SendPowerOff through the core gate).
    CQuitDialog(std::function<void()> powerOff, QWidget* parent = nullptr);
    static constexpr int kIdleMs = 30000;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QTimer m_idle;
};
