// eventwait.cpp: the wait on Qt's event loop: a precise single-shot timer.
#include "platform/eventwait.h"

#include <QTimer>

#include <algorithm>
#include <utility>

TEventWait::TEventWait(std::function<void()> onDue) : Deadline(std::make_unique<QTimer>()) {
    Deadline->setSingleShot(true);
    // A coarse timer may fire up to 5 % late, which would push a 27 ms frame by a millisecond.
    Deadline->setTimerType(Qt::PreciseTimer);
    QObject::connect(Deadline.get(), &QTimer::timeout, std::move(onDue));
}

TEventWait::~TEventWait() = default;

void TEventWait::Start(int milliseconds) {
    Deadline->start(std::max(milliseconds, 0));
}

void TEventWait::Stop() {
    Deadline->stop();
}
