#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "engine/Layer.h"

class CTextureRenderer;
class LayerManager;
class VideoDecoder;

// A blank layer whose single quad shows a playing AVI video (its first stream
// only). The decoder's streaming thread hands frames to the renderer; the
// owner's per-frame Update copies the newest one into the texture, so a wait
// for the first frame must keep calling Update. Starts playing at once.
class VideoLayer : public Layer {
public:
    // x, y: offset of the picture's centre from the screen centre (512, 384).
    // A missing, non-AVI or undecodable file gives a layer that never runs:
    // no frame, nothing drawn, Update and Stop do nothing.
    VideoLayer(LayerManager* owner, const std::string& fullName, const std::string& aviFile,
               int loop, float spare, float x, float y);
    ~VideoLayer() override;

    // dt is not used.
    void Update(float dt);
    // Ends the video for good; the streaming thread is joined at once.
    void Stop();
    bool HasFrame() const { return hasFrame_; }
    bool IsFinished() const { return finished_; }
    // The video quad's Layer::SetQuadAlpha, or -1 before the quad exists.
    int SetAlpha(float alpha);

    bool IsLooping() const { return loop_; }
    float GetSpare() const { return spare_; }
    float GetX() const { return x_; }
    float GetY() const { return y_; }
    int GetQuadId() const { return quadId_; }
    // Null when the video did not start, ended or was stopped.
    const CTextureRenderer* GetRenderer() const { return renderer_.get(); }

private:
    bool CreateFrameTexture();
    void CopyFrame();
    // Joins the streaming thread, then lets go of the decoder and the renderer.
    void ReleaseGraph();

    bool loop_;
    bool finished_ = false;
    float spare_;
    bool hasFrame_ = false;
    float x_;
    float y_;
    int quadId_ = -1;
    std::atomic_flag busy_;
    std::unique_ptr<CTextureRenderer> renderer_;
    // After the renderer: the streaming thread ends before its sink goes.
    std::unique_ptr<VideoDecoder> decoder_;
};
