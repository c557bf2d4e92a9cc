// lobbyaccount.h: the player's lobby accounts, one per server, in a file of the player's folder
// that only its owner may read.
#pragma once

#include "platform/xmpplobby.h"

#include <string>

// The account kept for the server's domain in file; none (empty) when there is none.
TLobbyAccount LoadLobbyAccount(const std::string& file, const std::string& domain);
// Keeps the account for domain in file, made readable by its owner alone before anything is
// written to it; false when it could not be written.
bool KeepLobbyAccount(const std::string& file, const std::string& domain,
                      const TLobbyAccount& account);
