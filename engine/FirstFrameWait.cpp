#include "engine/FirstFrameWait.h"

#include "engine/VideoLayer.h"
#include "platform/Clock.h"

bool FirstFrameWait::Wait(VideoLayer* video, int polls) {
    // A video that could not be opened will never have a frame: no need to
    // sit out the whole wait for it.
    for (int poll = 0; video && video->GetRenderer() && !video->HasFrame() && poll < polls; ++poll) {
        video->Update(1.0f);
        if (video->HasFrame()) break;
        Clock::SleepMs(kPollMs);
    }
    return video && video->HasFrame();
}
