#include "tests/support/DemoFolder.h"

#include <sstream>

#include "platform/FileSystem.h"
#include "platform/ImageDecoder.h"
#include "tests/support/ScratchFolder.h"
#include "tools/demodata/DemoDataWriter.h"

namespace {

struct Generated {
    ScratchFolder scratch;
    std::string root = scratch / "demo";
    DemoData::Result result = DemoData::Generate(root);
};

// Generation is the slow part: once for the program, on first use.
const Generated& Shared() {
    static const Generated generated;
    return generated;
}

}  // namespace

const DemoData::Result& DemoFolder::Result() { return Shared().result; }

std::string DemoFolder::Host(const std::string& gamePath) { return DemoDataWriter(Shared().root).HostPath(gamePath); }

std::string DemoFolder::Text(const std::string& gamePath) {
    std::string text;
    return FileSystem::ReadText(Host(gamePath), text) ? text : std::string();
}

std::vector<std::string> DemoFolder::Tokens(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> tokens;
    for (std::string token; in >> token;) tokens.push_back(token);
    return tokens;
}

std::vector<std::string> DemoFolder::Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

Image DemoFolder::Picture(const std::string& gamePath) {
    std::vector<uint8_t> bytes;
    Image image;
    if (FileSystem::ReadBinary(Host(gamePath), bytes)) ImageDecoder::Decode(bytes.data(), bytes.size(), image);
    return image;
}

bool DemoFolder::Written(const std::string& gamePath) {
    for (const DemoDataWriter::File& file : Result().files) {
        if (file.path == gamePath) return true;
    }
    return false;
}
