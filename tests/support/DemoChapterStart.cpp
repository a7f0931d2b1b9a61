/*
 * Rewrites just the chapter file in the given folder and returns the writer's status.
 */
#include "tests/support/DemoChapterStart.h"

#include "tools/demodata/DemoDataWriter.h"

bool DemoChapterStart::OpenOn(const std::string& gameFolder, const std::string& scene) {
    DemoDataWriter out(gameFolder);
    DemoChapterSection::WriteChapterFile(out, scene);
    return out.Ok();
}
