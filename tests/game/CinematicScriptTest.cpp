/*
 * Checks the parser that turns the text of a cinematic script into a background sound path and a
 * list of shots. Small helpers put script text together, CinematicScript::Parse reads it, and the
 * tests compare the result code, the path and the shots it filled in. The first test sends each
 * script through a file on disk, so the reader's handling of line ends is covered too; the others
 * parse strings directly. The limits held here are ten shots, ten lines and ten voice names per
 * shot, 255 characters of image path and 1023 of a narration line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/CinematicScript.h"
#include "game/CinematicShot.h"
#include "platform/FileSystem.h"
#include "tests/support/ScratchFolder.h"

namespace {

using Result = CinematicScript::Result;

// Callers end each narration line with its own line end: NARRATION_END counts only on a line to
// itself, so text without a final line end would swallow it. Empty lines give a shot without
// narration.
std::string Shot(const std::string& effect, const std::string& image, const std::string& voices,
                 const std::string& lines) {
    return "CINEMATIC_BEGIN ZOOM_EFFECT " + effect + " BACKGROUND_IMAGE " + image + " NARRATION_SOUNDS " + voices +
           " NARRATION_BEGIN\n" + lines + "NARRATION_END\nCINEMATIC_END\n";
}

std::string Lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "Line " + std::to_string(i) + "\n";
    return text;
}

std::string CrLf(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

const std::string kHead = "BACKGROUND_SOUND ./data/sfx/Background/Bg.ogg\n";

// Scripts read from a file in text mode, as the sequence reads them.
TEST(CinematicScript, ReadsValidScriptsAndRefusesMalformedOnes) {
    struct Case {
        const char* name;
        std::string text;
        Result result;
        int shots;
    };
    const std::string one = Shot("ZOOM_IN_LEFT", "./data/a.jpg", "a.wav,b.wav", "First line\nSecond line\n");
    // Eleven well-formed shots against a limit of ten: the parser stops after the tenth and still
    // reports Ok, unlike an eleventh narration line, which makes the whole script Malformed.
    std::string elevenShots = kHead;
    for (int i = 0; i < 11; ++i) elevenShots += Shot("DATE", "./x.jpg", "v.wav", "");
    // Shots are all or nothing: one good shot followed by a broken one yields Malformed and an
    // empty list. NARRATION_END followed by a blank is taken as narration, so no end is found. The
    // substr in the CINEMATIC_END case drops 14 characters, the 13 of the keyword and its line
    // end.
    const Case cases[] = {
        {"header only", kHead, Result::Ok, 0},
        {"header only, no line end", "BACKGROUND_SOUND x.ogg", Result::Ok, 0},
        {"one shot", kHead + one, Result::Ok, 1},
        {"one shot, CR LF", CrLf(kHead + one), Result::Ok, 1},
        {"two shots on one line each", kHead + one + "\n\n" + one, Result::Ok, 2},
        {"ten lines", kHead + Shot("DATE", "i.jpg", "v.wav", Lines(10)), Result::Ok, 1},
        {"ten shots of eleven", elevenShots, Result::Ok, 10},
        {"image of 255 characters", kHead + Shot("DATE", std::string(255, 'i'), "v", ""), Result::Ok, 1},
        {"empty file", "", Result::BadHeader, 0},
        {"other first keyword", "BACKGROUND x.ogg\n", Result::BadHeader, 0},
        {"lower-case keyword", "background_sound x.ogg\n", Result::BadHeader, 0},
        {"sound path missing", "BACKGROUND_SOUND\n", Result::BadHeader, 0},
        {"sound path is the shot keyword", "BACKGROUND_SOUND " + one, Result::BadHeader, 0},
        {"eleven lines", kHead + Shot("DATE", "i.jpg", "v.wav", Lines(11)), Result::Malformed, 0},
        {"image of 256 characters", kHead + Shot("DATE", std::string(256, 'i'), "v", ""), Result::Malformed, 0},
        {"sound token missing", kHead + "CINEMATIC_BEGIN ZOOM_EFFECT DATE BACKGROUND_IMAGE i NARRATION_SOUNDS "
                                        "NARRATION_BEGIN\nNARRATION_END\nCINEMATIC_END\n",
         Result::Malformed, 0},
        {"no NARRATION_END", kHead + "CINEMATIC_BEGIN ZOOM_EFFECT DATE BACKGROUND_IMAGE i NARRATION_SOUNDS v "
                                     "NARRATION_BEGIN\nA line\n",
         Result::Malformed, 0},
        {"NARRATION_END with a blank", kHead + "CINEMATIC_BEGIN ZOOM_EFFECT DATE BACKGROUND_IMAGE i NARRATION_SOUNDS v "
                                               "NARRATION_BEGIN\nx\nNARRATION_END \nCINEMATIC_END\n",
         Result::Malformed, 0},
        {"no CINEMATIC_END", kHead + one.substr(0, one.size() - 14), Result::Malformed, 0},
        {"a stray token between shots", kHead + one + "STRAY\n" + one, Result::Malformed, 0},
        {"a good shot, then a broken one", kHead + one + "CINEMATIC_BEGIN ZOOM_EFFECT\n", Result::Malformed, 0},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(folder.Write("script.txt", c.text));
        std::string text, background;
        ASSERT_TRUE(FileSystem::ReadText(folder / "script.txt", text));
        std::vector<CinematicScript::Shot> shots;
        EXPECT_EQ(CinematicScript::Parse(text, background, shots), c.result);
        EXPECT_EQ(static_cast<int>(shots.size()), c.shots);
        // The background path is kept when a later shot is malformed; only a bad header leaves it
        // empty.
        EXPECT_EQ(background.empty(), c.result == Result::BadHeader);
    }
}

TEST(CinematicScript, ShotFieldsAsWritten) {
    std::string background;
    std::vector<CinematicScript::Shot> shots;
    // The second shot offers twelve names around one empty one. The gap uses up no place, so a to
    // j make the ten and k and l are dropped.
    const std::string text = kHead + Shot("ZOOM_OUT_RIGHT", "./data/gfx/Cinematics/A.jpg", "a.wav,b.wav",
                                          "  \n\n  Indented first\n\nthird, after an empty one\n") +
                             Shot("SPIN", "b.jpg", "a,,b,c,d,e,f,g,h,i,j,k,l", "");
    ASSERT_EQ(CinematicScript::Parse(text, background, shots), Result::Ok);
    EXPECT_EQ(background, "./data/sfx/Background/Bg.ogg");
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].effect, kZoomOutRight);
    EXPECT_EQ(shots[0].image, "./data/gfx/Cinematics/A.jpg");
    EXPECT_EQ(shots[0].voiceNames, (std::vector<std::string>{"a.wav", "b.wav"}));
    // Narration resumes at the first character that is not whitespace; after
    // that an empty line is an empty narration line.
    EXPECT_EQ(shots[0].lines, (std::vector<std::string>{"Indented first", "", "third, after an empty one"}));
    EXPECT_EQ(shots[1].effect, kZoomStill);  // any other word
    EXPECT_TRUE(shots[1].lines.empty());
    // The first ten names are taken; an empty name between commas is none.
    EXPECT_EQ(shots[1].voiceNames, (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}));
}

TEST(CinematicScript, EffectWordsMatchExactly) {
    // Near misses fall back to kZoomStill: another case, a prefix such as ZOOM_IN and a trailing
    // underscore show that the whole word is compared.
    const std::pair<const char*, int> words[] = {
        {"ZOOM_IN_RIGHT", kZoomInRight}, {"ZOOM_IN_LEFT", kZoomInLeft},  {"ZOOM_OUT_RIGHT", kZoomOutRight},
        {"ZOOM_OUT_LEFT", kZoomOutLeft}, {"DATE", kZoomDate},            {"date", kZoomStill},
        {"ZOOM_IN", kZoomStill},         {"ZOOM_OUT_LEFT_", kZoomStill}, {"", kZoomStill},
    };
    for (const auto& [word, effect] : words) EXPECT_EQ(CinematicScript::EffectFromWord(word), effect) << word;
}

// A line longer than the buffer is cut to it, and what was left of it is not
// read as a line of its own; a last line without a line end keeps its last
// character.
TEST(CinematicScript, LongLinesAreCutAndNeverSpillIntoTheNextLine) {
    // 1023 characters is the longest line kept, so the eight of OVERFLOW must vanish. The third
    // line is exactly 1023 long and must not leave an empty line behind it, hence three lines in
    // all.
    const std::string longLine = std::string(1023, 'a') + "OVERFLOW";
    std::string background;
    std::vector<CinematicScript::Shot> shots;
    ASSERT_EQ(CinematicScript::Parse(kHead + Shot("DATE", "i", "v", longLine + "\nshort\n" + std::string(1023, 'b') +
                                                                       "\n"),
                                     background, shots),
              Result::Ok);
    ASSERT_EQ(shots.size(), 1u);
    ASSERT_EQ(shots[0].lines.size(), 3u);
    EXPECT_EQ(shots[0].lines[0], std::string(1023, 'a'));
    EXPECT_EQ(shots[0].lines[1], "short");
    EXPECT_EQ(shots[0].lines[2], std::string(1023, 'b'));

    // Ten lines each over the limit: still ten lines, so the shot loads.
    std::string tenLong;
    // If the rest of a cut line were read on, each 3000 characters would become pieces of 1023,
    // 1023 and 954, thirty lines for the shot, and the ten-line limit would refuse the script.
    for (int i = 0; i < 10; ++i) tenLong += std::string(3000, 'x') + "\n";
    ASSERT_EQ(CinematicScript::Parse(kHead + Shot("DATE", "i", "v", tenLong), background, shots), Result::Ok);
    // The list still held the three-line shot of the first parse; ten lines at index 0 show that
    // Parse replaces it.
    EXPECT_EQ(shots[0].lines.size(), 10u);

    // The closing keywords on a last line without a line end.
    ASSERT_EQ(CinematicScript::Parse(kHead +
                                         "CINEMATIC_BEGIN ZOOM_EFFECT DATE BACKGROUND_IMAGE i NARRATION_SOUNDS v "
                                         "NARRATION_BEGIN\nlast\nNARRATION_END\nCINEMATIC_END",
                                     background, shots),
              Result::Ok);
    EXPECT_EQ(shots[0].lines, (std::vector<std::string>{"last"}));
}

}  // namespace
