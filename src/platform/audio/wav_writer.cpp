/*
 * Converts float stereo frames to 16-bit samples and streams them to disk behind a 44-byte header.
 * The header goes out first with a data size of zero, Append counts frames as it writes, and Close
 * rewinds to put in the final sizes. A short write along the way is remembered in failed_ and
 * makes Close return false.
 */
#include "platform/audio/wav_writer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Lowest byte first, whatever the host's byte order: 48000 (0xBB80) is stored as 80 BB 00 00.
void Put32(unsigned char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(v >> (8 * i));
}
void Put16(unsigned char* at, std::uint16_t v) {
    at[0] = static_cast<unsigned char>(v);
    at[1] = static_cast<unsigned char>(v >> 8);
}

void Header(unsigned char (&h)[44], int rate, std::int64_t frames) {
    // Four bytes per frame, so 480 frames give 1920. The cap keeps 36 + data within 32 bits.
    const auto data = static_cast<std::uint32_t>(std::min<std::int64_t>(frames * 4, 0x7fffffff));
    std::copy_n("RIFF", 4, h);
    Put32(h + 4, 36 + data);
    std::copy_n("WAVEfmt ", 8, h + 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, 2);  // stereo
    Put32(h + 24, static_cast<std::uint32_t>(rate));
    Put32(h + 28, static_cast<std::uint32_t>(rate * 4));
    Put16(h + 32, 4);
    Put16(h + 34, 16);
    std::copy_n("data", 4, h + 36);
    Put32(h + 40, data);
}

}  // namespace

bool WavWriter::Open(const std::string& path, int sample_rate, int max_frames) {
    Close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_)
        return false;
    sample_rate_ = sample_rate;
    frames_ = 0;
    failed_ = false;
    // Room for at least one frame: Append splits its input by this size, and a chunk of zero would
    // never finish.
    pcm_.assign(static_cast<std::size_t>(std::max(1, max_frames)) * 2, 0);
    unsigned char h[44];
    Header(h, sample_rate_, 0);
    failed_ = std::fwrite(h, 1, sizeof h, file_) != sizeof h;
    return !failed_;
}

void WavWriter::Append(const float* interleaved, int frames) {
    if (!file_ || frames <= 0)
        return;
    while (frames > 0) {
        const int chunk = std::min(frames, static_cast<int>(pcm_.size() / 2));
        for (int i = 0; i < chunk * 2; ++i) {
            // Clamped before scaling, so 1.5 becomes 32767 instead of overflowing the 16-bit cast.
            const float s = std::clamp(interleaved[i], -1.0f, 1.0f);
            pcm_[static_cast<std::size_t>(i)] =
                static_cast<std::int16_t>(std::lround(s * 32767.0f));
        }
        failed_ |= std::fwrite(pcm_.data(), 4, static_cast<std::size_t>(chunk), file_) !=
                   static_cast<std::size_t>(chunk);
        frames_ += chunk;
        frames -= chunk;
        interleaved += chunk * 2;
    }
}

bool WavWriter::Close() {
    if (!file_)
        return true;
    unsigned char h[44];
    Header(h, sample_rate_, frames_);
    bool ok = !failed_ && std::fseek(file_, 0, SEEK_SET) == 0 &&
              std::fwrite(h, 1, sizeof h, file_) == sizeof h;
    // fclose comes first in the expression so the file is closed even after an earlier failure.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
}

}  // namespace engine
