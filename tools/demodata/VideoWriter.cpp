/*
 * Turns drawn pictures into an AVI file, leaving colour conversion, coding and muxing to FFmpeg.
 * The public writers all end in Encode, which builds the streams, opens the file, then for each
 * frame calls the draw callback, converts the result to YUV and passes it to WritePackets. Output
 * holds the FFmpeg objects of one such call. WriteUndecodableAvi works on the finished file
 * instead, patching bytes in its headers. IndexColour and IndexFromColour are a pair: one stores a
 * frame's number in a flat colour, the other reads it back after lossy coding.
 */
#include "tools/demodata/VideoWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Owns the FFmpeg objects of one Encode call, so an early return at any point frees what exists so
// far; the members start null and FFmpeg's free functions accept that. The two streams are only
// borrowed: they belong to format and go with it.
struct Output {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;

    ~Output()
    {
        av_packet_free(&packet);
        av_frame_free(&picture);
        av_frame_free(&sound);
        sws_freeContext(scaler);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        // The file handle is reached through format, so it has to be closed before format is
        // freed. It is still null when Encode failed before avio_open.
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

// Sends one frame and muxes whatever packets the encoder has ready, which may be none. EAGAIN
// means it wants more input and EOF that it is drained; both end the loop as success. A null frame
// starts the drain, after which the codec takes no more frames.
bool WritePackets(Output& out, AVCodecContext* codec, AVStream* stream, const AVFrame* frame)
{
    if (avcodec_send_frame(codec, frame) < 0) return false;
    for (;;) {
        const int received = avcodec_receive_packet(codec, out.packet);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
        if (received < 0) return false;
        // The encoder stamps packets in its own time base, but avformat_write_header may have
        // changed the stream's, so the stamps are converted and not copied.
        av_packet_rescale_ts(out.packet, codec->time_base, stream->time_base);
        out.packet->stream_index = stream->index;
        // The muxer takes over the packet's data and leaves the packet blank, so the same packet
        // can be filled again on the next round.
        if (av_interleaved_write_frame(out.format, out.packet) < 0) return false;
    }
}

// Adds a mono 16-bit PCM track. The stream's index is its order of creation, so calling this
// before AddVideo is what makes audio stream 0.
bool AddAudio(Output& out)
{
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    if (!encoder) return false;
    out.audioStream = avformat_new_stream(out.format, nullptr);
    out.audio = avcodec_alloc_context3(encoder);
    if (!out.audioStream || !out.audio) return false;
    out.audio->sample_fmt = AV_SAMPLE_FMT_S16;
    out.audio->sample_rate = 22050;
    av_channel_layout_default(&out.audio->ch_layout, 1);
    out.audio->time_base = AVRational{1, 22050};
    if (avcodec_open2(out.audio, encoder, nullptr) < 0) return false;
    out.audioStream->time_base = out.audio->time_base;
    // Copied only after avcodec_open2, because opening the encoder fills in values the muxer needs
    // for its header.
    return avcodec_parameters_from_context(out.audioStream->codecpar, out.audio) >= 0;
}

bool AddVideo(Output& out, const VideoWriter::Options& options)
{
    const AVCodec* encoder = avcodec_find_encoder_by_name("msmpeg4v2");
    if (!encoder) return false;
    out.videoStream = avformat_new_stream(out.format, nullptr);
    out.video = avcodec_alloc_context3(encoder);
    if (!out.videoStream || !out.video) return false;
    out.video->width = options.width;
    out.video->height = options.height;
    out.video->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one picture, so Encode can use the plain frame index as the time stamp: at 10
    // fps, index 5 is shown at 0.5 s.
    out.video->time_base = AVRational{1, options.fps};
    out.video->framerate = AVRational{options.fps, 1};
    out.video->bit_rate = options.bitRate;
    out.video->gop_size = 12;
    out.video->max_b_frames = 0;
    // Some containers want the codec's headers once in the file header and not in the stream. The
    // flag has an effect only if set before the encoder is opened.
    if (out.format->oformat->flags & AVFMT_GLOBALHEADER) out.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(out.video, encoder, nullptr) < 0) return false;
    out.videoStream->time_base = out.video->time_base;
    return avcodec_parameters_from_context(out.videoStream->codecpar, out.video) >= 0;
}

// Returns true only when the trailer has been written too. After a failure past avio_open a
// partial file may remain at the path.
bool Encode(const std::string& path, const VideoWriter::Options& options, const VideoWriter::DrawRgb24& draw,
            bool audioFirst)
{
    // Even sizes are required because yuv420p stores one chroma sample for each 2 x 2 block of
    // pixels. The check also keeps fps from being a zero divisor below.
    if (options.width <= 0 || options.height <= 0 || options.width % 2 || options.height % 2 ||
        options.fps <= 0 || options.frames <= 0)
        return false;
    // This setting is process-wide, so it also silences FFmpeg for other code in the same program.
    av_log_set_level(AV_LOG_QUIET);
    Output out;
    if (avformat_alloc_output_context2(&out.format, nullptr, "avi", path.c_str()) < 0) return false;
    if (audioFirst && !AddAudio(out)) return false;
    if (!AddVideo(out, options)) return false;
    out.packet = av_packet_alloc();
    out.picture = av_frame_alloc();
    if (!out.packet || !out.picture) return false;
    out.picture->format = AV_PIX_FMT_YUV420P;
    out.picture->width = options.width;
    out.picture->height = options.height;
    if (av_frame_get_buffer(out.picture, 0) < 0) return false;
    // Source and target have the same size; the scaler only converts RGB to YUV.
    out.scaler = sws_getContext(options.width, options.height, AV_PIX_FMT_RGB24, options.width, options.height,
                                AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!out.scaler) return false;
    // Each picture is paired with this much sound: 22050 / 10 fps gives 2205 samples, so the sound
    // of frame 3 starts at sample 6615, or 0.3 s.
    const int samplesPerFrame = out.audio ? out.audio->sample_rate / options.fps : 0;
    if (out.audio) {
        out.sound = av_frame_alloc();
        if (!out.sound) return false;
        out.sound->format = AV_SAMPLE_FMT_S16;
        out.sound->sample_rate = out.audio->sample_rate;
        av_channel_layout_default(&out.sound->ch_layout, 1);
        out.sound->nb_samples = samplesPerFrame;
        if (av_frame_get_buffer(out.sound, 0) < 0) return false;
    }

    if (avio_open(&out.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
    if (avformat_write_header(out.format, nullptr) < 0) return false;

    const int pitch = options.width * 3;
    // Padded: libswscale reads a little past the last row of odd sizes.
    std::vector<uint8_t> rgb(static_cast<size_t>(pitch) * options.height + 64);
    for (int i = 0; i < options.frames; ++i) {
        // Clearing each time means a callback that draws nothing yields black and not the previous
        // picture.
        std::fill(rgb.begin(), rgb.end(), 0);
        draw(i, rgb.data(), pitch);
        // The encoder may still hold a reference to the last picture's buffer; this gives the
        // frame a buffer of its own before it is overwritten.
        if (av_frame_make_writable(out.picture) < 0) return false;
        const uint8_t* planes[1] = {rgb.data()};
        const int strides[1] = {pitch};
        sws_scale(out.scaler, planes, strides, 0, options.height, out.picture->data, out.picture->linesize);
        out.picture->pts = i;
        if (out.audio) {
            if (av_frame_make_writable(out.sound) < 0) return false;
            std::memset(out.sound->data[0], 0, static_cast<size_t>(samplesPerFrame) * 2);
            out.sound->pts = static_cast<int64_t>(i) * samplesPerFrame;
            if (!WritePackets(out, out.audio, out.audioStream, out.sound)) return false;
        }
        if (!WritePackets(out, out.video, out.videoStream, out.picture)) return false;
    }
    // Both encoders are drained before the trailer, since packets cannot be added after it.
    if (!WritePackets(out, out.video, out.videoStream, nullptr)) return false;
    if (out.audio && !WritePackets(out, out.audio, out.audioStream, nullptr)) return false;
    return av_write_trailer(out.format) >= 0;
}

}  // namespace

bool VideoWriter::WriteAviRgb24(const std::string& path, const Options& options, const DrawRgb24& draw)
{
    return Encode(path, options, draw, false);
}

bool VideoWriter::WriteAvi(const std::string& path, const Options& options, const DrawArgb& draw)
{
    // One Image is reused for all frames. The lambda holds it and draw by reference, which is
    // sound because Encode finishes with the callback before this returns.
    Image picture;
    picture.width = options.width;
    picture.height = options.height;
    return WriteAviRgb24(path, options, [&](int index, uint8_t* rgb, int pitch) {
        // Encode has rejected sizes of zero or less before the callback runs. The loop below
        // indexes by the options' size, so draw must leave width * height texels in place.
        picture.texels.assign(static_cast<size_t>(options.width) * options.height, 0xFF000000u);
        draw(index, picture);
        for (int y = 0; y < options.height; ++y) {
            for (int x = 0; x < options.width; ++x) {
                const uint32_t texel = picture.texels[static_cast<size_t>(y) * options.width + x];
                uint8_t* pixel = rgb + static_cast<size_t>(y) * pitch + x * 3;
                pixel[0] = static_cast<uint8_t>(texel >> 16);
                pixel[1] = static_cast<uint8_t>(texel >> 8);
                pixel[2] = static_cast<uint8_t>(texel);
            }
        }
    });
}

// Index 37 gives red 20 + 20 * 7 = 160 and blue 200 - 20 * 3 = 140, so 0xFFA0808C. Colours repeat
// after 100 frames: 137 looks the same as 37.
uint32_t VideoWriter::IndexColour(int index)
{
    const uint32_t red = 20 + 20 * static_cast<uint32_t>(index % 10);
    const uint32_t blue = 200 - 20 * static_cast<uint32_t>(index / 10 % 10);
    return 0xFF000000u | red << 16 | 128u << 8 | blue;
}

// Rounds each channel to its nearest step of 20, then accepts it only within 8 of that step. Red
// 165 gives (165 - 20 + 10) / 20 = 7, whose exact value is 160, so it passes; red 169 also gives 7
// but is 9 away and returns -1.
int VideoWriter::IndexFromColour(uint8_t red, uint8_t green, uint8_t blue)
{
    const int low = (red - 20 + 10) / 20;
    const int high = (200 - blue + 10) / 20;
    if (red < 10 || blue < 10 || low > 9 || high > 9) return -1;
    if (std::abs(red - (20 + 20 * low)) > 8 || std::abs(blue - (200 - 20 * high)) > 8 ||
        std::abs(green - 128) > 8)
        return -1;
    return high * 10 + low;
}

bool VideoWriter::WriteIndexedAvi(const std::string& path, const Options& options)
{
    return WriteAvi(path, options, [](int index, Image& picture) {
        std::fill(picture.texels.begin(), picture.texels.end(), IndexColour(index));
    });
}

bool VideoWriter::WriteUndecodableAvi(const std::string& path, const Options& options)
{
    // The file is complete and closed once this returns, so it can be read back below.
    if (!WriteIndexedAvi(path, options)) return false;
    std::vector<char> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Rename the codec in the headers only (stream header and format), before
    // the frames start.
    const char* movi = "movi";
    const auto framesAt = std::search(bytes.begin(), bytes.end(), movi, movi + 4);
    int renamed = 0;
    for (auto it = bytes.begin(); it + 4 <= framesAt; ++it) {
        if (std::equal(it, it + 4, "MP42")) {
            // The new code has the same length, so chunk sizes and offsets in the file stay valid.
            std::copy_n("XQ9Z", 4, it);
            ++renamed;
        }
    }
    // With no match the file would still be decodable, so this counts as a failure.
    if (renamed == 0) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The callback leaves the cleared buffer alone, so every picture is black.
bool VideoWriter::WriteAudioFirstAvi(const std::string& path, const Options& options)
{
    return Encode(path, options,
                  [](int index, uint8_t* rgb, int pitch) {
                      (void)index;
                      (void)rgb;
                      (void)pitch;
                  },
                  true);
}
