#include "platform/VideoDecoder.h"

#include "platform/RefusedFiles.h"
#include "platform/RegularFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct CodecFreer {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct ScalerFreer {
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};

using SteadyClock = std::chrono::steady_clock;

// The AVI demuxer over a descriptor of our own: FFmpeg opens no file, so a
// FIFO named as a video is refused without waiting, and nothing a data file
// names reaches another demuxer or protocol.
class AviInput {
public:
    // notAvi (when given) tells a file that opened but that the demuxer refused.
    static std::unique_ptr<AviInput> Open(const std::string& path, bool* notAvi = nullptr)
    {
        const AVInputFormat* avi = av_find_input_format("avi");
        if (!avi) return nullptr;
        std::unique_ptr<AviInput> input(new AviInput(RegularFile::OpenForReading(path)));
        if (!input->file_.IsOpen()) return nullptr;
        auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
        if (!buffer) return nullptr;
        input->io_ = avio_alloc_context(buffer, kBufferSize, 0, &input->file_, Read, nullptr, Seek);
        if (!input->io_) {
            av_free(buffer);
            return nullptr;
        }
        input->format_ = avformat_alloc_context();
        if (!input->format_) return nullptr;
        input->format_->pb = input->io_;
        AVDictionary* options = nullptr;
        av_dict_set(&options, "format_whitelist", "avi", 0);
        const int result = avformat_open_input(&input->format_, path.c_str(), avi, &options);
        av_dict_free(&options);
        if (result < 0) {  // avformat_open_input frees the context on failure
            if (notAvi) *notAvi = true;
            return nullptr;
        }
        return input;
    }

    ~AviInput()
    {
        avformat_close_input(&format_);
        if (io_) {
            av_freep(&io_->buffer);
            avio_context_free(&io_);
        }
    }
    AviInput(const AviInput&) = delete;
    AviInput& operator=(const AviInput&) = delete;

    AVFormatContext* Format() const { return format_; }

private:
    static constexpr int kBufferSize = 65536;

    explicit AviInput(RegularFile file) : file_(std::move(file)) {}

    static int Read(void* opaque, uint8_t* buffer, int size)
    {
        const int fd = static_cast<RegularFile*>(opaque)->Descriptor();
        for (;;) {
            const ssize_t n = ::read(fd, buffer, static_cast<size_t>(size));
            if (n > 0) return static_cast<int>(n);
            if (n == 0) return AVERROR_EOF;
            if (errno != EINTR) return AVERROR(errno);
        }
    }

    static int64_t Seek(void* opaque, int64_t offset, int whence)
    {
        const int fd = static_cast<RegularFile*>(opaque)->Descriptor();
        whence &= ~AVSEEK_FORCE;
        if (whence == AVSEEK_SIZE) {
            struct stat st;
            return ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : AVERROR(errno);
        }
        if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return AVERROR(EINVAL);
        const off_t at = ::lseek(fd, static_cast<off_t>(offset), whence);
        return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
    }

    RegularFile file_;
    AVIOContext* io_ = nullptr;
    AVFormatContext* format_ = nullptr;
};

}  // namespace

struct VideoDecoderState {
    // One entry of the queue the streaming thread fills: a decoded frame in a
    // buffer of the pool, or the end of a pass.
    struct Entry {
        bool end = false;
        int64_t timeUs = 0;  // presentation time, or the end time, into the pass
        int buffer = -1;
    };

    std::string path;
    std::unique_ptr<AviInput> input;
    std::unique_ptr<AVCodecContext, CodecFreer> codec;
    std::unique_ptr<AVPacket, PacketFreer> packet;
    std::unique_ptr<AVFrame, FrameFreer> frame;
    std::unique_ptr<SwsContext, ScalerFreer> scaler;
    int width = 0;
    int height = 0;
    AVRational timeBase{1, 1};
    int64_t startPts = 0;
    int64_t frameDuration = 1;  // in time-base units, when a frame does not say
    bool used = false;  // the stream was read: the next run rewinds first

