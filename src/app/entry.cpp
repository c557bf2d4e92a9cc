// entry.cpp: program entry: the application, its title, the main window, the message loop.
#include "app/main.h"
#include "platform/messagebox.h"

#include <QApplication>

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
    // The settings panel waits here; its "OK" runs the frame loop inside this message loop.
    QApplication::exec();
    if (std::exception_ptr failure = form->Failure()) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            ShowFailure(error);
        } catch (...) {
            ShowErrorBox("Pellmore", "The game ended on an unknown error.");
        }
        return 1;
    }
    return 0;
}
