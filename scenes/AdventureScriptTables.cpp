/*
 * Supplies the adventure scene's content as constant tables of rows: extras at construction,
 * looping videos, idle characters, actions on entry and actions after the opening movie. Each
 * table is a function-local static, built on the first call and handed out by const reference, so
 * pointers to its rows stay valid while the game runs. Small builders fill the row kinds that
 * recur and leave the fields of other kinds at their defaults. Rows name whole scene versions, so
 * a new version gets nothing from a row until it is added to that row's list. When a scene matches
 * several rows, they are tried in table order.
 */
#include "scenes/AdventureScriptTables.h"

namespace {

using Extra = ConstructionExtraRow;
using Entry = EntryActionRow;
using After = AfterMovieRow;

// Builds a decoration row with the depth, speed and cell size that these sprites share, so a table
// line gives just scenes, picture and position. The image pointer is stored as it is and the text
// is not copied, so pass a string literal or something else that outlives the table. With
// randomDelay left out the row carries 0, meaning no start delay; the shop's cat passes 10.
Extra Sprite(std::vector<const char*> scenes, const char* image, int x, int y, int randomDelay = 0) {
    // Designated initialisers must follow the order in which the struct declares its fields, so a
    // field added here has to go in its declared place. The objective fields are not set, which is
    // harmless because the construction hook looks at kind before it reads them.
    return {.kind = Extra::Kind::Sprite,
            .scenes = std::move(scenes),
            .layer = "LevelAnimation1",
            .image = image,
            .depth = 1000,
            .x = x,
            .y = y,
            .ticksPerFrame = 3,
            .cellSize = 128,
            .randomDelay = randomDelay};
}

// Builds a popup row that is due when every step in stepsDone has state 2 and the step itself
// passes its test. StepTest::None is still a test: it wants state 0, so the popup comes once and
// is not due again after being marked 1. NotDone accepts 0 and 1, so that popup returns on each
// entry until the step reaches 2. An empty stepsDone sets no condition on other steps.
Entry Tutorial(const char* scene, int step, Entry::StepTest test, std::vector<int> stepsDone = {}) {
    return {.kind = Entry::Kind::TutorialPopup,
            .scene = scene,
            .step = step,
            .test = test,
            .stepsDone = std::move(stepsDone)};
}

// Builds a row that gives the player an item on arrival. The item must still be lying in a scene
// when the row runs, so entering the same version again with the item already picked or used does
// nothing.
Entry HandOverOnEntry(const char* scene, const char* item) {
    return {.kind = Entry::Kind::HandOver, .scene = scene, .item = item};
}

// The counterpart of HandOverOnEntry for the table that runs after the movie. The two differ in
// row type, so a call put in the wrong table does not compile. The walker applies the same
// in-scene check to the item here as on entry.
After HandOver(const char* scene, const char* item) { return {.kind = After::Kind::HandOver, .scene = scene, .item = item}; }

// Wraps a set of objective and task texts to be applied when the movie has gone. The change is
// stored in the row by value and applied later to whatever bar and case file exist at that moment.
After Objectives(const char* scene, ObjectiveChange change) {
    return {.kind = After::Kind::Objectives, .scene = scene, .objectives = change};
}

// Builds a message that replaces the intro message for 5 seconds. textKey is passed through
// ObjectiveChange::Text before it is shown, so it has to keep the exact spelling of its key even
// where it reads like a finished sentence.
After TimedMessage(const char* scene, const char* textKey) {
    return {.kind = After::Kind::TimedMessage, .scene = scene, .textKey = textKey, .seconds = 5};
}

}  // namespace

