#include "platform/prompts.h"

int SafeAnswer(MbButtons buttons) {
    switch (buttons) {
    case MbButtons::Ok: return IDOK;
    case MbButtons::YesNo: return IDNO;
    case MbButtons::OkCancel:
    case MbButtons::RetryCancel:
    case MbButtons::YesNoCancel: return IDCANCEL;
    }
    return IDCANCEL;
}

int ScriptedPrompts::MessageBox(const MessageBoxRequest& box) {
    m_shown.push_back(box);
    if (m_answers.empty()) return SafeAnswer(box.buttons);
    int r = m_answers.front();
    m_answers.pop_front();
    return r;
}
