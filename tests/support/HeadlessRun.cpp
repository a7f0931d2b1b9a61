#include "tests/support/HeadlessRun.h"

#include <sys/wait.h>

#include <cstdio>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/ImageDecoder.h"

int HeadlessRun::Run(const std::string& args, std::string& output) {
    const std::string command = std::string(MORVALENE_BUILD_DIR) + "/tools/morvalene-headless " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
