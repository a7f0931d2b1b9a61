// Arbitrary bytes as an AVI file for the platform video decoder: opening
// never crashes or hangs, a stream that opens runs on its own thread, hands
// over only whole frames of the size it reported, rewinds at its end, and
// stops promptly.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/VideoDecoder.h"

namespace {

class CountingSink : public VideoSink {
public:
    CountingSink(int width, int height) : width_(width), height_(height) {}

    void OnFrame(uint32_t* texels, int width, int height) override {
        if (texels == nullptr || width != width_ || height != height_) std::abort();
        // Both ends of the frame must be there.
        const size_t last = static_cast<size_t>(width) * static_cast<size_t>(height) - 1;
        checksum_.fetch_add(texels[0] + texels[last], std::memory_order_relaxed);
        frames.fetch_add(1, std::memory_order_relaxed);
    }

    std::atomic<int> frames{0};

private:
    int width_;
    int height_;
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScratchFile scratch;
    const std::string& path = scratch.Write(data, size);

    VideoDecoder decoder;
    if (!decoder.Open(path)) {
        if (decoder.IsOpen() || decoder.GetWidth() != 0 || decoder.GetHeight() != 0) std::abort();
        return 0;
    }
    if (decoder.GetWidth() <= 0 || decoder.GetHeight() <= 0) std::abort();
    CountingSink sink(decoder.GetWidth(), decoder.GetHeight());
    if (!decoder.Run(&sink, true)) std::abort();
    // Looping: a pass's end, then the rewind path, which may open the file
    // again. Each Present waits at most for the decoder's bound.
    std::vector<uint32_t> texels;
    const size_t texelCount = static_cast<size_t>(decoder.GetWidth()) * static_cast<size_t>(decoder.GetHeight());
    for (int64_t t : {int64_t{0}, int64_t{86400} * 1000, int64_t{0}}) {
        if (decoder.Present(t, texels).frame && texels.size() != texelCount) std::abort();
    }
    decoder.Stop();
    if (decoder.IsRunning()) std::abort();
    return 0;
}
