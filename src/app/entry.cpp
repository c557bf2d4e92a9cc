// entry.cpp: program entry: the application, its title, the main window, the message loop.
#include "app/commandline.h"
#include "app/main.h"
#include "battle/replayfiles.h"
#include "platform/messagebox.h"

#include <QApplication>

#include <exception>
#include <iostream>
#include <memory>
#include <span>

namespace {

void ShowFailure(const std::exception& error) {
    ShowErrorBox("Pellmore", error.what());
}

} // namespace

int main(int argc, char* argv[]) {
    // Answered before Qt looks at the arguments, so that no display is needed for them.
    const std::span<const char* const> arguments(argv + 1, static_cast<std::size_t>(argc - 1));
    if (std::optional<int> code = AnswerCommandLine(arguments, std::cout, std::cerr)) {
        return *code;
    }
    // A replay that cannot be shown is refused before any window opens.
    const std::optional<TReplayArgument> round = ReplayArgument(arguments);
    std::optional<TReplay> replay;
    if (round) {
        std::string error;
        if (!LoadReplay(round->File, replay.emplace(), error)) {
            std::cerr << "pellmore: " << error << '\n';
            return 2;
        }
    }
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
    if (replay) {
        form->StartWithRound(std::move(*replay), round->Use);
    }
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