// Rows for the construction hook, which tells a decoration from the objective fix by kind. A scene
// version without a row gets no extras.
const std::vector<ConstructionExtraRow>& AdventureScriptTables::ConstructionExtras() {
    // The windmill row's unlessObjective repeats the second string of its objectives. The two must
    // stay identical: the guard asks the bar for that key, and if the spellings drifted apart it
    // would no longer recognise the objective and the change would be applied at each
    // construction.
    static const std::vector<ConstructionExtraRow> kRows = {
        Sprite({"01_HouseV1", "01_HouseV2"}, "./data/levels/01_House/Animations/Pendulum.png", 17, 276),
        Sprite({"01_House_CakePopupV1"}, "./data/levels/01_House_CakePopup/Animations/Candle.png", 446, 97),
        Sprite({"07_ShopV1", "07_ShopV2", "07_ShopV3", "07_ShopV4"}, "./data/levels/07_Shop/Animations/Cat.png", 822,
               346, 10),
        // The text key spells the apostrophe as the Windows-1252 byte 0x92;
        // the objective key has a plain one.
        {.kind = Extra::Kind::ObjectiveFix,
         .scenes = {"21_WindmillInsideV1"},
         .unlessObjective = "Talk to miller's wife",
         .objectives = {"BreakDoor", "Talk to miller's wife",
                        "Stop the windmill so that you can talk to the miller\x92"
                        "s wife",
                        "Stop the windmill so that you can talk to the miller\x92"
                        "s wife"}},
    };
    return kRows;
}

