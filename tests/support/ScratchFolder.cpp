/*
 * Makes a uniquely named temporary folder, writes and reads files below it, and lists its tree as
 * a map from relative path to content. The destructor deletes the tree unless the environment asks
 * to keep it.
 */
#include "tests/support/ScratchFolder.h"

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Returning 0 keeps the walk going even when an entry could not be removed.
int RemoveEntry(const char* path, const struct stat*, int, FTW*) {
    std::remove(path);
    return 0;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Recurses with the folder's own key as prefix, so file c in folder a/b is listed as "a/b/c". A
// folder that cannot be opened adds nothing.
void AddEntries(const std::string& folder, const std::string& prefix, std::map<std::string, std::string>& out) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = folder + "/" + name;
        const std::string key = prefix + name;
        struct stat st;
        // lstat describes a link itself, so a link to a folder is not descended into.
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            out[key] = "<folder>";
            AddEntries(path, key + "/", out);
        } else if (S_ISLNK(st.st_mode)) {
            std::vector<char> target(4096);
            const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
            // readlink adds no terminating null, so the length comes from its result.
            out[key] = "<link to " + std::string(target.data(), n > 0 ? static_cast<size_t>(n) : 0) + ">";
        } else if (S_ISFIFO(st.st_mode)) {
            // Named without being opened, since opening a fifo to read can block until a writer
            // comes.
            out[key] = "<fifo>";
        } else if (S_ISSOCK(st.st_mode)) {
            out[key] = "<socket>";
        } else if (S_ISREG(st.st_mode)) {
            out[key] = ReadAll(path);
        } else {
            out[key] = "<device>";
        }
    }
    ::closedir(dir);
}

}  // namespace

ScratchFolder::ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/morvalene-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // On failure path_ stays empty, and the destructor then removes nothing.
    if (::mkdtemp(buffer.data())) path_ = buffer.data();
}

ScratchFolder::~ScratchFolder() {
    // Kept, passing or failing, for a look after the run.
    const char* keep = std::getenv("MORVALENE_KEEP_SCRATCH");
    if (keep && keep[0] == '1') {
        std::fprintf(stderr, "scratch folder kept: %s\n", path_.c_str());
        return;
    }
    // Depth first, so folders are empty when their turn comes; links are not followed and other
    // mounted file systems are not entered.
    if (!path_.empty()) ::nftw(path_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
}

bool ScratchFolder::Write(const std::string& relative, const std::string& bytes) const {
    std::string full = path_ + "/" + relative;
    // For "a/b/c.txt" this makes a, then a/b; folders that already exist just make mkdir fail,
    // which is ignored.
    for (size_t pos = path_.size() + 1; (pos = full.find('/', pos)) != std::string::npos; ++pos) {
        ::mkdir(full.substr(0, pos).c_str(), 0755);
    }
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string ScratchFolder::Read(const std::string& relative) const { return ReadAll(path_ + "/" + relative); }

std::map<std::string, std::string> ScratchFolder::Entries(const std::string& relative) const {
    std::map<std::string, std::string> out;
    AddEntries(relative.empty() ? path_ : path_ + "/" + relative, "", out);
    return out;
}
