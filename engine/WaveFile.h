#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/AudioDevice.h"

// Reads a RIFF WAVE file: the "fmt " record and the bytes of the "data"
// chunk. The whole file is held in memory and every chunk is bounded by the
// bytes actually present, so a truncated file yields only what it holds and
// a size field larger than the file is cut to the file.
class WaveFile {
public:
    // Read's results besides 0.
    static constexpr int kNotOpen = static_cast<int>(0x80004005);
    static constexpr int kInvalidArgument = static_cast<int>(0x80070057);
    // A sound is held whole in one device buffer, which on the original held
    // at most 256 MiB (0x0FFFFFFF bytes): a larger file is refused unread.
    static constexpr size_t kMaxFileBytes = size_t{256} << 20;

    WaveFile();
    ~WaveFile();
    WaveFile(const WaveFile&) = delete;
    WaveFile& operator=(const WaveFile&) = delete;

    // Ready when GetSize is above 0 afterwards.
    void Open(const char* path);
    // The same over bytes in memory (copied).
    void OpenMemory(const uint8_t* data, size_t size);

    // The file was read (its header may still be no WAVE header).
    bool IsOpen() const { return open_; }
    // Bytes of sample data present, 0 until a file opened successfully.
    uint32_t GetSize() const { return size_; }
    // Null until a header was read.
    const WaveFormat* GetFormat() const { return format_.get(); }

    // Back to the start of the sample data.
    void ResetFile();
    // Copies up to length bytes of what is left; bytesRead says how many.
    int Read(uint8_t* buffer, unsigned length, unsigned* bytesRead);
    void Close();

private:
    struct Chunk {
        size_t dataOffset = 0;
        size_t size = 0;  // the size field, cut to the bytes present
    };

    void OpenBytes();
    bool ReadHeader();
    bool FindChunk(const char* id, Chunk& found) const;

    std::vector<uint8_t> bytes_;
    bool open_ = false;
    std::unique_ptr<WaveFormat> format_;
    size_t riffDataOffset_ = 0;  // the form type
    size_t riffEnd_ = 0;
    Chunk data_;
    uint32_t remaining_ = 0;
    uint32_t size_ = 0;
};
