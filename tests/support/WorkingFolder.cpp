#include "tests/support/WorkingFolder.h"

#include <unistd.h>

#include "platform/UserFolders.h"

WorkingFolder::WorkingFolder(const std::string& gameFolder, const std::string& userFolder) {
    char buf[4096];
    old_ = getcwd(buf, sizeof buf) ? buf : ".";
    entered_ = chdir(gameFolder.c_str()) == 0;
    UserFolders::SetBaseOverride(userFolder);
}

WorkingFolder::~WorkingFolder() {
    UserFolders::SetBaseOverride("");
    if (chdir(old_.c_str()) != 0) {
        // Nothing sensible is left to do in a destructor; the next test's own
        // paths are absolute.
    }
}
