// Notifications the link posts to the main frame (a window message in the original program):
// they are handled later, in the order they were posted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

struct UserMessage {
    uint32_t wParam;  // source * 256 + unit
    uint32_t lParam;  // category * 256 + code
};

class IUserMessageSink {
public:
    virtual ~IUserMessageSink() = default;
    virtual void PostUserMessage(const UserMessage& msg) = 0;
};

// A plain queue of posted messages: what tests and the command-line tool pump by hand.
class UserMessageQueue final : public IUserMessageSink {
public:
    void PostUserMessage(const UserMessage& msg) override { m_queue.push_back(msg); }
    bool Take(UserMessage& out) {
        if (m_queue.empty()) return false;
        out = m_queue.front();
        m_queue.pop_front();
        return true;
    }
    size_t Size() const { return m_queue.size(); }

private:
    std::deque<UserMessage> m_queue;
};
