#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Headers of the system libraries the game is built on: SDL, OpenAL,
// FFmpeg, libpng, libjpeg, zlib and the Ogg Vorbis libraries.
bool SystemLibraryHeader(const std::string& header) {
    for (const char* prefix : {"SDL", "AL/", "libav", "libsw", "png.h", "jpeglib.h", "jerror.h", "zlib.h", "vorbis/",
                               "ogg/"}) {
        if (header.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

// Only platform/ talks to the system libraries: no source of the layers
// above it includes one of their headers.
TEST(Layering, OnlyPlatformIncludesTheSystemLibrariesHeaders) {
    std::string found;
    int sources = 0;
    for (const char* layer : {"engine", "game", "scenes"}) {
        const std::filesystem::path folder = std::filesystem::path(MORVALENE_SOURCE_DIR) / layer;
        ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
            ++sources;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                const size_t at = line.find("#include <");
                if (at == std::string::npos || line.find_first_not_of(" \t") != at) continue;
                const std::string header = line.substr(at + 10, line.find('>', at) - at - 10);
                if (SystemLibraryHeader(header)) {
                    found += entry.path().lexically_relative(MORVALENE_SOURCE_DIR).string() + ":" +
                             std::to_string(number) + ": " + line + "\n";
                }
            }
        }
    }
    EXPECT_GT(sources, 100);
    EXPECT_EQ(found, "");
}

}  // namespace