    VideoSink* sink = nullptr;
    bool loop = false;
    std::thread thread;
    std::atomic<bool> active{false};
    std::mutex mutex;
    std::condition_variable wake;     // the streaming thread waits on it
    std::condition_variable decoded;  // Present waits on it
    // Under the mutex.
    bool stopRequest = false;
    bool streamDone = false;  // nothing more will be queued this run
    std::vector<std::vector<uint32_t>> buffers;
    std::vector<int> freeBuffers;
    std::deque<Entry> queue;
};

namespace {

void DisableOtherStreams(AVFormatContext* format)
{
    for (unsigned i = 1; i < format->nb_streams; ++i) format->streams[i]->discard = AVDISCARD_ALL;
}

// Rewinds the demuxer and the decoder. Files without a usable index cannot
// seek; they are opened again.
bool Rewind(VideoDecoderState& s)
{
    if (av_seek_frame(s.input->Format(), 0, s.startPts, AVSEEK_FLAG_BACKWARD) < 0) {
        auto reopened = AviInput::Open(s.path);
        if (!reopened || reopened->Format()->nb_streams < 1) return false;
        s.input = std::move(reopened);
        DisableOtherStreams(s.input->Format());
    }
    avcodec_flush_buffers(s.codec.get());
    return true;
}

int64_t TimeUs(const VideoDecoderState& s, int64_t pts)
{
    const int64_t offset = pts > s.startPts ? pts - s.startPts : 0;
    // A broken timestamp must not overflow: a day at most.
    return std::min<int64_t>(av_rescale_q(offset, s.timeBase, AVRational{1, 1000000}), int64_t{86400} * 1000000);
}

constexpr size_t kSpareTexels = 256;

// Converts the frame into width x height BGRA texels, top row first, in one
// pass (alpha 255 for these opaque formats).
bool Convert(VideoDecoderState& s, const AVFrame* frame, uint32_t* texels)
{
    s.scaler.reset(sws_getCachedContext(s.scaler.release(), frame->width, frame->height,
                                        static_cast<AVPixelFormat>(frame->format), s.width, s.height,
                                        AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!s.scaler) return false;
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(texels), nullptr, nullptr, nullptr};
    const int strides[4] = {s.width * 4, 0, 0, 0};
    return sws_scale(s.scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides) > 0;
}

// Streaming thread: a free buffer of the frame's size, waiting for Present to
// give one back. -1 on a stop request.
int TakeFreeBuffer(VideoDecoderState& s)
{
    std::unique_lock<std::mutex> lock(s.mutex);
    s.wake.wait(lock, [&] {
        return s.stopRequest || (!s.freeBuffers.empty() && s.queue.size() < static_cast<size_t>(VideoDecoder::kFramesAhead));
    });
    if (s.stopRequest) return -1;
    const int index = s.freeBuffers.back();
    s.freeBuffers.pop_back();
    return index;
}

// Streaming thread: queues the end of a pass. False on a stop request.
bool QueueEnd(VideoDecoderState& s, int64_t endUs)
{
    std::unique_lock<std::mutex> lock(s.mutex);
    s.wake.wait(lock, [&] { return s.stopRequest || s.queue.size() < static_cast<size_t>(VideoDecoder::kFramesAhead); });
    if (s.stopRequest) return false;
    s.queue.push_back({true, endUs, -1});
    s.decoded.notify_all();
    return true;
}

}  // namespace

VideoDecoder::VideoDecoder() : state_(std::make_unique<VideoDecoderState>()) {}

VideoDecoder::~VideoDecoder()
{
    Stop();
}

