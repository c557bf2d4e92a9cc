// eventwait.cpp: the sleep of the window thread on Qt's event dispatcher and a precise timer.
#include "platform/eventwait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

TEventWait::TEventWait() : Deadline(std::make_unique<QTimer>()) {
    Deadline->setSingleShot(true);
    // A coarse timer may fire up to 5 % late, which would push a 27 ms frame by a millisecond.
    Deadline->setTimerType(Qt::PreciseTimer);
}

TEventWait::~TEventWait() = default;

void TEventWait::Sleep(int milliseconds) {
    if (milliseconds <= 0) {
        return;
    }
    Deadline->start(milliseconds);
    // Returns once something has been handled: a window event, a posted event or the deadline.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Deadline->stop();
}
