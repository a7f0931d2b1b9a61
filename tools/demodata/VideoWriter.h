#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Image.h"

// Writes AVI files for fixtures and the demo folder: MS-MPEG4 V2 video
// (yuv420p) through FFmpeg's AVI muxer, one picture per frame drawn by a
// callback. A video's sound track is an Ogg file named "<video>.ogg"
// (SoundWriter::EncodeOgg).
class VideoWriter {
public:
    struct Options {
        int width = 64;    // even
        int height = 48;   // even
        int fps = 10;
        int frames = 10;
        int bitRate = 400000;
    };

    // Fills the picture for frame index (0-based). The Image arrives sized to
    // the video with every texel 0xFF000000; alpha is ignored.
    using DrawArgb = std::function<void(int index, Image& picture)>;
    // Fills pitch-spaced rows of width * 3 bytes in the order red, green, blue,
    // top row first.
    using DrawRgb24 = std::function<void(int index, uint8_t* rgb, int pitch)>;

    // False when the file cannot be written or the encoder is missing.
    static bool WriteAvi(const std::string& path, const Options& options, const DrawArgb& draw);
    static bool WriteAviRgb24(const std::string& path, const Options& options, const DrawRgb24& draw);

    // Frame index (0..99) -> a flat ARGB colour that survives the codec: red
    // 20 + 20 * (index % 10), blue 200 - 20 * (index / 10 % 10), green 128.
    static uint32_t IndexColour(int index);
    // The index IndexColour gave a (decoded) colour, or -1 when none is near.
    static int IndexFromColour(uint8_t red, uint8_t green, uint8_t blue);
    // WriteAvi with every frame flat IndexColour(index).
    static bool WriteIndexedAvi(const std::string& path, const Options& options);

    // A valid AVI whose first stream names a codec no decoder knows (the
    // missing-codec case): an indexed video with its FourCC replaced.
    static bool WriteUndecodableAvi(const std::string& path, const Options& options);
    // A valid AVI whose first stream is audio (PCM) and second the video.
    static bool WriteAudioFirstAvi(const std::string& path, const Options& options);
};
