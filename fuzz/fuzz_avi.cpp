// Arbitrary bytes as an AVI file for the platform video decoder: opening
// never crashes or hangs, a stream that opens runs on its own thread, hands
// over only whole frames of the size it reported, rewinds at its end, and
// stops promptly.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/VideoDecoder.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// How long a stream that opened may play per input.
constexpr auto kPlayTime = std::chrono::milliseconds(5);

class CountingSink : public VideoSink {
public:
    CountingSink(int width, int height, int pitch) : width_(width), height_(height), pitch_(pitch) {}

    void OnFrame(const uint8_t* bgr, int pitch, int width, int height, size_t bytes) override {
        if (bgr == nullptr || width != width_ || height != height_ || pitch != pitch_ ||
            bytes != static_cast<size_t>(pitch) * static_cast<size_t>(height)) {
            std::abort();
        }
        // Both ends of the sample must be readable.
        checksum_.fetch_add(bgr[0] + bgr[bytes - 1], std::memory_order_relaxed);
        frames.fetch_add(1, std::memory_order_relaxed);
    }
    void OnEndOfStream() override { ends.fetch_add(1, std::memory_order_release); }

    std::atomic<int> frames{0};
    std::atomic<int> ends{0};

private:
    int width_;
    int height_;
    int pitch_;
    std::atomic<unsigned> checksum_{0};
};

// One scratch file for the whole run, removed at exit.
class ScratchFile {
public:
    ScratchFile() {
        char pattern[] = "/tmp/fuzz_avi_XXXXXX";
        if (mkdtemp(pattern) == nullptr) std::abort();
        dir_ = pattern;
        path_ = dir_ + "/input.avi";
    }
    ~ScratchFile() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    const std::string& Write(const uint8_t* data, size_t size) {
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        if (file == nullptr) std::abort();
        if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
        if (std::fclose(file) != 0) std::abort();
        return path_;
    }

private:
    std::string dir_;
    std::string path_;
};

// Waits up to kPlayTime for the sink to see `ends` ends of stream.
void Play(const CountingSink& sink, int ends) {
    const auto deadline = SteadyClock::now() + kPlayTime;
    while (sink.ends.load(std::memory_order_acquire) < ends && SteadyClock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScratchFile scratch;
    const std::string& path = scratch.Write(data, size);

    VideoDecoder decoder;
    if (!decoder.Open(path)) {
        if (decoder.IsOpen() || decoder.GetWidth() != 0 || decoder.GetHeight() != 0) std::abort();
        return 0;
    }
    if (decoder.GetWidth() <= 0 || decoder.GetHeight() <= 0 ||
        decoder.GetPitch() != ((decoder.GetWidth() * 3 + 3) & ~3)) {
        std::abort();
    }
    CountingSink sink(decoder.GetWidth(), decoder.GetHeight(), decoder.GetPitch());
    if (!decoder.Run(&sink)) std::abort();
    Play(sink, 1);
    if (sink.ends.load(std::memory_order_acquire) == 1) {
        // Looping: the rewind path, which may open the file again.
        decoder.SeekToStart();
        Play(sink, 2);
    }
    decoder.Stop();
    if (decoder.IsRunning()) std::abort();
    return 0;
}
