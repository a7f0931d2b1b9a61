#include <string>
#include <vector>

#include "fuzz/SeedRegistry.h"
#include "scenes/LevelFile.h"
#include "tests/support/BoxesScene.h"
#include "tools/demodata/LevelFileWriter.h"

namespace {

std::string FileBytes(const std::string& scene, const std::string& word, int boxes, bool completion) {
    LevelFile file;
    file.sceneName = scene;
    file.introTextKey = "Intro";
    file.completionTextKey = completion ? "Done" : "";
    file.backgroundImage = "Background.jpg";
    file.objectsImage = "Objects.png";
    file.hidingImage = "Hiding.png";
    for (int i = 0; i < boxes; ++i) {
        file.objects.push_back(BoxRecord(i == 0 ? word : "Lamp", 100.0f + 110.0f * static_cast<float>(i % 5), 100));
    }
    const std::vector<uint8_t> bytes = LevelFileWriter::Encode(file, LevelFileLayout::BoxAndKeys);
    return std::string(bytes.begin(), bytes.end());
}

void Step(std::string& run, int what, int a, int b) {
    run += static_cast<char>(what);
    run += static_cast<char>(a);
    run += static_cast<char>(b);
}

// A box found, its flight waited out, its four keys seated and the
// completion closed; then the pause window and '1'.
void WriteSeeds(const std::string& dir) {
    struct Seed {
        const char* scene;
        const char* word;
        const char* keys;  // row indices of the letters
        int boxes;
        bool completion;
    };
    // A T S O N M L K I G E D
    const Seed kSeeds[] = {{"Level01", "Gold", "\x09\x03\x06\x0b", 3, true},
                           {"Fuzz", "Salt", "\x02\x00\x06\x01", 1, false},
                           {"Fuzz", "Lamp", "", 2, true}};
    const int slots[4][2] = {{384, 333}, {428, 319}, {480, 307}, {523, 295}};
    int n = 0;
    for (const Seed& seed : kSeeds) {
        const std::string file = FileBytes(seed.scene, seed.word, seed.boxes, seed.completion);
        std::string run(1, static_cast<char>(n));
        run += static_cast<char>(file.size() & 0xFF);
        run += static_cast<char>((file.size() >> 8) & 0xFF);
        run += file;
        Step(run, 6, 4, 0);  // the intro closed
        Step(run, 1, 150 / 4, 150 / 3);
        Step(run, 2, 0, 0);
        for (int i = 0; i < 20; ++i) Step(run, 8, 255, 0);  // dt 6
        for (int k = 0; seed.keys[k] != '\0'; ++k) {
            const int key = seed.keys[k];
            Step(run, 1, (100 + 50 * key) / 4, 480 / 3);
            Step(run, 2, 0, 0);
            Step(run, 0, slots[k][0] / 4, slots[k][1] / 3);
            Step(run, 8, 42, 0);
            Step(run, 1, slots[k][0] / 4, slots[k][1] / 3);
            Step(run, 2, 0, 0);
        }
        for (int i = 0; i < 55; ++i) Step(run, 8, 255, 0);
        Step(run, 6, 3, 0);
        Step(run, 1, 47 / 4, 47 / 3);  // MENU
        for (int i = 0; i < 12; ++i) Step(run, 8, 42, 0);
        Step(run, 5, 0, 0);
        Step(run, 4, 2, 1);  // '1'
        SeedRegistry::WriteSeed(dir, std::string(seed.scene) + seed.word, run);
        // A found box in flight when the scene is asked for by its own
        // name, by its stored name through the fade, then by its path.
        std::string again = run.substr(0, 3 + file.size());
        Step(again, 6, 4, 0);
        Step(again, 1, 150 / 4, 150 / 3);
        Step(again, 9, 0, 1);
        for (int i = 0; i < 3; ++i) Step(again, 8, 42, 0);
        Step(again, 1, 150 / 4, 150 / 3);
        Step(again, 9, 5, 0);
        for (int i = 0; i < 30; ++i) Step(again, 8, 42, 0);
        Step(again, 9, 3, 1);
        for (int i = 0; i < 5; ++i) Step(again, 8, 42, 0);
        SeedRegistry::WriteSeed(dir, std::string(seed.scene) + seed.word + "Again", again);
        ++n;
    }

    // The same box found and opened by the presses on what the scene lists:
    // the box by its rectangle, each key by its picture (the right of its
    // middle, which KeyUnder gives to that key), seated in its slot.
    const std::string file = FileBytes("Level01", "Gold", 3, true);
    std::string listed(1, '\0');
    listed += static_cast<char>(file.size() & 0xFF);
    listed += static_cast<char>((file.size() >> 8) & 0xFF);
    listed += file;
    Step(listed, 6, 4, 0);  // the intro closed
    for (int i = 0; i < 2; ++i) Step(listed, 8, 42, 0);
    Step(listed, 10, 0, 0x71);  // box 0 ("Gold"), 12/16 across and 8/16 down
    Step(listed, 2, 0, 0);
    for (int i = 0; i < 20; ++i) Step(listed, 8, 255, 0);  // its flight to the box view
    const char gold[] = {9, 3, 6, 11};  // G, O, L, D
    for (int k = 0; k < 4; ++k) {
        Step(listed, 10, gold[k], 20);  // key picture 11/16 across, 2/16 down
        Step(listed, 2, 0, 0);
        Step(listed, 0, slots[k][0] / 4, slots[k][1] / 3);
        Step(listed, 8, 42, 0);
        Step(listed, 1, slots[k][0] / 4, slots[k][1] / 3);
        Step(listed, 2, 0, 0);
    }
    for (int i = 0; i < 55; ++i) Step(listed, 8, 255, 0);  // the box opens
    Step(listed, 6, 3, 0);  // its completion closed
    SeedRegistry::WriteSeed(dir, "Level01GoldListed", listed);
}

const SeedRegistry::Add kAdd("boxandkeys", &WriteSeeds);

}  // namespace
