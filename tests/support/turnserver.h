// turnserver.h: TTurnServer, Debian's coturn started for one test on 127.0.0.1 and a free port,
// from a configuration in a temporary folder of its own, and ended with the test.
#pragma once

#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

// Long-term credentials, for one user or for whoever holds credentials made from a shared secret
// (the TURN REST scheme, as the lobby hands them out); peers on the loopback allowed (the tests'
// agents live there), no TLS, no CLI. Started() is false, with the failure recorded, when
// turnserver is missing or never answers: scripts/deps.sh installs it.
class TTurnServer {
public:
    static constexpr const char* User = "pellmore";
    static constexpr const char* Password = "relay-secret";
    static constexpr const char* Realm = "pellmore.test";

    // User with Password.
    TTurnServer() : TTurnServer(TWho{std::string("lt-cred-mech\nuser=") + User + ":" + Password}) {}
    // Credentials made from sharedSecret.
    explicit TTurnServer(const std::string& sharedSecret)
        : TTurnServer(TWho{"use-auth-secret\nstatic-auth-secret=" + sharedSecret}) {}
    ~TTurnServer() {
        if (Pid > 0) {
            kill(Pid, SIGTERM);
            waitpid(Pid, nullptr, 0);
        }
    }
    TTurnServer(const TTurnServer&) = delete;
    TTurnServer& operator=(const TTurnServer&) = delete;

    std::uint16_t ListeningPort() const { return Port; }
    bool Started() const { return Pid > 0 && Up; }
    std::string Log() const {
        return Folder.ReadText("turnserver.out") + Folder.ReadText("turnserver.log");
    }

private:
    // The configuration's lines that say who may use the relay.
    struct TWho {
        std::string Lines;
    };

    TTempFolder Folder;
    std::uint16_t Port;
    pid_t Pid = 0;
    bool Up = false;

    explicit TTurnServer(const TWho& who) : Port(FreePort()) {
        Folder.WriteText("turnserver.conf", Config(who));
        const std::string config = Folder.File("turnserver.conf");
        const std::string output = Folder.File("turnserver.out");
        Pid = fork();
        if (Pid == 0) {
            // Ends with the test's process, even one that crashed.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            // What it prints before its log opens stays out of the test's output.
            const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            execlp("turnserver", "turnserver", "-c", config.c_str(), nullptr);
            _exit(127);
        }
        if (!Answers()) {
            ADD_FAILURE() << "turnserver (Debian package coturn) never answered on 127.0.0.1:"
                          << Port << "\n"
                          << Log();
        }
    }

    std::string Config(const TWho& who) const {
        return "listening-ip=127.0.0.1\nrelay-ip=127.0.0.1\nlistening-port=" +
               std::to_string(Port) + "\n" + who.Lines + "\nrealm=" + Realm +
               "\nallow-loopback-peers\nno-tls\nno-dtls\nno-cli\nno-stdout-log\nsimple-log\n"
               "log-file=" +
               Folder.File("turnserver.log") + "\nuserdb=" + Folder.File("turndb") +
               "\npidfile=" + Folder.File("turnserver.pid") + "\n";
    }

    // A port the kernel just handed out, so free for the moment.
    static std::uint16_t FreePort() {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(s, reinterpret_cast<sockaddr*>(&address), length);
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        close(s);
        return ntohs(address.sin_port);
    }

    // The TCP listener on the same port answers once the server is ready.
    bool Answers() {
        for (int attempt = 0; attempt < 200 && !Up; ++attempt) {
            const int s = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(Port);
            Up = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            close(s);
            if (!Up && waitpid(Pid, nullptr, WNOHANG) == Pid) {
                Pid = 0; // it ended: not installed, or refused its configuration
                return false;
            }
            if (!Up) {
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
        }
        return Up;
    }
};
