/*
 * Registers a writer for "collect" whose seeds are a header, an encoded level and a list of
 * three-byte steps. Prefix makes the header and level, Step appends the input after them, and
 * SeedRegistry stores the result. The level bytes have to come before the steps, since their
 * stored size marks where the steps begin.
 */
#include <string>

#include "fuzz/SeedRegistry.h"
#include "tests/support/CollectScene.h"
#include "tools/demodata/DemoCollectSection.h"
#include "tools/demodata/LevelFileWriter.h"

namespace {

// Lays out the flags, the state length in one byte, the state, the level size with its low byte
// first, then the level. The state must stay under 256 characters and the shortened level under
// 65536 bytes, or the lengths wrap. The size is taken after the erase, so it counts the bytes that
// are really appended.
std::string Prefix(char flags, const std::string& state, const LevelFile& file) {
    std::vector<uint8_t> bytes = LevelFileWriter::Encode(file, LevelFileLayout::Collect);
    // The target puts the count back in front of the records.
    bytes.erase(bytes.begin() + 3600, bytes.begin() + 3604);
    std::string run(1, flags);
    run += static_cast<char>(state.size());
    run += state;
    run += static_cast<char>(bytes.size() & 0xFF);
    run += static_cast<char>(bytes.size() >> 8);
    run.append(bytes.begin(), bytes.end());
    return run;
}

// Dividing by 4 and 3 fits x up to 1023 and y up to 767 into a byte: 500, 300 becomes 125, 100.
// Callers that want an exact byte multiply first, so 42 * 4 is stored as 42.
void Step(std::string& run, int what, int x, int y) {
    run += static_cast<char>(what);
    run += static_cast<char>(x / 4);
    run += static_cast<char>(y / 3);
}

// The demo scene's objects found one by one; misses into the penalty; the
// windows; a gallery list with its groups.
void WriteSeeds(const std::string& dir) {
    // The demo scene's objects and names on the test sheet the target writes.
    LevelFile file = DemoCollectSection::File();
    file.sceneName = "TestHOLV1";
    file.backgroundImage.clear();
    file.hidingImage.clear();
    file.backAnimationImage = "Objects.png";
    // Each object is rebuilt by SheetObject but keeps its name key, position and active flag, so
    // ObjectCentre can still be used for the presses below.
    for (size_t i = 0; i < file.objects.size(); ++i) {
        const LevelObject& o = file.objects[i];
        LevelObject sheet = CollectScene::SheetObject(static_cast<int>(i), o.displayKey, o.x, o.y);
        sheet.active = o.active;
        file.objects[i] = sheet;
    }
    std::string play = Prefix(0, std::string(31, '0'), file);
    Step(play, 1, 500, 300);
    for (int i = 0; i < 12; ++i) {
        int x = 0, y = 0;
        DemoCollectSection::ObjectCentre(i, x, y);
        Step(play, 1, x, y);
        Step(play, 2, x, y);
        Step(play, 9, 42 * 4, 0);
    }
    for (int i = 0; i < 60; ++i) Step(play, 9, 255 * 4, 0);
    Step(play, 1, 100, 100);
    SeedRegistry::WriteSeed(dir, "play", play);

    // A find in flight when the scene's own name is asked for, at once and
    // through the fade; then the case file.
    std::string again = Prefix(0, std::string(31, '0'), file);
    // The last byte of step 11 is 1 in round 0 and 0 in round 1; multiplying by 3 cancels the
    // division in Step.
    for (int round = 0; round < 2; ++round) {
        int x = 0, y = 0;
        DemoCollectSection::ObjectCentre(round, x, y);
        Step(again, 1, 500, 300);
        Step(again, 1, x, y);
        Step(again, 11, 0, 3 * (1 - round));
        for (int i = 0; i < 30; ++i) Step(again, 9, 42 * 4, 0);
    }
    Step(again, 11, 2 * 4, 2 * 3);
    for (int i = 0; i < 30; ++i) Step(again, 9, 42 * 4, 0);
    SeedRegistry::WriteSeed(dir, "again", again);

    std::string penalty = Prefix(1, "1" + std::string(30, '0'), file);
    for (int i = 0; i < 4; ++i) Step(penalty, 1, 600, 600);
    for (int i = 0; i < 80; ++i) Step(penalty, 9, 255 * 4, 0);
    Step(penalty, 1, 300, 700);
    SeedRegistry::WriteSeed(dir, "penalty", penalty);

    std::string windows = Prefix(2, "000000000001", file);
    Step(windows, 3, 0, 0);
    Step(windows, 6, 0, 0);
    Step(windows, 4, 0, 0);
    Step(windows, 6, 12, 0);
    Step(windows, 5, 4, 0);
    Step(windows, 7, 0, 0);
    SeedRegistry::WriteSeed(dir, "windows", windows);

    // Indices 0, 3, 6, 9 and 12 get names of their own, K0 to K12, while the other nine share
    // "Spoon" and so form a group. They fill a row of eight and a row of six.
    std::vector<LevelObject> objects;
    for (int i = 0; i < 14; ++i) {
        objects.push_back(CollectScene::SheetObject(i, i % 3 ? std::string("Spoon") : "K" + std::to_string(i),
                                                    10.0f + 125.0f * static_cast<float>(i % 8),
                                                    10.0f + 120.0f * static_cast<float>(i / 8)));
    }
    std::string gallery = Prefix(4, std::string(11, '1'), CollectScene::SceneFile("GalleryHOLV1", objects));
    for (int i = 0; i < 14; ++i) {
        // Each press lands 50 beyond the x and y given to the object: number 9 sits at 135, 130
        // and is pressed at 185, 180. The grid steps here must match those in the loop above.
        Step(gallery, 1, 60 + 125 * (i % 8), 60 + 120 * (i / 8));
        Step(gallery, 9, 128 * 4, 0);
    }
    SeedRegistry::WriteSeed(dir, "gallery", gallery);
}

static SeedRegistry::Add reg("collect", &WriteSeeds);

}  // namespace
