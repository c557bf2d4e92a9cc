// relay.cpp: pellmore-relay, a slow network between two games for the end-to-end tests: forwards
// every connection made to it on to the host, each direction held back by a delay with jitter
// (order kept), until it cuts every link on SIGUSR1, SIGTERM or after a set time. SIGUSR2 pauses
// every link for a while: the connections stay, nothing goes through, and what waited goes on
// afterwards, as when a router restarts. SIGHUP breaks every link at once and lets new ones come,
// as when a home's address changes.
#include "platform/framing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct TOptions {
    quint16 Listen = 0;
    std::string Host = "127.0.0.1";
    quint16 Port = 0;
    int DelayMs = 0;
    int JitterMs = 0;
    int CutAfterS = 0;
    int PauseS = 10;
    unsigned Seed = 1;
};

// What went one way, in bytes and in whole messages.
struct TFigures {
    std::uint64_t Bytes = 0;
    std::uint64_t Messages = 0;
};

// One direction of one connection: bytes wait until their time, never overtaking earlier ones.
class TDirection {
public:
    TDirection(TFigures& figures, std::mt19937& random, const TOptions& options)
        : Figures(figures), Random(random), Options(options), Reader(64 * 1024 * 1024) {}

    void Take(qint64 now, const QByteArray& bytes) {
        std::uniform_int_distribution<int> jitter(-Options.JitterMs, Options.JitterMs);
        Due = std::max(Due, now + Options.DelayMs + jitter(Random));
        Waiting.push_back({Due, bytes});
        Figures.Bytes += static_cast<std::uint64_t>(bytes.size());
        Reader.Feed({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                     static_cast<std::size_t>(bytes.size())});
        std::vector<std::uint8_t> message;
        while (Reader.Next(message) == TFrameReader::TResult::Message) {
            ++Figures.Messages;
        }
    }
    void Deliver(qint64 now, QTcpSocket& to) {
        while (!Waiting.empty() && Waiting.front().Due <= now &&
               to.state() == QAbstractSocket::ConnectedState) {
            to.write(Waiting.front().Bytes);
            Waiting.pop_front();
        }
        // The sender's end reaches the other side after its last bytes, a farewell among them.
        if (Ended && Waiting.empty()) {
            to.disconnectFromHost();
        }
    }
    void End() { Ended = true; }

private:
    struct TChunk {
        qint64 Due;
        QByteArray Bytes;
    };
    TFigures& Figures;
    std::mt19937& Random;
    const TOptions& Options;
    TFrameReader Reader;
    std::deque<TChunk> Waiting;
    qint64 Due = 0;
    bool Ended = false;
};

// A joiner's connection and the relay's own connection to the host.
struct TPair {
    std::unique_ptr<QTcpSocket> Joiner;
    std::unique_ptr<QTcpSocket> Host;
    TDirection Up;
    TDirection Down;
};

int SignalPipe[2];

constexpr char CutByte = 1;
constexpr char PauseByte = 2;
constexpr char BreakByte = 3;

void OnSignal(int signal) {
    const char byte = signal == SIGUSR2 ? PauseByte : signal == SIGHUP ? BreakByte : CutByte;
    [[maybe_unused]] const ssize_t written = write(SignalPipe[1], &byte, 1);
}

class TRelay {
public:
    explicit TRelay(TOptions options) : Options(std::move(options)), Random(Options.Seed) {
        Clock.start();
        QObject::connect(&Server, &QTcpServer::newConnection, [this] { Accept(); });
        QObject::connect(&Pump, &QTimer::timeout, [this] { Deliver(); });
        Pump.setTimerType(Qt::PreciseTimer);
        Pump.start(1);
    }

    bool Listen() {
        if (!Server.listen(QHostAddress::LocalHost, Options.Listen)) {
            std::fprintf(stderr, "relay: %s\n", Server.errorString().toLocal8Bit().constData());
            return false;
        }
        std::printf("relay: listening on %u\n", Server.serverPort());
        std::fflush(stdout);
        return true;
    }

    // Nothing goes through for the pause; the bytes wait and then go, in order.
    void Pause() {
        PausedUntil = Clock.elapsed() + Options.PauseS * 1000;
        std::printf("relay: paused for %d s\n", Options.PauseS);
        std::fflush(stdout);
    }

    // Every link goes at once, without its waiting bytes; new ones are taken as before.
    void Break() {
        for (TPair& pair : Pairs) {
            pair.Joiner->abort();
            pair.Host->abort();
        }
        std::printf("relay: broke %zu links\n", Pairs.size());
        std::fflush(stdout);
    }

