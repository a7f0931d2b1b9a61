#include "platform/FileSystem.h"

#include "platform/RefusedFiles.h"
#include "platform/RegularFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

namespace {

struct WriteFault {
    int failAt = 0;
    int writes = 0;
    size_t maxChunk = 0;
    bool linkFallback = false;
    int unlinkError = 0;
};

WriteFault& Fault() {
    static WriteFault fault;
    return fault;
}

// A path with a zero byte would be cut short by the system calls and name
// some other file.
bool HasNul(const std::string& path) { return path.find('\0') != std::string::npos; }

std::string Slashes(const std::string& path) {
    std::string s = path;
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

bool EntryExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The picture decoders read files on threads of their own, so the observer
// is swapped and called under one lock: once a swap returns, the old
// observer is neither running nor called again. Recursive, so that an
// observer may itself ask the file system.
struct MissingWatch {
    std::recursive_mutex lock;
    std::function<void(const std::string&)> observer;
};

MissingWatch& Missing() {
    static MissingWatch watch;
    return watch;
}

// Only a name that leads nowhere counts, not one that is there but unreadable.
void NoteIfMissing(const std::string& asked, int error) {
    if (error != ENOENT && error != ENOTDIR) return;
    MissingWatch& watch = Missing();
    std::lock_guard<std::recursive_mutex> hold(watch.lock);
    if (watch.observer) watch.observer(asked);
}

// The resolved path, or empty when it cannot name a file (the asked one told
// to the observer when it leads nowhere).
std::string ResolveAsked(const std::string& asked) {
    const std::string p = FileSystem::Resolve(asked);
    if (!p.empty() && HasNul(p)) {
        NoteIfMissing(asked, ENOENT);
        return {};
    }
    return p;
}

// stat on the resolved path, the asked one told to the observer when nothing is there.
bool StatAsked(const std::string& asked, struct stat& st) {
    const std::string p = ResolveAsked(asked);
    if (p.empty()) return false;
    if (::stat(p.c_str(), &st) == 0) return true;
    NoteIfMissing(asked, errno);
    return false;
}

// Text mode: every "\r\n" becomes "\n".
std::string TextOf(const std::vector<uint8_t>& bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        text.push_back(static_cast<char>(bytes[i]));
    }
    return text;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Upper(a[i]) != Upper(b[i])) return false;
    }
    return true;
}

// The entry of folder whose name equals name without regard to case; the
// first in listing order when several do. Empty when there is none.
std::string FindNoCase(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return {};
    std::string best;
    bool found = false;
    while (dirent* e = ::readdir(dir)) {
        std::string entry = e->d_name;
        if (entry == "." || entry == "..") continue;
        if (!EqualNoCase(entry, name)) continue;
        if (!found || FileSystem::NameLess(entry, best)) {
            best = entry;
            found = true;
        }
    }
    ::closedir(dir);
    return best;
}

std::string ParentFolder(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool WriteAll(int fd, const std::string& data) {
    WriteFault& fault = Fault();
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        size_t chunk = left;
        if (fault.maxChunk > 0 && chunk > fault.maxChunk) chunk = fault.maxChunk;
        ssize_t written;
        if (fault.failAt > 0 && ++fault.writes == fault.failAt) {
            errno = ENOSPC;
            written = -1;
        } else {
            written = ::write(fd, p, chunk);
        }
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) return false;
        p += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// Renames from to to unless to names an entry already (also a dangling link).
// Where the file system lacks the no-replace rename, a hard link does the
// same; when the old name then cannot go, the new one goes again, so the
// file is never left under both. errno says why it failed.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    const WriteFault& fault = Fault();
    if (!fault.linkFallback) {
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    }
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    const int removed = fault.unlinkError != 0 ? (errno = fault.unlinkError, -1) : ::unlink(from.c_str());
    if (removed == 0) return true;
    const int error = errno;
    ::unlink(to.c_str());
    errno = error;
    return false;
}

void Tell(std::string* why, const std::string& text) {
    if (why) *why = text;
}

std::string Reason(const std::string& path, int error) { return path + ": " + std::strerror(error); }

