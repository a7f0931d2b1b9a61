/*
 * Picks the table rows that belong to a scene version and decides whether a row's condition holds.
 * One template does the search for all tables, taking the field with the scene name or names as a
 * member pointer. The condition tests take the item state, profile or step reader from the caller
 * and change nothing, so they work without a running game.
 */
#include <algorithm>

#include "game/Profile.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/InventoryItem.h"
#include "scenes/AdventureScriptTables.h"

namespace {

bool Names(const std::vector<const char*>& scenes, const std::string& scene) {
    return std::any_of(scenes.begin(), scenes.end(), [&](const char* listed) { return scene == listed; });
}
// A row with a null scene matches nothing. Comparing through std::string checks the characters,
// not the pointers.
bool Names(const char* listed, const std::string& scene) { return listed && scene == listed; }

// The rows whose scene field names this scene, in table order.
template <typename Row, typename Field>
std::vector<const Row*> RowsOf(const std::vector<Row>& rows, Field Row::*field, const std::string& scene) {
    std::vector<const Row*> found;
    for (const Row& row : rows) {
        // The overload follows from the field's type: a list matches on any entry, a single name
        // on itself. The pointers refer into the table, so rows must outlive the result.
        if (Names(row.*field, scene)) found.push_back(&row);
    }
    return found;
}

}  // namespace

std::vector<const ConstructionExtraRow*> AdventureScriptTables::ConstructionExtrasFor(const std::string& scene) {
    return RowsOf(ConstructionExtras(), &ConstructionExtraRow::scenes, scene);
}

std::vector<const AmbientVideoRow*> AdventureScriptTables::AmbientVideosFor(const std::string& scene) {
    return RowsOf(AmbientVideos(), &AmbientVideoRow::scenes, scene);
}

std::vector<const IdleCharacterRow*> AdventureScriptTables::IdleCharactersFor(const std::string& scene) {
    return RowsOf(IdleCharacters(), &IdleCharacterRow::scenes, scene);
}

std::vector<const EntryActionRow*> AdventureScriptTables::EntryActionsFor(const std::string& scene) {
    return RowsOf(EntryActions(), &EntryActionRow::scene, scene);
}

std::vector<const AfterMovieRow*> AdventureScriptTables::AfterMovieActionsFor(const std::string& scene) {
    return RowsOf(AfterMovieActions(), &AfterMovieRow::scene, scene);
}

const char* AdventureScriptTables::VideoPath(const AmbientVideoRow& row, int conditionItemState) {
    const bool used = conditionItemState == static_cast<int>(InventoryItemState::Used);
    // The alternative needs all three: an item, a second path and the used state. Otherwise the
    // normal path plays.
    return row.conditionItem && row.pathWhenUsed && used ? row.pathWhenUsed : row.path;
}

const char* AdventureScriptTables::VideoPath(const AmbientVideoRow& row, const InventoryHUD* bar) {
    const InventoryItem* item = bar && row.conditionItem ? bar->FindItem(row.conditionItem) : nullptr;
    return VideoPath(row, item ? item->state : -1);
}

bool AdventureScriptTables::IdleConditionHolds(const IdleCharacterRow& row, const Profile* profile) {
    if (!row.stageScene) return true;
    return (profile ? profile->GetLevelStage(row.stageScene) : 0) == row.stage;
}

bool AdventureScriptTables::TutorialDue(const EntryActionRow& row, const std::function<int(int)>& stepState) {
    if (row.kind != EntryActionRow::Kind::TutorialPopup || !stepState) return false;
    for (int step : row.stepsDone) {
        // One unfinished prerequisite is enough to hold the popup back; state 1, shown but not
        // done, does not count.
        if (stepState(step) != 2) return false;
    }
    const int state = stepState(row.step);
    return row.test == EntryActionRow::StepTest::None ? state == 0 : state != 2;
}

bool AdventureScriptTables::MessageDue(const EntryActionRow& row, const Profile* profile) {
    if (row.kind != EntryActionRow::Kind::PersistentMessage) return false;
    if (!row.stageScene) return true;
    // The reverse of the idle test: a stage equal to the row's suppresses the message.
    return (profile ? profile->GetLevelStage(row.stageScene) : 0) != row.stage;
}