// Columns are scenes, layer, path, x, y and depth, then optionally a condition item and the path
// to play once it is used. The offsets count from the screen's middle: the fireplace's 67, -4 puts
// its centre at 512 + 67 = 579 and 384 - 4 = 380. These rows are filled by position, so a field
// inserted in the middle of the struct would shift the values after it.
const std::vector<AmbientVideoRow>& AdventureScriptTables::AmbientVideos() {
    // All matching rows are played, not just the first. 20_WindmillOutsideV2 is the one version
    // here with two: the backdrop film at depth 99 and the plant at 1800. The blacksmith rows show
    // the condition at work: V1 and V2 play Fire_On until Bucket is used and Blacksmith
    // afterwards, while V4 plays Blacksmith until BurningLog is used and Fire_On afterwards. The
    // choice is made when the scene's videos are added, so the row alone does not swap a film that
    // is already running.
    static const std::vector<AmbientVideoRow> kRows = {
        {{"01_HouseV1", "01_HouseV2"}, "Fireplace", "./data/levels/01_House/Animations/Fire.AVI", 67, -4, 1800},
        {{"07_Shop_CatPopupV1"}, "CatPopup", "./data/levels/07_Shop_CatPopup/Animations/Cat.AVI", 160, -3, 1800},
        {{"06_TownSquareV1"}, "FountainPopup", "./data/levels/06_Townsquare/Animations/Fountain.avi", 14, 121, 1800},
        {{"03_MayorLoungeV1", "03_MayorLoungeV2", "03_MayorLoungeV3", "03_MayorLoungeV4"},
         "GateBG",
         "./data/levels/03_MayorLounge/Animations/Pendulum.AVI",
         208,
         -100,
         1800},
        {{"04_MayorHallwayV1", "04_MayorHallwayV2", "04_MayorHallwayV3", "04_MayorHallwayV4", "04_MayorHallwayV5",
          "04_MayorHallwayV6"},
         "CuratinsPopup",
         "./data/levels/04_MayorHallway/Animations/Curtains.AVI",
         240,
         -34,
         1800},
        {{"04_MayorHallway_ParrotPopupV1"},
         "ParrotPopup1",
         "./data/levels/04_MayorHallway_ParrotPopup/Animations/ParrotWithKey.AVI",
         0,
         0,
         1800},
        {{"04_MayorHallway_ParrotPopupV2"},
         "ParrotPopup2",
         "./data/levels/04_MayorHallway_ParrotPopup/Animations/ParrotWithoutKey.AVI",
         0,
         0,
         1800},
        {{"05_MagicRoomV3", "05_MagicRoomV4"}, "FirePopup", "./data/levels/05_MagicRoom/Animations/Fire.avi", 0, -47,
         1800},
        {{"08_Crossroad1V1", "08_Crossroad1V2"},
         "CrossroadBG",
         "./data/levels/08_Crossroad1/Animations/Background.AVI",
         0,
         -130,
         1800},
        {{"08_Crossroad1V3", "08_Crossroad1V4"}, "CrossroadBG", "./data/levels/08_Crossroad1/Animations/NoSnake.AVI",
         0, 0, 1800},
        {{"08_Crossroad1_SnakePopupV1"},
         "CrossroadBG",
         "./data/levels/08_Crossroad1_SnakePopup/Animations/Snake.AVI",
         0,
         -33,
         1800},
        {{"09_CarnivalGateV1", "09_CarnivalGateV2", "09_CarnivalGateV3", "09_CarnivalGateV4", "09_CarnivalGateV5"},
         "GateBG",
         "./data/levels/09_CarnivalGate/Animations/Background.AVI",
         0,
         -214,
         1800},
        {{"09_CarnivalGate_MonkeyPopupV1"}, "GateBG", "./data/levels/09_CarnivalGate_MonkeyPopup/Animations/Idle.AVI",
         0, 0, 1800},
        {{"10_CarnivalStallsV1", "10_CarnivalStallsV2", "10_CarnivalStallsV3", "10_CarnivalStallsV4",
          "10_CarnivalStallsV5", "10_CarnivalStallsV6", "10_CarnivalStallsV7"},
         "GateBG",
         "./data/levels/10_CarnivalStalls/Animations/Background.AVI",
         0,
         0,
         1800},
        {{"11_CarnivalArenaV1", "11_CarnivalArenaV2", "11_CarnivalArenaV3", "11_CarnivalArenaV4",
          "11_CarnivalArenaV5", "11_CarnivalArenaV6"},
         "GateBG",
         "./data/levels/11_CarnivalArena/Animations/Background.AVI",
         0,
         0,
         1800},
        {{"11_CarnivalArenaV7"}, "GateBG", "./data/levels/11_CarnivalArena/Animations/V1.AVI", 0, 0, 1800},
        {{"11_CarnivalArenaV8"}, "GateBG", "./data/levels/11_CarnivalArena/Animations/V2.AVI", 0, 0, 1800},
        {{"11_CarnivalArenaV9", "11_CarnivalArena2V1"}, "GateBG", "./data/levels/11_CarnivalArena/Animations/V3.AVI", 0,
         0, 1800},
        {{"11_CarnivalArena_SpiderPopupV1"},
         "GateBG",
         "./data/levels/11_CarnivalArena_SpiderPopup/Animations/Spider.AVI",
         0,
         0,
         1800},
        {{"13_BridgeV1", "13_BridgeV2", "13_BridgeV3", "13_BridgeV4"}, "BridgeV1",
         "./data/levels/13_Bridge/Animations/Broken.AVI", 0, 0, 1800},
        {{"13_BridgeV5"}, "BridgeV2", "./data/levels/13_Bridge/Animations/WagonLifted.AVI", 0, 0, 1800},
        {{"13_BridgeV6", "13_BridgeV7"}, "BridgeV3", "./data/levels/13_Bridge/Animations/NoWagon.AVI", 0, 0, 1800},
        {{"13_BridgeV8"}, "BridgeV3", "./data/levels/13_Bridge/Animations/NoWagon_NoOwl.AVI", 0, 0, 1800},
        {{"14_HutsPathV1"}, "14_HutsPathV1", "./data/levels/14_HutsPath/Animations/Huts.AVI", 0, 0, 1800},
        {{"15_BlacksmithV1", "15_BlacksmithV2"},
         "BlacksmithV1",
         "./data/levels/15_Blacksmith/Animations/Fire_On.AVI",
         0,
         0,
         1800,
         "Bucket",
         "./data/levels/15_Blacksmith/Animations/Blacksmith.AVI"},
        {{"15_BlacksmithV3"}, "BlacksmithV1", "./data/levels/15_Blacksmith/Animations/Blacksmith.AVI", 0, 0, 1800},
        // The opposite of the first row: the fire burns once the log is in.
        {{"15_BlacksmithV4"},
         "BlacksmithV1",
         "./data/levels/15_Blacksmith/Animations/Blacksmith.AVI",
         0,
         0,
         1800,
         "BurningLog",
         "./data/levels/15_Blacksmith/Animations/Fire_On.AVI"},
        {{"15_BlacksmithV5", "15_BlacksmithV6"}, "BlacksmithV1", "./data/levels/15_Blacksmith/Animations/Blower.AVI",
         0, 0, 1800},
        {{"15_Blacksmith_KilnPopupV1"},
         "BlacksmithV1",
         "./data/levels/15_Blacksmith_KilnPopup/Animations/FireWithRod.AVI",
         0,
         0,
         1800},
        {{"15_Blacksmith_KilnPopupV6"}, "BlacksmithV1", "./data/levels/15_Blacksmith_KilnPopup/Animations/NoRod.AVI",
         0, 0, 1800},
        {{"16_WoodcutterV1", "16_WoodcutterV2"}, "Woodcutter", "./data/levels/16_Woodcutter/Animations/Woodcutter.AVI",
         0, 0, 1800},
        {{"17_Crossroad2V1"}, "Gears", "./data/levels/17_Crossroad2/Animations/WithCloth.AVI", 0, 0, 1800},
        {{"17_Crossroad2V2", "17_Crossroad2V3", "17_Crossroad2V4", "17_Crossroad2V5"}, "Gears",
         "./data/levels/17_Crossroad2/Animations/NoCloth.AVI", 0, 0, 1800},
        {{"19_MillerHouseV1", "19_MillerHouseV2", "19_MillerHouseV3", "19_MillerHouseV4"}, "MillerHouse",
         "./data/levels/19_MillerHouse/Animations/MillerHouse.AVI", 0, 0, 1800},
        // Below the background picture (depth 100): it shows through the
        // picture's transparent parts.
        {{"20_WindmillOutsideV1", "20_WindmillOutsideV2", "20_WindmillOutsideV3", "20_WindmillOutsideV4",
          "20_WindmillOutsideV5", "20_WindmillOutsideV6", "20_WindmillOutsideV7", "20_WindmillOutsideV8",
          "20_WindmillOutsideV9", "20_WindmillOutside2V1"},
         "Windmill",
         "./data/levels/20_WindmillOutside/Animations/BG.AVI",
         0,
         0,
         99},
        {{"20_WindmillOutsideV2"}, "Plant", "./data/levels/20_WindmillOutside/Animations/Plant.AVI", 178, 139, 1800},
        {{"20_WindmillOutside_FlowerPopupV1"},
         "Windmill",
         "./data/levels/20_WindmillOutside_FlowerPopup/Animations/Angry.AVI",
         0,
         0,
         1800},
        {{"20_WindmillOutside_FlowerPopupV2"},
         "Windmill",
         "./data/levels/20_WindmillOutside_FlowerPopup/Animations/Calm.AVI",
         0,
         0,
         1800},
        {{"21_WindmillInsideV1"}, "Windmill", "./data/levels/21_WindmillInside/Animations/Windmill.AVI", 0, 0, 1800},
        {{"21_WindmillInside_WifePopupV1"},
         "Windmill",
         "./data/levels/21_WindmillInside_WifePopup/Animations/MillerWife.AVI",
         0,
         0,
         1800},
        {{"21_WindmillInside_GearPopupV1"},
         "Gears",
         "./data/levels/21_WindmillInside_GearPopup/Animations/Gears.AVI",
         0,
         0,
         1800},
        {{"13_Bridge_OwlPopupV1"}, "BridgeV2", "./data/levels/13_Bridge/Animations/NoWagon_NoOwl.AVI", 0, 0, 1800},
        {{"23_GravesV1"}, "Graves", "./data/levels/23_Graves/Animations/V1.AVI", 0, 0, 1800},
        {{"23_GravesV2", "23_GravesV3"}, "Graves", "./data/levels/23_Graves/Animations/V2.AVI", 0, 0, 1800},
        {{"23_GravesV4", "23_GravesV5"}, "Graves", "./data/levels/23_Graves/Animations/V3.AVI", 0, 0, 1800},
        {{"25_TombEntranceV1"}, "TombOutside", "./data/levels/25_TombEntrance/Animations/Snake.AVI", 0, 0, 1800},
        {{"25_TombEntranceV2"}, "TombOutside", "./data/levels/25_TombEntrance/Animations/TombEntrance.AVI", 0, 0,
         1800},
        {{"26_TombInsideV1"}, "TombInside", "./data/levels/26_TombInside/Animations/V1.AVI", 0, 0, 1800},
        {{"26_TombInsideV2", "26_TombInsideV3", "26_TombInsideV4", "26_TombInsideV5"}, "TombInside",
         "./data/levels/26_TombInside/Animations/V2.AVI", 0, 0, 1800},
    };
    return kRows;
}

