#include "platform/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct FormatCloser {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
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

// Only the AVI demuxer over plain files: nothing a data file names can reach
// another demuxer or protocol.
std::unique_ptr<AVFormatContext, FormatCloser> OpenAvi(const std::string& path)
{
    const AVInputFormat* avi = av_find_input_format("avi");
    if (!avi) return nullptr;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", "avi", 0);
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* format = nullptr;
    const std::string url = "file:" + path;
    const int result = avformat_open_input(&format, url.c_str(), avi, &options);
    av_dict_free(&options);
    if (result < 0) return nullptr;  // avformat_open_input frees the context on failure
    return std::unique_ptr<AVFormatContext, FormatCloser>(format);
}

}  // namespace

struct VideoDecoderState {
    std::string path;
    std::unique_ptr<AVFormatContext, FormatCloser> format;
    std::unique_ptr<AVCodecContext, CodecFreer> codec;
    std::unique_ptr<AVPacket, PacketFreer> packet;
    std::unique_ptr<AVFrame, FrameFreer> frame;
    std::unique_ptr<SwsContext, ScalerFreer> scaler;
    int width = 0;
    int height = 0;
    int pitch = 0;
    AVRational timeBase{1, 1};
    int64_t startPts = 0;
    int64_t frameDuration = 1;  // in time-base units, when a frame does not say
    std::vector<uint8_t> picture;
    std::vector<uint8_t> row;  // for turning the picture over
    bool used = false;  // the stream was read: the next run rewinds first

    VideoSink* sink = nullptr;
    std::thread thread;
    std::atomic<bool> active{false};
    std::mutex mutex;
    std::condition_variable wake;
    bool stopRequest = false;
    bool seekRequest = false;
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
    if (av_seek_frame(s.format.get(), 0, s.startPts, AVSEEK_FLAG_BACKWARD) < 0) {
        auto reopened = OpenAvi(s.path);
        if (!reopened || reopened->nb_streams < 1) return false;
        s.format = std::move(reopened);
        DisableOtherStreams(s.format.get());
    }
    avcodec_flush_buffers(s.codec.get());
    return true;
}

enum class Wake { Time, Stop, Seek };

// Sleeps on the streaming thread until the deadline or a request.
Wake WaitUntil(VideoDecoderState& s, SteadyClock::time_point deadline)
{
    std::unique_lock<std::mutex> lock(s.mutex);
    const auto requested = [&] { return s.stopRequest || s.seekRequest; };
    if (deadline == SteadyClock::time_point::max()) s.wake.wait(lock, requested);
    else s.wake.wait_until(lock, deadline, requested);
    if (s.stopRequest) return Wake::Stop;
    if (s.seekRequest) return Wake::Seek;
    return Wake::Time;
}

SteadyClock::time_point PresentationTime(const VideoDecoderState& s, SteadyClock::time_point start,
                                         int64_t pts)
{
    const int64_t offset = pts > s.startPts ? pts - s.startPts : 0;
    // A broken timestamp must not overflow the clock: a day at most.
    const int64_t micros = std::min<int64_t>(av_rescale_q(offset, s.timeBase, AVRational{1, 1000000}),
                                             int64_t{86400} * 1000000);
    return start + std::chrono::microseconds(micros);
}

// The frame's planes from the bottom row up (negative strides), so that the
// scaler writes bottom-up rows in one pass. False for layouts whose planes are
// not all rows of the picture (a palette) or whose heights are unknown.
bool FlippedPlanes(const AVFrame* frame, const uint8_t* planes[4], int strides[4])
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
    if (!desc || (desc->flags & (AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM)))
        return false;
    const int count = av_pix_fmt_count_planes(static_cast<AVPixelFormat>(frame->format));
    if (count < 1 || count > 4) return false;
    for (int p = 0; p < 4; ++p) {
        planes[p] = nullptr;
        strides[p] = 0;
        if (p >= count) continue;
        if (!frame->data[p]) return false;
        // Planes 1 and 2 are the chroma planes of a YUV layout, with their own
        // height; every other plane has the picture's.
        const int rows = (p == 1 || p == 2) ? AV_CEIL_RSHIFT(frame->height, desc->log2_chroma_h) : frame->height;
        planes[p] = frame->data[p] + static_cast<ptrdiff_t>(rows - 1) * frame->linesize[p];
        strides[p] = -frame->linesize[p];
    }
    return true;
}

