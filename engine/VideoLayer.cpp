#include "engine/VideoLayer.h"

#include <algorithm>
#include <cstdint>

#include "engine/LayerManager.h"
#include "engine/TextureRenderer.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Texture.h"
#include "platform/VideoDecoder.h"

namespace {

constexpr float kScreenCentreX = 512.0f;
constexpr float kScreenCentreY = 384.0f;

}  // namespace

VideoLayer::VideoLayer(LayerManager* owner, const std::string& fullName,
                       const std::string& aviFile, int loop, float /*spare*/, float x, float y)
    : Layer(owner, fullName), loop_(loop != 0), x_(x), y_(y) {
    renderer_ = std::make_unique<CTextureRenderer>();
    decoder_ = std::make_unique<VideoDecoder>();
    // Only the first stream is played; a missing file or codec builds nothing.
    const bool running = FileSystem::IsRegularFile(aviFile) && decoder_->Open(FileSystem::Resolve(aviFile)) &&
                         renderer_->SetMediaType(decoder_->GetWidth(), decoder_->GetHeight()) &&
                         decoder_->Run(renderer_.get(), loop_);
    if (!running) {
        ReleaseGraph();
        return;
    }
    passStartMs_ = Clock::NowMs();
    enabled_ = true;
}

VideoLayer::~VideoLayer() {
    ReleaseGraph();
}

void VideoLayer::ReleaseGraph() {
    if (decoder_ != nullptr) {
        decoder_->Stop();
    }
    decoder_.reset();
    renderer_.reset();
}

bool VideoLayer::CreateFrameTexture() {
    if (renderer_ == nullptr) {
        return false;
    }
    if (GetTexture() != nullptr) {
        return true;
    }
    const int width = renderer_->GetWidth();
    const int height = renderer_->GetHeight();
    if (CreateBlankTexture(width, height) == nullptr) {
        return false;
    }
    const float halfW = static_cast<float>(width / 2);
    const float halfH = static_cast<float>(height / 2);
    quadId_ = AddQuad(kScreenCentreX + x_ - halfW, kScreenCentreY + y_ - halfH,
                      kScreenCentreX + x_ + halfW, kScreenCentreY + y_ + halfH, 0.0f, 0.0f, 1.0f,
                      1.0f, 0.0f);
    return true;
}

void VideoLayer::ShowFrame() {
    Texture* texture = GetTexture();
    if (texture == nullptr || !texture->SwapTexels(frame_)) {
        return;
    }
    hasFrame_ = true;
    ++framesShown_;

    // The software device composites only marked pixels: without this the
    // picture would stay on its first frame there. Every quad shows the
    // frame, not only the video's own: scenes cut the picture into tiles.
    if (owner_ == nullptr || owner_->IsHardware()) {
        return;
    }
    DirtyMasks& masks = owner_->GetMasks();
    const auto clamp = [](float f, int limit) {
        return static_cast<int>(std::clamp(f, 0.0f, static_cast<float>(limit)));
    };
    for (int i = 0; i < GetSlotCount(); ++i) {
        const QuadSlot& slot = GetSlot(i);
        if (slot.id == -1) {
            continue;
        }
        const QuadBox box = CoveredBox(slot.firstVertex);
        const int left = clamp(std::min(box.left, box.right), masks.width);
        const int top = clamp(std::min(box.top, box.bottom), masks.height);
        const int right = clamp(std::max(box.left, box.right), masks.width);
        const int bottom = clamp(std::max(box.top, box.bottom), masks.height);
        if (top < bottom && left < right) {
            masks.Mark(left, top, right, bottom);
        }
    }
}

void VideoLayer::Update(float /*dt*/) {
    if (!enabled_ || finished_ || renderer_ == nullptr) {
        return;
    }
    if (GetTexture() == nullptr) {
        CreateFrameTexture();
    }
    // A clock that stepped back counts as the pass's start.
    const int32_t elapsed = static_cast<int32_t>(Clock::NowMs() - passStartMs_);
    const VideoDecoder::Presented presented = decoder_->Present(elapsed > 0 ? elapsed : 0, frame_);
    if (presented.frame) {
        ShowFrame();
    }
    // Taken after the frame, as the graph's completion event was.
    if (presented.ended) {
        if (loop_) {
            passStartMs_ = Clock::NowMs();
        } else {
            ReleaseGraph();
            finished_ = true;
        }
    }
}

void VideoLayer::Stop() {
    if (!enabled_ || finished_) {
        return;
    }
    // The decoder joins its thread as soon as it leaves the current frame, so
    // there is nothing to wait for.
    ReleaseGraph();
    finished_ = true;
}

int VideoLayer::SetAlpha(float alpha) {
    if (quadId_ == -1) {
        return -1;
    }
    return SetQuadAlpha(quadId_, alpha);
}