// Columns are scenes, layer, path, x and y, then optionally a scene and the stage it must be at.
// There is no depth column because the walker passes kVideoDepth for each of them. It stops at the
// first row whose condition holds, so a second row for the same version would act just as a
// fallback.
const std::vector<IdleCharacterRow>& AdventureScriptTables::IdleCharacters() {
    // The Ticketeer row needs 11_CarnivalArena to be at stage 1 exactly: at 0 or 2 he is absent,
    // and also without a profile, since the stage then reads as 0. 12_CarnivalWagonV8 is not in
    // the Zulaikha list, so that version gets no idle character from this table.
    static const std::vector<IdleCharacterRow> kRows = {
        {{"03_MayorLoungeV1", "03_MayorLoungeV2", "03_MayorLoungeV3", "03_MayorLoungeV4", "03_MayorLoungeV5",
          "03_MayorLoungeV6", "03_MayorLoungeV7", "03_MayorLoungeV8", "03_MayorLoungeV9"},
         "MayorIdle",
         "./data/gfx/Videos/Characters/Idle_Mayor.AVI",
         -48,
         68},
        {{"07_ShopV1", "07_ShopV2", "07_ShopV3", "07_ShopV4", "07_ShopV5"},
         "ShopkeeperIdle",
         "./data/gfx/Videos/Characters/Idle_Shopkeeper.AVI",
         172,
         0},
        {{"12_CarnivalWagonV1", "12_CarnivalWagonV2", "12_CarnivalWagonV3", "12_CarnivalWagonV4",
          "12_CarnivalWagonV5", "12_CarnivalWagonV6", "12_CarnivalWagonV7", "12_CarnivalWagonV9",
          "12_CarnivalWagon2V1", "12_CarnivalWagon2V2"},
         "ZulaikhaIdle",
         "./data/gfx/Videos/Characters/Idle_Zulaikha.AVI",
         -64,
         -114},
        {{"09_CarnivalGateV1", "09_CarnivalGateV2"},
         "Ticketeer",
         "./data/levels/09_CarnivalGate/Animations/TicketCollector.AVI",
         300,
         103,
         "11_CarnivalArena",
         1},
        {{"22_GraveyardGateV1", "22_GraveyardGateV2", "22_GraveyardGateV3"},
         "BlacksmithIdle",
         "./data/gfx/Videos/Characters/Idle_Undertaker.AVI",
         335,
         85},
    };
    return kRows;
}