bool VideoDecoder::Open(const std::string& path)
{
    Stop();
    state_ = std::make_unique<VideoDecoderState>();
    av_log_set_level(AV_LOG_QUIET);
    auto refuse = [&path](const std::string& what) {
        RefusedFiles::Report(path, what);
        return false;
    };

    bool notAvi = false;
    auto input = AviInput::Open(path, &notAvi);
    if (!input) return notAvi ? refuse("not an AVI video") : false;
    AVFormatContext* format = input->Format();
    if (format->nb_streams < 1) return refuse("an AVI without a stream");
    const AVStream* stream = format->streams[0];
    const AVCodecParameters* parameters = stream->codecpar;
    // Only the first stream is played, and it must be a picture.
    if (parameters->codec_type != AVMEDIA_TYPE_VIDEO) return refuse("an AVI whose first stream is no video");
    if (parameters->width <= 0 || parameters->height <= 0 ||
        av_image_check_size(parameters->width, parameters->height, 0, nullptr) < 0)
        return refuse("an AVI of no possible picture size (" + std::to_string(parameters->width) + " x " +
                      std::to_string(parameters->height) + ")");
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    const std::string codec = avcodec_get_name(parameters->codec_id);
    if (parameters->codec_id == AV_CODEC_ID_NONE) return refuse("its video stream names no known codec");
    if (!decoder) return refuse("no decoder here for its video codec " + codec);
    std::unique_ptr<AVCodecContext, CodecFreer> context(avcodec_alloc_context3(decoder));
    if (!context || avcodec_parameters_to_context(context.get(), parameters) < 0) return false;
    context->thread_count = 1;
    if (avcodec_open2(context.get(), decoder, nullptr) < 0) return refuse("its video codec " + codec + " does not open");
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    if (!packet || !frame) return false;

    VideoDecoderState& s = *state_;
    s.path = path;
    s.width = parameters->width;
    s.height = parameters->height;
    s.timeBase = stream->time_base.num > 0 && stream->time_base.den > 0 ? stream->time_base : AVRational{1, 25};
    s.startPts = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    const AVRational rate = stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0
                                ? stream->avg_frame_rate
                                : stream->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
        s.frameDuration = av_rescale_q(1, av_inv_q(rate), s.timeBase);
    }
    if (s.frameDuration <= 0) s.frameDuration = 1;
    DisableOtherStreams(format);
    s.input = std::move(input);
    s.codec = std::move(context);
    s.packet = std::move(packet);
    s.frame = std::move(frame);
    return true;
}

bool VideoDecoder::IsOpen() const
{
    return state_->input != nullptr;
}

int VideoDecoder::GetWidth() const
{
    return state_->width;
}

int VideoDecoder::GetHeight() const
{
    return state_->height;
}

bool VideoDecoder::Run(VideoSink* sink, bool loop)
{
    VideoDecoderState& s = *state_;
    if (!s.input || !sink || s.thread.joinable()) return false;
    if (s.used && !Rewind(s)) return false;
    s.used = true;
    s.sink = sink;
    s.loop = loop;
    s.stopRequest = false;
    s.streamDone = false;
    s.queue.clear();
    // The buffers are sized when first used: a buffer handed back by Present
    // may be any vector.
    s.buffers.assign(kFramesAhead, {});
    s.freeBuffers.clear();
    for (int i = kFramesAhead - 1; i >= 0; --i) s.freeBuffers.push_back(i);
    s.active.store(true);
    s.thread = std::thread([this] { Stream(); });
    return true;
}

bool VideoDecoder::IsRunning() const
{
    return state_->active.load();
}

VideoDecoder::Presented VideoDecoder::Present(int64_t timeMs, std::vector<uint32_t>& texels)
{
    VideoDecoderState& s = *state_;
    Presented result;
    if (!s.thread.joinable()) return result;
    const int64_t timeUs = timeMs > 0 ? timeMs * 1000 : 0;
    int chosen = -1;
    std::unique_lock<std::mutex> lock(s.mutex);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPresentWaitMs);
    for (;;) {
        while (!s.queue.empty() && !s.queue.front().end && s.queue.front().timeUs <= timeUs) {
            if (chosen != -1) s.freeBuffers.push_back(chosen);  // passed over: dropped
            chosen = s.queue.front().buffer;
            s.queue.pop_front();
            s.wake.notify_all();
        }
        // Decided once a later frame or the end is queued, or nothing more
        // will come.
        if (!s.queue.empty() || s.streamDone) break;
        if (s.decoded.wait_until(lock, deadline) == std::cv_status::timeout) break;
    }
    if (!s.queue.empty() && s.queue.front().end && s.queue.front().timeUs <= timeUs) {
        s.queue.pop_front();
        s.wake.notify_all();
        result.ended = true;
    }
    if (chosen != -1) {
        std::swap(s.buffers[static_cast<size_t>(chosen)], texels);
        s.freeBuffers.push_back(chosen);
        s.wake.notify_all();
        result.frame = true;
    }
    return result;
}

