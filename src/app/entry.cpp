// entry.cpp: program entry: the application, its title, the main window, the message loop.
#include "app/main.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QTimer>

#include <exception>
#include <memory>

namespace {

void ShowFailure(const std::exception& error) {
    ShowErrorBox("Pellmore", error.what());
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Pellmore");
    std::unique_ptr<TMainForm> form;
    try {
        form = std::make_unique<TMainForm>();
    } catch (const std::exception& error) {
        ShowFailure(error);
        return 1;
    }
    form->show();
    int exitCode = 0;
    // The frame loop runs inside the application's message loop, as it will once the settings
    // panel starts it from its "OK" button.
    QTimer::singleShot(0, form.get(), [&] {
        try {
            form->StartGame();
        } catch (const std::exception& error) {
            ShowFailure(error);
            exitCode = 1;
        }
        QCoreApplication::quit();
    });
    QApplication::exec();
    return exitCode;
}
