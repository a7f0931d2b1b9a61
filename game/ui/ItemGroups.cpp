/*
 * Holds the table of item groups and finds the group of a key by searching it. The table is built
 * on the first call of All and lives until the program ends, so the references and pointers handed
 * out stay valid.
 */
#include "game/ui/ItemGroups.h"

// The total is written out beside the members and equals their number in each row, so adding a
// member means raising it too.
const std::vector<ItemGroup>& ItemGroups::All() {
    static const std::vector<ItemGroup> kGroups = {
        {"SecretRoomKeysGroup", 4, {"Key1", "Key2", "Key3", "Key4"}},
        {"GoldenRingsGroup", 2, {"GoldenRing1", "GoldenRing2"}},
        {"WoolBallsGroup", 3, {"Wool1", "Wool2", "Wool3"}},
        {"BowlingPinsGroup", 3, {"BowlingPin1", "BowlingPin2", "BowlingPin3"}},
        {"PotionGroup", 4, {"Claw", "Clover", "Venom", "PixieDust"}},
        {"CrystalsGroup", 4, {"Crystal1", "Crystal2", "Crystal3", "Crystal4"}},
        {"Lever", 2, {"Stone", "IronRod"}},
        {"Logs", 2, {"Log1", "Log2"}},
        {"PictureTiles", 4, {"PictureTile1", "PictureTile2", "PictureTile3", "PictureTile4"}},
        {"Shards",
         8,
         {"ShardArena", "ShardBat", "ShardBooth", "ShardClover", "ShardCrossroad", "ShardPotionBowl", "ShardStalls",
          "ShardWagon"}},
        {"InvPotionIng", 4, {"OwlFeather", "InvPotion", "Flower", "Wishbone"}},
        {"Skulls", 4, {"Skull1", "Skull2", "Skull3", "Skull4"}},
        {"SnakeEmblem", 2, {"SnakeEmblemHalf", "SnakeEmblemFull"}},
    };
    return kGroups;
}

const ItemGroup* ItemGroups::ForKey(const std::string& key) {
    for (const ItemGroup& group : All()) {
        for (const char* member : group.members) {
            // Whole names are compared: "Clover" finds PotionGroup, "ShardClover" finds Shards.
            if (key == member) return &group;
        }
    }
    return nullptr;
}
