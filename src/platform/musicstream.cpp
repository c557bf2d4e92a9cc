// musicstream.cpp: the render thread and the OpenAL source it keeps fed.
#include "platform/musicstream.h"

#include "platform/audiodevice.h"
#include "platform/midisynth.h"
#include "platform/songrecording.h"

#include <AL/al.h>
#include <pthread.h>

#include <array>
#include <vector>

namespace {

// 2048 * 1000000 / 44100 gives 46439 microseconds. The division rounds down, so the pacing wait is
// a fraction shorter than the sound in a block.
constexpr auto BlockDuration = std::chrono::microseconds(std::int64_t{TMusicStream::BlockFrames} *
                                                         1000000 / TMidiSynth::SampleRate);

} // namespace

// Free works as a stack whose top is FreeCount: a buffer is either in it or queued on Source.
struct TMusicStream::TOpenAL {
    ALuint Source = 0;
    std::array<ALuint, BlockCount> Buffers{};
    // The buffers not queued on the source, Free[0] to Free[FreeCount - 1].
    std::array<ALuint, BlockCount> Free{};
    std::int32_t FreeCount = BlockCount;

    TOpenAL() {
        alGenSources(1, &Source);
        alGenBuffers(BlockCount, Buffers.data());
        Free = Buffers;
        // Heard as it is, wherever the listener stands.
        alSourcei(Source, AL_SOURCE_RELATIVE, AL_TRUE);
    }
    // The source is stopped and its buffers detached before anything is deleted, because OpenAL
    // refuses to delete a buffer still attached to a source.
    ~TOpenAL() {
        alSourceStop(Source);
        alSourcei(Source, AL_BUFFER, 0);
        alDeleteSources(1, &Source);
        alDeleteBuffers(BlockCount, Buffers.data());
    }

    // Played buffers count as queued until they are unqueued, hence the subtraction. A block
    // partly played still counts whole.
    std::int32_t Queued() const {
        ALint queued = 0;
        ALint processed = 0;
        alGetSourcei(Source, AL_BUFFERS_QUEUED, &queued);
        alGetSourcei(Source, AL_BUFFERS_PROCESSED, &processed);
        return queued - processed;
    }
};

// The source is created and registered before the thread starts, so Run can rely on AL being set.
TMusicStream::TMusicStream(TAudioDevice& device, TMidiSynth& synth) : Device(device), Synth(synth) {
    if (device.Opened()) {
        AL = std::make_unique<TOpenAL>();
        Device.AddOwnSource(AL->Source);
        Thread = std::jthread([this](std::stop_token stop) { Run(stop); });
    }
}

// The thread is joined before the source is taken from the device, since Refill may be using both.
// Both of the thread's waits take the stop token, so the request ends them early.
TMusicStream::~TMusicStream() {
    if (Thread.joinable()) {
        Thread.request_stop();
        Thread.join();
    }
    if (AL) {
        Device.RemoveOwnSource(AL->Source);
    }
}

std::int64_t TMusicStream::Now() const {
    std::lock_guard guard(Lock);
    return NowLocked();
}

// The caller holds Lock. For example, a sleep begun at frame 20480 with 4096 frames still queued
// stays at 20480 for about 93 ms; after one second it is 20480 + 44100 - 4096 = 60484.
std::int64_t TMusicStream::NowLocked() const {
    std::int64_t rendered = Synth.Frame();
    if (!Sleeping) {
        return rendered;
    }
    auto slept = std::chrono::duration_cast<std::chrono::microseconds>(TSteady::now() - SleepSince);
    std::int64_t heard = slept.count() * TMidiSynth::SampleRate / 1000000 - SleepQueued;
    return std::max(rendered, SleepFrame + std::max<std::int64_t>(heard, 0));
}

void TMusicStream::Run(std::stop_token stop) {
    // Named, so that a look at the process's threads tells where the music's time goes.
    pthread_setname_np(pthread_self(), "music");
    // The one allocation of the thread, before the first block.
    std::vector<std::int16_t> block(2 * static_cast<std::size_t>(BlockFrames));
    // False leaves the remaining buffers free, so the source plays out what it has and stops.
    auto render = [this](std::int16_t* out) {
        if (!Synth.Busy()) {
            return false;
        }
        Synth.Render(out, BlockFrames);
        return true;
    };
    while (Synth.WaitForMessages(stop)) {
        TRecordingAsk ask;
        std::uint64_t run = 0;
        if (TakeAsk(ask, run)) {
            PlayFromRecording(ask, run, block.data(), stop);
            continue;
        }
        Wake();
        std::uint64_t asks = AskCount();
        // Any new ask or StopRecording changes the count and ends this loop at the next block,
        // even while voices still sound.
        while (!stop.stop_requested() && Synth.Busy() && AskCount() == asks) {
            Refill(block.data(), render);
            PaceOneBlock(stop);
        }
        Sleep();
    }
}

// A block's time: the source still holds two more when the thread looks again.
void TMusicStream::PaceOneBlock(std::stop_token stop) {
    // Nothing notifies Pace and the predicate stays false, so only the elapsed time or a stop
    // request ends the wait. The mutex guards no data and can be local.
    std::mutex paceLock;
    std::unique_lock guard(paceLock);
    Pace.wait_for(guard, stop, BlockDuration, [] { return false; });
}

