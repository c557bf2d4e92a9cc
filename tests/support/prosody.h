// prosody.h: TPrivateProsody, Debian's Prosody started for one test suite by
// tests/support/prosody.sh on 127.0.0.1 on a free port, in a folder of its own, and ended with
// everything in it.
#pragma once

#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

// A TURN server the private Prosody publishes to its users (and STUN on the same port), with
// credentials from the secret it shares with that server.
struct TPublishedTurn {
    std::string Host;
    std::uint16_t Port = 0;
    std::string Secret;
};

class TPrivateProsody {
public:
    static constexpr const char* Domain = "pellmore.test";
    static constexpr const char* GuestDomain = "guest.pellmore.test";
    static constexpr const char* Rooms = "lobby.pellmore.test";

    // A port that was free a moment ago: another process may take it before the server does, so a
    // start that finds it taken tries again on another.
    static std::uint16_t FreePort() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(fd);
        return ntohs(address.sin_port);
    }

    // No turn: the server publishes no STUN or TURN servers (nor knows the question). services:
    // Lua table entries of Prosody's external_services, published as well, as an administrator
    // might list them by hand.
    explicit TPrivateProsody(TPublishedTurn turn = {}, std::string services = {})
        : Turn(std::move(turn)), Services(std::move(services)) {
        for (int attempt = 0; attempt < 3 && Pid <= 0; ++attempt) {
            Start(FreePort());
        }
        if (Pid <= 0) {
            ADD_FAILURE() << "Prosody did not start; its log:\n" << Folder.ReadText("prosody.log");
        }
    }
    ~TPrivateProsody() { Stop(); }
    TPrivateProsody(const TPrivateProsody&) = delete;
    TPrivateProsody& operator=(const TPrivateProsody&) = delete;

    std::uint16_t Port() const { return ServerPort; }
    // Runs one line of Prosody's admin shell (Lua) on the server, as its administrator would;
    // false when the shell could not run it.
    bool Shell(const std::string& line) const {
        const std::string command =
            "prosodyctl --config '" + Folder.File("prosody.cfg.lua") + "' shell >/dev/null 2>&1";
        FILE* shell = ::popen(command.c_str(), "w");
        if (shell == nullptr) {
            return false;
        }
        std::fputs((line + "\n").c_str(), shell);
        return ::pclose(shell) == 0;
    }
    // The certificate the server shows, which is its own authority.
    std::string CaFile() const { return Folder.File("ca.pem"); }

private:
    TPublishedTurn Turn;
    std::string Services;
    TTempFolder Folder;
    pid_t Pid = 0;
    std::uint16_t ServerPort = 0;

    void Start(std::uint16_t port) {
        const std::string script = PELLMORE_SOURCE_DIR "/tests/support/prosody.sh";
        const std::string dir = Folder.Path().string();
        const std::string portText = std::to_string(port);
        const std::string turnPort = std::to_string(Turn.Port);
        // The log of an attempt before tells nothing of this one.
        std::filesystem::remove(Folder.File("prosody.log"));
        Pid = ::fork();
        if (Pid == 0) {
            // A test that dies takes the server with it.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::setenv("PROSODY_SERVICES", Services.c_str(), 1);
            if (Turn.Host.empty()) {
                ::execl("/bin/sh", "sh", script.c_str(), dir.c_str(), portText.c_str(), nullptr);
            } else {
                ::execl("/bin/sh", "sh", script.c_str(), dir.c_str(), portText.c_str(),
                        Turn.Host.c_str(), turnPort.c_str(), Turn.Secret.c_str(), nullptr);
            }
            ::_exit(127);
        }
        if (!WaitUntilListening(port)) {
            Stop();
            return;
        }
        ServerPort = port;
    }

    // Prosody says in its log when the port is taken, or that it could not be; a bound keeps a
    // server that says neither from holding up the suite.
    bool WaitUntilListening(std::uint16_t port) {
        const std::string ready = "Activated service 'c2s' on [127.0.0.1]:" + std::to_string(port);
        for (int tries = 0; tries < 1000; ++tries) {
            const std::string log = Folder.ReadText("prosody.log");
            if (log.find(ready) != std::string::npos) {
                return true;
            }
            int status = 0;
            if (log.find("Failed to open server port") != std::string::npos ||
                ::waitpid(Pid, &status, WNOHANG) == Pid) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    void Stop() {
        if (Pid <= 0) {
            return;
        }
        ::kill(Pid, SIGTERM);
        for (int tries = 0; tries < 250 && ::waitpid(Pid, nullptr, WNOHANG) == 0; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (::kill(Pid, 0) == 0) {
            ::kill(Pid, SIGKILL);
            ::waitpid(Pid, nullptr, 0);
        }
        Pid = 0;
    }
};
