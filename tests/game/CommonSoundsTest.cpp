/*
 * Tests the sounds that the level manager loads and plays: numbered effects, four music tracks
 * with a rain that fades between scenes, and ambient sounds with their scene groups. The fixture
 * fills a scratch folder with tiny sound files and makes it the working folder; a test may then
 * add or remove files, calls Make to build the manager, and reads what reached the device from its
 * call log. Buffers are numbered in load order, so the tests name sounds by number. The last tests
 * use AmbientGroups alone, feeding it text and comparing its tables.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/SoundManager.h"
#include "game/AmbientGroups.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "tools/demodata/DemoDataWriter.h"
#include "tools/demodata/DemoSoundSection.h"
#include "tests/support/FakeAudioDevice.h"
#include "tests/support/ScratchFolder.h"
#include "tools/demodata/SoundWriter.h"

namespace {

// Fifteen files give nineteen effects: WrongClick and Travel are each loaded three times, taking
// indices 1 to 3 and 4 to 6, and the other thirteen files take 7 to 19.
const char* const kCommonFiles[] = {
    "WrongClick", "Travel",    "Investigate", "WindowOpen", "WindowClose", "ItemCollect", "ItemWrongDrop",
    "ItemPlace",  "PageTurn1", "PageTurn2",   "ClickGeneric", "ItemPick",  "ItemHover",   "GenericDrop",
    "Hint",
};
const char* const kMusicFiles[] = {"Track", "Rain", "QuartersMusic", "BedroomMusic"};
const char* const kAmbientFiles[] = {"Airplane", "Barking", "Cat",   "Owl",  "Wind",  "Coin",
                                     "Dishes",   "DoorOpenClose", "GrandfatherClock", "Lady", "Stairs"};

// The path starts with ./ because the manager keeps and compares it exactly as loaded; the fixture
// cuts these two characters off before it writes the file.
std::string Ambient(const std::string& name) { return "./data/sfx/Ambient/" + name + ".ogg"; }

const std::string& TinyOgg() {
    static const std::string bytes = [] {
        const std::vector<uint8_t> ogg = SoundWriter::EncodeOgg(SoundWriter::Tone(440, 0.05, 22050, 1));
        return std::string(ogg.begin(), ogg.end());
    }();
    return bytes;
}

// A scene as a level file would name it: its base name with the stage 1.
class StubScene : public Level {
public:
    explicit StubScene(const std::string& name) { SetName(name); }
    int Update(float) override { return 0; }
};

// The sounds of a game folder, played through a sound manager over a
// recording device; the level manager is made without the Game's window.
class CommonSoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Files are written first, through folder_, and only then does the process move into it,
        // since the game's own paths start at the working folder. The manager is not made here:
        // making one loads the effects, so tests must still be able to change the files before
        // they call Make.
        char buf[4096];
        oldCwd_ = getcwd(buf, sizeof buf) ? buf : ".";
        for (const char* name : kCommonFiles) Write(std::string("data/sfx/Common/") + name + ".ogg");
        for (const char* name : kMusicFiles) Write(std::string("data/sfx/Background/") + name + ".ogg");
        for (const char* name : kAmbientFiles) Write(Ambient(name).substr(2));
        ASSERT_EQ(chdir(folder_.Path().c_str()), 0);
        auto device = std::make_unique<FakeAudioDevice>();
        device_ = device.get();
        sounds_ = std::make_unique<SoundManager>(std::move(device));
        ASSERT_TRUE(sounds_->IsReady());
    }
    void TearDown() override {
        // The manager goes before the sounds it points to, and the working folder is restored
        // before folder_ is destroyed with the fixture.
        manager_.reset();
        sounds_.reset();
        Game::DeleteGame();
        EXPECT_EQ(chdir(oldCwd_.c_str()), 0);
    }

    void Write(const std::string& relative, const std::string& bytes = TinyOgg()) {
        ASSERT_TRUE(folder_.Write(relative, bytes)) << relative;
    }
    // A level file of kind 4 for the scene at stage 0 (no profile here).
    void WriteScene(const std::string& base) {
        std::string path;
        ASSERT_TRUE(LevelManager::MakeLevelPath(base, 0, path));
        // The length is given because the text contains NUL bytes; as a plain C string it would be
        // empty.
        Write(path.substr(2), std::string("\0\0\0\0\4\0\0\0", 8));
    }

    // Replaces the manager of an earlier call, so a reference to that one must not be used
    // afterwards. Passing null gives a manager without sound.
    LevelManager& Make(SoundManager* sounds) {
        manager_ = std::make_unique<LevelManager>(sounds);
        for (SceneClass c : {SceneClass::Conversation, SceneClass::BoxAndKeys, SceneClass::Puzzle,
                             SceneClass::Collect, SceneClass::Place, SceneClass::Match, SceneClass::Adventure}) {
            manager_->SetSceneCreator(c, [](const SceneRequest& r) {
                // CutVersion takes a version ending off before V1 is put on, so a scene asked for
                // as 02_Street names itself 02_StreetV1, and its groups are found under 02_Street.
                return std::make_unique<StubScene>(Profile::CutVersion(r.name) + "V1");
            });
        }
        // A stub holds no layers: its name need not wait for an old stub's.
        manager_->SetSceneNamer([](const SceneRequest& r) { return "stub " + r.name; });
        return *manager_;
    }
    LevelManager& Make() { return Make(sounds_.get()); }

    // The buffers started since the log was cleared, by creation index.
    std::vector<int> Played() const {
        // A log entry reads like "play 19 loop"; stoi stops at the blank after the number, so
        // looped and plain starts both count.
        std::vector<int> played;
        for (const std::string& call : device_->Calls()) {
            if (call.rfind("play ", 0) == 0) played.push_back(std::stoi(call.substr(5)));
        }
        return played;
    }
    // Gives the calls on one buffer with the number taken out, so "play 19 loop" becomes "play
    // loop". The number has to be followed by a blank or the end, or buffer 1 would also match 19.
    // Each log entry must contain a blank, as substr throws when find returns npos.
    std::vector<std::string> CallsOn(int buffer) const {
        std::vector<std::string> out;
        const std::string tail = " " + std::to_string(buffer);
        for (const std::string& call : device_->Calls()) {
            const size_t space = call.find(' ');
            const std::string rest = call.substr(space);
            if (rest == tail || rest.rfind(tail + " ", 0) == 0) out.push_back(call.substr(0, space) + rest.substr(tail.size()));
        }
        return out;
    }

    ScratchFolder folder_;
    std::string oldCwd_;
    FakeAudioDevice* device_ = nullptr;
    std::unique_ptr<SoundManager> sounds_;
    std::unique_ptr<LevelManager> manager_;
};

// The nineteen effects are buffers 0 to 18 in index order, so an effect's
// index is its buffer's plus one.
TEST_F(CommonSoundsTest, NineteenEffectsLoadInIndexOrderOnTheEffectsChannel) {
    LevelManager& manager = Make();
    ASSERT_EQ(device_->BufferCount(), 19u);
    EXPECT_EQ(manager.GetEffect(0), 0);
    EXPECT_EQ(manager.GetEffect(20), 0);
    EXPECT_EQ(manager.GetEffect(99), 0);
    // Ids rise from the 0 at index 0, which shows that each effect loaded and in which order; 20
    // and 99 lie past the loaded ones and read 0.
    for (int i = 1; i <= 19; ++i) {
        EXPECT_GT(manager.GetEffect(i), manager.GetEffect(i - 1)) << i;
        EXPECT_EQ(device_->Buffer(static_cast<size_t>(i - 1)).bytes, device_->Buffer(0).bytes);
    }
    // The second volume is set on the music channel afterwards: an effect on that channel would
    // read 90 instead of 35.
    sounds_->SetChannelVolume(3, 35);
    sounds_->SetChannelVolume(1, 90);
    for (int i = 1; i <= 19; ++i) EXPECT_EQ(sounds_->GetVolume(manager.GetEffect(i)), 35) << i;
}

TEST_F(CommonSoundsTest, WrongClickAndTravelRotateOverTheirThreeCopies) {
    LevelManager& manager = Make();
    device_->ClearCalls();
    // The counter moves before it plays, so the first call for 4 is heard from copy 5, then 6,
    // then 4, and 5 again. The expected lists subtract one to turn effect indices into buffers.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(manager.PlaySfx(4), 1);
    EXPECT_EQ(Played(), (std::vector<int>{5 - 1, 6 - 1, 4 - 1, 5 - 1}));

    device_->ClearCalls();
    for (int i = 0; i < 5; ++i) manager.PlaySfx(1);
    EXPECT_EQ(Played(), (std::vector<int>{2 - 1, 3 - 1, 1 - 1, 2 - 1, 3 - 1}));

    // The two counters are separate, and the copies themselves play as
    // plain effects without moving them.
    device_->ClearCalls();
    // Asking for 3 or 6 leaves the rotations where they stood: the last Travel was copy 5, so 4
    // now gives 6, and the last WrongClick was copy 3, so 1 wraps round to the first copy.
    manager.PlaySfx(3);
    manager.PlaySfx(6);
    manager.PlaySfx(4);
    manager.PlaySfx(1);
    EXPECT_EQ(Played(), (std::vector<int>{3 - 1, 6 - 1, 6 - 1, 1 - 1}));
}

// A copy that still plays goes on playing: the rotation is what lets quick
// repeats overlap.
TEST_F(CommonSoundsTest, QuickRepeatsPlayThreeSoundsAtOnce) {
    LevelManager& manager = Make();
    for (int i = 0; i < 3; ++i) manager.PlaySfx(1);
    for (size_t b = 0; b < 3; ++b) EXPECT_TRUE(device_->Buffer(b).playing) << b;
    EXPECT_EQ(device_->Buffer(1).playCalls, 1);
}

TEST_F(CommonSoundsTest, PlaySfxBoundsNeverReachPastTheTable) {
    // Indices 1 to 100 are accepted though only nineteen effects exist, so 20 to 100 return 1 and
    // stay silent; anything outside returns -1. Indices 1 and 4 are absent from the table because
    // they rotate, so the buffer heard would depend on earlier calls; the manager without sounds
    // covers their results.
    struct Case {
        int index;
        int result;
        int played;  // effect index heard, 0 for none
    };
    const Case cases[] = {
        {0, -1, 0},  {-1, -1, 0}, {-100, -1, 0}, {2, 1, 2},    {7, 1, 7},    {19, 1, 19},
        {20, 1, 0},  {50, 1, 0},  {99, 1, 0},    {100, 1, 0},  {101, -1, 0}, {1 << 30, -1, 0},
    };
    LevelManager& manager = Make();
    for (const Case& c : cases) {
        device_->ClearCalls();
        EXPECT_EQ(manager.PlaySfx(c.index), c.result) << c.index;
        EXPECT_EQ(Played(), c.played ? std::vector<int>{c.played - 1} : std::vector<int>{}) << c.index;
    }

    // Without sounds the results are the same and nothing is touched.
    LevelManager& silent = Make(nullptr);
    for (const Case& c : cases) EXPECT_EQ(silent.PlaySfx(c.index), c.result) << c.index;
    for (int index : {1, 1, 4}) EXPECT_EQ(silent.PlaySfx(index), 1);
}

TEST_F(CommonSoundsTest, MissingEffectFilesStayAtZeroAndPlayNothing) {
    // The files go before Make, which is when effects are loaded. The one missing Travel file
    // empties all three of its copies, so 19 less 3 and 1 leaves 15 buffers, and playing the
    // missing ones still returns 1.
    ASSERT_EQ(unlink((folder_ / "data/sfx/Common/Travel.ogg").c_str()), 0);
    ASSERT_EQ(unlink((folder_ / "data/sfx/Common/Hint.ogg").c_str()), 0);
    LevelManager& manager = Make();
    EXPECT_EQ(device_->BufferCount(), 15u);
    for (int i : {4, 5, 6, 19}) EXPECT_EQ(manager.GetEffect(i), 0) << i;
    device_->ClearCalls();
    for (int i : {4, 4, 4, 19}) EXPECT_EQ(manager.PlaySfx(i), 1);
    EXPECT_TRUE(Played().empty());
}

TEST_F(CommonSoundsTest, MusicLoadsOnTheMusicChannelAndLoopsTrackAndRain) {
    LevelManager& manager = Make();
    // A track id has three states: -1 before loading and after unloading, 0 when the file could
    // not be loaded, and above 0 when it is ready.
    EXPECT_EQ(manager.GetTrack(), -1);
    EXPECT_EQ(manager.GetRain(), -1);
    manager.LoadMusic();
    ASSERT_EQ(device_->BufferCount(), 23u);  // track 19, rain 20, quarters 21, bedroom 22
    for (int id : {manager.GetTrack(), manager.GetRain(), manager.GetQuartersMusic(), manager.GetBedroomMusic()}) {
        EXPECT_GT(id, 0);
    }
    sounds_->SetChannelVolume(1, 45);
    EXPECT_EQ(sounds_->GetVolume(manager.GetBedroomMusic()), 45);

    device_->ClearCalls();
    manager.StartMusic();
    // Only the track and the rain start here; the quarters and bedroom music are loaded but stay
    // still.
    EXPECT_EQ(device_->Calls(), (std::vector<std::string>{"play 19 loop", "play 20 loop"}));

    device_->ClearCalls();
    manager.MuteMusic();
    EXPECT_EQ(sounds_->GetVolume(manager.GetTrack()), 0);
    manager.RestoreMusicVolume();
    EXPECT_EQ(sounds_->GetVolume(manager.GetTrack()), 45);
    EXPECT_EQ(CallsOn(19).size(), 2u);
    EXPECT_TRUE(CallsOn(20).empty());
}

TEST_F(CommonSoundsTest, UnloadStopsAndReleasesTheFourTracksOnce) {
    LevelManager& manager = Make();
    manager.LoadMusic();
    manager.StartMusic();
    device_->ClearCalls();
    EXPECT_EQ(manager.UnloadLevel(), 1);
    for (int buffer : {19, 20, 21, 22}) {
        const std::vector<std::string> calls = CallsOn(buffer);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), "stop") << buffer;
        EXPECT_EQ(calls.back(), "release") << buffer;
        EXPECT_TRUE(device_->Buffer(static_cast<size_t>(buffer)).released);
    }
    for (int id : {manager.GetTrack(), manager.GetRain(), manager.GetQuartersMusic(), manager.GetBedroomMusic()}) {
        EXPECT_EQ(id, -1);
    }
    // The effects stay; a second unload and the shutdown release nothing more.
    EXPECT_EQ(device_->LiveBufferCount(), 19u);
    device_->ClearCalls();
    manager.UnloadLevel();
    manager.Release();
    EXPECT_TRUE(device_->Calls().empty());
}

TEST_F(CommonSoundsTest, AMissingTrackStaysAtZeroAndNeverFades) {
    ASSERT_EQ(unlink((folder_ / "data/sfx/Background/Rain.ogg").c_str()), 0);
    WriteScene("01_House");
    LevelManager& manager = Make();
    manager.LoadMusic();
    EXPECT_EQ(manager.GetRain(), 0);
    EXPECT_GT(manager.GetTrack(), 0);
    manager.StartMusic();
    // This update makes the game HUD, without which the switch would not touch the rain at all.
    manager.Update(1.0f);
    manager.GoToLevel("01_House", "x", 1);
    // The scene has no rain group, so the fade is under way, but with id 0 there is no sound to
    // set and the device sees no call.
    EXPECT_TRUE(manager.IsRainFading());
    device_->ClearCalls();
    for (int i = 0; i < 5; ++i) manager.Update(1.0f);
    EXPECT_TRUE(device_->Calls().empty());
    manager.UnloadLevel();
    EXPECT_EQ(manager.GetRain(), -1);
}

class RainTest : public CommonSoundsTest {
protected:
    void SetUp() override {
        CommonSoundsTest::SetUp();
        // The group file must exist before LoadAmbience, which reads it; written later, it would
        // leave the scenes without groups.
        Write("data/sfx/Levels.slvl",
              "LevelStart 02_Street Outdoor Rain LevelEnd\r\nLevelStart 01_House Quarters LevelEnd\r\n");
        WriteScene("02_Street");
        WriteScene("01_House");
        Make();
        manager_->LoadMusic();
        manager_->LoadAmbience();
        manager_->StartMusic();
        rain_ = manager_->GetRain();
    }
    int rain_ = 0;
};

TEST_F(RainTest, ARainSceneSetsTheRainToFullAndOthersFadeItOut) {
    manager_->Update(1.0f);  // the first update makes the game HUD
    manager_->GoToLevel("02_StreetV2", "x", 1);
    EXPECT_TRUE(manager_->GetCurrentGroups()[AmbientGroups::kRainGroup]);
    EXPECT_FALSE(manager_->IsRainFading());
    EXPECT_EQ(manager_->GetRainVolume(), 1.0f);
    EXPECT_EQ(sounds_->GetVolume(rain_), 100);

    manager_->GoToLevel("01_House", "x", 1);
    EXPECT_TRUE(manager_->IsRainFading());
    // 0.005 per dt in single precision, the track's percent truncated.
    const struct {
        float dt;
        float volume;
        int percent;
    } steps[] = {{1.0f, 0.995f, 99}, {1.0f, 0.99f, 99}, {1.0f, 0.985f, 98}, {2.0f, 0.975f, 97}, {0.5f, 0.9725f, 97}};
    for (const auto& step : steps) {
        manager_->Update(step.dt);
        EXPECT_NEAR(manager_->GetRainVolume(), step.volume, 1e-6f);
        EXPECT_EQ(sounds_->GetVolume(rain_), step.percent) << manager_->GetRainVolume();
    }
    // 0.9725 needs 195 more updates at 0.005 each; the rest of the 200 show that the volume stops
    // at 0 and does not go below.
    for (int i = 0; i < 200; ++i) manager_->Update(1.0f);
    EXPECT_EQ(manager_->GetRainVolume(), 0.0f);
    EXPECT_EQ(sounds_->GetVolume(rain_), 0);
    // The track itself plays on, silent.
    EXPECT_TRUE(sounds_->IsPlaying(rain_));

    manager_->GoToLevel("02_Street", "x", 1);
    EXPECT_EQ(sounds_->GetVolume(rain_), 100);
}

// The rain step waits for the game HUD, which the first update makes.
TEST_F(RainTest, ASwitchBeforeTheFirstUpdateLeavesTheRainAlone) {
    const int before = sounds_->GetVolume(rain_);
    manager_->GoToLevel("02_Street", "x", 1);
    EXPECT_TRUE(manager_->GetCurrentGroups()[AmbientGroups::kRainGroup]);
    EXPECT_FALSE(manager_->IsRainFading());
    EXPECT_EQ(manager_->GetRainVolume(), 0.0f);
    EXPECT_EQ(sounds_->GetVolume(rain_), before);
}

TEST_F(CommonSoundsTest, AmbientSoundsLoadOnTheMusicChannelWithGrownPeriods) {
    // Owl is fourth in the table; with it gone the sounds after it move up, so Wind is at 3 and
    // the last index is 9.
    ASSERT_EQ(unlink((folder_ / Ambient("Owl").substr(2)).c_str()), 0);
    LevelManager& manager = Make();
    manager.LoadAmbience();
    const std::vector<AmbientSound>& sounds = manager.GetAmbientSounds();
    ASSERT_EQ(sounds.size(), 10u);  // the missing one is skipped
    EXPECT_EQ(sounds[0].name, Ambient("Airplane"));
    EXPECT_EQ(sounds[2].name, Ambient("Cat"));
    EXPECT_EQ(sounds[3].name, Ambient("Wind"));
    // The given period is multiplied by the factor once on loading, 2800 x 1.1 = 3080, and the
    // timer starts at the result.
    EXPECT_EQ(sounds[1].period, 2800.0f * 1.1f);
    EXPECT_EQ(sounds[1].timer, sounds[1].period);
    EXPECT_EQ(sounds[1].factor, 1.1f);
    EXPECT_EQ(sounds[0].period, 6100.0f);
    sounds_->SetChannelVolume(1, 25);
    EXPECT_EQ(sounds_->GetVolume(sounds[9].soundId), 25);

    device_->ClearCalls();
    manager.ReleaseAmbience();
    EXPECT_TRUE(manager.GetAmbientSounds().empty());
    EXPECT_EQ(device_->LiveBufferCount(), 19u);
}

TEST_F(CommonSoundsTest, TheAmbientTableHoldsNinetyNineSounds) {
    LevelManager& manager = Make();
    // The 21 calls past the limit must not load a sound either, which the buffer count of 19 + 99
    // checks.
    for (int i = 0; i < 120; ++i) manager.AddAmbientSound(Ambient("Cat").c_str(), 10, 1.0f);
    EXPECT_EQ(manager.GetAmbientSounds().size(), 99u);
    EXPECT_EQ(device_->BufferCount(), 19u + 99u);
    manager.AddAmbientSound("./data/sfx/Ambient/Nothing.ogg", 10, 1.0f);
    EXPECT_EQ(manager.GetAmbientSounds().size(), 99u);
}

// Timers run in dt units, grow by their factor when they run out, and never
// play anything.
TEST_F(CommonSoundsTest, AmbientTimersGrowAndStayQuiet) {
    WriteScene("02_Street");
    Write("data/sfx/Levels.slvl", "LevelStart 02_Street Outdoor LevelEnd");
    LevelManager& manager = Make();
    // Loading brings in the scene groups, and releasing then removes the eleven sounds but keeps
    // the groups, so Cat is alone in the table at index 0.
    manager.LoadAmbience();
    manager.ReleaseAmbience();
    manager.AddAmbientSound(Ambient("Cat").c_str(), 2, 1.5f);
    manager.GoToLevel("02_StreetV1", "x", 1);
    device_->ClearCalls();
    // Refers into the manager's table, so no sound may be added or released while it is used.
    const AmbientSound& cat = manager.GetAmbientSounds()[0];
    EXPECT_EQ(cat.timer, 3.0f);
    // The period starts at 2 x 1.5 = 3. The timer runs 2, 1, 0, and the fourth update finds it at
    // 0: the period grows to 4.5 and the timer is set to that times the factor once more, 6.75,
    // without counting down in the same update.
    const float timers[] = {2.0f, 1.0f, 0.0f, 1.5f * 4.5f, 1.5f * 4.5f - 1.0f};
    for (float timer : timers) {
        manager.Update(1.0f);
        EXPECT_EQ(cat.timer, timer);
    }
    EXPECT_EQ(cat.period, 4.5f);
    // A frame longer than one 60 Hz frame skips the timers.
    manager.Update(1.01f);
    manager.UpdateAmbience(100.0f);
    EXPECT_EQ(cat.timer, 1.5f * 4.5f - 1.0f);
    EXPECT_TRUE(Played().empty());
    EXPECT_TRUE(manager.GetCurrentGroups()[0]);
}

TEST_F(CommonSoundsTest, SceneGroupsCutTheLastTwoCharactersWhateverTheyAre) {
    Write("data/sfx/Levels.slvl",
          "LevelStart 02_Street Outdoor Rain Lantern LevelEnd\n"
          "LevelStart M Doctor LevelEnd\n"
          "LevelStart 01_House Quarters LevelEnd\n"
          "LevelStart 01_House Rain LevelEnd\n");
    LevelManager& manager = Make();
    manager.LoadAmbience();
    using Row = AmbientGroups::Row;
    // Places follow the group numbers, Outdoor first and Rain last, so the street has groups 0 and
    // 7. Lantern is no group and is passed over.
    const Row street = {true, false, false, false, false, false, false, true};
    const Row doctor = {false, false, false, true, false, false, false, false};
    const Row house = {false, false, false, false, false, false, true, false};
    // The file holds names without a version, so the cut decides: 02_StreetXY is found, 02_Street
    // becomes 02_Stre and is not, and MAP becomes M and gets the Doctor block. A single character,
    // an empty name and null select nothing.
    const struct {
        const char* name;
        Row groups;
    } cases[] = {
        {"02_StreetV3", street}, {"02_StreetXY", street}, {"02_Street", Row{}}, {"02_StreetV", Row{}},
        {"MAP", doctor},         {"M", Row{}},            {"", Row{}},         {nullptr, Row{}},
        {"01_HouseV1", house},  // the first of two blocks with the name
        {"02_streetV1", Row{}},
    };
    for (const auto& c : cases) {
        // Selecting the street first makes sure that a name without a block clears the row instead
        // of leaving the old one.
        manager.SelectLevelGroups("02_StreetV1");
        manager.SelectLevelGroups(c.name);
        EXPECT_EQ(manager.GetCurrentGroups(), c.groups) << (c.name ? c.name : "(null)");
    }
}

TEST_F(CommonSoundsTest, TheSwitchSelectsTheNewScenesGroups) {
    Write("data/sfx/Levels.slvl", "LevelStart 02_Street Water2 LevelEnd");
    WriteScene("02_Street");
    LevelManager& manager = Make();
    manager.LoadAmbience();
    manager.GoToLevel("02_Street", "x", 1);  // the scene names itself "02_StreetV1"
    EXPECT_TRUE(manager.GetCurrentGroups()[5]);
    manager.GoToLevel("MAP", "x", 1);  // the map screen has no block here
    EXPECT_EQ(manager.GetCurrentGroups(), AmbientGroups::Row{});
    manager.GoToLevel("02_Street", "x", 1);
    EXPECT_TRUE(manager.GetCurrentGroups()[5]);
    // A new chapter's ambience clears the groups.
    manager.LoadAmbience();
    EXPECT_EQ(manager.GetCurrentGroups(), AmbientGroups::Row{});
}

TEST_F(CommonSoundsTest, MissingGroupFilesLeaveEmptyTables) {
    Write("data/sfx/Levels.slvl", "LevelStart 02_Street Rain LevelEnd");
    Write("data/sfx/Groups.sgrp", "GroupStart Rain " + Ambient("Owl") + " GroupEnd");
    LevelManager& manager = Make();
    manager.LoadAmbience();
    EXPECT_EQ(manager.GetAmbientGroups().GetSceneCount(), 1);
    // Owl is sound 3 in loading order and Rain is group 7.
    EXPECT_TRUE(manager.GetAmbientGroups().IsSoundInGroup(3, 7));
    ASSERT_EQ(unlink((folder_ / "data/sfx/Levels.slvl").c_str()), 0);
    ASSERT_EQ(unlink((folder_ / "data/sfx/Groups.sgrp").c_str()), 0);
    // Released and loaded again with both files gone: the tables must come out empty, not with
    // what the first load read.
    manager.ReleaseAmbience();
    manager.LoadAmbience();
    EXPECT_EQ(manager.GetAmbientGroups().GetSceneCount(), 0);
    EXPECT_FALSE(manager.GetAmbientGroups().IsSoundInGroup(3, 7));
    manager.SelectLevelGroups("02_StreetV1");
    EXPECT_EQ(manager.GetCurrentGroups(), AmbientGroups::Row{});
}

// The sounds' names are the paths they were loaded from, compared exactly.
TEST_F(CommonSoundsTest, GroupFileNamesTheLoadedSoundsByTheirPaths) {
    // The second and third names differ from loaded paths only in case or in the leading ./ and
    // must match nothing, while Owl stands in two groups.
    Write("data/sfx/Groups.sgrp", "GroupStart Rain " + Ambient("Owl") + " ./data/sfx/Ambient/owl.ogg data/sfx/Ambient/Cat.ogg " +
                                      Ambient("Stairs") + " GroupEnd\r\nGroupStart Doctor " + Ambient("Owl") +
                                      " GroupEnd\r\n");
    LevelManager& manager = Make();
    manager.LoadAmbience();
    const AmbientGroups& groups = manager.GetAmbientGroups();
    for (int sound = 0; sound < 11; ++sound) {
        for (int group = 0; group < AmbientGroups::kGroupCount; ++group) {
            const bool expected = (sound == 3 && (group == 7 || group == 3)) || (sound == 10 && group == 7);
            EXPECT_EQ(groups.IsSoundInGroup(sound, group), expected) << sound << " " << group;
        }
    }
}

// The demo folder's group files, read as a chapter reads them: every scene
// it lists has groups, every ambient sound is in one, and the street rains.
TEST_F(CommonSoundsTest, DemoGroupFilesCoverTheDemoScenes) {
    DemoDataWriter out(folder_.Path());
    DemoSoundSection().Write(out);
    ASSERT_TRUE(out.Ok()) << out.Error();
    LevelManager& manager = Make();
    manager.LoadAmbience();
    ASSERT_EQ(manager.GetAmbientSounds().size(), 11u);
    const AmbientGroups& groups = manager.GetAmbientGroups();
    const std::vector<std::string> scenes = DemoSoundSection::SceneNames();
    ASSERT_EQ(groups.GetSceneCount(), static_cast<int>(scenes.size()));
    for (const std::string& scene : scenes) {
        // V1 only gives the selection two characters to cut before it looks the scene up.
        manager.SelectLevelGroups((scene + "V1").c_str());
        const AmbientGroups::Row& row = manager.GetCurrentGroups();
        EXPECT_NE(std::count(row.begin(), row.end(), true), 0) << scene;
    }
    for (int sound = 0; sound < 11; ++sound) {
        bool any = false;
        for (int g = 0; g < AmbientGroups::kGroupCount; ++g) any = any || groups.IsSoundInGroup(sound, g);
        EXPECT_TRUE(any) << manager.GetAmbientSounds()[static_cast<size_t>(sound)].name;
    }
    manager.SelectLevelGroups("02_StreetV3");
    EXPECT_TRUE(manager.GetCurrentGroups()[AmbientGroups::kRainGroup]);
}

// --- the two readers on their own ---------------------------------------

struct SceneRow {
    std::string name;
    std::vector<int> groups;
};

// Turns the reader's tables into rows that list the set group numbers in rising order, so expected
// values can be written as short lists whatever the order in the text.
std::vector<SceneRow> Scenes(const AmbientGroups& groups) {
    std::vector<SceneRow> rows;
    for (int i = 0; i < groups.GetSceneCount(); ++i) {
        SceneRow row{groups.GetSceneName(i), {}};
        for (int g = 0; g < AmbientGroups::kGroupCount; ++g) {
            if (groups.GetSceneGroups(i)[static_cast<size_t>(g)]) row.groups.push_back(g);
        }
        rows.push_back(row);
    }
    return rows;
}

bool operator==(const SceneRow& a, const SceneRow& b) { return a.name == b.name && a.groups == b.groups; }

// GoogleTest finds this by its name and namespace and uses it to print rows when a comparison
// fails.
void PrintTo(const SceneRow& row, std::ostream* os) {
    *os << row.name << " {";
    for (int g : row.groups) *os << ' ' << g;
    *os << " }";
}

TEST(AmbientGroupsReader, GroupNamesAreExact) {
    const char* const names[] = {"Outdoor", "Mansion1", "Mansion2", "Doctor", "Water1", "Water2", "Quarters", "Rain"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(AmbientGroups::GroupNumber(names[i]), i);
    for (const char* other : {"rain", "RAIN", "Rain ", "Mansion3", "", "LevelEnd", "Outdoors"}) {
        EXPECT_EQ(AmbientGroups::GroupNumber(other), -1) << other;
    }
}

TEST(AmbientGroupsReader, LevelsFileBlocks) {
    const std::string longName(AmbientGroups::kMaxSceneName, 'n');
    struct Case {
        const char* what;
        std::string text;
        std::vector<SceneRow> scenes;
    };
    // Reading ends at the first token that should be LevelStart and is not, keeping the scenes
    // already read. The token after LevelStart is the name even if it is Rain or LevelEnd;
    // LevelEnd as a name also closes the block, so a Rain after it is a stray token. A block cut
    // off by the end of the text counts with the groups it had. A name of 1024 bytes ends the
    // reading as well.
    const Case cases[] = {
        {"the worked block", "LevelStart 02_Street Outdoor Rain Lantern LevelEnd", {{"02_Street", {0, 7}}}},
        {"two blocks, any white space", "LevelStart\tA Doctor\r\nLevelEnd\n\n  LevelStart B LevelEnd",
         {{"A", {3}}, {"B", {}}}},
        {"every group, twice", "LevelStart A Rain Quarters Water2 Water1 Doctor Mansion2 Mansion1 Outdoor Rain LevelEnd",
         {{"A", {0, 1, 2, 3, 4, 5, 6, 7}}}},
        {"groups are case-sensitive", "LevelStart A rain OUTDOOR Outdoor LevelEnd", {{"A", {0}}}},
        {"a stray token between blocks stops", "LevelStart A Rain LevelEnd stray LevelStart B Rain LevelEnd",
         {{"A", {7}}}},
        {"the keyword is case-sensitive", "levelstart A Rain LevelEnd", {}},
        {"a group file stops at once", "GroupStart Rain a GroupEnd", {}},
        {"a name LevelEnd closes its block", "LevelStart LevelEnd Rain LevelEnd", {{"LevelEnd", {}}}},
        {"a name LevelEnd, then a block", "LevelStart LevelEnd LevelStart B Outdoor LevelEnd",
         {{"LevelEnd", {}}, {"B", {0}}}},
        {"a name that is a group", "LevelStart Rain Outdoor LevelEnd", {{"Rain", {0}}}},
        {"truncated in the groups", "LevelStart A Outdoor Ra", {{"A", {0}}}},
        {"truncated after the name", "LevelStart A", {{"A", {}}}},
        {"truncated before the name", "LevelStart B LevelEnd LevelStart  \r\n", {{"B", {}}}},
        {"empty", "", {}},
        {"blanks only", " \r\n\t ", {}},
        {"a name of 1023 bytes", "LevelStart " + longName + " Rain LevelEnd", {{longName, {7}}}},
        {"a longer name stops", "LevelStart A LevelEnd LevelStart " + longName + "x Rain LevelEnd LevelStart B LevelEnd",
         {{"A", {}}}},
        {"bytes kept as they are", "LevelStart Caf\xe9\x92s Rain LevelEnd", {{"Caf\xe9\x92s", {7}}}},
        {"a NUL byte is part of a token", std::string("LevelStart A\0B Rain LevelEnd", sizeof "LevelStart A\0B Rain LevelEnd" - 1), {{std::string("A\0B", 3), {7}}}},
    };
    for (const Case& c : cases) {
        AmbientGroups groups;
        EXPECT_EQ(groups.ReadLevels(c.text), static_cast<int>(c.scenes.size())) << c.what;
        EXPECT_EQ(Scenes(groups), c.scenes) << c.what;
    }
}

TEST(AmbientGroupsReader, LevelsStopAtAHundredScenesAndAppendUpToThem) {
    std::string text;
    for (int i = 0; i < 150; ++i) text += "LevelStart S" + std::to_string(i) + " Rain LevelEnd\n";
    AmbientGroups groups;
    EXPECT_EQ(groups.ReadLevels(text), 100);
    ASSERT_EQ(groups.GetSceneCount(), 100);
    EXPECT_EQ(groups.GetSceneName(99), "S99");
    EXPECT_FALSE(groups.FindScene("S100")[7]);
    EXPECT_TRUE(groups.FindScene("S99")[7]);
    // The table is full, so the call returns 0: the result is the number added, not the number
    // held.
    EXPECT_EQ(groups.ReadLevels("LevelStart More LevelEnd"), 0);

    AmbientGroups twice;
    // The text is cut just before the name S60, so it ends in a bare LevelStart that adds nothing,
    // and S0 to S59 make 60. The second read fills the remaining 40 places, beginning again with
    // S0: equal names are appended, not merged.
    EXPECT_EQ(twice.ReadLevels(text.substr(0, text.find("S60"))), 60);
    EXPECT_EQ(twice.ReadLevels(text), 40);
    EXPECT_EQ(twice.GetSceneName(60), "S0");
    twice.Clear();
    EXPECT_EQ(twice.GetSceneCount(), 0);
}

TEST(AmbientGroupsReader, GroupsFileBlocks) {
    const std::vector<std::string> sounds = {"a.ogg", "b.ogg", "c.ogg", "a.ogg"};
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::pair<int, int>> members;  // sound, group
    };
    // The return value counts memberships, not blocks: the worked block gives 2, for a.ogg and
    // c.ogg. A block of an unknown group is read to its GroupEnd and the next one counts again,
    // while a token outside a block ends the reading. The b.og cut off by the end matches no
    // sound.
    const Case cases[] = {
        {"the worked block", "GroupStart Rain a.ogg c.ogg GroupEnd", {{0, 7}, {2, 7}}},
        {"a sound in two groups", "GroupStart Rain b.ogg GroupEnd\r\nGroupStart Outdoor b.ogg GroupEnd\r\n",
         {{1, 7}, {1, 0}}},
        {"unknown files are ignored", "GroupStart Doctor x.ogg A.OGG b.ogg GroupEnd", {{1, 3}}},
        {"a duplicate name finds the first sound", "GroupStart Doctor a.ogg GroupEnd", {{0, 3}}},
        {"an unknown group's block is skipped whole",
         "GroupStart Sky a.ogg GroupEnd GroupStart Water1 b.ogg GroupEnd", {{1, 4}}},
        {"a group name GroupEnd closes its block", "GroupStart GroupEnd GroupStart Rain a.ogg GroupEnd", {{0, 7}}},
        {"a stray token between blocks stops", "GroupStart Rain a.ogg GroupEnd c.ogg GroupStart Rain b.ogg GroupEnd",
         {{0, 7}}},
        {"a levels file stops at once", "LevelStart Rain a.ogg LevelEnd", {}},
        {"truncated in the files", "GroupStart Rain a.ogg b.og", {{0, 7}}},
        {"truncated after the group", "GroupStart Rain", {}},
        {"truncated before the group", "GroupStart", {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        AmbientGroups groups;
        EXPECT_EQ(groups.ReadGroups(c.text, sounds), static_cast<int>(c.members.size())) << c.what;
        for (int s = 0; s < AmbientGroups::kRows; ++s) {
            for (int g = 0; g < AmbientGroups::kGroupCount; ++g) {
                const bool expected = std::find(c.members.begin(), c.members.end(), std::make_pair(s, g)) != c.members.end();
                EXPECT_EQ(groups.IsSoundInGroup(s, g), expected) << c.what << ": " << s << " " << g;
            }
        }
    }
}

TEST(AmbientGroupsReader, GroupsKeepToTheirHundredRows) {
    std::vector<std::string> sounds;
    for (int i = 0; i < 150; ++i) sounds.push_back("s" + std::to_string(i));
    AmbientGroups groups;
    // s100 and s149 are known sounds without a row, so they are left out and not counted; s99 has
    // the last row.
    EXPECT_EQ(groups.ReadGroups("GroupStart Rain s0 s99 s100 s149 GroupEnd", sounds), 2);
    EXPECT_TRUE(groups.IsSoundInGroup(99, 7));
    // Sound and group numbers outside the table must answer false instead of reading past it.
    EXPECT_FALSE(groups.IsSoundInGroup(100, 7));
    EXPECT_FALSE(groups.IsSoundInGroup(-1, 7));
    EXPECT_FALSE(groups.IsSoundInGroup(0, 8));
    EXPECT_FALSE(groups.IsSoundInGroup(0, -1));
}

}  // namespace
