// midifile.cpp: the song player and the window-thread timer that drives it.
#include "platform/midifile.h"

#include "platform/memstream.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <limits>

namespace {

std::int64_t SteadyMicroseconds() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(now).count();
}

} // namespace

class TMidiFile::TTimer {
public:
    explicit TTimer(TMidiFile& player) {
        Timer.setTimerType(Qt::PreciseTimer);
        Timer.setSingleShot(true);
        QObject::connect(&Timer, &QTimer::timeout, [&player] { player.Tick(); });
    }

    void Start(std::int64_t microseconds) {
        // Timers need the event loop of a Qt application; tests and tools tick by hand.
        if (QCoreApplication::instance() == nullptr) {
            return;
        }
        // Rounded up: a tick a little early would find nothing due and sleep again.
        std::int64_t ms = (std::max<std::int64_t>(microseconds, 0) + 999) / 1000;
        Timer.start(static_cast<int>(std::min<std::int64_t>(ms, std::numeric_limits<int>::max())));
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
    std::int64_t start = Moment();
    StopPlaying();
    if (FSong.Length <= 0) {
        return;
    }
    Next = 0;
    StartTime = start;
    FPlaying = true;
    Arm();
}

void TMidiFile::StopPlaying() {
    ++Run;
    FPlaying = false;
    Timer->Stop();
}

bool TMidiFile::Ended() const {
    return FPlaying && Next == FSong.Events.size() &&
           StartTime + FSong.Length <= Clock() + Lookahead;
}

std::int64_t TMidiFile::Moment() const {
    return HandlerMoment ? *HandlerMoment : Clock();
}

std::int64_t TMidiFile::Position() const {
    return FPlaying ? Clock() - StartTime : 0;
}

void TMidiFile::Seek(std::int64_t position) {
    if (!FPlaying) {
        return;
    }
    StartTime = Clock() - position;
    auto after = std::upper_bound(FSong.Events.begin(), FSong.Events.end(), position,
                                  [](std::int64_t t, const TSmfEvent& e) { return t < e.Time; });
    Next = std::min(Next, static_cast<std::size_t>(after - FSong.Events.begin()));
    Arm();
}

void TMidiFile::Tick() {
    if (!FPlaying) {
        return;
    }
    std::uint64_t run = Run;
    std::optional<std::int64_t> outer = HandlerMoment;
    std::int64_t horizon = Clock() + Lookahead;
    while (Next < FSong.Events.size() && StartTime + FSong.Events[Next].Time <= horizon) {
        // A copy: a handler may load another song over this one.
        TSmfEvent event = FSong.Events[Next++];
        HandlerMoment = StartTime + event.Time;
        if (OnMidiEvent) {
            OnMidiEvent(event);
        }
        if (run != Run) {
            HandlerMoment = outer;
            return;
        }
    }
    HandlerMoment = Ended() ? StartTime + FSong.Length : Clock();
    if (OnUpdateEvent) {
        OnUpdateEvent();
    }
    HandlerMoment = outer;
    if (run == Run) {
        Arm();
    }
}

// Wakes when the next event, or else the song's end, comes within half the lookahead, so that a
// tick hands out at least half a lookahead of song at once.
void TMidiFile::Arm() {
    // Once over, the song waits for its owner to start it again.
    if (!FPlaying || Ended()) {
        return;
    }
    bool events = Next < FSong.Events.size();
    std::int64_t due = StartTime + (events ? FSong.Events[Next].Time : FSong.Length);
    Timer->Start(due - Lookahead / 2 - Clock());
}
