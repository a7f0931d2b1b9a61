// Video costs. The renderer's finishing pass per decoded frame on the
// streaming thread (the softened edges of the 32-bit frame); playing a
// 640 x 480 MS-MPEG4 V2 video of 10 s (250 frames at 25 fps) through the
// platform decoder, the renderer and the layer's per-frame hand-over, against
// decoding the same file with libavcodec alone at the video's pace, round by
// round in the same run (limit 1.4 x the CPU time, goal 1.3); and the main thread's
// VideoLayer::Update that shows one new 640 x 480 frame (limit 1 ms). Run
// with SDL_VIDEODRIVER=offscreen.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/TextureRenderer.h"
#include "engine/VideoLayer.h"
#include "platform/Clock.h"
#include "tests/support/LayerTestScene.h"
#include "tools/demodata/VideoWriter.h"
#include "tests/support/BenchTiming.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFps = 25;
constexpr int kFrames = 250;  // 10 s
constexpr int kBitRate = 2500000;
constexpr double kRatioLimit = 1.4;
constexpr double kRatioGoal = 1.3;
constexpr double kCopyLimitMs = 1.0;

double MsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

// A picture with detail and motion, as a filmed scene has, so the codec has
// real work: a fine texture panning across the frame, a soft gradient and a
// box crossing it.
void DrawMoving(int index, uint8_t* rgb, int pitch) {
    const int boxX = (index * 7) % (kWidth - 80);
    const int boxY = (index * 3) % (kHeight - 60);
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = rgb + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < kWidth; ++x) {
            const bool box = x >= boxX && x < boxX + 80 && y >= boxY && y < boxY + 60;
            // A fixed pattern of hashed texels, panned two pixels a frame.
            uint32_t h = static_cast<uint32_t>(x + index * 2) * 73856093u ^ static_cast<uint32_t>(y + index) * 19349663u;
            h ^= h >> 13;
            h *= 0x5bd1e995u;
            const int grain = static_cast<int>(h >> 26);  // 0..63
            row[x * 3 + 0] = box ? 240 : static_cast<uint8_t>(((x + index * 4) & 0x7F) + grain);
            row[x * 3 + 1] = box ? 40 : static_cast<uint8_t>(((y + index * 2) & 0x7F) + grain);
            row[x * 3 + 2] = box ? 60 : static_cast<uint8_t>((((x ^ y) + index) & 0x7F) + grain);
        }
    }
}

// The test video, written once.
const std::string& VideoPath() {
    static ScratchFolder folder;
    static const std::string path = [] {
        VideoWriter::Options options;
        options.width = kWidth;
        options.height = kHeight;
        options.fps = kFps;
        options.frames = kFrames;
        options.bitRate = kBitRate;
        const std::string p = folder / "bench640.avi";
        return VideoWriter::WriteAviRgb24(p, options, &DrawMoving) ? p : std::string();
    }();
    return path;
}

struct Figures {
    double playCpuMs = 0;
    double playWallMs = 0;
    double streamCpuMs = 0;  // the streaming thread
    double updateCpuMs = 0;  // the main thread inside VideoLayer::Update
    int copies = 0;
    int decoded = 0;
    double copyMs = 0;  // median
};
Figures g_figures;

// The reference: demuxing and decoding every frame of the first stream with
// libavcodec on one thread, as the platform decoder does, and nothing else.
// Paced: each packet is decoded at its frame's time (25 a second), sleeping
// between, as playback does; the CPU then runs at the same pace both ways.
bool DecodeAlone(const std::string& path, bool paced, int& frames) {
    frames = 0;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), av_find_input_format("avi"), nullptr) < 0) return false;
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> formatOwner(
        format, [](AVFormatContext* f) { avformat_close_input(&f); });
    const AVCodec* decoder = avcodec_find_decoder(format->streams[0]->codecpar->codec_id);
    if (!decoder) return false;
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> codec(
        avcodec_alloc_context3(decoder), [](AVCodecContext* c) { avcodec_free_context(&c); });
    if (!codec || avcodec_parameters_to_context(codec.get(), format->streams[0]->codecpar) < 0) return false;
    codec->thread_count = 1;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0) return false;
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
    const auto drain = [&] {
        while (avcodec_receive_frame(codec.get(), frame.get()) >= 0) {
            ++frames;
            av_frame_unref(frame.get());
        }
    };
    auto tick = SteadyClock::now();
    while (av_read_frame(format, packet.get()) >= 0) {
        if (packet->stream_index == 0) avcodec_send_packet(codec.get(), packet.get());
        av_packet_unref(packet.get());
        drain();
        if (paced) {
            tick += std::chrono::microseconds(1000000 / kFps);
            std::this_thread::sleep_until(tick);
        }
    }
    avcodec_send_packet(codec.get(), nullptr);
    drain();
    return true;
}

// The process's CPU milliseconds of decoding the file alone once; -1 when it
// failed.
double DecodeAloneCpuMs(bool paced) {
    int frames = 0;
    const double before = BenchTiming::ProcessCpuMs();
    if (!DecodeAlone(VideoPath(), paced, frames)) return -1.0;
    g_figures.decoded = frames;
    return BenchTiming::ProcessCpuMs() - before;
}

