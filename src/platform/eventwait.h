// eventwait.h: puts the window thread to sleep until the next window event or a deadline.
#pragma once

#include <memory>

class QTimer;

// Owned by the window thread, which must run a Qt application. Reused for every wait, so that a
// steady frame loop makes no timer of its own each time.
class TEventWait {
public:
    TEventWait();
    ~TEventWait();
    TEventWait(const TEventWait&) = delete;
    TEventWait& operator=(const TEventWait&) = delete;

    // Sleeps until events arrive or `milliseconds` have passed, whichever is first, and handles
    // the events that woke it. Returns at once, handling nothing, for 0 or less.
    void Sleep(int milliseconds);

private:
    std::unique_ptr<QTimer> Deadline;
};