void VideoDecoder::Stop()
{
    VideoDecoderState& s = *state_;
    if (!s.thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.stopRequest = true;
    }
    s.wake.notify_all();
    s.thread.join();
    s.queue.clear();
}

void VideoDecoder::Stream()
{
    VideoDecoderState& s = *state_;
    const size_t texelCount = static_cast<size_t>(s.width) * static_cast<size_t>(s.height);
    int64_t nextPts = s.startPts;  // for frames without a time of their own
    int64_t endPts = s.startPts;
    bool draining = false;
    bool stopped = false;

    while (!stopped) {
        if (!draining) {
            const int read = av_read_frame(s.input->Format(), s.packet.get());
            if (read < 0) {
                draining = true;
                avcodec_send_packet(s.codec.get(), nullptr);
            } else {
                const bool ours = s.packet->stream_index == 0;
                // A packet the decoder refuses is skipped.
                if (ours) avcodec_send_packet(s.codec.get(), s.packet.get());
                av_packet_unref(s.packet.get());
                if (!ours) continue;
            }
        }

        for (;;) {
            const int received = avcodec_receive_frame(s.codec.get(), s.frame.get());
            if (received < 0) break;
            int64_t pts = s.frame->best_effort_timestamp;
            if (pts == AV_NOPTS_VALUE) pts = nextPts;
#if LIBAVUTIL_VERSION_MAJOR >= 58
            const int64_t frameDuration = s.frame->duration;
#else
            const int64_t frameDuration = s.frame->pkt_duration;
#endif
            const int64_t duration = frameDuration > 0 ? frameDuration : s.frameDuration;
            nextPts = pts < INT64_MAX - duration ? pts + duration : INT64_MAX;
            if (nextPts > endPts) endPts = nextPts;
            const int index = TakeFreeBuffer(s);
            if (index == -1) {
                av_frame_unref(s.frame.get());
                stopped = true;
                break;
            }
            // Owned by this thread until queued.
            std::vector<uint32_t>& buffer = s.buffers[static_cast<size_t>(index)];
            // libswscale's vector code may write a little past the last
            // texel, so every buffer keeps spare capacity behind its frame.
            // Buffers come back from Present as the texture's old vector,
            // which has none: those are replaced.
            if (buffer.size() != texelCount || buffer.capacity() < texelCount + kSpareTexels) {
                std::vector<uint32_t> fresh;
                fresh.reserve(texelCount + kSpareTexels);
                fresh.assign(texelCount, 0u);
                buffer.swap(fresh);
            }
            const bool converted = Convert(s, s.frame.get(), buffer.data());
            av_frame_unref(s.frame.get());
            if (converted) s.sink->OnFrame(buffer.data(), s.width, s.height);
            std::lock_guard<std::mutex> lock(s.mutex);
            if (converted) {
                s.queue.push_back({false, TimeUs(s, pts), index});
                s.decoded.notify_all();
            } else {
                s.freeBuffers.push_back(index);
            }
        }
        if (stopped || !draining) continue;

        // The end of a pass.
        if (!QueueEnd(s, TimeUs(s, endPts))) break;
        if (s.loop && Rewind(s)) {
            nextPts = endPts = s.startPts;
            draining = false;
            continue;
        }
        // At its end (or unable to play again) until stopped.
        std::unique_lock<std::mutex> lock(s.mutex);
        s.streamDone = true;
        s.decoded.notify_all();
        s.wake.wait(lock, [&] { return s.stopRequest; });
        break;
    }
    s.active.store(false);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.streamDone = true;
    s.decoded.notify_all();
}
