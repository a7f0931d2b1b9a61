#pragma once

#include <string>
#include <vector>

// The story consequences of each conversation, keyed on its video name: the
// scene stages it changes, the objective it finishes and the one it adds,
// and the scene that follows.
struct ConversationEndScript {
    enum class Change { Step, Set, Unlock };
    struct StageChange {
        Change change;
        const char* scene;
        int stage;  // for Set only
    };

    const char* video;
    std::vector<StageChange> stages;  // applied in this order
    const char* finishedObjective;    // null: none
    const char* newObjectiveKey;      // null: none
    const char* newObjectiveTextKey;  // the string-bank key of its text
    const char* next;                 // null: the scene the conversation came from
};

class ConversationEndScripts {
public:
    // Rows in the story's order.
    static const std::vector<ConversationEndScript>& Rows();
    // The row whose "CONVERSATION_" + video is the scene name (exact), or null.
    static const ConversationEndScript* Find(const std::string& sceneName);
};
