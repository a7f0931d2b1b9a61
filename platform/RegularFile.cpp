/*
 * Opens, reads and closes descriptors checked to be regular files. Both public openers go through
 * Open, which returns either an open object or one that holds just an errno value. A descriptor
 * has one owner: a move empties its source.
 */
#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

RegularFile::~RegularFile() { Close(); }

RegularFile::RegularFile(RegularFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(std::exchange(other.error_, 0)) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        error_ = std::exchange(other.error_, 0);
    }
    return *this;
}

RegularFile RegularFile::OpenForReading(const std::string& path) { return Open(path, O_RDONLY); }

RegularFile RegularFile::CreateNew(const std::string& path) {
    // O_EXCL refuses every entry, a link included, so nothing is emptied or
    // written but the file made here.
    return Open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
}

RegularFile RegularFile::Refused(int error) {
    RegularFile file;
    file.error_ = error;
    return file;
}

RegularFile RegularFile::Open(const std::string& path, int flags) {
    // c_str() would end at an embedded NUL, and a different, shorter path would be opened.
    if (path.empty() || path.find('\0') != std::string::npos) return Refused(ENOENT);
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) return Refused(errno);
    // file owns the descriptor from here, so each refusal below closes it; errno is read before
    // that close can change it.
    RegularFile file(fd);
    struct stat st;
    // Asks about the open descriptor, not the path, so the answer holds even if the path is
    // replaced meanwhile.
    if (::fstat(fd, &st) != 0) return Refused(errno);
    if (!S_ISREG(st.st_mode)) return Refused(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    // F_SETFL replaces the status flags as a set, so they are read first and one bit is taken out.
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) return Refused(errno);
    return file;
}

bool RegularFile::Read(std::vector<uint8_t>& out, size_t limit) {
    if (fd_ < 0) return false;
    // Gathered apart, so out keeps its old contents when a read fails.
    std::vector<uint8_t> data;
    uint8_t buffer[65536];
    while (data.size() < limit) {
        // With a limit of 70000, a full first read of 65536 leaves 4464 to ask for.
        const size_t want = std::min(sizeof buffer, limit - data.size());
        const ssize_t n = ::read(fd_, buffer, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        data.insert(data.end(), buffer, buffer + n);
    }
    out = std::move(data);
    return true;
}

bool RegularFile::Close() {
    if (fd_ < 0) return true;
    // Forgotten before the close, so even a failed close is not tried again by the destructor.
    const int fd = std::exchange(fd_, -1);
    return ::close(fd) == 0;
}
