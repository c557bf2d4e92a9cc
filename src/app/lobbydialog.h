// lobbydialog.h: the "Online" dialog: sign in to a lobby server, see the players and their open
// games, chat, host a game or join one.
#pragma once

#include <functional>
#include <string>

class QWidget;
class TGame;

struct TLobbyDialogStart {
    std::string Server;   // SERVER or SERVER:PORT, as cfg.txt keeps it
    std::string Nickname; // empty: the player's name
    bool SignIn = false;  // at once, as --lobby asks
    // Called at each sign-in with the server and nickname typed, for cfg.txt.
    std::function<void(std::string server, std::string nickname)> Keep;
};

// Opens the dialog over parent and returns at once. It closes itself when a match starts, the
// lobby staying signed in so that a hosted game is announced as running; closing it signs out.
void OpenLobbyDialog(QWidget& parent, TGame& game, const TLobbyDialogStart& start);
