#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/Level.h"
#include "scenes/Hotspot.h"
#include "scenes/LevelObject.h"

class CaseFile;
class EmitterManager;
class GameHUD;
class InventoryHUD;
class Layer;
class LayerManager;
class LevelManager;
class PictureBatch;
class Profile;
class SoundManager;
class SpriteAnim;
class UICanvas;
class VideoLayer;
struct SceneRequest;

// One version of an exploration scene: a picture with its hiding overlay, an
// optional scrolling back animation, ambient videos, and the hotspots of its
// level file, which travel, show examine texts, take items and carry the game
// flow's commands. The first visit of a version can play an initial movie.
// Its layers live in its name's group, or in a group of its own while a scene
// of the same name still holds layers, and it removes only the layers it made.
class LevelAdventure : public Level {
public:
    static constexpr size_t kMaxHotspots = 1000;
    static constexpr size_t kMaxObjects = 1000;
    static constexpr size_t kMaxIndicators = 10;
    static constexpr size_t kMaxSprites = 200;
    static constexpr size_t kMaxVideos = 10;
    static constexpr size_t kMaxHintNames = 50;
    static constexpr size_t kHintNameWidth = 255;
    static constexpr size_t kMovieFlag = 10;  // the state text's character that marks the movie played
    static constexpr const char* kMovieLayer = "AdventureInitialMovie";
    static constexpr const char* kHintLayer = "HintDisplayed";
    // The shared font layer the hovered hotspot's caption is written on.
    static constexpr const char* kCaptionLayer = "SmallFont";
    static constexpr const char* kNoSceneItems = "BLAH";

    // levelBytes: the level file as the factory read it; null reads the
    // file at the path.
    LevelAdventure(const char* chapterName, const char* path, const std::vector<uint8_t>* levelBytes = nullptr);
    ~LevelAdventure() override;
    LevelAdventure(const LevelAdventure&) = delete;
    LevelAdventure& operator=(const LevelAdventure&) = delete;

    // The level manager's creator for adventure scenes.
    static std::unique_ptr<Level> Create(const SceneRequest& request);

    int Update(float dt) override;
    void OnMouseMove(Mouse* mouse, int dx, int dy) override;
    void OnLeftButton(Mouse* mouse, int pressed) override;
    void LoadState(const char* stateText) override;
    void SaveState(std::string& out) override;
    void Enter() override;
    void Leave() override;
    void ShowMenu() override;
    void ShowHint() override;
    void OpenCaseFile() override;
    void OpenMap() override;
    int UseItem(InventoryItem* item, float x, float y, bool anywhere) override;
    bool IsMovieRunning() const override;
    bool IsCompletionPending() const override { return chapterEnding_; }

    bool IsHotspotRelevant(const Hotspot& hotspot) const;
    // May end in the main menu, which deletes this scene: nothing may touch
    // the scene after it returns.
    void OnHotspotClicked(Hotspot& hotspot);
    void CloseMenu();
    void CloseHint();
    // The pause window's buttons, run from the Game's pending-callback slot:
    // they act only on a current adventure scene whose pause window is up.
    static void OnMenuResume();
    static void OnMenuQuit();
    void UpdateCursor();
    void StartLinkGlow(int cx, int cy);

    // For the scene scripts.
    bool AddVideo(const char* layerName, const char* aviPath, int x, int y, bool loop, int depth);
    bool RemoveVideo(VideoLayer* video);
    // An image layer of the scene's group at a depth; null when it is not made.
    Layer* AddImageLayer(const char* layerName, const char* image, int depth);
    // Appended to the sprites; false (and the sprite deleted) with the list full.
    bool AddSprite(std::unique_ptr<SpriteAnim> sprite);
    // The intro message goes and the text takes its place: persistent for a
    // duration of 0, else timed.
    void ReplaceIntroMessage(const std::string& text, float seconds);
    // The item flies from the middle of the screen into the bar.
    void HandOverItem(InventoryItem& item);

    const std::string& GetLayerGroup() const { return group_; }
    int GetHotspotCount() const { return static_cast<int>(hotspots_.size()); }
    Hotspot* GetHotspot(int index) const;
    int GetObjectCount() const { return static_cast<int>(objects_.size()); }
    const LevelObject& GetObject(int index) const { return objects_[index]; }
    int GetIndicatorCount() const { return static_cast<int>(indicators_.size()); }
    SpriteAnim* GetIndicator(int index) const { return indicators_[index].sprite.get(); }
    Hotspot* GetIndicatorHotspot(int index) const { return indicators_[index].hotspot; }
    int GetSpriteCount() const { return static_cast<int>(sprites_.size()); }
    SpriteAnim* GetSprite(int index) const { return sprites_[index].get(); }
    int GetVideoCount() const { return static_cast<int>(videos_.size()); }
    VideoLayer* GetVideo(int index) const { return videos_[index]; }
    int GetVideoSound(int index) const { return videoSounds_[index]; }
    const std::string& GetInitialMovie() const { return initialMovie_; }
    bool IsMoviePlayed() const { return moviePlayed_; }
    // How often the after-movie actions ran.
    int GetMovieEndings() const { return movieEndings_; }
    VideoLayer* GetMovieLayer() const { return movieLayer_; }
    int GetMovieSound() const { return movieSound_; }
    float GetMovieAlpha() const { return movieAlpha_; }
    bool IsBackAnimationOn() const { return backAnimOn_; }
    float GetBackAnimationOffset() const { return backAnimOffset_; }
    bool IsOverlayOpen() const { return overlayOpen_; }
    int GetPauseWindow() const { return pauseWindow_; }
    int GetResumeButton() const { return resumeButton_; }
    int GetQuitButton() const { return quitButton_; }
    int GetGlowEmitter(int index) const { return glow_[index]; }
    int GetIntroMessage() const { return introMessage_; }
    int GetExamineMessage() const { return examineMessage_; }
    bool IsHovering() const { return hover_; }
    float GetIndicatorAlpha() const { return indicatorAlpha_; }
    int GetAmbientSound() const { return ambientSound_; }
    int GetChapterEndSound() const { return chapterEndSound_; }
    bool IsChapterEnding() const { return chapterEnding_; }
    int GetHotspotSound() const { return hotspotSound_; }
    bool IsHintShown() const { return hintShown_; }
    int GetHintCount() const { return hintCount_; }
    const std::vector<std::string>& GetHintNames() const { return hintNames_; }
    const std::vector<int>& GetOneShotSounds() const { return oneShots_; }