// Actions for arriving in a scene version. Rows of different scenes never affect each other's
// order; it matters just among rows of one version, which here means the three popups of
// 01_HouseV2.
const std::vector<EntryActionRow>& AdventureScriptTables::EntryActions() {
    using T = Entry::StepTest;
    // At most one of the 01_HouseV2 popups is due on an entry. With step 5 at 0, popup 5 shows and
    // step 5 becomes 1, so the rows that need it at 2 fail. With steps 5 and 6 at 2 and step 7 at
    // 0, popup 7 shows and step 7 becomes 1, which still fails popup 8. The persistent message is
    // held back at stage 7 of 10_CarnivalStalls alone; any other stage, or no profile, lets it
    // appear.
    static const std::vector<EntryActionRow> kRows = {
        Tutorial("01_HouseV1", 1, T::None),
        Tutorial("01_House_SackPopupV1", 3, T::NotDone),
        Tutorial("01_HouseV2", 5, T::NotDone),
        // Popup 8 is the else of popup 7: it comes once step 7 is done.
        Tutorial("01_HouseV2", 7, T::NotDone, {5, 6}),
        Tutorial("01_HouseV2", 8, T::NotDone, {5, 6, 7}),
        {.kind = Entry::Kind::PersistentMessage,
         .scene = "11_CarnivalArena2V1",
         .textKey = "Zulaika's soul is now free from the witch's curse. I can go and talk to her now",
         .stageScene = "10_CarnivalStalls",
         .stage = 7},
        {.kind = Entry::Kind::RetargetBackArrow, .scene = "13_Bridge_PriestDocsPopupV1"},
        HandOverOnEntry("11_CarnivalArenaV6", "PixieDust"),
        HandOverOnEntry("11_CarnivalArenaV3", "BowlingPin1"),
        HandOverOnEntry("04_MayorHallway_ParrotPopupV2", "Key1"),
        HandOverOnEntry("12_CarnivalWagonV7", "TruthPotion"),
        HandOverOnEntry("13_Bridge_PriestPopupV2", "PriestDocuments"),
        HandOverOnEntry("14_HutsPath_StonePopupV2", "Stone"),
        HandOverOnEntry("17_Crossroad2V2", "RedCloth"),
        HandOverOnEntry("12_CarnivalWagon2V2", "InvPotion"),
        HandOverOnEntry("22_GraveyardGate_FlowerPopupV2", "Flower"),
        HandOverOnEntry("15_BlacksmithV6", "Wheel"),
    };
    return kRows;
}

