#pragma once

class CaseFile;
class InventoryHUD;

// A story step that finishes one objective and its case-file task and adds
// the next of each. The texts are string-bank keys; the objective and the task
// may show different texts under one key.
struct ObjectiveChange {
    const char* finished;      // key of the objective and task now done
    const char* added;         // key of the new objective and task
    const char* objectiveText; // string-bank key of the objective's text
    const char* taskText;      // string-bank key of the task's text

    // In this order: objective done (removed at once), task done, objective
    // added (not silently), task added (no notice). A null bar or case file
    // skips its half.
    void Apply(InventoryHUD* bar, CaseFile* caseFile) const;

    // The string-bank text of a key, or the key itself without a bank.
    static const char* Text(const char* key);
};
