#pragma once

#include <memory>
#include <string>

#include "game/Level.h"
#include "scenes/SubtitleFile.h"

class FontLayer;
class LayerManager;
class Profile;
class SoundManager;
class StringBank;
class VideoLayer;
struct SceneRequest;

// One character conversation: a video over a fixed background, its voice and
// timed subtitles, a skip button on the level manager's skip canvas. When the
// video has faded out, the subtitles' end marker comes due or the player
// skips, the end script runs and the next scene is asked for.
class LevelConversation : public Level {
public:
    static constexpr const char* kVideoFolder = "./data/gfx/Videos/Characters/";
    static constexpr const char* kNamePrefix = "CONVERSATION_";
    static constexpr const char* kBackgroundImage = "./data/gfx/Common/VideoBackground.jpg";
    static constexpr int kVoiceChannel = 4;

    // Video, voice and subtitles start here, before the scene is shown. A
    // video name that is absolute or holds ".." loads nothing.
    explicit LevelConversation(const std::string& videoName);
    ~LevelConversation() override;

    // The level manager's creator for conversations.
    static std::unique_ptr<Level> Create(const SceneRequest& request);

    int Update(float dt) override;
    void Enter() override;
    void Leave() override;

    // The end script, once; later calls do nothing. The request for the next
    // scene is made again at each update while a fade refuses it.
    void Finish();
    // The skip button's callback: finishes the current scene when it is a
    // conversation.
    static void OnSkip();

    // The end script of a conversation on the profile (null: no profile) and
    // the scene that follows it.
    static std::string ApplyEndScript(const std::string& sceneName, const std::string& entry, Profile* profile,
                                      const StringBank* bank);

    const std::string& GetVideoPath() const { return videoPath_; }
    VideoLayer* GetVideo() const { return video_; }
    bool IsFinishing() const { return finishing_; }
    bool IsRequestPending() const { return requestPending_; }
    const std::string& GetNextScene() const { return nextScene_; }
    // True when the video showed no frame: it counts as ended.
    bool HasNoPicture() const { return noPicture_; }
    int GetVoice() const { return voice_; }
    int GetSkipButton() const { return skipButton_; }
    float GetVideoAlpha() const { return videoAlpha_; }
    const SubtitleFile& GetSubtitles() const { return subtitles_; }
    int GetCurrentSubtitle() const { return currentSubtitle_; }
    int GetSubtitleTextId() const { return subtitleTextId_; }
    float GetElapsed() const { return elapsed_; }
    float GetSubtitleAlpha() const { return subtitleAlpha_; }

private:
    void UpdateVideo(float dt);
    void UpdateSubtitles(float dt);
    void RequestNextScene();
    FontLayer* SubtitleLayer() const;

    LayerManager* layers_ = nullptr;
    SoundManager* sounds_ = nullptr;
    std::string videoPath_;
    VideoLayer* video_ = nullptr;
    bool noPicture_ = false;
    bool finishing_ = false;
    bool requestPending_ = false;
    std::string nextScene_;
    int voice_ = 0;
    int skipButton_ = -1;
    float videoAlpha_ = 0.0f;
    SubtitleFile subtitles_;
    int currentSubtitle_ = -1;
    int subtitleTextId_ = -1;
    float elapsed_ = 0.0f;
    float subtitleAlpha_ = 0.0f;
};