// Actions for the moment the initial movie has gone. Delayed until then, a message, an item's
// flight to the bar or a change of level does not compete with the film.
const std::vector<AfterMovieRow>& AdventureScriptTables::AfterMovieActions() {
    // 13_Bridge_OwlPopupV1 is the one version with two rows: the feather is handed over first,
    // then the stage change for 13_Bridge is applied. Keep the GoToLevel row the last one of its
    // scene, because the walker does not stop after it and would run later rows on a scene that is
    // being left.
    static const std::vector<AfterMovieRow> kRows = {
        // The lock puzzle opens at once, without a fade.
        {.kind = After::Kind::GoToLevel,
         .scene = "04_MayorHallwayV2",
         .level = "MagicRoomLockRotate",
         .entry = "04_MayorHallway",
         .mode = 1},
        Objectives("04_MayorHallwayV3", {"Open Secret Room", "Canvas", "Get help from the magical canvas",
                                         "Access the canvas in secret room"}),
        TimedMessage("05_MagicRoomV1", "Oh my! Who was that?"),
        TimedMessage("06_TownSquareV5", "Your wish has been granted!"),
        HandOver("02_StreetV3", "Wool2"),
        HandOver("09_CarnivalGateV4", "BowlingPin3"),
        HandOver("08_Crossroad1V2", "Venom"),
        HandOver("13_Bridge_WagonPopupV2", "WheelBroken"),
        HandOver("14_HutsPath_ShedPopupV2", "WoodLog"),
        HandOver("16_WoodcutterV2", "BurningLog"),
        HandOver("18_MillerFarmV2", "Mouse"),
        HandOver("21_WindmillInside_LogPopupV2", "Log1"),
        HandOver("25_TombEntrance_SkullPopupV2", "Skull1"),
        HandOver("23_Graves_StatuePopupV2", "Skull3"),
        HandOver("13_Bridge_OwlPopupV1", "OwlFeather"),
        {.kind = After::Kind::Stage,
         .scene = "13_Bridge_OwlPopupV1",
         .stage = {SceneStageChange::Kind::Raise, "13_Bridge", 1}},
        HandOver("23_GravesV4", "Staff"),
        Objectives("22_GraveyardGateV3",
                   {"Cemetery", "Inside Tomb", "Go inside Amelia's tomb", "Go inside Amelia's tomb"}),
    };
    return kRows;
}
