#include "platform/VorbisFile.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The data source handed to vorbisfile; it does not own the bytes.
struct OggMemoryFile {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;

    static size_t Read(void* destination, size_t size, size_t count, void* source)
    {
        auto* file = static_cast<OggMemoryFile*>(source);
        const size_t left = file->size - file->position;
        // size x count, at most what is left (checked without overflowing).
        size_t n = size == 0 ? 0 : left;
        if (size != 0 && count <= left / size) n = size * count;
        if (n > 0) std::memcpy(destination, file->data + file->position, n);
        file->position += n;
        return n;
    }

    // Always 0: the result is clamped to the data instead of refused.
    static int Seek(void* source, ogg_int64_t offset, int whence)
    {
        auto* file = static_cast<OggMemoryFile*>(source);
        const ogg_int64_t size = static_cast<ogg_int64_t>(file->size);
        ogg_int64_t base = 0;
        switch (whence) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = static_cast<ogg_int64_t>(file->position); break;
        case SEEK_END: base = size; break;
        default: return 0;
        }
        // Clamp before adding so that no offset can overflow.
        const ogg_int64_t target = offset < -base ? 0 : (offset > size - base ? size : base + offset);
        file->position = static_cast<size_t>(std::clamp<ogg_int64_t>(target, 0, size));
        return 0;
    }

    static int Close(void*) { return 1; }

    static long Tell(void* source) { return static_cast<long>(static_cast<OggMemoryFile*>(source)->position); }

    static ov_callbacks Callbacks() { return ov_callbacks{&Read, &Seek, &Close, &Tell}; }
};

}  // namespace

// vorbisfile keeps the source's address: both live here, never moved.
struct VorbisFile::State {
    OggMemoryFile file;
    OggVorbis_File vorbis;
};

std::unique_ptr<VorbisFile> VorbisFile::Open(const uint8_t* data, size_t size)
{
    if (!data) return nullptr;
    auto state = std::make_unique<State>();
    state->file = OggMemoryFile{data, size, 0};
    // A failed open has cleared what it took: the state needs no ov_clear.
    if (ov_open_callbacks(&state->file, &state->vorbis, nullptr, 0, OggMemoryFile::Callbacks()) != 0) return nullptr;
    return std::unique_ptr<VorbisFile>(new VorbisFile(std::move(state)));
}

VorbisFile::VorbisFile(std::unique_ptr<State> state) : state_(std::move(state)) {}

VorbisFile::~VorbisFile() { ov_clear(&state_->vorbis); }

int VorbisFile::Streams() const { return static_cast<int>(ov_streams(&state_->vorbis)); }

bool VorbisFile::Info(int stream, int& channels, long& rate) const
{
    const vorbis_info* info = ov_info(&state_->vorbis, stream);
    if (!info) return false;
    channels = info->channels;
    rate = info->rate;
    return true;
}

int64_t VorbisFile::PcmTotal(int stream) const { return ov_pcm_total(&state_->vorbis, stream); }

bool VorbisFile::RawSeek(int64_t offset) { return ov_raw_seek(&state_->vorbis, offset) == 0; }

long VorbisFile::Read(uint8_t* buffer, int length, int& section)
{
    return ov_read(&state_->vorbis, reinterpret_cast<char*>(buffer), length, 0, 2, 1, &section);
}
