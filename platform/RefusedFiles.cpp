#include "platform/RefusedFiles.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>

#include "platform/FileSystem.h"

namespace {

std::string WhereOnDisk(const std::string& path) {
    const std::string resolved = FileSystem::Resolve(path);
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(resolved.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : resolved;
}

}  // namespace

void RefusedFiles::Report(const std::string& path, const std::string& what) {
    const std::string key = WhereOnDisk(path);
    static std::mutex mutex;
    static std::set<std::string> told;
    const std::lock_guard<std::mutex> lock(mutex);
    if (!told.insert(key).second) return;
    std::fprintf(stderr, "morvalene: refused %s: %s\n", path.c_str(), what.c_str());
}