// Writes data to temp and puts it at final; on any failure the temporary
// file goes, final is as it was and why says what failed.
bool WriteAndRename(const std::string& finalPath, const std::string& tempPath, const std::string& data,
                    bool replace, std::string* why) {
    std::string final = FileSystem::Resolve(finalPath);
    std::string temp = FileSystem::Resolve(tempPath);
    if (final.empty() || temp.empty() || HasNul(final) || HasNul(temp) || final == temp) {
        Tell(why, "no file can be made at " + final);
        return false;
    }

    // The temporary file is always one made here: whatever stands at its
    // name goes first (a link goes, never what it names), except a folder,
    // which is not ours to take.
    struct stat st;
    if (::lstat(temp.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            Tell(why, temp + " is a folder");
            return false;
        }
        if (::unlink(temp.c_str()) != 0 && errno != ENOENT) {
            Tell(why, Reason(temp, errno));
            return false;
        }
    }
    RegularFile file = RegularFile::CreateNew(temp);
    if (!file.IsOpen()) {
        Tell(why, Reason(temp, file.Error()));
        return false;
    }
    bool ok = WriteAll(file.Descriptor(), data) && ::fsync(file.Descriptor()) == 0;
    if (!ok) Tell(why, Reason(temp, errno));
    if (!file.Close() && ok) {
        Tell(why, Reason(temp, errno));
        ok = false;
    }
    if (ok && !(replace ? ::rename(temp.c_str(), final.c_str()) == 0 : RenameNoReplace(temp, final))) {
        Tell(why, Reason(final, errno));
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The new file is in place; making the rename itself durable is best
    // effort (not every file system syncs folders).
    int dir = ::open(ParentFolder(final).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

bool FileSystem::NameLess(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(Upper(a[i]));
        unsigned char cb = static_cast<unsigned char>(Upper(b[i]));
        if (ca != cb) return ca < cb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

std::string FileSystem::Resolve(const std::string& path) {
    std::string s = Slashes(path);
    if (s.empty() || HasNul(s) || EntryExists(s)) return s;

    // Matched as far as the folders exist; the rest is kept as written, so a
    // new file in a folder spelt with another case lands in that folder.
    std::string out;
    size_t pos = 0;
    if (s[0] == '/') {
        out = "/";
        pos = 1;
    }
    bool matching = true;
    while (true) {
        size_t slash = s.find('/', pos);
        std::string part = s.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        if (matching && !part.empty() && part != "." && part != "..") {
            if (!EntryExists(out + part)) {
                std::string found = FindNoCase(out.empty() ? "." : out, part);
                if (found.empty()) {
                    matching = false;
                } else {
                    part = found;
                }
            }
        }
        out += part;
        if (slash == std::string::npos) break;
        out += '/';
        pos = slash + 1;
    }
    return out;
}

bool FileSystem::Exists(const std::string& path) {
    struct stat st;
    return StatAsked(path, st);
}

bool FileSystem::HasEntry(const std::string& path) {
    const std::string p = Resolve(path);
    return !p.empty() && !HasNul(p) && EntryExists(p);
}

bool FileSystem::IsDirectory(const std::string& path) {
    std::string p = Resolve(path);
    struct stat st;
    return !p.empty() && !HasNul(p) && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileSystem::IsRegularFile(const std::string& path) {
    struct stat st;
    return StatAsked(path, st) && S_ISREG(st.st_mode);
}

bool FileSystem::ReadBinary(const std::string& path, std::vector<uint8_t>& out) {
    return ReadPrefix(path, SIZE_MAX, out);
}

bool FileSystem::ReadPrefix(const std::string& path, size_t limit, std::vector<uint8_t>& out) {
    const std::string p = ResolveAsked(path);
    if (p.empty()) return false;
    RegularFile file = RegularFile::OpenForReading(p);
    if (!file.IsOpen()) {
        NoteIfMissing(path, file.Error());
        return false;
    }
    return file.Read(out, limit);
}

bool FileSystem::ReadText(const std::string& path, std::string& out) {
    std::vector<uint8_t> bytes;
    if (!ReadBinary(path, bytes)) return false;
    out = TextOf(bytes);
    return true;
}

bool FileSystem::ReadBinary(const std::string& path, const FileKind& kind, std::vector<uint8_t>& out) {
    const std::string p = Resolve(path);
    struct stat st;
    std::string held;
    if (!p.empty() && !HasNul(p) && ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<uint64_t>(st.st_size) > kind.maxBytes) {
        held = std::to_string(st.st_size) + " bytes";
    } else {
        if (!ReadPrefix(path, kind.maxBytes + 1, out)) return false;
        if (out.size() <= kind.maxBytes) return true;
        std::vector<uint8_t>().swap(out);
        held = "grown past " + std::to_string(kind.maxBytes) + " bytes while read";
    }
    RefusedFiles::Report(path, held + ", more than " + kind.name + " can be (" + std::to_string(kind.maxBytes) +
                                   " bytes at most); not read");
    return false;
}

bool FileSystem::ReadText(const std::string& path, const FileKind& kind, std::string& out) {
    std::vector<uint8_t> bytes;
    if (!ReadBinary(path, kind, bytes)) return false;
    out = TextOf(bytes);
    return true;
}

std::vector<std::string> FileSystem::ListFolder(const std::string& folder, bool filesOnly) {
    std::vector<std::string> names;
    std::string p = Resolve(folder);
    if (p.empty() || HasNul(p)) return names;
    DIR* dir = ::opendir(p.c_str());
    if (!dir) return names;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (filesOnly) {
            struct stat st;
            if (::stat((p + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        }
        names.push_back(std::move(name));
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), NameLess);
    return names;
}

bool FileSystem::CreateDirectories(const std::string& path) {
    std::string p = Resolve(path);
    if (p.empty() || HasNul(p)) return false;
    for (size_t pos = p.find('/', 1); pos != std::string::npos; pos = p.find('/', pos + 1)) {
        ::mkdir(p.substr(0, pos).c_str(), 0755);
    }
    ::mkdir(p.c_str(), 0755);
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileSystem::CanWriteIn(const std::string& folder) {
    std::string p = Resolve(folder);
    if (p.empty() || HasNul(p)) return false;
    std::string pattern = p + "/.write-probe-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    ::close(fd);
    return ::unlink(name.data()) == 0;
}

bool FileSystem::Remove(const std::string& path) {
    std::string p = Resolve(path);
    if (p.empty() || HasNul(p)) return false;
    return std::remove(p.c_str()) == 0;
}

bool FileSystem::ReplaceFile(const std::string& finalPath, const std::string& tempPath, const std::string& data,
                             std::string* why) {
    return WriteAndRename(finalPath, tempPath, data, true, why);
}

bool FileSystem::WriteNewFile(const std::string& finalPath, const std::string& tempPath, const std::string& data,
                              std::string* why) {
    return WriteAndRename(finalPath, tempPath, data, false, why);
}

std::string FileSystem::MoveAside(const std::string& path, const std::string& stem, const std::string& ending) {
    // Enough for any number of kept files a player makes; a bound, so that a
    // folder that refuses every name cannot keep the loop going.
    constexpr int kMaxTries = 10000;
    std::string from = Resolve(path);
    if (from.empty() || HasNul(from)) return {};
    for (int n = 1; n <= kMaxTries; ++n) {
        std::string to = Resolve(stem + std::to_string(n) + ending);
        if (to.empty() || HasNul(to)) return {};
        if (RenameNoReplace(from, to)) return to;
        if (errno != EEXIST) return {};
    }
    return {};
}

bool FileSystem::ModifiedTime(const std::string& path, int64_t& nanoseconds) {
    std::string p = Resolve(path);
    struct stat st;
    if (p.empty() || HasNul(p) || ::stat(p.c_str(), &st) != 0) return false;
    nanoseconds = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

bool FileSystem::IsSafeRelativeName(const std::string& name) {
    if (name.empty() || HasNul(name)) return false;
    std::string s = Slashes(name);
    if (s[0] == '/') return false;
    if (s.size() >= 2 && s[1] == ':' &&
        ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'))) {
        return false;
    }
    size_t pos = 0;
    while (true) {
        size_t slash = s.find('/', pos);
        if (s.compare(pos, slash == std::string::npos ? std::string::npos : slash - pos, "..") == 0) {
            return false;
        }
        if (slash == std::string::npos) return true;
        pos = slash + 1;
    }
}

void FileSystem::SetMissingObserver(std::function<void(const std::string&)> observer) {
    MissingWatch& watch = Missing();
    // The one replaced goes after the lock is let go: what it holds may
    // itself ask the file system on its way out.
    std::function<void(const std::string&)> old;
    {
        std::lock_guard<std::recursive_mutex> hold(watch.lock);
        old = std::exchange(watch.observer, std::move(observer));
    }
}

void FileSystem::SetWriteFaultForTest(int failAtWrite, size_t maxChunk) {
    WriteFault& fault = Fault();
    fault.failAt = failAtWrite;
    fault.writes = 0;
    fault.maxChunk = maxChunk;
}

void FileSystem::SetLinkFallbackForTest(bool on, int unlinkError) {
    WriteFault& fault = Fault();
    fault.linkFallback = on;
    fault.unlinkError = on ? unlinkError : 0;
}
