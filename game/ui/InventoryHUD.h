#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/ui/InventoryItem.h"
#include "game/ui/Objective.h"

class FontLayer;
class GameHUD;
class Layer;
class LayerManager;
class LevelManager;
class Mouse;
class SpriteAnim;
class UICanvas;
class VideoLayer;

// The bar at the bottom of the screen during play: it owns every item and
// has two modes on one sliding bar, six items a page with page arrows, and
// the objectives list. The level manager makes it, updates it every frame and
// gives it the pointer before the game HUD and the scene.
class InventoryHUD {
public:
    static constexpr const char* kGroup = "INVENTORY";
    static constexpr int kItemCapacity = 200;
    // The 200th place of the list stays unused.
    static constexpr int kMaxItems = 199;
    static constexpr int kSparkleCapacity = 10;
    static constexpr float kRestOffset = 35.0f;
    static constexpr float kOpenOffset = 148.0f;
    static constexpr int kHoverSfx = 17;
    static constexpr int kObjectiveCapacity = 1000;
    static constexpr const char* kObjectiveVideo = "./data/gfx/Videos/ObjectiveAdding.avi";
    static constexpr const char* kObjectiveSound = "./data/gfx/Videos/ObjectiveAdding.ogg";
    static constexpr const char* kItemFolder = ".\\data\\inventory";
    static constexpr const char* kPickParticles = "./data/gfx/Particles/Star_Yellow.png";

    enum BarState { kCollapsed = 0, kOpening = 1, kOpen = 2, kClosing = 4 };
    enum Mode { kItemsMode = 0, kObjectivesMode = 1 };

    InventoryHUD();
    ~InventoryHUD();
    InventoryHUD(const InventoryHUD&) = delete;
    InventoryHUD& operator=(const InventoryHUD&) = delete;

    void Update(float dt);
    void OnMouseMove(Mouse* mouse, int dx, int dy);
    void SetVisible(bool visible);
    void SetBarEnabled(bool enabled);
    void RebuildQuads();

    int GetBarState() const { return barState; }
    bool IsItemFlying() const { return itemFlying; }
    bool IsHoldingItem() const { return holding; }
    bool IsPointerOverSceneItem() const { return pointerOverSceneItem; }

    // The item files of ".\\data\\inventory" in listing order; the constructor
    // ends with it. A file that does not load is skipped.
    void LoadItems();
    // A loaded item in the given state with its group, or null.
    std::unique_ptr<InventoryItem> LoadItem(const char* path, int state);
    void AssignGroup(InventoryItem* item);
    // 1 when the click was used: the level manager then stops dispatching it.
    int OnLeftButton(Mouse* mouse, int pressed);
    // An item lying in the scene (state 2) goes to the player: picked, off to
    // the display point with its stars. False for an item in another state.
    bool PickItem(InventoryItem* item);
    void UpdateFlights(float dt);
    // Strictly inside the item's rectangle and on a texel with some alpha.
    static bool IsHit(const InventoryItem& item, int x, int y);
    int GetSparkleCount() const { return sparkleCount; }
    SpriteAnim* GetSparkle(int index) const;
    const std::string& GetSparkleKey(int index) const;

    InventoryItem* FindItem(const char* key) const;
    // Every item back to defined; every flight and hold ends with it.
    void ResetItems();
    void ResetSceneItems();
    // Shows the items lying in the named scene, hides the other scene items,
    // and gives each pickable one its sparkle; a name no scene has hides them
    // all.
    void ShowSceneItems(const char* scene);
    void ClearPickSparkles();
    void AssignSlots();
    void CollapseNow();

    // The list's append step: the item is taken while fewer than 199 are
    // listed, else it is discarded. False when it was discarded.
    bool AddItem(std::unique_ptr<InventoryItem> item);
    // The profile restore's placing of a picked item and its second pass.
    void PlaceInBar(InventoryItem* item);
    void CountGroupMember(InventoryItem* item);

    int GetItemCount() const { return static_cast<int>(items.size()); }
    InventoryItem* GetItem(int index) const;
    bool IsVisible() const { return visible; }
    bool IsBarEnabled() const { return enabled; }
    bool IsOpenedByHover() const { return openedByHover; }
    float GetBarOffset() const { return barOffset; }
    int GetMode() const { return mode; }
    int GetFirstVisible() const { return firstVisible; }
    int GetSlotEnd() const { return slotEnd; }
    bool CanPageLeft() const { return canPageLeft; }
    bool CanPageRight() const { return canPageRight; }
    int GetCaptionId() const { return captionId; }
    InventoryItem* GetHoveredItem() const { return hoveredItem; }
    bool IsObjectiveVideoShowing() const { return videoBackgroundQuad != -1; }

