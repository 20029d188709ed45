#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {

// Streams interleaved stereo float frames to a 16-bit PCM WAV file; the header's sizes are
// written when it closes.
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter() { Close(); }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // `max_frames` sizes the conversion buffer once, so appends never allocate.
    bool Open(const std::string& path, int sample_rate, int max_frames);
    void Append(const float* interleaved, int frames);
    bool Close();
    bool IsOpen() const { return file_ != nullptr; }
    std::int64_t Frames() const { return frames_; }

private:
    std::FILE* file_ = nullptr;
    int sample_rate_ = 0;
    std::int64_t frames_ = 0;
    std::vector<std::int16_t> pcm_;
    bool failed_ = false;
};

}  // namespace engine
