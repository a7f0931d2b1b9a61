#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/ChapterFile.h"

// The chapter-file reader on any text: a read file holds three tokens within
// their capacity and a step count the tokens after them allow.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ChapterFile file;
    file.stepCount = -1;
    if (!ChapterFile::Parse(text, file)) {
        if (file.stepCount != -1 || !file.name.empty()) std::abort();
        return 0;
    }
    for (const std::string* token : {&file.name, &file.video, &file.firstScene}) {
        if (token->empty() || token->size() > ChapterFile::kTokenCapacity) std::abort();
        for (char c : *token) {
            if (std::isspace(static_cast<unsigned char>(c))) std::abort();
        }
    }
    if (file.stepCount < 0 || static_cast<size_t>(file.stepCount) > size) std::abort();
    return 0;
}
