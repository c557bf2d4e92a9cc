// netdialog.h: the small dialog of a network match: the address and port, host or join, cancel,
// and what is happening meanwhile.
#pragma once

#include "app/commandline.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QWidget;
class TGame;

// What the dialog starts with: the fields filled in, and whether it begins at once, as the command
// line asks.
struct TNetDialogStart {
    std::string Address = "127.0.0.1";
    std::uint16_t Port = 0;
    std::optional<TNetAction> Begin;
    // Opens the online lobby's dialog; no "Online" button without it.
    std::function<void()> Online;
};

// Opens the dialog over parent and returns at once; it closes itself when the match starts, and
// cancels what it began when the player closes it.
void OpenNetDialog(QWidget& parent, TGame& game, const TNetDialogStart& start);
