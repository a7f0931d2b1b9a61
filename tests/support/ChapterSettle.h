#pragma once

#include "game/LevelManager.h"

// Plays frames until the chapter that Start Game began has loaded, its story
// skipped and its first scene made: a scene entered before that is replaced
// by the chapter's first when the loading ends.
template <class Frame>
void SettleChapter(LevelManager& levels, Frame frame, int limit = 2000) {
    for (int i = 0; i < limit && (levels.IsLoading() || levels.GetChapterVideoLayer() || !levels.GetCurrentLevel());
         ++i) {
        if (levels.GetChapterVideoLayer()) levels.EndChapterVideo();
        frame();
    }
}
