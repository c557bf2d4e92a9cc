// guiapp.cpp: the lazily made off-screen Qt application behind canvas text in headless programs,
// and its event loop.
#include "platform/guiapp.h"

#include <QGuiApplication>

#include <stdexcept>

void MakeGuiApplicationIfMissing() {
    if (QCoreApplication::instance() == nullptr) {
        // Qt keeps references to argc and argv for the application's whole life.
        static int argc = 3;
        static char name[] = "pellmore";
        static char option[] = "-platform";
        static char platform[] = "offscreen";
        static char* argv[] = {name, option, platform, nullptr};
        // Never destroyed: Qt objects made later may still need it while the process ends.
        new QGuiApplication(argc, argv);
    }
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        throw std::runtime_error("Canvas text needs a Qt GUI application");
    }
}

int RunEventLoop() {
    return QCoreApplication::exec();
}

void QuitEventLoop(int exitCode) {
    // exit, not quit: a GUI application's quit first asks its windows whether they may close.
    QCoreApplication::exit(exitCode);
}
