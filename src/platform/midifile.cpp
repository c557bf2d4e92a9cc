// midifile.cpp: the song player and the window-thread timer that drives it.
#include "platform/midifile.h"

#include "platform/memstream.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>

namespace {

// Short enough that no event is late by more than a pass of the frame loop.
constexpr int TimerMilliseconds = 1;

std::int64_t SteadyMicroseconds() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(now).count();
}

} // namespace

class TMidiFile::TTimer {
public:
    explicit TTimer(TMidiFile& player) {
        Timer.setTimerType(Qt::PreciseTimer);
        Timer.setInterval(TimerMilliseconds);
        QObject::connect(&Timer, &QTimer::timeout, [&player] { player.Tick(); });
    }

    void Start() {
        // Timers need the event loop of a Qt application; tests and tools tick by hand.
        if (QCoreApplication::instance() != nullptr) {
            Timer.start();
        }
    }
    void Stop() { Timer.stop(); }

private:
    QTimer Timer;
};

TMidiFile::TMidiFile() : Clock(SteadyMicroseconds), Timer(std::make_unique<TTimer>(*this)) {}

TMidiFile::~TMidiFile() = default;

void TMidiFile::LoadFromStream(const TMemoryStream& stream) {
    StopPlaying();
    FSong = ParseSmf(stream.Bytes.data(), stream.Bytes.size());
}

void TMidiFile::StartPlaying() {
    StopPlaying();
    if (FSong.Length <= 0) {
        return;
    }
    Next = 0;
    StartTime = Clock();
    FPlaying = true;
    Timer->Start();
}

void TMidiFile::StopPlaying() {
    ++Run;
    FPlaying = false;
    Timer->Stop();
}

bool TMidiFile::Ended() const {
    return FPlaying && Next == FSong.Events.size() && Clock() - StartTime >= FSong.Length;
}

void TMidiFile::Tick() {
    if (!FPlaying) {
        return;
    }
    std::uint64_t run = Run;
    std::int64_t songTime = Clock() - StartTime;
    while (Next < FSong.Events.size() && FSong.Events[Next].Time <= songTime) {
        // A copy: a handler may load another song over this one.
        TSmfEvent event = FSong.Events[Next++];
        if (OnMidiEvent) {
            OnMidiEvent(event);
        }
        if (run != Run) {
            return;
        }
    }
    if (OnUpdateEvent) {
        OnUpdateEvent();
    }
}
