/*
 * Registers a writer for "match" whose seeds hold a scene index, a sized level and three-byte
 * steps. FileBytes builds the level with objects in one row and their slots in another, and
 * WriteSeeds derives its press positions from those same numbers, so the two must change together.
 * Three scene names with three object counts, plus one "Again" run per name, give twelve seeds.
 */
#include <string>
#include <vector>

#include "fuzz/SeedRegistry.h"
#include "scenes/LevelFile.h"
#include "tests/support/MatchScene.h"
#include "tools/demodata/LevelFileWriter.h"

namespace {

const char* const kStoryObjects[] = {"curtain", "wall", "pot", "cat", "jbox", "key", "tea", "light", "stand", "music"};

// The object count also picks variants: 13 is odd and gets a completion text and speed 3, while 4
// and 10 get an empty text and speed -2. Past ten objects the ids and columns start over, so with
// 13 the last three repeat "curtain", "wall" and "pot" on top of the first three. Clue texts
// repeat after three.
std::string FileBytes(const std::string& scene, int objects) {
    LevelFile file;
    file.kind = static_cast<int32_t>(LevelFileLayout::Match);
    file.sceneName = scene;
    file.introTextKey = "Intro";
    file.completionTextKey = (objects % 2) ? "Done" : "";
    file.backgroundImage = "Background.jpg";
    file.objectsImage = "Objects.png";
    file.hidingImage = "Hiding.png";
    file.fourthImage = "Placed.png";
    file.backAnimationImage = "Hint.png";
    file.backAnimationSpeed = (objects % 2) ? 3.0f : -2.0f;
    for (int i = 0; i < objects; ++i) {
        const std::string id = kStoryObjects[i % 10];
        const float x = 20.0f + 70.0f * static_cast<float>(i % 10);
        file.objects.push_back(MatchRecord(id, "Clue" + std::to_string(i % 3), x, 300, 60, 60));
        // The slot has its own name, "s" plus the id, and carries the object's id as its second
        // text, which ties the pair together.
        file.slots.push_back(MatchRecord("s" + id, id, x, 100, 60, 60));
    }
    const std::vector<uint8_t> bytes = LevelFileWriter::Encode(file, LevelFileLayout::Match);
    return std::string(bytes.begin(), bytes.end());
}

// Stores the values as given, so callers divide screen positions by 4 and 3 themselves.
void Step(std::string& run, int what, int a, int b) {
    run += static_cast<char>(what);
    run += static_cast<char>(a);
    run += static_cast<char>(b);
}

// Per file name: a scene named after its file (pictures found), played by
// picking each object and dropping it on its slot.
void WriteSeeds(const std::string& dir) {
    const char* const kScenes[] = {"Fuzz", "Level02", "Level12"};
    for (int n = 0; n < 3; ++n) {
        for (int objects : {4, 10, 13}) {
            const std::string file = FileBytes(kScenes[n], objects);
            std::string run(1, static_cast<char>(n));
            run += static_cast<char>(file.size() & 0xFF);
            run += static_cast<char>((file.size() >> 8) & 0xFF);
            run += file;
            Step(run, 7, 3, 0);  // close the intro
            for (int i = 0; i < objects; ++i) {
                // The pick is the middle of a 60 by 60 object, and the drop lies 128 beyond the
                // slot's corner on both axes. Object 2 starts at 160, is picked at 190, 330 and
                // dropped at 288, 228, stored as 72 and 76.
                const int x = 50 + 70 * (i % 10), dropX = 20 + 70 * (i % 10) + 128;
                Step(run, 1, x / 4, 330 / 3);
                Step(run, 2, 0, 0);
                Step(run, 0, dropX / 4, 228 / 3);
                Step(run, 8, 42, 0);
                Step(run, 1, dropX / 4, 228 / 3);
                Step(run, 7, 6, 0);  // a refusal's message closed
            }
            Step(run, 1, 47 / 4, 47 / 3);  // MENU
            for (int i = 0; i < 12; ++i) Step(run, 8, 42, 0);
            Step(run, 6, 0, 0);
            Step(run, 4, 2, 1);  // '1'
            SeedRegistry::WriteSeed(dir, std::string(kScenes[n]) + std::to_string(objects), run);
        }
        // An object carried when the scene's own name is asked for, at once
        // and through the fade; then the map and back.
        const std::string file = FileBytes(kScenes[n], 4);
        // Starts from a fresh header, because this run uses its own four-object level. The object
        // is pressed again before each later request, so that it is not made empty-handed.
        std::string again(1, static_cast<char>(n));
        again += static_cast<char>(file.size() & 0xFF);
        again += static_cast<char>((file.size() >> 8) & 0xFF);
        again += file;
        Step(again, 7, 3, 0);
        Step(again, 1, 50 / 4, 330 / 3);
        Step(again, 10, 0, 1);
        for (int i = 0; i < 3; ++i) Step(again, 8, 42, 0);
        Step(again, 1, 50 / 4, 330 / 3);
        Step(again, 10, 0, 0);
        for (int i = 0; i < 30; ++i) Step(again, 8, 42, 0);
        Step(again, 1, 50 / 4, 330 / 3);
        Step(again, 10, 1, 2);
        for (int i = 0; i < 30; ++i) Step(again, 8, 42, 0);
        SeedRegistry::WriteSeed(dir, std::string(kScenes[n]) + "Again", again);
    }
}

const SeedRegistry::Add kAdd("match", &WriteSeeds);

}  // namespace
