// entry.cpp: program entry: the application, its title, the main window, the message loop.
#include "app/commandline.h"
#include "app/main.h"
#include "battle/replayfiles.h"
#include "platform/messagebox.h"

#include <QApplication>

#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace {

void ShowFailure(const std::string& text) {
    ShowErrorBox("Pellmore", text);
}

// The game runs in handlers of the event loop: a frame, a click, a key. Qt must not be left by an
// exception, so its dispatch is where a game error is caught; it ends the event loop, and the
// program, with a failure.
class TApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            Fail(error.what());
        } catch (...) {
            Fail("The game ended on an unknown error.");
        }
        return true;
    }

    // The error that ended the event loop, shown once the loop is left: a modal box inside it would
    // go on running frames, and their errors, behind the box.
    const std::optional<std::string>& Failure() const { return FFailure; }

private:
    std::optional<std::string> FFailure;

    void Fail(const std::string& text) {
        // Events already taken from the queue may still fail; the first error is the one to show.
        if (!FFailure) {
            FFailure = text;
        }
        exit(1);
    }
};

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
    std::string netError;
    const std::optional<TNetArgument> match = NetArgument(arguments, netError);
    TApplication application(argc, argv);
    QApplication::setApplicationName("Pellmore");
    std::unique_ptr<TMainForm> form;
    try {
        form = std::make_unique<TMainForm>();
    } catch (const std::exception& error) {
        ShowFailure(error.what());
        return 1;
    }
    form->show();
    if (replay) {
        form->StartWithRound(std::move(*replay), round->Use);
    } else if (match) {
        form->StartWithMatch(*match);
    }
    // The settings panel waits here; its "OK" starts the frame loop on this message loop.
    QApplication::exec();
    if (application.Failure()) {
        ShowFailure(*application.Failure());
        return 1;
    }
    return 0;
}
