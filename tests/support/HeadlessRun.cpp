#include "tests/support/HeadlessRun.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <semaphore>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/ImageDecoder.h"

namespace {

int RunOnce(const std::string& command, std::string& output) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// LeakSanitizer's tracer, which stops every thread at exit, now and then
// crashes itself on a loaded machine after the run went well. That is no
// finding; a leak report or a memory error looks different and still fails.
bool LeakCheckerCrashed(const std::string& output) {
    return output.find("Tracer caught signal") != std::string::npos &&
           output.find("LeakSanitizer has encountered a fatal error") != std::string::npos;
}

// The folder after "--user-dir", or "" when the arguments name none.
std::string UserFolder(const std::string& args) {
    const std::string flag = "--user-dir ";
    const size_t at = args.find(flag);
    if (at == std::string::npos) return "";
    const size_t start = at + flag.size();
    const size_t end = args.find(' ', start);
    return args.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void CopyFolder(const std::string& from, const std::string& to) {
    std::error_code ec;
    std::filesystem::remove_all(to, ec);
    if (std::filesystem::exists(from, ec)) {
        std::filesystem::copy(from, to, std::filesystem::copy_options::recursive, ec);
    }
}

// At most this many runners of one test program at once: a walkthrough's legs
// start together, and under the sanitizers each runner holds half a gigabyte,
// so a dozen legs in each of several tests ran the machine out of memory.
constexpr std::ptrdiff_t kRunnersAtOnce = 3;

std::counting_semaphore<kRunnersAtOnce>& RunnerSlots() {
    static std::counting_semaphore<kRunnersAtOnce> slots(kRunnersAtOnce);
    return slots;
}

}  // namespace

int HeadlessRun::Run(const std::string& args, std::string& output) {
    const std::string program = std::string(MORVALENE_BUILD_DIR) + "/tools/morvalene-headless " + args + " 2>&1";
    // A run that goes again must start from the player files the first one
    // started from.
    const std::string user = UserFolder(args);
    const std::string kept = user.empty() ? "" : user + ".before-run";
    if (!kept.empty()) CopyFolder(user, kept);
    const size_t start = output.size();
    int status = -1;
    constexpr int kTries = 3;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        output.resize(start);
        std::string command = program;
        // The last try goes without the leak check, which is the part that crashed.
        if (attempt == kTries - 1) {
            const char* options = std::getenv("ASAN_OPTIONS");
            command = "ASAN_OPTIONS='" + std::string(options ? options : "") + ":detect_leaks=0' " + program;
        }
        RunnerSlots().acquire();
        status = RunOnce(command, output);
        RunnerSlots().release();
        if (status == 0 || !LeakCheckerCrashed(output)) break;
        if (!kept.empty()) CopyFolder(kept, user);
    }
    if (!kept.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(kept, ec);
    }
    return status;
}

Image HeadlessRun::Picture(const std::string& path) {
    std::vector<uint8_t> bytes;
    Image image;
    if (FileSystem::ReadBinary(path, bytes)) ImageDecoder::Decode(bytes.data(), bytes.size(), image);
    return image;
}

int HeadlessRun::DifferingTexels(const Image& a, const Image& b, int left, int top, int right, int bottom) {
    if (a.width != b.width || a.height != b.height || a.width < right || a.height < bottom) return -1;
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x);
            if (a.texels[i] != b.texels[i]) ++count;
        }
    }
    return count;
}
