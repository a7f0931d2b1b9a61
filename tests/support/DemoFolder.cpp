/*
 * Supplies the demo game folder in two ways: as a copy to a folder the test owns, or as one shared
 * folder to read from. Both prefer the folder made by the build and generate the files when that
 * is not usable. The reading helpers turn a game path into a host path through Host, whose root is
 * settled by the first use of the shared folder. Tokens and Lines work on text already read.
 */
#include "tests/support/DemoFolder.h"

#include <filesystem>
#include <memory>
#include <sstream>
#include <system_error>

#include "platform/FileSystem.h"
#include "platform/ImageDecoder.h"
#include "tests/support/ScratchFolder.h"
#include "tools/demodata/DemoDataWriter.h"

#ifndef MORVALENE_BUILD_DIR
// With no build folder defined, the paths below become "/test-demo" and "/test-demo.stamp"; where
// those do not exist, the files are generated.
#define MORVALENE_BUILD_DIR ""
#endif

namespace {

// Written by the build once the generator is linked. The list of files is
// written last, so a half-written folder is never taken.
const char* const kBuiltFolder = MORVALENE_BUILD_DIR "/test-demo";
const char* const kBuiltList = MORVALENE_BUILD_DIR "/test-demo.stamp";

bool ReadBuiltList(DemoData::Result& result) {
    std::error_code error;
    if (!std::filesystem::is_directory(kBuiltFolder, error)) return false;
    std::string text;
    if (!FileSystem::ReadText(kBuiltList, text)) return false;
    // The last operand is an assignment, so ok becomes true only after the list has parsed and
    // holds at least one file.
    return DemoData::ParseList(text, result.files) && !result.files.empty() && (result.ok = true);
}

struct Shared {
    std::unique_ptr<ScratchFolder> scratch;  // only when generated here
    std::string root;
    DemoData::Result result;

    Shared() {
        if (ReadBuiltList(result)) {
            root = kBuiltFolder;
            return;
        }
        // A failed read may have left entries in the list, so it starts again from an empty
        // result.
        result = DemoData::Result();
        // Kept as a member because root points inside this folder, which has to last as long as
        // the shared result.
        scratch = std::make_unique<ScratchFolder>();
        root = *scratch / "demo";
        result = DemoData::Generate(root);
    }
};

const Shared& Folder() {
    static const Shared shared;
    return shared;
}

}  // namespace

bool DemoFolder::Write(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    // Both the list and the folder must be there. If copying fails partway, the generator below
    // writes into the same folder instead.
    if (fs::is_regular_file(kBuiltList, error) && fs::is_directory(kBuiltFolder, error)) {
        fs::create_directories(folder, error);
        fs::copy(kBuiltFolder, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
        if (!error) return true;
    }
    return DemoData::Generate(folder).ok;
}

const DemoData::Result& DemoFolder::Result() { return Folder().result; }

std::string DemoFolder::Host(const std::string& gamePath) { return DemoDataWriter(Folder().root).HostPath(gamePath); }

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
    // Only the line feed is removed: on a stream that does not translate line ends, "a\r\nb" gives
    // "a\r" and "b". A final line feed adds no empty line.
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
        // Compares the text exactly, so another letter case or slash style does not match.
        if (file.path == gamePath) return true;
    }
    return false;
}