    // The objectives. AddObjective is false when the list is full (1000
    // lines) or a name is missing: nothing is added or recorded then.
    bool AddObjective(const char* key, const char* text, bool silent);
    void CompleteObjective(const char* key, bool removeNow);
    bool HasObjective(const char* key) const;
    bool IsObjectiveCompleted(const char* key) const;
    bool IsObjectiveVideoPlaying() const;
    // Also records done the lines still fading out after completion and ends
    // an objective video, so neither outlives the list.
    void ClearObjectives();
    void StartObjectiveVideo(const char* video, const char* sound);
    void UpdateObjectives(float dt);
    void OnItemArrived(InventoryItem* item);
    // Lines fading out after completion are done already: recorded so in the
    // profile (before it is saved at shutdown).
    void RecordFadingObjectives();
    int GetObjectiveCount() const { return static_cast<int>(objectives.size()); }
    const Objective* GetObjective(int index) const;
    VideoLayer* GetObjectiveVideo() const { return objectiveVideo; }
    Layer* GetVideoBackgroundLayer() const { return videoLayer_; }
    FontLayer* GetObjectivesFont() const { return font_; }

    // The quads of the bar, for tests and the runner.
    struct Quads {
        int barBase, leftTab, rightTab;
        int leftCorner, rightCorner, caseBook, itemsTab, objectivesTab, leftArrow, rightArrow;
    };
    Quads GetQuads() const;
    Layer* GetBaseLayer() const { return baseLayer_; }
    Layer* GetUpperLayer() const { return upperLayer_; }

    // The bar slot under the pointer: 0 the left-arrow zone, 1 to 6 the
    // visible slots, 7 and 8 the right-arrow zone, -1 outside.
    static int SlotUnder(int x, int y);

    // Fields in the order of the bar's record; the list keeps its capacity.
    bool visible = true;
    int barState = kCollapsed;
    std::vector<std::unique_ptr<InventoryItem>> items;
    int leftTabQuad = -1, rightTabQuad = -1, barBaseQuad = -1;
    int leftCornerQuad = -1, rightCornerQuad = -1, caseBookQuad = -1, itemsTabQuad = -1, objectivesTabQuad = -1;
    float barOffset = kRestOffset;
    bool openedByHover = false;
    bool itemFlying = false;
    int slotEnd = 1;
    bool holding = false;
    InventoryItem* heldItem = nullptr;
    bool enabled = true;
    int captionId = -1;
    InventoryItem* hoveredItem = nullptr;
    InventoryItem* lastHoveredItem = nullptr;
    int mode = kItemsMode;
    int objectiveSoundId = -1;
    float objectiveVideoAlpha = 0.0f;
    VideoLayer* objectiveVideo = nullptr;
    int videoBackgroundQuad = -1;
    std::vector<std::unique_ptr<Objective>> objectives;
    int firstVisible = 0;
    int rightArrowQuad = -1, leftArrowQuad = -1;
    bool canPageRight = false, canPageLeft = false;
    std::array<std::unique_ptr<SpriteAnim>, kSparkleCapacity> sparkles;
    int sparkleCount = 0;
    std::array<std::string, kSparkleCapacity> sparkleKeys;
    bool pointerOverSceneItem = false;

private:
    void CreateLayers();
    void AddRestQuads();
    void PlaceBase(float top, float v0, float v1);
    void PlaceTab(int quad, float x, float top, bool objectivesTab);
    void PlaceTabsAtRest();
    void PlaceSlidingBar();
    void FollowPointer();
    void UpdateOpening(float dt);
    void UpdateClosing(float dt);
    void UpdateSlidingContent();
    void UpdateBarHover(float dt);
    void UpdateArrows();
    void UpdateHoverZones();
    void UpdateCollapsedContent();
    void UpdateCornerHighlights();
    void ParkBarItems();
    void RemoveCaption();
    // The game HUD's canvas, where the caption lies; null without the HUD.
    UICanvas* CaptionCanvas() const;
    bool IsCollapsed() const { return barState != kOpening && barState != kOpen && barState != kClosing; }
    float Raise() const;
    void PointerPosition(int& x, int& y) const;

    // Items in play (their own source file).
    void DropHeldItem(float x, float y);
    int ClickBar(int h);
    bool PickAt(int x, int y);
    void RunCloseUps(const InventoryItem& item);
    void FlyToDisplayPoint(InventoryItem& item, float dt);
    void FlyToBar(InventoryItem& item, float dt);
    InventoryItem* LastBarEntryOfGroup(const InventoryItem& item) const;
    void UpdateSparkles(float dt);
    void HideSparklesOf(const std::string& key);

    // Objectives (their own source file).
    void ApplyLine(const Objective& line) const;
    void RemoveLineText(const Objective& line) const;
    void PlaceObjectiveLines();
    void HideObjectiveLines();
    void ForceObjectivesIntoView();
    void UpdateObjectiveVideo(float dt);
    void EndObjectiveVideo();
    void RunSettleRules(const Objective& line);
    void RunFadedOutRules(const Objective& line);

    LayerManager* layers_ = nullptr;
    Layer* videoLayer_ = nullptr;
    Layer* baseLayer_ = nullptr;
    Layer* upperLayer_ = nullptr;
    FontLayer* font_ = nullptr;
    // The flying item whose close-up was requested: once a flight.
    const InventoryItem* closeUpItem_ = nullptr;
};
