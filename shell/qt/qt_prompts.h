// Message boxes as Qt dialogs: the icon, the buttons and the caption the request names; a box
// that was system-modal or task-modal on Windows is application-modal here.
#pragma once

#include "platform/prompts.h"

class QWidget;

class CQtPrompts final : public IPrompts {
public:
    int MessageBox(const MessageBoxRequest& box) override;
    // The window the boxes are centred on (the main bar once it is shown).
    void SetParent(QWidget* parent) { m_pParent = parent; }

private:
    QWidget* m_pParent = nullptr;
};
