/*
 * Registers a writer for "cinematic" that saves scripts made of a background sound line followed
 * by shot blocks from Shot. Variants change the line ends, the number of lines and voices, and the
 * length of a line, or stop before the closing words.
 */
#include <string>

#include "fuzz/SeedRegistry.h"

namespace {

// The caller ends the last narration line with its own newline; without it NARRATION_END would run
// on in that line.
std::string Shot(const std::string& effect, const std::string& voices, const std::string& lines) {
    return "CINEMATIC_BEGIN\nZOOM_EFFECT " + effect + "\nBACKGROUND_IMAGE ./data/gfx/Cinematics/A.jpg\n"
           "NARRATION_SOUNDS " + voices + "\nNARRATION_BEGIN\n" + lines + "NARRATION_END\nCINEMATIC_END\n";
}

void WriteSeeds(const std::string& dir) {
    const std::string head = "BACKGROUND_SOUND ./data/sfx/Background/Prologue.ogg\n";
    SeedRegistry::WriteSeed(dir, "header-only", head);
    SeedRegistry::WriteSeed(dir, "three-shots", head + Shot("ZOOM_IN_RIGHT", "a.wav,b.wav", "One\nTwo\n") +
                                                    Shot("DATE", "c.wav", "Autumn\n") +
                                                    Shot("ZOOM_OUT_LEFT", "d.wav", "Three\n"));
    std::string crlf;
    for (char c : head + Shot("ZOOM_IN_LEFT", "a.wav", "x\n\ny\n")) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    SeedRegistry::WriteSeed(dir, "crlf", crlf);
    // Ten lines are set against the eleven voices a to k, so the two counts differ by one.
    std::string ten;
    for (int i = 0; i < 10; ++i) ten += "line " + std::to_string(i) + "\n";
    SeedRegistry::WriteSeed(dir, "ten-lines-eleven-voices", head + Shot("ZOOM_OUT_RIGHT", "a,b,c,d,e,f,g,h,i,j,k", ten));
    SeedRegistry::WriteSeed(dir, "long-line", head + Shot("PAN", "a", std::string(3000, 'x') + "\nshort\n"));
    // Written by hand because Shot would add both closing words.
    SeedRegistry::WriteSeed(dir, "truncated", head + "CINEMATIC_BEGIN ZOOM_EFFECT DATE BACKGROUND_IMAGE i "
                                                     "NARRATION_SOUNDS v NARRATION_BEGIN\nno end");
}

static SeedRegistry::Add reg("cinematic", &WriteSeeds);

}  // namespace
