/*
 * Takes a RIFF WAVE image into bytes_ and hands its sample bytes out in order. Both ways of
 * opening start with Close, fill bytes_ and continue in OpenBytes, which reads the format record
 * and then lets ResetFile locate the samples. Read works from data_ and counts remaining_ down.
 * When the header is refused the object still counts as open, with size 0, and Read then succeeds
 * with zero bytes.
 */
#include "engine/WaveFile.h"

#include <algorithm>
#include <cstring>

#include "platform/FileSystem.h"

namespace {

uint32_t Get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

uint16_t Get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

bool IsTag(const uint8_t* p, const char* tag)
{
    return std::memcmp(p, tag, 4) == 0;
}

}  // namespace

WaveFile::WaveFile() = default;

WaveFile::~WaveFile()
{
    Close();
}

void WaveFile::Open(const char* path)
{
    Close();
    std::vector<uint8_t> bytes;
    if (!path || !FileSystem::ReadBinary(path, FileKind{"a WAVE sound", kMaxFileBytes}, bytes)) return;
    bytes_ = std::move(bytes);
    OpenBytes();
}

void WaveFile::OpenMemory(const uint8_t* data, size_t size)
{
    Close();
    if (!data && size != 0) return;
    bytes_.assign(data, data + size);
    OpenBytes();
}

void WaveFile::OpenBytes()
{
    open_ = true;
    if (!ReadHeader()) return;
    ResetFile();
    size_ = static_cast<uint32_t>(data_.size);
}

bool WaveFile::ReadHeader()
{
    format_.reset();
    const size_t fileSize = bytes_.size();
    if (fileSize < 12 || !IsTag(&bytes_[0], "RIFF") || !IsTag(&bytes_[8], "WAVE")) return false;
    riffDataOffset_ = 8;
    // The sum is made in 64 bits, so a size field near 4 GiB cannot wrap before it is cut to the
    // file. A field of 36 gives an end of 44.
    riffEnd_ = std::min<uint64_t>(riffDataOffset_ + uint64_t{Get32(&bytes_[4])}, fileSize);
    if (riffEnd_ < 12) return false;

    Chunk fmt;
    if (!FindChunk("fmt ", fmt) || fmt.size < 16) return false;
    const uint8_t* p = &bytes_[fmt.dataOffset];
    auto format = std::make_unique<WaveFormat>();
    format->formatTag = Get16(p);
    format->channels = Get16(p + 2);
    format->samplesPerSec = Get32(p + 4);
    format->avgBytesPerSec = Get32(p + 8);
    format->blockAlign = Get16(p + 12);
    format->bitsPerSample = Get16(p + 14);
    // A plain 16-byte record has no extra size: it counts as 0 rather than
    // taking two bytes of whatever follows the chunk.
    if (format->formatTag != 1 && fmt.size >= 18) {
        const size_t extra = Get16(p + 16);
        if (18 + extra > fmt.size) return false;
        format->extra.assign(p + 18, p + 18 + extra);
    }
    // Stored only once the whole record is accepted, so a refused header leaves GetFormat null.
    format_ = std::move(format);
    return true;
}

bool WaveFile::FindChunk(const char* id, Chunk& found) const
{
    // Chunks of the form, after its type; odd sizes carry a pad byte.
    uint64_t pos = riffDataOffset_ + 4;
    while (pos + 8 <= riffEnd_) {
        const uint32_t declared = Get32(&bytes_[pos + 4]);
        const uint64_t dataOffset = pos + 8;
        if (IsTag(&bytes_[pos], id)) {
            found.dataOffset = dataOffset;
            // The cut is at the end of the bytes, not at riffEnd_: the loop only requires the
            // chunk's 8-byte header to lie inside the form.
            found.size = std::min<uint64_t>(declared, bytes_.size() - dataOffset);
            return true;
        }
        // A chunk at 12 with size 3 has its data at 20, so the next one is sought at 24.
        pos = dataOffset + declared + (declared & 1u);
    }
    return false;
}

void WaveFile::ResetFile()
{
    if (!format_) return;
    Chunk data;
    if (!FindChunk("data", data)) return;
    data_ = data;
    // Lossless, since FindChunk never reports more than the 32-bit size field.
    remaining_ = static_cast<uint32_t>(data.size);
}

int WaveFile::Read(uint8_t* buffer, unsigned length, unsigned* bytesRead)
{
    if (!open_) return kNotOpen;
    if (!buffer || !bytesRead) return kInvalidArgument;
    *bytesRead = 0;
    length = std::min<unsigned>(length, remaining_);
    // The position is derived from what is left: with data at 44, size 100 and 30 remaining,
    // copying starts at 114.
    const size_t from = data_.dataOffset + (data_.size - remaining_);
    std::memcpy(buffer, bytes_.data() + from, length);
    remaining_ -= length;
    *bytesRead = length;
    return 0;
}

void WaveFile::Close()
{
    bytes_.clear();
    bytes_.shrink_to_fit();
    open_ = false;
    format_.reset();
    data_ = Chunk{};
    remaining_ = 0;
    size_ = 0;
}
