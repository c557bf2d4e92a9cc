// icelink_bench.cpp: from starting two ICE links on 127.0.0.1 (host candidates only, their
// descriptions handed over at once) to both gathered, and to both reporting Connected: gathering,
// the checks and the reliable stream's handshake, as the Qt event loop runs them.
#include "platform/guiapp.h"
#include "platform/icelink.h"

#include "memcpybaseline.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A description's worth of bytes, as the baseline of this machine's speed in this run.
void DescriptionMemcpy(benchmark::State& state) {
    MemcpyBaseline(state, 1024);
}
BENCHMARK(DescriptionMemcpy);

TIceSettings Loopback(bool controlling) {
    TIceSettings settings;
    settings.Controlling = controlling;
    settings.LocalAddress = "127.0.0.1";
    settings.Upnp = false;
    return settings;
}

bool Reported(std::vector<TNetEvent> events, TNetEventKind kind) {
    return std::any_of(events.begin(), events.end(),
                       [kind](const TNetEvent& e) { return e.Kind == kind; });
}

// Runs the event loop, waiting for each next event as the frame loop would, until done holds.
template <typename TDone> void RunUntil(TDone done) {
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// The first half alone: both links' candidates ready to send.
void StartToGathered(benchmark::State& state) {
    MakeGuiApplicationIfMissing();
    for (auto _ : state) {
        TIceLink host(4096);
        TIceLink joiner(4096);
        std::string error;
        host.Start(Loopback(true), error);
        joiner.Start(Loopback(false), error);
        RunUntil([&] { return host.LocalDescription() && joiner.LocalDescription(); });
    }
}
BENCHMARK(StartToGathered)->Unit(benchmark::kMillisecond);

void StartToConnected(benchmark::State& state) {
    MakeGuiApplicationIfMissing();
    for (auto _ : state) {
        TIceLink host(4096);
        TIceLink joiner(4096);
        std::string error;
        host.Start(Loopback(true), error);
        joiner.Start(Loopback(false), error);
        RunUntil([&] { return host.LocalDescription() && joiner.LocalDescription(); });
        host.SetRemote(*joiner.LocalDescription(), error);
        joiner.SetRemote(*host.LocalDescription(), error);
        bool hostUp = false;
        bool joinerUp = false;
        RunUntil([&] {
            hostUp = hostUp || Reported(host.Poll(), TNetEventKind::Connected);
            joinerUp = joinerUp || Reported(joiner.Poll(), TNetEventKind::Connected);
            return hostUp && joinerUp;
        });
    }
}
BENCHMARK(StartToConnected)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
