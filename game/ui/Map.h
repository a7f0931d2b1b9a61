#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/Level.h"

class LayerManager;
class ScreenButton;

struct MapSceneRow {
    std::string scene;
    int x = 0;  // the map point: the table point moved by (3, -6)
    int y = 0;
};

// The town map with a pulsing you-are-here sign at the scene it was opened
// from. Shown as the persistent screen "MAP"; its close button returns.
class Map : public Level {
public:
    static constexpr const char* kGroup = "MAP";
    static constexpr const char* kElementsLayer = "MapElements";
    static constexpr const char* kBaseLayer = "MapBase";
    static constexpr size_t kRowCapacity = 1000;
    static constexpr int kDefaultX = 500;
    static constexpr int kDefaultY = 300;

    Map();
    ~Map() override;

    int Update(float dt) override;
    void OnLeftButton(Mouse* mouse, int pressed) override;
    void Enter() override;
    void Leave() override;
    void RebuildQuads();

    // Null stores "NULL".
    void SetReturnEntry(const char* name);
    const std::string& GetReturnEntry() const { return returnEntry_; }
    // The sign's top-left for a scene: its row's map point moved by (-20, -10),
    // (500, 300) for a scene not in the table.
    void FindScenePosition(const char* scene, int* x, int* y) const;
    void AddScene(const char* scene, int x, int y);
    void AddSceneTable();

    bool IsOpen() const { return open_; }
    int GetSignQuadA() const { return signQuadA_; }
    int GetSignQuadB() const { return signQuadB_; }
    // The sign's top-left at the last Enter.
    int GetSignX() const { return signX_; }
    int GetSignY() const { return signY_; }
    float GetPulseAlpha() const { return pulseAlpha_; }
    float GetPulseSpeed() const { return pulseSpeed_; }
    const std::vector<MapSceneRow>& GetRows() const { return rows_; }
    ScreenButton* GetCloseButton() const { return buttons_.empty() ? nullptr : buttons_.front().get(); }

private:
    void AddBaseQuad();
    void MakeCloseButton();

    LayerManager* layers_;
    bool open_ = false;
    std::vector<std::unique_ptr<ScreenButton>> buttons_;
    std::string returnEntry_;
    int signQuadA_ = -1;
    int signQuadB_ = -1;
    int signX_ = 0;
    int signY_ = 0;
    float pulseAlpha_ = 0.0f;
    float pulseSpeed_ = 0.1f;
    std::vector<MapSceneRow> rows_;
};