    // The indicator's layer and rotation for a hotspot type and subtype;
    // false when it has none.
    static bool IndicatorFor(int type, int subtype, const char*& layer, float& rotation);

private:
    struct Indicator {
        std::unique_ptr<SpriteAnim> sprite;
        Hotspot* hotspot = nullptr;
    };

    int LoadLevelFile(const std::string& path, const std::vector<uint8_t>* levelBytes);
    void TakeHotspot(const Hotspot& record, Layer* const indicatorLayers[3]);
    void PlaceItem(const std::string& key, float x, float y, float w, float h);
    void LoadPicture(const char* layerName, const std::string& path, int depth);
    void LoadBackAnimation(const std::string& path);
    void ScrollBackAnimation(float dt);
    void RemoveGlow();
    void AddSceneVideos();
    void AddIdleCharacterVideo();
    void StartInitialMovie();
    void UpdateIndicators(float dt);
    void UpdateMovie(float dt);
    void EndMovie();
    void WriteCaption(const Hotspot& hotspot);
    bool InsideStrict(const Hotspot& hotspot, float px, float py) const;
    Hotspot* HotspotAt(float px, float py) const;
    void RemoveExamineMessage();
    void RemovePauseWindow();
    void ShowOverlayItems(bool overlay);
    void PlayExamineSound(const Hotspot& hotspot);
    void AddEvidence(const std::string& target);
    // A sound that plays once and is removed when it has ended; one still
    // playing when the scene goes is handed to the next adventure scene.
    void PlayOneShot(const std::string& path);
    void ReapOneShots();
    void RemoveSound(int& id, int none);
    void SetVisibleLayers(bool visible);
    // A layer of the scene's group that this scene made, removed; one of the
    // same name made by another scene object stays.
    void RemoveOwnLayer(const char* layerName);
    Layer* FindOwnLayer(const char* layerName) const;
    static std::string FreeGroup(LayerManager* layers, const std::string& name);

    LevelManager* Levels() const;
    UICanvas* Canvas() const;
    InventoryHUD* Bar() const;
    CaseFile* Case() const;
    Profile* CurrentProfile() const;
    std::string Text(const char* key) const;
    void SetCursor(const char* state) const;

    LayerManager* layers_ = nullptr;
    SoundManager* sounds_ = nullptr;
    EmitterManager* emitters_ = nullptr;
    std::string group_;
    std::vector<Layer*> ownLayers_;
    // Its pictures decoded ahead while the construction runs; let go at its end.
    std::shared_ptr<PictureBatch> pictures_;

    std::string introTextKey_;
    std::string completionTextKey_;
    int backgroundQuad_ = 0;
    int hidingQuad_ = 0;
    std::vector<LevelObject> objects_;
    std::vector<std::unique_ptr<Hotspot>> hotspots_;
    std::string initialMovie_;
    bool moviePlayed_ = false;
    float movieAlpha_ = 0.0f;
    VideoLayer* movieLayer_ = nullptr;
    // The movie showed no frame, or its layer was not made: it counts as ended.
    bool movieWithoutPicture_ = false;
    bool afterMoviePending_ = false;
    int movieEndings_ = 0;
    int movieSound_ = 0;
    std::vector<std::unique_ptr<SpriteAnim>> sprites_;
    int backAnimY_ = 0;
    float backAnimSpeed_ = 0.0f;
    std::string backAnimImage_;
    bool backAnimOn_ = false;
    float backAnimOffset_ = 0.0f;
    int backAnimQuads_[2] = {0, 0};
    bool overlayOpen_ = false;
    int pauseWindow_ = 0;
    int resumeButton_ = 0;
    int quitButton_ = 0;
    int glow_[2] = {-1, -1};
    int introMessage_ = 0;
    int examineMessage_ = 0;
    bool hover_ = false;
    float indicatorAlpha_ = 0.0f;
    std::vector<Indicator> indicators_;
    int ambientSound_ = 0;
    int chapterEndSound_ = 0;
    bool chapterEnding_ = false;
    std::vector<VideoLayer*> videos_;
    std::vector<int> videoSounds_;
    int hotspotSound_ = -1;
    bool hintShown_ = false;
    int hintCount_ = 0;
    std::vector<std::string> hintNames_;
    std::vector<int> oneShots_;
};
