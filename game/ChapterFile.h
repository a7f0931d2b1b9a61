#pragma once

#include <string>

// A chapter file (".chp"): whitespace-separated tokens, the chapter name, the
// intro video's file name ("DUMMY" for none) and the first scene; every later
// token is one step of the loading bar, and whitespace after the last token
// (such as a final line end) one more.
struct ChapterFile {
    static constexpr size_t kTokenCapacity = 255;
    static constexpr const char* kNoVideo = "DUMMY";

    std::string name;
    std::string video;
    std::string firstScene;
    int stepCount = 0;

    // Three names and a loading bar of up to half a million steps (over two
    // hours of loading at 60 frames a second).
    static constexpr size_t kMaxFileBytes = size_t{1} << 20;

    // False, as for a file that does not open, for an absolute or ".." path,
    // a file that does not open, fewer than three tokens, a token over 255
    // characters or a control byte in one of the three names; a file that is
    // there but refused is named on stderr, once.
    static bool Read(const std::string& path, ChapterFile& out);
    // why (when given) says what is wrong with a text refused.
    static bool Parse(const std::string& text, ChapterFile& out, std::string* why = nullptr);
};
