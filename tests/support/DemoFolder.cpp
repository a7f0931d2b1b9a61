#include "tests/support/DemoFolder.h"

#include <filesystem>
#include <system_error>

#include "tools/demodata/DemoData.h"

#ifndef MORVALENE_BUILD_DIR
#define MORVALENE_BUILD_DIR ""
#endif

namespace {

// Written by the build once the generator is linked; its stamp is the last
// file written, so a half-written folder is never taken.
const char* const kBuiltFolder = MORVALENE_BUILD_DIR "/test-demo";
const char* const kStamp = MORVALENE_BUILD_DIR "/test-demo.stamp";

}  // namespace

bool DemoFolder::Write(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::is_regular_file(kStamp, error) && fs::is_directory(kBuiltFolder, error)) {
        fs::create_directories(folder, error);
        fs::copy(kBuiltFolder, folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
        if (!error) return true;
    }
    return DemoData::Generate(folder).ok;
}
