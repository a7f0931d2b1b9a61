#include "tests/desktop/DesktopGame.h"

#include <fstream>

std::string DesktopGame::Program() { return std::string(MORVALENE_BUILD_DIR) + "/morvalene"; }

std::vector<std::string> DesktopGame::Environment(const ScratchFolder& scratch) {
    // SDL's X11 video loads libdbus, which keeps one buffer LeakSanitizer
    // reports at exit: a system library's.
    const std::string suppressions = scratch / "lsan.supp";
    std::ofstream(suppressions) << "leak:libdbus-1.so\n";
    return {"XDG_DATA_HOME=" + scratch / "user", "SDL_VIDEODRIVER=x11", "LSAN_OPTIONS=suppressions=" + suppressions};
}
