#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Layer.h"

class CTextureRenderer;
class LayerManager;
class VideoDecoder;

// A blank layer whose single quad shows a playing AVI video (its first stream
// only). The decoder's streaming thread decodes ahead; the owner's per-frame
// Update shows the newest frame whose time the game's Clock has reached (the
// video's time starts when the layer is made, and again at each loop), so the
// same clock always shows the same frames. Update waits for the streaming
// thread to decode that far, so a wait for the first frame sees it at its
// first Update. Starts playing at once.
class VideoLayer : public Layer {
public:
    // x, y: offset of the picture's centre from the screen centre (512, 384).
    // spare: callers pass 1.0 (the HUD 0.5); nothing reads it.
    // A missing, non-AVI or undecodable file gives a layer that never runs:
    // no frame, nothing drawn, Update and Stop do nothing.
    VideoLayer(LayerManager* owner, const std::string& fullName, const std::string& aviFile,
               int loop, float spare, float x, float y);
    ~VideoLayer() override;

    // dt is not used: the time comes from the Clock.
    void Update(float dt);
    // Ends the video for good; the streaming thread is joined at once.
    void Stop();
    bool HasFrame() const { return hasFrame_; }
    bool IsFinished() const { return finished_; }
    // The video quad's Layer::SetQuadAlpha, or -1 before the quad exists.
    int SetAlpha(float alpha);

    bool IsLooping() const { return loop_; }
    float GetX() const { return x_; }
    float GetY() const { return y_; }
    int GetQuadId() const { return quadId_; }
    // Null when the video did not start, ended or was stopped.
    const CTextureRenderer* GetRenderer() const { return renderer_.get(); }
    // Frames shown so far (each one swapped into the texture).
    int GetFramesShown() const { return framesShown_; }

private:
    bool CreateFrameTexture();
    void ShowFrame();
    // Joins the streaming thread, then lets go of the decoder and the renderer.
    void ReleaseGraph();

    bool loop_;
    bool finished_ = false;
    bool hasFrame_ = false;
    float x_;
    float y_;
    int quadId_ = -1;
    int framesShown_ = 0;
    uint32_t passStartMs_ = 0;  // Clock time at which the current pass began
    // The buffer handed between the decoder and the texture.
    std::vector<uint32_t> frame_;
    std::unique_ptr<CTextureRenderer> renderer_;
    // After the renderer: the streaming thread ends before its sink goes.
    std::unique_ptr<VideoDecoder> decoder_;
};
