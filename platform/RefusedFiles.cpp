/*
 * Prints a refusal the first time a file is reported, and remembers its real path to keep later
 * reports quiet.
 */
#include "platform/RefusedFiles.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>

#include "platform/FileSystem.h"

namespace {

std::string WhereOnDisk(const std::string& resolved) {
    // realpath allocates the result with malloc, hence std::free. When it fails, as for a missing
    // file, the resolved path serves as the key.
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(resolved.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : resolved;
}

}  // namespace

void RefusedFiles::Report(const std::string& path, const std::string& what) {
    // Named as it lies on disk (slashes, its own case), where a player finds it.
    const std::string resolved = FileSystem::Resolve(path);
    const std::string key = WhereOnDisk(resolved);
    static std::mutex mutex;
    static std::set<std::string> told;
    // Held through the print as well as the lookup.
    const std::lock_guard<std::mutex> lock(mutex);
    if (!told.insert(key).second) return;
    std::fprintf(stderr, "morvalene: refused %s: %s\n", resolved.c_str(), what.c_str());
}
