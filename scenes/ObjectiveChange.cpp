/*
 * Closes a story step's old objective and task before adding their successors. Text turns keys
 * into display strings and falls back to the key itself, also when the bank's Lookup gives null.
 */
#include "scenes/ObjectiveChange.h"

#include "game/Game.h"
#include "game/StringBank.h"
#include "game/ui/CaseFile.h"
#include "game/ui/InventoryHUD.h"

const char* ObjectiveChange::Text(const char* key) {
    const StringBank* bank = Game::Instance()->GetStringBank();
    const char* text = bank ? bank->Lookup(key) : key;
    return text ? text : key;
}

void ObjectiveChange::Apply(InventoryHUD* bar, CaseFile* caseFile) const {
    if (bar) bar->CompleteObjective(finished, true);
    if (caseFile) caseFile->SetTaskDone(finished, true);
    if (bar) bar->AddObjective(added, Text(objectiveText), false);
    if (caseFile) caseFile->AddTask(added, Text(taskText), false);
}
