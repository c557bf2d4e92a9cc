// messagebox.cpp: the modal error box, or a line on stderr where no widget application runs.
#include "platform/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include <iostream>

void ShowErrorBox(const std::string& caption, const std::string& text) {
    // Tests and tools have no widget application, and a modal box would stall them anyway.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        std::cerr << caption << ": " << text << '\n';
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), QString::fromStdString(caption),
                          QString::fromStdString(text));
}
