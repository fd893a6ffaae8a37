// Message boxes and questions. The windowed program shows Qt dialogs, the command-line tool
// writes to standard error and answers from its options, tests answer from a script.
#pragma once

#include <deque>
#include <string>
#include <vector>

enum class MbIcon { None, Exclamation, Stop, Information, Question };
enum class MbButtons { Ok, OkCancel, RetryCancel, YesNo, YesNoCancel };
enum class MbModality { Application, Task, System };

// The answers, numbered as the program has always numbered them.
enum MbResult { IDOK = 1, IDCANCEL = 2, IDRETRY = 4, IDYES = 6, IDNO = 7 };

struct MessageBoxRequest {
    std::string strText;
    std::string strCaption;
    MbIcon icon = MbIcon::None;
    MbButtons buttons = MbButtons::Ok;
    MbModality modality = MbModality::Application;
    // The button preselected, by its answer (IDYES, IDNO, ...); 0 for the first button.
    int nDefault = 0;
    // Tells of something already done and asks nothing (a damaged title database kept aside):
    // the operation it came up in has not failed.
    bool bNotice = false;
};

class IPrompts {
public:
    virtual ~IPrompts() = default;
    virtual int MessageBox(const MessageBoxRequest& box) = 0;
};

// The safe answer to a box nobody is there to answer: Cancel where there is one, No for a
// yes/no question, OK for a plain message.
int SafeAnswer(MbButtons buttons);

// Answers from a script, recording every box shown; an exhausted script gives the safe answer.
class ScriptedPrompts final : public IPrompts {
public:
    void Answer(int result) { m_answers.push_back(result); }
    int MessageBox(const MessageBoxRequest& box) override;
    const std::vector<MessageBoxRequest>& Shown() const { return m_shown; }

private:
    std::deque<int> m_answers;
    std::vector<MessageBoxRequest> m_shown;
};