    // Closes every link and stops accepting; the figures go out with the exit.
    void Cut() {
        Server.close();
        for (TPair& pair : Pairs) {
            pair.Joiner->abort();
            pair.Host->abort();
        }
        std::printf("relay: to host %llu bytes %llu messages, to joiner %llu bytes %llu "
                    "messages\n",
                    static_cast<unsigned long long>(ToHost.Bytes),
                    static_cast<unsigned long long>(ToHost.Messages),
                    static_cast<unsigned long long>(ToJoiner.Bytes),
                    static_cast<unsigned long long>(ToJoiner.Messages));
        std::fflush(stdout);
        QCoreApplication::quit();
    }

private:
    TOptions Options;
    std::mt19937 Random;
    QElapsedTimer Clock;
    QTcpServer Server;
    QTimer Pump;
    std::deque<TPair> Pairs;
    TFigures ToHost;
    TFigures ToJoiner;
    qint64 PausedUntil = 0;

    void Accept() {
        while (Server.hasPendingConnections()) {
            std::unique_ptr<QTcpSocket> joiner(Server.nextPendingConnection());
            joiner->setParent(nullptr);
            TPair& pair = Pairs.emplace_back(
                TPair{std::move(joiner), std::make_unique<QTcpSocket>(),
                      TDirection(ToHost, Random, Options), TDirection(ToJoiner, Random, Options)});
            Link(pair.Joiner.get(), pair.Up);
            Link(pair.Host.get(), pair.Down);
            pair.Host->connectToHost(QString::fromStdString(Options.Host), Options.Port);
        }
    }

    // Bytes from one socket wait in the direction; its end ends the other once they are out.
    void Link(QTcpSocket* from, TDirection& direction) {
        from->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        QObject::connect(from, &QTcpSocket::readyRead, [this, from, &direction] {
            direction.Take(Clock.elapsed(), from->readAll());
        });
        QObject::connect(from, &QTcpSocket::disconnected, [&direction] { direction.End(); });
    }

    void Deliver() {
        const qint64 now = Clock.elapsed();
        if (now < PausedUntil) {
            return;
        }
        for (TPair& pair : Pairs) {
            pair.Up.Deliver(now, *pair.Host);
            pair.Down.Deliver(now, *pair.Joiner);
        }
    }
};

int Usage() {
    std::fprintf(stderr, "usage: pellmore-relay --listen PORT --port HOSTPORT [--host HOST] "
                         "[--delay-ms N] [--jitter-ms N] [--cut-after S] [--pause S] [--seed N]\n"
                         "Forwards connections on PORT (0: any) to HOST:HOSTPORT with the delay "
                         "and jitter each way; cuts every link on SIGUSR1 or after S seconds; "
                         "holds every link for the pause (10 s) on SIGUSR2; breaks every link "
                         "and takes new ones on SIGHUP.\n");
    return 2;
}

bool Parse(int argc, char** argv, TOptions& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        const long number = std::strtol(value, nullptr, 10);
        if (name == "--listen") {
            options.Listen = static_cast<quint16>(number);
        } else if (name == "--port") {
            options.Port = static_cast<quint16>(number);
        } else if (name == "--host") {
            options.Host = value;
        } else if (name == "--delay-ms") {
            options.DelayMs = static_cast<int>(number);
        } else if (name == "--jitter-ms") {
            options.JitterMs = static_cast<int>(number);
        } else if (name == "--cut-after") {
            options.CutAfterS = static_cast<int>(number);
        } else if (name == "--pause") {
            options.PauseS = static_cast<int>(number);
        } else if (name == "--seed") {
            options.Seed = static_cast<unsigned>(number);
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && options.Port != 0 && options.JitterMs <= options.DelayMs;
}

} // namespace

int main(int argc, char** argv) {
    TOptions options;
    if (!Parse(argc, argv, options)) {
        return Usage();
    }
    QCoreApplication app(argc, argv);
    TRelay relay(options);
    if (!relay.Listen()) {
        return 1;
    }
    // A signal only writes a byte; the cut itself happens on the event loop.
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, SignalPipe) != 0) {
        return 1;
    }
    QSocketNotifier notifier(SignalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&relay] {
        char byte = 0;
        const bool read1 = read(SignalPipe[0], &byte, 1) == 1;
        if (read1 && byte == PauseByte) {
            relay.Pause();
        } else if (read1 && byte == BreakByte) {
            relay.Break();
        } else {
            relay.Cut();
        }
    });
    for (int signal : {SIGUSR1, SIGUSR2, SIGHUP, SIGTERM, SIGINT}) {
        std::signal(signal, OnSignal);
    }
    if (options.CutAfterS > 0) {
        QTimer::singleShot(options.CutAfterS * 1000, [&relay] { relay.Cut(); });
    }
    return app.exec();
}
