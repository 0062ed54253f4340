#pragma once
// While a chip command runs on a port where the program really waits, the
// program asks for real-time scheduling (SCHED_FIFO at a modest priority)
// and locks its memory, so that other programs and page faults do not
// stretch a programming pulse; both are given back when the command ends.
// Where the system does not allow it the command goes on (the pulse guard
// still protects the chip). On Windows the process takes the high priority
// class, the thread the time-critical priority, and the system timer its
// finest resolution (1 ms) for the sleeps.
#include <string>

namespace zandor {

class RealtimeSection {
public:
    explicit RealtimeSection(bool wanted);
    ~RealtimeSection();
    RealtimeSection(const RealtimeSection&) = delete;
    RealtimeSection& operator=(const RealtimeSection&) = delete;

    bool wanted() const { return wanted_; }
    bool granted() const { return scheduled_; }

private:
    bool wanted_;
    bool scheduled_ = false;
    bool locked_ = false;
    int oldPolicy_ = 0;
    int oldPriority_ = 0;
};

// How to allow it, for a user whose system refused.
std::string RealtimeAdvice();

} // namespace zandor
