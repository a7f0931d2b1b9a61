#include "engine/Sound.h"

#include <cmath>
#include <cstring>

#include "engine/OggDecoder.h"
#include "engine/SoundManager.h"
#include "engine/WaveFile.h"
#include "platform/FileSystem.h"
#include "platform/RefusedFiles.h"

namespace {

constexpr long kSilence = -10000;

}  // namespace

Sound::Sound(SoundManager* owner, int id, const char* path, int channel)
    : owner_(owner), id_(id), channel_(channel)
{
    if (!path) return;
    path_ = path;
    const size_t length = std::strlen(path);
    const bool ogg = length >= 3 && std::strcmp(path + length - 3, "ogg") == 0;
    loaded_ = (ogg ? LoadOgg(path) : LoadWav(path)) == 0;
}

Sound::~Sound() = default;

int Sound::Play()
{
    if (buffer_) buffer_->Play(false);
    return 1;
}

int Sound::PlayLooping()
{
    if (buffer_) buffer_->Play(true);
    return 1;
}

int Sound::Stop()
{
    if (buffer_) buffer_->Stop();
    return 1;
}

bool Sound::IsPlaying() const
{
    return buffer_ && buffer_->IsPlaying();
}

long Sound::BufferVolume(float v)
{
    if (v == 0.0f) return kSilence;
    // 1 / v, both logarithms, the quotient and a are single precision; the
    // product with -10000 is taken in double, as the figures -1801 (v 0.5)
    // and -3601 (v 0.25) require. In float they would come out one higher.
    const float inverse = 1.0f / v;
    const float halvings = std::log(inverse) / std::log(2.0f);
    const float a = 1.0f - 0.18f * halvings;
    const double scaled = -10000.0 * static_cast<double>(a);
    // A negative or vanishing v gives no usable number: silence, as the
    // integer conversion of such a value fell below the floor.
    if (!(scaled > -1e9 && scaled < 1e9)) return kSilence;
    const long volume = kSilence - static_cast<long>(std::trunc(scaled));
    return volume < kSilence ? kSilence : volume;
}

void Sound::SetVolume(float v)
{
    volume_ = v;
    // Out of range (above full) the buffer keeps its volume, as the device
    // refuses the value.
    if (buffer_) buffer_->SetVolume(BufferVolume(v));
}

void Sound::StartFadeIn(float speed)
{
    fadingIn_ = true;
    fadingOut_ = false;
    fadeSpeed_ = speed;
}

void Sound::StartFadeOut(float speed)
{
    fadingOut_ = true;
    fadingIn_ = false;
    fadeSpeed_ = speed;
}

void Sound::ClearFade()
{
    fadingIn_ = false;
    fadingOut_ = false;
    fadeSpeed_ = 0.0f;
}

int Sound::GetFadeState() const
{
    if (fadingIn_) return 1;
    if (fadingOut_) return 2;
    return 0;
}

float Sound::GetFadeSpeed() const
{
    return fadingIn_ || fadingOut_ ? fadeSpeed_ : 0.0f;
}

int Sound::LoadOgg(const char* path)
{
    std::vector<uint8_t> bytes;
    if (!path || !FileSystem::ReadBinary(path, FileKind{"an Ogg Vorbis sound", kMaxOggFileBytes}, bytes)) return -1;
    DecodedSound decoded;
    const bool ok = owner_ ? owner_->DecodeOgg(bytes, decoded) : OggDecoder::Decode(bytes.data(), bytes.size(), decoded);
    if (!ok) {
        RefusedFiles::Report(path, "not an Ogg Vorbis stream, or nothing in it decodes");
        return -1;
    }
    return MakeBuffer(decoded.format, decoded.pcm);
}

int Sound::LoadWav(const char* path)
{
    WaveFile reader;
    reader.Open(path);
    if (!reader.IsOpen()) return -1;
    if (reader.GetSize() == 0 || !reader.GetFormat()) {
        RefusedFiles::Report(path, "not a RIFF WAVE sound with a \"fmt \" and a \"data\" chunk");
        return -1;
    }
    std::vector<uint8_t> pcm(reader.GetSize());
    reader.ResetFile();
    unsigned read = 0;
    if (reader.Read(pcm.data(), reader.GetSize(), &read) != 0 || read == 0) return -1;
    pcm.resize(read);
    return MakeBuffer(*reader.GetFormat(), pcm);
}

int Sound::MakeBuffer(const WaveFormat& format, const std::vector<uint8_t>& pcm)
{
    AudioDevice* device = owner_ ? owner_->GetDirectSound() : nullptr;
    if (!device || pcm.empty()) return -1;
    buffer_ = device->CreateBuffer(format, pcm.data(), pcm.size());
    return buffer_ ? 0 : -1;
}
