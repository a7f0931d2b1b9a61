#include "tools/headless/SceneStateJson.h"

#include <cstdio>

#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/SpriteAnim.h"
#include "engine/VideoLayer.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "scenes/LevelAdventure.h"
#include "scenes/LevelBoxAndKeys.h"
#include "scenes/LevelCollect.h"
#include "scenes/LevelMatch.h"
#include "scenes/LevelPlace.h"
#include "scenes/PlaceSlot.h"

namespace {

const char* WindowName(LevelCollect::Window window) {
    switch (window) {
        case LevelCollect::Window::Intro: return "intro";
        case LevelCollect::Window::Pause: return "pause";
        case LevelCollect::Window::Hint: return "hint";
        case LevelCollect::Window::Completion: return "completion";
        case LevelCollect::Window::None: break;
    }
    return "none";
}

const char* WindowName(LevelPlace::WindowKind window) {
    switch (window) {
        case LevelPlace::WindowKind::Intro: return "intro";
        case LevelPlace::WindowKind::Pause: return "pause";
        case LevelPlace::WindowKind::Skip: return "skip";
        case LevelPlace::WindowKind::None: break;
    }
    return "none";
}

}  // namespace

std::string SceneStateJson::Flag(bool on) { return on ? "true" : "false"; }

std::string SceneStateJson::String(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x80) {
            // The game's texts are bytes, not UTF-8: each byte from 0x80 up is
            // written as the code point of its value, so the dump stays JSON
            // and still says which bytes the data held.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string SceneStateJson::Number(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(value));
    return buf;
}

std::string SceneStateJson::Boxes(const LevelBoxAndKeys& boxes) {
    const BoxKey* held = boxes.GetHeldKey();
    std::string json = ",\n  \"boxes\": {\"word\": " + String(boxes.GetWord()) +
                       ", \"boxViewOpen\": " + Flag(boxes.IsBoxViewOpen()) +
                       ", \"boxPicked\": " + Flag(boxes.IsBoxPicked()) +
                       ", \"flights\": " + std::to_string(boxes.GetFlightCount()) +
                       ", \"inserted\": " + std::to_string(boxes.GetInsertedCount()) + ", \"heldKey\": ";
    json += held && held->picture ? String(std::string(1, held->picture->letter)) : std::string("null");
    json += ", \"heldReturning\": " + Flag(held && held->returning);
    int keys = 0;
    for (int i = 0; i < boxes.GetKeyCount(); ++i) keys += boxes.GetKey(i) ? 1 : 0;
    json += ", \"keysInRow\": " + std::to_string(keys) + ", \"opening\": " + Flag(boxes.IsOpening()) +
            ", \"openValue\": " + Number(boxes.GetOpenValue()) + ", \"windowOpen\": " + Flag(boxes.IsWindowOpen()) +
            ", \"finished\": " + Flag(boxes.IsFinished()) + "}";
    return json;
}

std::string SceneStateJson::Collect(const LevelCollect& scene) {
    // A find is a '1' of the state text at the object's list position: an
    // object stored inactive (never listed) is not one.
    const std::string& text = scene.GetStateText();
    std::string found;
    int foundCount = 0, left = 0;
    for (int i = 0; i < scene.GetObjectCount(); ++i) {
        const LevelObject& object = scene.GetObject(i);
        if (object.active) ++left;
        if (static_cast<size_t>(i) < text.size() && text[static_cast<size_t>(i)] == '1') {
            found += (foundCount++ ? ", " : "") + String(object.idName);
        }
    }
    return ",\n  \"collect\": {\"found\": " + std::to_string(foundCount) + ", \"foundObjects\": [" + found +
           "], \"left\": " + std::to_string(left) + ", \"flights\": " + std::to_string(scene.GetFlightCount()) +
           ", \"penaltyOn\": " + Flag(scene.IsPenaltyOn()) + ", \"penaltyTimer\": " + Number(scene.GetPenaltyTimer()) +
           ", \"window\": " + String(WindowName(scene.GetWindow())) +
           ", \"windowOpen\": " + Flag(scene.IsWindowOpen()) +
           ", \"hintQuad\": " + Flag(scene.GetHintQuad() != -1) + ", \"completed\": " + Flag(scene.IsCompleted()) +
           ", \"finished\": " + Flag(scene.IsFinished()) + "}";
}

