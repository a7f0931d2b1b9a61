#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// An Ogg Vorbis stream read through vorbisfile from bytes held in memory.
// The bytes are not copied: they must outlive the stream. Reads give signed
// 16-bit little-endian samples. Nothing is printed.
class VorbisFile {
public:
    // Null when the bytes hold no Vorbis stream (or data is null).
    static std::unique_ptr<VorbisFile> Open(const uint8_t* data, size_t size);
    ~VorbisFile();
    VorbisFile(const VorbisFile&) = delete;
    VorbisFile& operator=(const VorbisFile&) = delete;

    // Logical streams of a chained file (1 for a plain one).
    int Streams() const;
    // The channels and rate of a logical stream; false for no such stream.
    bool Info(int stream, int& channels, long& rate) const;
    // Samples per channel of a logical stream; negative when unknown.
    int64_t PcmTotal(int stream) const;
    // Back to a byte offset of the file (0: its start); false when refused.
    bool RawSeek(int64_t offset);
    // Up to length bytes of samples: the count read, 0 at the end, negative
    // on a decoding error. section is the logical stream they came from.
    long Read(uint8_t* buffer, int length, int& section);

private:
    struct State;
    explicit VorbisFile(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};