void TMusicStream::PlayRecording(std::uint64_t key, std::string path,
                                 std::function<void()> onDamaged) {
    {
        std::lock_guard guard(Lock);
        Asked = {key, std::move(path), std::move(onDamaged)};
        RecordingAsked = true;
        // Counted even when the same key is asked for again, so a repeated ask starts the
        // recording over.
        ++Asks;
    }
    // The thread may be asleep in WaitForMessages with an empty queue, where the new ask alone
    // would not wake it.
    Synth.Nudge();
}

void TMusicStream::StopRecording() {
    {
        std::lock_guard guard(Lock);
        if (!RecordingAsked && Asked.Path.empty()) {
            return;
        }
        Asked = {};
        RecordingAsked = false;
        ++Asks;
    }
    Synth.Nudge();
}

bool TMusicStream::TakeAsk(TRecordingAsk& ask, std::uint64_t& run) {
    std::lock_guard guard(Lock);
    if (!RecordingAsked) {
        return false;
    }
    // The ask and its count are copied under one lock, so run identifies exactly this ask.
    // RecordingAsked stays set while the recording plays.
    ask = Asked;
    run = Asks;
    return true;
}

std::uint64_t TMusicStream::AskCount() const {
    std::lock_guard guard(Lock);
    return Asks;
}

void TMusicStream::PlayFromRecording(const TRecordingAsk& ask, std::uint64_t run,
                                     std::int16_t* block, std::stop_token stop) {
    // Read here rather than on the window thread: a few megabytes and their check.
    std::optional<TSongRecording> recording = ReadRecording(ask.Key, ask.Path);
    if (!recording) {
        {
            std::lock_guard guard(Lock);
            // A newer ask may have arrived while the file was being read, and it must not be
            // cancelled along with this one.
            if (Asks == run) {
                RecordingAsked = false;
            }
        }
        // Called with Lock released, so the callback can itself call PlayRecording or
        // StopRecording without a deadlock.
        if (ask.OnDamaged) {
            ask.OnDamaged();
        }
        return;
    }
    TLoopDecoder decoder(std::make_shared<const TSongRecording>(std::move(*recording)));
    Synth.Silence();
    Wake();
    auto decode = [this, &decoder](std::int16_t* out) {
        decoder.Read(out, BlockFrames);
        // A block is 32 whole control periods of 64 frames, so SkipTo advances by exactly
        // BlockFrames with no rounding.
        Synth.SkipTo(Synth.Frame() + BlockFrames);
        return true;
    };
    while (!stop.stop_requested() && AskCount() == run) {
        Refill(block, decode);
        PaceOneBlock(stop);
    }
    Sleep();
}

// NowLocked must be read before Sleeping is cleared, or the time slept would be lost. SkipTo
// rounds up to a control period: from frame 20480, a target of 60484 becomes 60544.
void TMusicStream::Wake() {
    std::lock_guard guard(Lock);
    Synth.SkipTo(NowLocked());
    Sleeping = false;
}

// Frame, moment and queued count are taken together under Lock, as NowLocked combines all three.
void TMusicStream::Sleep() {
    std::lock_guard guard(Lock);
    Sleeping = true;
    SleepFrame = Synth.Frame();
    SleepSince = TSteady::now();
    SleepQueued = std::int64_t{AL->Queued()} * BlockFrames;
}

// Reclaims played buffers, then fills free ones until none is left or fill returns false. It runs
// on the render thread alone, so FreeCount needs no lock.
void TMusicStream::Refill(std::int16_t* block, const std::function<bool(std::int16_t*)>& fill) {
    // Read first: a source that ran dry counts every buffer queued on it as played, new ones too,
    // so it is started again after the new blocks are queued.
    ALint state = AL_INITIAL;
    alGetSourcei(AL->Source, AL_SOURCE_STATE, &state);
    ALint processed = 0;
    alGetSourcei(AL->Source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
        alSourceUnqueueBuffers(AL->Source, 1, &AL->Free[static_cast<std::size_t>(AL->FreeCount)]);
        ++AL->FreeCount;
    }
    constexpr ALsizei bytes = 2 * BlockFrames * sizeof(std::int16_t);
    // FreeCount is tested first: fill advances the synthesizer's frames, and a block produced with
    // no buffer to take it would be lost. alBufferData copies the samples, so one block serves
    // every buffer.
    while (AL->FreeCount > 0 && fill(block)) {
        ALuint buffer = AL->Free[static_cast<std::size_t>(--AL->FreeCount)];
        alBufferData(buffer, AL_FORMAT_STEREO16, block, bytes, TMidiSynth::SampleRate);
        alSourceQueueBuffers(AL->Source, 1, &buffer);
    }
    // With every buffer free there is nothing to play, so the source is left stopped.
    if (state != AL_PLAYING && AL->FreeCount < BlockCount) {
        alSourcePlay(AL->Source);
        Device.Wake();
    }
}
