#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Makes sounds for fixtures and the demo folder: tones and noise as 16-bit
// PCM, encoded as RIFF WAVE (with the chunk layouts a reader must cope with)
// or as Ogg Vorbis.
class SoundWriter {
public:
    // Interleaved signed 16-bit samples.
    struct Pcm {
        int channels = 1;
        int rate = 44100;
        std::vector<int16_t> samples;
        size_t Frames() const { return channels > 0 ? samples.size() / channels : 0; }
    };

    // A sine of the given frequency; amplitude 0..1 of full scale. Every
    // channel carries the same signal.
    static Pcm Tone(double hz, double seconds, int rate, int channels, double amplitude = 0.5);
    // Uniform white noise from a fixed seed (the same bytes every run).
    static Pcm Noise(double seconds, int rate, int channels, double amplitude = 0.5,
                     uint32_t seed = 1);

    struct WaveOptions {
        int bits = 16;                   // 8 (unsigned) or 16
        uint16_t formatTag = 1;          // written as is; the samples stay PCM
        // The "fmt " chunk's size when not 0: shorter than 16 cuts the record
        // (a broken file); 18 or more writes cbSize = size - 18 and that many
        // extra bytes (0x5A each).
        uint32_t fmtSize = 0;
        bool listChunk = false;          // a "LIST" "INFO" chunk before "fmt "
        bool oddChunk = false;           // a 3-byte "junk" chunk plus its pad byte before "data"
        bool factChunk = false;          // a "fact" chunk (sample frames) before "data"
        // Cut the file to this many bytes (headers still claim the full sizes).
        size_t truncateTo = SIZE_MAX;
    };
    static std::vector<uint8_t> EncodeWave(const Pcm& pcm, const WaveOptions& options);
    static std::vector<uint8_t> EncodeWave(const Pcm& pcm) { return EncodeWave(pcm, WaveOptions{}); }

    // Ogg Vorbis through libvorbisenc at the given VBR quality (-0.1..1),
    // mono or stereo, as the logical stream of the given serial number (two
    // files of different serials, one after the other, make a chained file).
    // Empty on failure.
    static std::vector<uint8_t> EncodeOgg(const Pcm& pcm, float quality = 0.4f, int serial = 1);

    // Creates missing parent folders. False when the file cannot be written.
    static bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
};
