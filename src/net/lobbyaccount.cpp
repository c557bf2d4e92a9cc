// lobbyaccount.cpp: the accounts file, an INI file with one section per domain.
#include "net/lobbyaccount.h"

#include "platform/inifile.h"

#include <filesystem>
#include <fstream>
#include <system_error>

TLobbyAccount LoadLobbyAccount(const std::string& file, const std::string& domain) {
    const TIniFile ini(file);
    TLobbyAccount account{ini.ReadString(domain, "user", ""),
                          ini.ReadString(domain, "password", "")};
    if (account.User.empty() || account.Password.empty()) {
        return {};
    }
    return account;
}

bool KeepLobbyAccount(const std::string& file, const std::string& domain,
                      const TLobbyAccount& account) {
    namespace fs = std::filesystem;
    std::error_code error;
    // Made empty and closed to others first; a file written over keeps its permission bits.
    if (!fs::exists(file, error)) {
        std::ofstream{file};
    }
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, error);
    if (error) {
        return false;
    }
    TIniFile ini(file);
    ini.WriteString(domain, "user", account.User);
    ini.WriteString(domain, "password", account.Password);
    return ini.UpdateFile();
}
