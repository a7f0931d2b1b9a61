/*
 * Works out per-user folders from the environment. Each lookup takes the first it finds of the
 * base override, the folder's own variable and a fixed path under the home folder.
 */
#include "platform/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

std::string& BaseOverride() {
    static std::string base;
    return base;
}

// Relative values are ignored, as the XDG rules ask.
std::string FromEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return value;
    return {};
}

std::string Home() {
    std::string home = FromEnvironment("HOME");
    if (!home.empty()) return home;
    std::vector<char> buffer(16384);
    passwd entry;
    passwd* result = nullptr;
    // The call returns 0 with a null result when the user has no entry, so both are tested. pw_dir
    // points into buffer, and the returned string is a copy.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_dir && result->pw_dir[0] == '/') {
        return result->pw_dir;
    }
    return {};
}

// With XDG_DATA_HOME set to the relative value data and HOME to /home/u, the result is
// /home/u/.local/share.
std::string Folder(const char* variable, const char* underHome) {
    if (!BaseOverride().empty()) return BaseOverride();
    std::string value = FromEnvironment(variable);
    if (!value.empty()) return value;
    std::string home = Home();
    if (home.empty()) return {};
    return home + underHome;
}

}  // namespace

std::string UserFolders::RoamingAppData() { return Folder("XDG_DATA_HOME", "/.local/share"); }

std::string UserFolders::Documents() { return Folder("XDG_DOCUMENTS_DIR", "/Documents"); }

std::string UserFolders::LocalAppData() { return Folder("XDG_STATE_HOME", "/.local/state"); }

void UserFolders::SetBaseOverride(const std::string& base) { BaseOverride() = base; }
