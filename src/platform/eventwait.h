// eventwait.h: a wait of the window thread on its event loop that ends in a call at a due time.
#pragma once

#include <functional>
#include <memory>

class QTimer;

// Owned by the window thread, which must run a Qt event loop: while the wait lasts the loop handles
// window events as they come and sleeps when there are none; the call comes from the loop, between
// two events, never from inside Start. Reused for every wait, so that a steady frame loop makes no
// timer of its own each time.
class TEventWait {
public:
    explicit TEventWait(std::function<void()> onDue);
    ~TEventWait();
    TEventWait(const TEventWait&) = delete;
    TEventWait& operator=(const TEventWait&) = delete;

    // Calls onDue once `milliseconds` have passed, at the loop's next turn for 0 or less. A wait
    // still running is replaced, so the call comes once. onDue may start the next wait.
    void Start(int milliseconds);
    // Ends a running wait without the call.
    void Stop();

private:
    std::unique_ptr<QTimer> Deadline;
};