std::string SceneStateJson::Match(const LevelMatch& scene) {
    const LevelObject* carried = scene.GetCarried();
    return ",\n  \"match\": {\"matched\": " + std::to_string(scene.GetMatchedCount()) +
           ", \"objects\": " + std::to_string(scene.GetObjectCount()) +
           ", \"carried\": " + (carried ? String(carried->idName) : std::string("null")) +
           ", \"misses\": " + std::to_string(scene.GetMissCount()) +
           ", \"windowOpen\": " + Flag(scene.IsWindowOpen()) + ", \"finished\": " + Flag(scene.IsFinished()) + "}";
}

std::string SceneStateJson::Place(const LevelPlace& scene) {
    // The bar lists the objects not yet placed, by bar position.
    std::string bar;
    for (int i = 0; i < scene.GetSlotCount(); ++i) {
        const PlaceSlot* slot = scene.GetSlot(i);
        bar += (i ? ", " : "") + (slot && slot->target ? String(slot->target->idName) : std::string("null"));
    }
    std::string order;
    for (int k = 0; k < scene.GetPlacedCount(); ++k) {
        order += (k ? ", " : "") + std::to_string(scene.GetPlacementOrder(k));
    }
    const PlaceSlot* carried = scene.GetCarried();
    std::string json = ",\n  \"place\": {\"bar\": [" + bar + "], \"hover\": ";
    int hover = -1;
    for (int i = 0; i < scene.GetSlotCount(); ++i) {
        if (scene.GetSlot(i) && scene.GetSlot(i)->hover) hover = i;
    }
    json += std::to_string(hover) + ", \"carried\": ";
    json += carried && carried->target ? String(carried->target->idName) : std::string("null");
    const LevelObject* copy = carried ? carried->barCopy.get() : nullptr;
    json += ", \"carriedAngle\": " + (copy ? Number(copy->angle) : std::string("null")) +
            ", \"returning\": " + Flag(carried && carried->returning) +
            ", \"misses\": " + std::to_string(scene.GetMissCount()) +
            ", \"placed\": " + std::to_string(scene.GetPlacedCount()) + ", \"order\": [" + order +
            "], \"testing\": " + Flag(scene.IsTesting()) +
            ", \"testVideo\": " + Flag(scene.GetTestVideo() != nullptr) +
            ", \"testVideoPath\": " + String(scene.GetTestVideoPath()) +
            ", \"testSuccess\": " + Flag(scene.IsTestSuccess()) +
            ", \"completing\": " + Flag(scene.IsCompleting()) +
            ", \"completionTimer\": " + Number(scene.GetCompletionTimer()) +
            ", \"window\": " + String(WindowName(scene.GetWindowKind())) +
            ", \"windowOpen\": " + Flag(scene.IsWindowUp()) +
            ", \"finished\": " + Flag(scene.GetSlotCount() > 0 && scene.GetPlacedCount() == scene.GetSlotCount()) +
            "}";
    return json;
}

std::string SceneStateJson::Adventure(const LevelAdventure& scene) {
    std::string json = ",\n  \"adventure\": {\"videos\": [";
    for (int i = 0; i < scene.GetVideoCount(); ++i) {
        const VideoLayer* video = scene.GetVideo(i);
        json += (i ? ", " : "") + std::string("{\"name\": ") + String(video->GetName()) +
                ", \"depth\": " + std::to_string(video->GetDepth()) + ", \"visible\": " + Flag(video->IsVisible()) +
                ", \"hasFrame\": " + Flag(video->HasFrame()) + "}";
    }
    json += "], \"sprites\": [";
    for (int i = 0; i < scene.GetSpriteCount(); ++i) {
        const SpriteAnim* sprite = scene.GetSprite(i);
        const Layer* layer = sprite->GetLayer();
        json += (i ? ", " : "") + std::string("{\"layer\": ") + (layer ? String(layer->GetName()) : "null") +
                ", \"active\": " + Flag(sprite->IsActive()) + ", \"frame\": " + std::to_string(sprite->GetFrame()) + "}";
    }
    json += "], \"captions\": [";
    LayerManager* layers = Game::Instance()->GetLayerManager();
    if (const auto* font = layers ? dynamic_cast<const FontLayer*>(
                                        layers->FindLayer(LevelManager::kGroup, LevelAdventure::kCaptionLayer))
                                  : nullptr) {
        const std::vector<std::string> texts = font->GetTexts();
        for (size_t i = 0; i < texts.size(); ++i) json += (i ? ", " : "") + String(texts[i]);
    }
    return json + "], \"moviePlaying\": " + Flag(scene.GetMovieLayer() != nullptr) +
           ", \"movieEndings\": " + std::to_string(scene.GetMovieEndings()) + "}";
}