bool Convert(VideoDecoderState& s, const AVFrame* frame)
{
    s.scaler.reset(sws_getCachedContext(s.scaler.release(), frame->width, frame->height,
                                        static_cast<AVPixelFormat>(frame->format), s.width, s.height,
                                        AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!s.scaler) return false;
    uint8_t* planes[4] = {s.picture.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {s.pitch, 0, 0, 0};
    // Bottom-up rows. Reading the source upside down costs nothing; writing
    // into a negative stride would garble rows whose pitch is padded.
    const uint8_t* flipped[4];
    int flippedStrides[4];
    if (FlippedPlanes(frame, flipped, flippedStrides)) {
        return sws_scale(s.scaler.get(), flipped, flippedStrides, 0, frame->height, planes, strides) > 0;
    }
    if (sws_scale(s.scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides) <= 0)
        return false;
    const size_t pitch = static_cast<size_t>(s.pitch);
    for (int top = 0, bottom = s.height - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = s.picture.data() + top * pitch;
        uint8_t* b = s.picture.data() + bottom * pitch;
        std::memcpy(s.row.data(), a, pitch);
        std::memcpy(a, b, pitch);
        std::memcpy(b, s.row.data(), pitch);
    }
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

    auto format = OpenAvi(path);
    if (!format || format->nb_streams < 1) return false;
    const AVStream* stream = format->streams[0];
    const AVCodecParameters* parameters = stream->codecpar;
    // Only the first stream is played, and it must be a picture.
    if (parameters->codec_type != AVMEDIA_TYPE_VIDEO) return false;
    if (parameters->width <= 0 || parameters->height <= 0 ||
        av_image_check_size(parameters->width, parameters->height, 0, nullptr) < 0)
        return false;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    if (!decoder) return false;
    std::unique_ptr<AVCodecContext, CodecFreer> codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), parameters) < 0) return false;
    codec->thread_count = 1;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0) return false;
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    if (!packet || !frame) return false;

    VideoDecoderState& s = *state_;
    s.path = path;
    s.width = parameters->width;
    s.height = parameters->height;
    s.pitch = (s.width * 3 + 3) & ~3;
    s.timeBase = stream->time_base.num > 0 && stream->time_base.den > 0 ? stream->time_base : AVRational{1, 25};
    s.startPts = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    const AVRational rate = stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0
                                ? stream->avg_frame_rate
                                : stream->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
        s.frameDuration = av_rescale_q(1, av_inv_q(rate), s.timeBase);
    }
    if (s.frameDuration <= 0) s.frameDuration = 1;
    // libswscale may write a few bytes past the last row of a padded pitch.
    s.picture.assign(static_cast<size_t>(s.pitch) * s.height + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    s.row.assign(static_cast<size_t>(s.pitch), 0);
    DisableOtherStreams(format.get());
    s.format = std::move(format);
    s.codec = std::move(codec);
    s.packet = std::move(packet);
    s.frame = std::move(frame);
    return true;
}

bool VideoDecoder::IsOpen() const
{
    return state_->format != nullptr;
}

int VideoDecoder::GetWidth() const
{
    return state_->width;
}

int VideoDecoder::GetHeight() const
{
    return state_->height;
}

int VideoDecoder::GetPitch() const
{
    return state_->pitch;
}

bool VideoDecoder::Run(VideoSink* sink)
{
    VideoDecoderState& s = *state_;
    if (!s.format || !sink || s.active.load()) return false;
    if (s.thread.joinable()) s.thread.join();  // ended by a request from the sink
    s.sink = sink;
    s.stopRequest = false;
    s.seekRequest = s.used;
    s.used = true;
    s.active.store(true);
    s.thread = std::thread([this] { Stream(); });
    return true;
}

bool VideoDecoder::IsRunning() const
{
    return state_->active.load();
}

void VideoDecoder::SeekToStart()
{
    VideoDecoderState& s = *state_;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.seekRequest = true;
    }
    s.wake.notify_all();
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
    if (s.thread.get_id() == std::this_thread::get_id()) return;  // from the sink: the owner joins
    s.thread.join();
}

void VideoDecoder::Stream()
{
    VideoDecoderState& s = *state_;
    SteadyClock::time_point start = SteadyClock::now();
    int64_t nextPts = s.startPts;  // for frames without a time of their own
    int64_t endPts = s.startPts;
    bool draining = false;
    bool ended = false;

    for (;;) {
        bool seek = false;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            if (s.stopRequest) break;
            seek = s.seekRequest;
            s.seekRequest = false;
        }
        if (seek) {
            if (!Rewind(s)) ended = true;  // cannot play again: stays at its end
            else {
                start = SteadyClock::now();
                nextPts = endPts = s.startPts;
                draining = ended = false;
            }
        }
        if (ended) {
            // The graph stays running at its end until rewound or stopped.
            if (WaitUntil(s, SteadyClock::time_point::max()) == Wake::Stop) break;
            continue;
        }

        if (!draining) {
            const int read = av_read_frame(s.format.get(), s.packet.get());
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

        Wake interrupted = Wake::Time;
        for (;;) {
            const int received = avcodec_receive_frame(s.codec.get(), s.frame.get());
            if (received < 0) {
                if (draining) {
                    // Complete when the last frame's time is over.
                    interrupted = WaitUntil(s, PresentationTime(s, start, endPts));
                    if (interrupted == Wake::Time) {
                        ended = true;
                        s.sink->OnEndOfStream();
                    }
                }
                break;
            }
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
            interrupted = WaitUntil(s, PresentationTime(s, start, pts));
            if (interrupted != Wake::Time) {
                av_frame_unref(s.frame.get());
                break;
            }
            const bool converted = Convert(s, s.frame.get());
            av_frame_unref(s.frame.get());
            if (converted) {
                s.sink->OnFrame(s.picture.data(), s.pitch, s.width, s.height,
                                static_cast<size_t>(s.pitch) * s.height);
            }
        }
        if (interrupted == Wake::Stop) break;
    }
    s.active.store(false);
}
