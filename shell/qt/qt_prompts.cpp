/*
 * Shows a MessageBoxRequest as an application-modal QMessageBox and maps the clicked standard
 * button back to the request's IDOK-style result code.
 */
#include "shell/qt/qt_prompts.h"

#include <QMessageBox>
#include <QPushButton>
#include <vector>


int CQtPrompts::MessageBox(const MessageBoxRequest& box) {
    // Before SetParent is called, m_pParent is null and the box has no parent.
    QMessageBox mb(m_pParent);
    mb.setWindowTitle(QString::fromStdString(box.strCaption));
    mb.setText(QString::fromStdString(box.strText));
    mb.setTextFormat(Qt::PlainText);
    switch (box.icon) {
    case MbIcon::Exclamation: mb.setIcon(QMessageBox::Warning); break;
    case MbIcon::Stop: mb.setIcon(QMessageBox::Critical); break;
    case MbIcon::Information: mb.setIcon(QMessageBox::Information); break;
    case MbIcon::Question: mb.setIcon(QMessageBox::Question); break;
    case MbIcon::None: break;
    }
    mb.setWindowModality(Qt::ApplicationModal);
    struct Btn {
        QMessageBox::StandardButton qt;
        int result;
    };
    // Pairs each Qt button with the result it stands for, in the order the buttons are added.
    std::vector<Btn> buttons;
    switch (box.buttons) {
    case MbButtons::Ok: buttons = {{QMessageBox::Ok, IDOK}}; break;
    case MbButtons::OkCancel: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MbButtons::RetryCancel: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MbButtons::YesNo: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MbButtons::YesNoCancel:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    }
    for (const Btn& b : buttons) mb.addButton(b.qt);
    // The box's own default, else the first button, as in the boxes the program always showed.
    QMessageBox::StandardButton def = buttons.front().qt;
    for (const Btn& b : buttons)
        if (b.result == box.nDefault) def = b.qt;
    mb.setDefaultButton(def);
    const int chosen = mb.exec();
    // exec returns the clicked standard button's value, which is matched against each pair.
    for (const Btn& b : buttons)
        if (chosen == b.qt) return b.result;
    return SafeAnswer(box.buttons);  // closed with the window's close button
}
