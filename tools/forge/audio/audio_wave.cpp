// audio_wave.cpp: WAV encoding through libsndfile's virtual I/O, so nothing touches the disk.
#include "tools/forge/audio/audio_wave.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// Collects a WAV file in a byte vector that libsndfile treats as a file. EncodeWave hands the
// library five callbacks and a pointer to a TSink; the callbacks share its bytes and its one read
// and write position. Samples are turned into 16-bit integers first, written in one call, and the
// bytes are complete once the file has been closed.
struct TSink {
    std::vector<std::uint8_t> Bytes;
    sf_count_t Position = 0;
};

sf_count_t SinkLength(void* user) {
    return static_cast<sf_count_t>(static_cast<TSink*>(user)->Bytes.size());
}

// Any whence other than SEEK_CUR or SEEK_END counts from the start. A target before the start
// becomes 0, while one past the end is kept and leaves the bytes unchanged.
sf_count_t SinkSeek(sf_count_t offset, int whence, void* user) {
    auto* sink = static_cast<TSink*>(user);
    sf_count_t base = whence == SEEK_CUR   ? sink->Position
                      : whence == SEEK_END ? static_cast<sf_count_t>(sink->Bytes.size())
                                           : 0;
    sink->Position = std::max<sf_count_t>(0, base + offset);
    return sink->Position;
}

sf_count_t SinkRead(void* buffer, sf_count_t count, void* user) {
    auto* sink = static_cast<TSink*>(user);
    auto size = static_cast<sf_count_t>(sink->Bytes.size());
    sf_count_t n = std::clamp<sf_count_t>(size - sink->Position, 0, count);
    std::memcpy(buffer, sink->Bytes.data() + sink->Position, static_cast<std::size_t>(n));
    sink->Position += n;
    return n;
}

sf_count_t SinkWrite(const void* buffer, sf_count_t count, void* user) {
    auto* sink = static_cast<TSink*>(user);
    auto end = static_cast<std::size_t>(sink->Position + count);
    // Grows only when the write passes the end. The library goes back to update the header, and
    // such a write must not cut off the samples behind it.
    if (end > sink->Bytes.size()) {
        sink->Bytes.resize(end);
    }
    std::memcpy(sink->Bytes.data() + sink->Position, buffer, static_cast<std::size_t>(count));
    sink->Position += count;
    return count;
}

sf_count_t SinkTell(void* user) {
    return static_cast<TSink*>(user)->Position;
}

std::vector<short> ToPcm(const TSamples& samples) {
    std::vector<short> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float sample) {
        // Without the clamp a loud sample would not fit a short. Scaling by 32767 is symmetric: 1
        // gives 32767, -1 gives -32767, and 0.5 rounds to 16384.
        return static_cast<short>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
    });
    return pcm;
}

} // namespace

std::vector<std::uint8_t> EncodeWave(const TSamples& samples) {
    SF_VIRTUAL_IO io{SinkLength, SinkSeek, SinkRead, SinkWrite, SinkTell};
    TSink sink;
    SF_INFO info{};
    info.samplerate = EffectRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &sink);
    if (file == nullptr) {
        // There is no handle after a failed open, so the null argument asks for the library's
        // general error.
        throw std::runtime_error(std::string("cannot encode an effect: ") + sf_strerror(nullptr));
    }
    std::vector<short> pcm = ToPcm(samples);
    sf_count_t written = sf_write_short(file, pcm.data(), static_cast<sf_count_t>(pcm.size()));
    // Closing comes before the check so that the handle is released on both paths, and before
    // Bytes is returned because it completes the header.
    sf_close(file);
    if (written != static_cast<sf_count_t>(pcm.size())) {
        throw std::runtime_error("cannot encode an effect: short write");
    }
    return sink.Bytes;
}