// Plays the whole video in real time through a VideoLayer on the software
// device, updating it at 60 frames a second as the game loop does, on the real
// clock. The cost counted is the streaming thread's (decoding, conversion,
// finishing: the process's CPU time less the main thread's) plus the main
// thread's CPU time inside VideoLayer::Update (the hand-over); the game loop's
// own idling is not the video's. -1 when the video did not end.
double PlayThroughLayerCpuMs(LayerTestScene& scene) {
    Clock::SetSource(nullptr);  // the scene's manual clock would hold the video still
    double updateMs = 0;
    const auto start = SteadyClock::now();
    const double before = BenchTiming::ProcessCpuMs();
    const double mainBefore = BenchTiming::ThreadCpuMs();
    int shown = 0;
    bool ended = false;
    {
        VideoLayer layer(&scene.Manager(), "BENCH_Video", VideoPath(), 0, 1.0f, 0.0f, 0.0f);
        auto tick = SteadyClock::now();
        while (!layer.IsFinished() && MsSince(start) < 20000) {
            const double updateBefore = BenchTiming::ThreadCpuMs();
            layer.Update(1.0f);
            updateMs += BenchTiming::ThreadCpuMs() - updateBefore;
            tick += std::chrono::microseconds(16666);
            std::this_thread::sleep_until(tick);
        }
        ended = layer.IsFinished();
        shown = layer.GetFramesShown();
    }
    const double mainMs = BenchTiming::ThreadCpuMs() - mainBefore;
    g_figures.streamCpuMs = BenchTiming::ProcessCpuMs() - before - mainMs;
    g_figures.updateCpuMs = updateMs;
    g_figures.playCpuMs = g_figures.streamCpuMs + updateMs;
    g_figures.playWallMs = MsSince(start);
    g_figures.copies = shown;
    Clock::SetSource(&scene.GetClock());
    return ended ? g_figures.playCpuMs : -1.0;
}

// VideoLayer::Update with a new frame due: the swap of the 640 x 480 frame
// into the texture (and, on the software device, the dirty marks), on the
// scene's manual clock moved one frame (40 ms) before each update. The
// streaming thread decodes ahead between samples, untimed.
void BM_UpdateShowsOneFrame(benchmark::State& state) {
    const std::string& path = VideoPath();
    LayerTestScene scene{LayerTestScene::Options{}};
    if (path.empty() || !scene.Ready()) {
        state.SkipWithError("no video or no layer manager");
        return;
    }
    VideoLayer layer(&scene.Manager(), "BENCH_Video", path, 1, 1.0f, 0.0f, 0.0f);
    layer.Update(1.0f);  // makes the texture; not part of a frame's hand-over
    if (!layer.HasFrame()) {
        state.SkipWithError("no first frame");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(15));  // decoding ahead
        scene.GetClock().Advance(1000 / kFps);
        const int before = layer.GetFramesShown();
        const auto start = SteadyClock::now();
        layer.Update(1.0f);
        const double ms = MsSince(start);
        state.SetIterationTime(ms / 1000.0);
        if (layer.GetFramesShown() != before) samples.push_back(ms);
    }
    layer.Stop();
    if (samples.empty()) {
        state.SkipWithError("no frame was shown");
        return;
    }
    std::sort(samples.begin(), samples.end());
    g_figures.copyMs = samples[samples.size() / 2];
    state.counters["median_ms"] = g_figures.copyMs;
    state.counters["max_ms"] = samples.back();
}

void BM_RendererFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    CTextureRenderer renderer;
    if (!renderer.SetMediaType(width, height)) {
        state.SkipWithError("no frame size");
        return;
    }
    std::vector<uint32_t> frame(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = 0xFF000000u | static_cast<uint32_t>(i * 7);
    for (auto _ : state) {
        renderer.OnFrame(frame.data(), width, height);
        benchmark::DoNotOptimize(frame[width + 1]);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * width * height * 4);
}

}  // namespace
BENCHMARK(BM_RendererFrame)->Args({1024, 768})->Args({640, 480})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateShowsOneFrame)->Iterations(60)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Playing against decoding alone, one of each in turn.
    LayerTestScene scene{LayerTestScene::Options{}};
    if (VideoPath().empty() || !scene.Ready()) {
        std::printf("playing against decoding alone: no video or no layer manager\n");
    } else {
        constexpr int kRounds = 3;
        const BenchTiming::Rounds rounds = BenchTiming::Alternate(
            kRounds, {[&] { return PlayThroughLayerCpuMs(scene); }, [] { return DecodeAloneCpuMs(true); },
                      [] { return DecodeAloneCpuMs(false); }});
        std::printf("playing %d frames of %d x %d (%.0f ms wall, %d shown): %.1f ms CPU median "
                    "(the last: streaming thread %.1f, main thread's updates %.1f)\n",
                    kFrames, kWidth, kHeight, g_figures.playWallMs, g_figures.copies, rounds.Median(0),
                    g_figures.streamCpuMs, g_figures.updateCpuMs);
        const struct {
            const char* what;
            size_t side;
        } baselines[] = {{"at the video's pace", 1}, {"as fast as it goes", 2}};
        for (const auto& b : baselines) {
            const double ratio = rounds.Ratio(0, b.side);
            std::printf("decoding alone with libavcodec (%d frames) %s: %.1f ms CPU median; ratio %.2f, the median of "
                        "%d rounds (limit %.1f, goal %.1f) %s\n",
                        g_figures.decoded, b.what, rounds.Median(b.side), ratio, kRounds, kRatioLimit, kRatioGoal,
                        ratio <= kRatioLimit ? "ok" : "OVER");
        }
    }
    if (g_figures.copyMs > 0) {
        std::printf("update showing one new %d x %d frame: median %.3f ms (limit %.1f ms) %s\n", kWidth,
                    kHeight, g_figures.copyMs, kCopyLimitMs, g_figures.copyMs < kCopyLimitMs ? "ok" : "OVER");
    }
    return 0;
}
