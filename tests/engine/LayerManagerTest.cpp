/*
 * Tests the layer manager in two ways. The arithmetic for the display mapping, the bars and the
 * window placement is static and is checked from tables, without a window or a device. The rest
 * runs on a scene with a real device: it covers the ordered list of named layers, device resets,
 * what a frame sends to the screen, and how scale and offset reach the stored vertices. The
 * mapping is the common thread, since quads given in 1024 x 768 logical pixels end up in back
 * buffer pixels through its scale and offsets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "tests/support/LayerTestScene.h"

namespace {

using Device = LayerTestScene::Device;

struct MappingCase {
    const char* what;
    bool fullScreen;
    bool desktopResolution;
    int clientWidth, clientHeight;
    int desktopWidth, desktopHeight;
    // Its values are, in order: windowed, back buffer width and height, scale, offset x and offset
    // y.
    DisplayMapping expected;
};

TEST(LayerManagerDisplayMode, MapsTheLogicalScreenOntoTheBackBuffer) {
    const MappingCase cases[] = {
        {"windowed 960 x 720", false, false, 960, 720, 1920, 1080, {true, 960, 720, 0.9375f, 0, 0}},
        {"windowed: only the width counts", false, true, 800, 700, 1920, 1080, {true, 800, 700, 0.78125f, 0, 0}},
        {"full screen 1024 x 768", true, false, 960, 720, 1920, 1080, {false, 1024, 768, 1.0f, 0, 0}},
        {"desktop 1920 x 1080: bars left and right", true, true, 960, 720, 1920, 1080,
         {false, 1920, 1080, 1.40625f, 240, 0}},
        {"desktop 1280 x 1024: bars top and bottom", true, true, 960, 720, 1280, 1024,
         {false, 1280, 1024, 1.25f, 0, 32}},
        {"low desktop forces its size", true, false, 960, 720, 1280, 720,
         {false, 1280, 720, 0.9375f, 160, 0}},
        {"desktop exactly 4:3", true, true, 960, 720, 1600, 1200, {false, 1600, 1200, 1.5625f, 0, 0}},
    };
    for (const MappingCase& c : cases) {
        const DisplayMapping m = LayerManager::ComputeDisplayMapping(
            c.fullScreen, c.desktopResolution, c.clientWidth, c.clientHeight, c.desktopWidth,
            c.desktopHeight);
        EXPECT_EQ(m.windowed, c.expected.windowed) << c.what;
        EXPECT_EQ(m.backBufferWidth, c.expected.backBufferWidth) << c.what;
        EXPECT_EQ(m.backBufferHeight, c.expected.backBufferHeight) << c.what;
        EXPECT_FLOAT_EQ(m.scale, c.expected.scale) << c.what;
        EXPECT_EQ(m.offsetX, c.expected.offsetX) << c.what;
        EXPECT_EQ(m.offsetY, c.expected.offsetY) << c.what;
    }
}

struct BarsCase {
    const char* what;
    DisplayMapping mapping;
    int count;
    // Right and bottom are exclusive, so a bar from 0 to 240 covers columns 0 to 239.
    WindowRect bars[2];
};

// The first bar ends where the picture starts and the second starts where it ends: 240 + 1024 *
// 1.40625 = 1680. The second runs to the edge of the back buffer instead of having the first one's
// size, so with 1025 rows it is 33 high and the first one 32.
TEST(LayerManagerDisplayMode, LetterboxBarsReachTheBackBufferEdges) {
    const BarsCase cases[] = {
        {"1920 x 1080", {false, 1920, 1080, 1.40625f, 240, 0}, 2,
         {{0, 0, 240, 1080}, {1680, 0, 1920, 1080}}},
        {"1280 x 1024", {false, 1280, 1024, 1.25f, 0, 32}, 2,
         {{0, 0, 1280, 32}, {0, 992, 1280, 1024}}},
        // An odd spare row: the bottom bar still reaches the last row.
        {"1280 x 1025", {false, 1280, 1025, 1.25f, 0, 32}, 2,
         {{0, 0, 1280, 32}, {0, 992, 1280, 1025}}},
        {"no bars", {false, 1024, 768, 1.0f, 0, 0}, 0, {}},
    };
    for (const BarsCase& c : cases) {
        WindowRect bars[2];
        ASSERT_EQ(LayerManager::ComputeLetterboxBars(c.mapping, bars), c.count) << c.what;
        // Goes by the returned count, since with no bars the array holds nothing to compare.
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(bars[i].left, c.bars[i].left) << c.what << " bar " << i;
            EXPECT_EQ(bars[i].top, c.bars[i].top) << c.what << " bar " << i;
            EXPECT_EQ(bars[i].right, c.bars[i].right) << c.what << " bar " << i;
            EXPECT_EQ(bars[i].bottom, c.bars[i].bottom) << c.what << " bar " << i;
        }
    }
}

struct PlacementCase {
    const char* what;
    WindowRect workArea;
    WindowPlacement expected;
};

// The frame adds 2 * 3 to the width and 2 * 3 + 19 = 25 to the height, and the window starts 5
// below the top of the work area. For 1280 x 1024 this leaves 1274 x 994 for the client. Above a
// ratio of 1.2817 the choice changes at 1.32: up to there the width decides and the height is 3/4
// of it, from there the height decides and the width is 4/3 of it. Fractions are cut, 955.5 to
// 955, and the frame is then 955 + 25 = 980 high.
TEST(LayerManagerWindow, PlacesA4To3ClientInTheWorkArea) {
    const PlacementCase cases[] = {
        // aW 1274, aH 994: ratio 1.2817 takes the width; client 1274 x 955.5.
        // Centred, the client would start at 3 and its frame end at 1283:
        // the frame is moved back to lie on the work area.
        {"1280 x 1024", {0, 0, 1280, 1024}, {0, 5, 1280, 980, 1274, 955}},
        {"1280 x 1024 moved", {100, 40, 1380, 1064}, {100, 45, 1280, 980, 1274, 955}},
        // aW 1360, aH 698: the height decides; client 930.67 x 698.
        {"1366 x 728", {0, 0, 1366, 728}, {218, 5, 936, 723, 930, 698}},
        // aW / aH is exactly 1.32 (1320 / 1000): the height branch, whose
        // frame is wider than the work area: it starts at its left edge.
        {"exactly 1.32", {0, 0, 1326, 1030}, {0, 5, 1339, 1025, 1333, 1000}},
    };
    const FrameMetrics metrics;  // 3, 3 and 19
    for (const PlacementCase& c : cases) {
        const WindowPlacement p = LayerManager::ComputeWindowPlacement(c.workArea, metrics);
        EXPECT_EQ(p.x, c.expected.x) << c.what;
        EXPECT_EQ(p.y, c.expected.y) << c.what;
        EXPECT_EQ(p.width, c.expected.width) << c.what;
        EXPECT_EQ(p.height, c.expected.height) << c.what;
        EXPECT_EQ(p.clientWidth, c.expected.clientWidth) << c.what;
        EXPECT_EQ(p.clientHeight, c.expected.clientHeight) << c.what;
    }
}

// A software-device manager with a picture on disk for its layers.
class LayerManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scene_.Ready()) << scene_.Problem();
        picture_ = scene_.WritePicture("small.png", LayerTestScene::Solid(4, 4, 0xFF336699u));
        other_ = scene_.WritePicture("other.png", LayerTestScene::Solid(2, 2, 0xFF000000u));
    }
    LayerManager& Manager() { return scene_.Manager(); }
    // Returns the joined names in list order, so one comparison shows both which layers exist and
    // how they are sorted.
    std::vector<std::string> Order() {
        std::vector<std::string> names;
        for (int i = 0; i < Manager().GetLayerCount(); ++i) {
            names.push_back(Manager().GetLayerAt(i)->GetName());
        }
        return names;
    }

    // The scene comes first among the members because SetUp writes the pictures through it; the
    // paths it returns are kept for the tests.
    LayerTestScene scene_{LayerTestScene::Options{}};
    std::string picture_;
    std::string other_;
};

// The table fixes the exact order and not just that depths rise, because layers of equal depth can
// overlap and their order then shows. In the last step L3 is set to 5 and lands before L1, which
// already has 5, so the layer set last does not simply go behind its equals. A change of the
// sorting method has to keep these orders.
TEST_F(LayerManagerTest, DepthOrderAfterEachSetLayerDepth) {
    for (const char* name : {"L1", "L2", "L3"}) {
        ASSERT_EQ(Manager().AddImageLayer("G", name, picture_), 0);
    }
    struct Step {
        const char* layer;
        int depth;
        std::vector<std::string> order;
    };
    const Step steps[] = {
        {"L1", 5, {"G_L2", "G_L3", "G_L1"}},
        {"L2", 0, {"G_L3", "G_L2", "G_L1"}},
        {"L3", 5, {"G_L2", "G_L3", "G_L1"}},
    };
    for (const Step& s : steps) {
        ASSERT_EQ(Manager().SetLayerDepth("G", s.layer, s.depth), 0);
        EXPECT_EQ(Order(), s.order) << "after " << s.layer << " -> " << s.depth;
    }
    // An add goes to the end whatever its depth, until the next sort.
    ASSERT_EQ(Manager().AddImageLayer("G", "L4", picture_), 0);
    EXPECT_EQ(Order(), (std::vector<std::string>{"G_L2", "G_L3", "G_L1", "G_L4"}));
    ASSERT_EQ(Manager().SetLayerDepth("G", "L2", 0), 0);
    // Setting the depth of L2 sorts the whole list, so L4 leaves the end and the two layers of
    // depth 5 take the last two places.
    EXPECT_EQ(Manager().GetLayerAt(3)->GetDepth(), 5);
    EXPECT_EQ(Manager().GetLayerAt(2)->GetDepth(), 5);
    EXPECT_EQ(Manager().SetLayerDepth("G", "Nope", 1), -1);
}

// The joined name is the key, so the first layer stays reachable and keeps its picture when a
// second add is refused. "A" with "B_C" and "A_B" with "C" both give "A_B_C" and therefore
// collide, although their groups differ.
TEST_F(LayerManagerTest, ADuplicateNameIsRefusedAndTheFirstLayerStays) {
    ASSERT_EQ(Manager().AddImageLayer("GAMEHUD", "UIMessageLayer", picture_), 0);
    EXPECT_EQ(Manager().AddImageLayer("GAMEHUD", "UIMessageLayer", other_), -1);
    ASSERT_EQ(Manager().GetLayerCount(), 1);
    EXPECT_EQ(Manager().FindLayer("GAMEHUD", "UIMessageLayer")->GetImagePath(), picture_);
    // Group and name are joined with an underscore; the comparison is exact.
    EXPECT_EQ(Manager().FindLayer("GAMEHUD_UIMessage", "Layer"), nullptr);
    EXPECT_EQ(Manager().FindLayer("gamehud", "UIMessageLayer"), nullptr);
    // Different parts, same joined name.
    ASSERT_EQ(Manager().AddImageLayer("A", "B_C", picture_), 0);
    EXPECT_EQ(Manager().AddImageLayer("A_B", "C", other_), -1);
}

TEST_F(LayerManagerTest, AFullListOf200RefusesTheNextAdd) {
    for (int i = 0; i < LayerManager::kMaxLayers; ++i) {
        ASSERT_EQ(Manager().AddImageLayer("G", "Layer" + std::to_string(i), picture_), 0) << i;
    }
    EXPECT_EQ(Manager().AddImageLayer("G", "OneTooMany", picture_), -1);
    EXPECT_EQ(Manager().GetLayerCount(), 200);
    EXPECT_EQ(Manager().FindLayer("G", "OneTooMany"), nullptr);
    // RemoveLayer returns 1 for a layer it removed and 0 for none, unlike the calls around it,
    // where 0 is success and -1 failure. The freed place can be used at once.
    ASSERT_EQ(Manager().RemoveLayer("G", "Layer7"), 1);
    EXPECT_EQ(Manager().AddImageLayer("G", "OneTooMany", picture_), 0);
}

TEST_F(LayerManagerTest, NamesLongerThan255CharactersAreRefused) {
    const std::string group = "SCENE";
    // The limit counts the joined name: 5 for the group, 1 for the underscore and 249 for this
    // part make 255.
    const std::string fits(255 - group.size() - 1, 'a');
    ASSERT_EQ(Manager().AddImageLayer(group, fits, picture_), 0);
    EXPECT_EQ(Manager().FindLayer(group, fits)->GetName().size(), 255u);
    // Two names that share their first 255 characters would collide if cut.
    const std::string longer = fits + "b";
    EXPECT_EQ(Manager().AddImageLayer(group, longer, picture_), -1);
    EXPECT_EQ(Manager().AddImageLayer(group, fits + "c", picture_), -1);
    // Lookups have to treat a name that is too long as unknown. Cutting it to 255 characters would
    // find the layer added above and change or remove the wrong one.
    EXPECT_EQ(Manager().FindLayer(group, longer), nullptr);
    EXPECT_EQ(Manager().SetLayerVisible(group, longer, false), -1);
    EXPECT_EQ(Manager().RemoveLayer(group, longer), 0);
    EXPECT_EQ(Manager().GetLayerCount(), 1);
}

TEST_F(LayerManagerTest, RemovingClosesUpTheListInOrder) {
    for (const char* name : {"A", "B", "C"}) {
        ASSERT_EQ(Manager().AddImageLayer("G", name, picture_), 0);
    }
    EXPECT_EQ(Manager().RemoveLayer("G", "B"), 1);
    EXPECT_EQ(Manager().RemoveLayer("G", "B"), 0);
    EXPECT_EQ(Order(), (std::vector<std::string>{"G_A", "G_C"}));
    Layer* a = Manager().FindLayer("G", "A");
    EXPECT_EQ(Manager().RemoveLayerByPointer(a), 1);
    // After the first removal the pointer no longer stands for a layer in the list. The call has
    // to search the list for it and must not look inside the layer it points to.
    EXPECT_EQ(Manager().RemoveLayerByPointer(a), 0);
    EXPECT_EQ(Manager().RemoveLayerByPointer(nullptr), 0);
    EXPECT_EQ(Order(), (std::vector<std::string>{"G_C"}));
    EXPECT_EQ(Manager().SetLayerVisible("G", "C", false), 0);
    EXPECT_FALSE(Manager().FindLayer("G", "C")->IsVisible());
    EXPECT_EQ(Manager().SetLayerVisible("G", "A", true), -1);
}

TEST_F(LayerManagerTest, TheSoftwareDeviceIsChosenWhenForced) {
    EXPECT_FALSE(Manager().IsHardware());
    EXPECT_EQ(Manager().GetDevice()->GetKind(), RenderDevice::Kind::Software);
    const DirtyMasks& masks = Manager().GetMasks();
    EXPECT_EQ(masks.width, 1024);
    EXPECT_EQ(masks.height, 768);
}

// A reset first disables the layers, and a successful one enables them again. ResetDevice(true)
// succeeds after a wait of 500 ms, which is read from the scene's clock as a difference because
// earlier sleeps may already be counted there. ResetDevice(false) on a healthy device returns 0
// and leaves the layers disabled, so a caller has to try again until it gets 1.
TEST_F(LayerManagerTest, ALostDeviceWaitsDisablesAndComesBack) {
    ASSERT_EQ(Manager().AddImageLayer("G", "A", picture_), 0);
    Layer* layer = Manager().FindLayer("G", "A");
    const uint64_t before = scene_.GetClock().SleptMs();
    EXPECT_EQ(Manager().ResetDevice(true), 1);
    EXPECT_EQ(scene_.GetClock().SleptMs() - before, 500u);
    EXPECT_TRUE(layer->IsEnabled());
    // A healthy device offers no reset: the layers stay disabled until one works.
    EXPECT_EQ(Manager().ResetDevice(false), 0);
    EXPECT_FALSE(layer->IsEnabled());
    EXPECT_EQ(Manager().ResetDevice(true), 1);
    EXPECT_TRUE(layer->IsEnabled());
}

// The software device compares frames by rows and shows those that differ. The counters add up
// over the whole test, so the expected values are running sums: 768 for the first frame, 64 more
// after the move and 768 more after the reset, 1600 in all.
TEST_F(LayerManagerTest, TheSoftwareDeviceShowsOnlyTheRowsThatChanged) {
    Layer* back = scene_.AddPictureLayer("G", "Back", LayerTestScene::Solid(4, 4, 0xFF000000u));
    Layer* sprite = scene_.AddPictureLayer("G", "Sprite", LayerTestScene::Solid(8, 8, 0xFF336699u));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(sprite, nullptr);
    // A full-screen background is needed so that the place the sprite leaves has something to be
    // redrawn with.
    back->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0);
    const int id = sprite->AddQuad(0, 0, 64, 32, 0, 0, 1, 1, 0);
    const RenderStats& stats = Manager().GetDevice()->GetStats();
    scene_.Frame();
    EXPECT_EQ(stats.presents, 1);
    EXPECT_EQ(stats.rowsPresented, 768);
    scene_.Frame();
    scene_.Frame();
    EXPECT_EQ(stats.presents, 1) << "an unchanged frame is not shown again";

    // The old place (rows 0 to 31) and the new one (rows 200 to 231).
    sprite->MoveQuad(id, 100, 200, 164, 232, 0);
    scene_.Frame();
    EXPECT_EQ(stats.presents, 2);
    // Both places are 32 rows high and do not touch, so 2 * 32 = 64 rows are shown and the rows
    // between them are not.
    EXPECT_EQ(stats.rowsPresented, 768 + 64);
    Image shown;
    ASSERT_TRUE(scene_.Capture(shown));
    EXPECT_EQ(LayerTestScene::PixelAt(shown, 110, 210), 0xFF336699u);
    // This pixel lay under the sprite before the move; the background's black shows that the old
    // place was redrawn.
    EXPECT_EQ(LayerTestScene::PixelAt(shown, 10, 10), 0xFF000000u);

    // A reset marks everything: the next frame is shown whole.
    ASSERT_EQ(Manager().ResetDevice(true), 1);
    scene_.Frame();
    EXPECT_EQ(stats.presents, 3);
    EXPECT_EQ(stats.rowsPresented, 2 * 768 + 64);
}

// The hardware device gets one batch for each visible layer that holds a live
// quad, none for the others.
TEST(LayerManagerHardware, InvisibleAndEmptyLayersDrawNothing) {
    LayerTestScene::Options options;
    options.device = Device::Hardware;
    LayerTestScene scene(options);
    if (!scene.Ready()) {
        GTEST_SKIP() << scene.Problem();
    }
    const Image picture = LayerTestScene::Solid(4, 4, 0xFF336699u);
    Layer* shown = scene.AddPictureLayer("G", "Shown", picture);
    Layer* hidden = scene.AddPictureLayer("G", "Hidden", picture);
    Layer* emptied = scene.AddPictureLayer("G", "Emptied", picture);
    Layer* blank = scene.AddPictureLayer("G", "Blank", picture);
    ASSERT_TRUE(shown && hidden && emptied && blank);
    shown->AddQuad(0, 0, 16, 16, 0, 0, 1, 1, 0);
    hidden->AddQuad(0, 0, 16, 16, 0, 0, 1, 1, 0);
    hidden->SetVisible(false);
    // AddQuad returns the new quad's id, which is removed at once. The layer is then empty in
    // another way than Blank, which never had a quad: its table still has a slot, so a count of
    // slots is no test for something to draw.
    emptied->RemoveQuad(emptied->AddQuad(0, 0, 16, 16, 0, 0, 1, 1, 0));
    ASSERT_EQ(emptied->GetSlotCount(), 1);  // a parked quad stays in the table
    const RenderStats& stats = scene.Manager().GetDevice()->GetStats();
    scene.Frame();
    EXPECT_EQ(stats.drawCalls, 1);
    // One live quad beside a removed one draws the layer again.
    emptied->AddQuad(20, 0, 36, 16, 0, 0, 1, 1, 0);
    hidden->SetVisible(true);
    scene.Frame();
    // The count runs on from the first frame. The second adds three batches, for Shown, Hidden and
    // Emptied; Blank still adds none.
    EXPECT_EQ(stats.drawCalls, 1 + 3);
}

TEST(LayerManagerModes, WindowedScaleMapsTheLogicalCornerToTheClientCorner) {
    LayerTestScene::Options options;
    options.clientWidth = 960;
    options.clientHeight = 720;
    LayerTestScene scene(options);
    ASSERT_TRUE(scene.Ready()) << scene.Problem();
    EXPECT_FLOAT_EQ(scene.Manager().GetScale(), 0.9375f);
    Layer* layer = scene.AddPictureLayer("G", "A", LayerTestScene::Solid(2, 2, 0xFFFFFFFFu));
    ASSERT_NE(layer, nullptr);
    const LayerVertex* v = layer->FindQuadVertices(layer->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0));
    ASSERT_NE(v, nullptr);
    // Vertex 4 is the corner opposite vertex 0. The scale is applied first and the half pixel
    // added after it: 1024 * 0.9375 + 0.5 = 960.5 and 768 * 0.9375 + 0.5 = 720.5.
    EXPECT_FLOAT_EQ(v[4].x, 960.5f);
    EXPECT_FLOAT_EQ(v[4].y, 720.5f);
}

// Scale 0.75 with offsets (0, 96): a 768 x 768 desktop at its own size.
TEST(LayerManagerModes, DesktopResolutionScalesAndOffsetsTheQuads) {
    for (Device device : {Device::Software, Device::Hardware}) {
        LayerTestScene::Options options;
        options.device = device;
        options.desktopWidth = 768;
        options.desktopHeight = 768;
        LayerTestScene scene(options);
        if (!scene.Ready()) {
            // Just the hardware device may be missing. It comes second, so its skip does not take
            // away the software run.
            ASSERT_EQ(device, Device::Hardware) << scene.Problem();
            GTEST_SKIP() << scene.Problem();
        }
        ASSERT_EQ(scene.Manager().SetDisplayMode(true, true), 1);
        EXPECT_FLOAT_EQ(scene.Manager().GetScale(), 0.75f);
        EXPECT_EQ(scene.Manager().GetOffsetX(), 0);
        EXPECT_EQ(scene.Manager().GetOffsetY(), 96);
        EXPECT_EQ(scene.Manager().GetDevice()->BackBufferWidth(), 768);
        EXPECT_EQ(scene.Manager().GetDevice()->BackBufferHeight(), 768);
        // Added after the mode change, so its quad is stored with the new scale and offsets.
        Layer* layer = scene.AddPictureLayer("G", "A", LayerTestScene::Solid(2, 2, 0xFFFFFFFFu));
        ASSERT_NE(layer, nullptr);
        const LayerVertex* v =
            layer->FindQuadVertices(layer->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0));
        ASSERT_NE(v, nullptr);
        EXPECT_FLOAT_EQ(v[0].x, 0.5f);
        EXPECT_FLOAT_EQ(v[0].y, 96.5f);
        EXPECT_FLOAT_EQ(v[4].x, 768.5f);
        // 768 * 0.75 = 576 is the picture's height, which leaves (768 - 576) / 2 = 96 rows above
        // it. The lower edge is at 96 + 576 + 0.5 = 672.5.
        EXPECT_FLOAT_EQ(v[4].y, 672.5f);
        if (device == Device::Software) {
            // The masks follow the back buffer and not the logical screen, which is 1024 wide here
            // too.
            EXPECT_EQ(scene.Manager().GetMasks().width, 768);
        }
    }
}

TEST(LayerManagerModes, TheSoftwareDeviceStartsWithoutTheDesktopSize) {
    // The software device is first made at 1024 x 768 even with the desktop
    // option, where the screen can switch to that mode; a low desktop still
    // forces the desktop size, and so does a screen without the mode.
    struct Case {
        int desktopWidth, desktopHeight;
        bool offered;
        int width, height, offsetX;
    };
    const Case cases[] = {{1920, 1080, true, 1024, 768, 0},
                          {1920, 1080, false, 1920, 1080, 240},
                          {1280, 720, true, 1280, 720, 160}};
    for (const Case& c : cases) {
        LayerTestScene::Options options;
        options.fullScreen = true;
        options.desktopResolution = true;
        options.desktopWidth = c.desktopWidth;
        options.desktopHeight = c.desktopHeight;
        options.overrideModes = true;
        // Without the mode the list stays as the options have it, while overrideModes still keeps
        // the machine's real modes out of the test.
        if (c.offered) {
            options.modes = {{1024, 768}, {c.desktopWidth, c.desktopHeight}};
        }
        LayerTestScene scene(options);
        ASSERT_TRUE(scene.Ready()) << scene.Problem();
        EXPECT_EQ(scene.Manager().GetDevice()->BackBufferWidth(), c.width);
        EXPECT_EQ(scene.Manager().GetDevice()->BackBufferHeight(), c.height);
        EXPECT_EQ(scene.Manager().GetOffsetX(), c.offsetX);
        // Low means lower than the 768 rows of the logical screen; the width plays no part.
        EXPECT_EQ(scene.Manager().IsLowDesktop(), c.desktopHeight < 768);
    }
}

TEST(LayerManagerWindow, PlaceWindowUsesTheWorkArea) {
    LayerTestScene scene(LayerTestScene::Options{});
    ASSERT_TRUE(scene.Ready()) << scene.Problem();
    const WindowRect area{0, 0, 1280, 1024};
    Window::SetWorkAreaOverride(&area);
    scene.Manager().PlaceWindow();
    // Taken back as soon as the window is placed, before the checks, so that a failing check
    // cannot leave it set for other tests.
    Window::SetWorkAreaOverride(nullptr);
    const WindowRect outer = scene.GetWindow().GetWindowRect();
    // These are the values of the 1280 x 1024 case in the placement table, now read from a real
    // window. They depend on the window's frame having the same measures as the default
    // FrameMetrics.
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 5);
    EXPECT_EQ(outer.Width(), 1280);
    EXPECT_EQ(outer.Height(), 980);
}

}  // namespace
