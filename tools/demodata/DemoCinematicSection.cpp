#include "tools/demodata/DemoCinematicSection.h"

#include <string>
#include <vector>

#include "tools/demodata/DemoDataSound.h"

namespace {

struct Shot {
    const char* effect;
    const char* image;
    const char* caption;  // a date card's words; the other shots show a scene
    uint32_t top, bottom;
    std::vector<std::string> voices;  // files in "./data/sfx/narrations/"
    std::vector<std::string> lines;
};

const char* const kBackground = "./data/sfx/Background/Prologue.ogg";

// A voice clip: syllable-like square blips, different per line. Thirty
// seconds at 8 kHz: the sound device plays in real time while the runner's
// frames are simulated, so a line heard through the runner must outlast any
// NEXT click of a walkthrough however slowly the frames run.
SoundWriter::Pcm Voice(int line) {
    SoundWriter::Pcm pcm;
    pcm.channels = 1;
    pcm.rate = 8000;
    pcm.samples.resize(static_cast<size_t>(pcm.rate) * 30);
    for (size_t i = 0; i < pcm.samples.size(); ++i) {
        const size_t syllable = i / 2000, within = i % 2000;  // four a second, 0.2 s of sound each
        if (within >= 1600) continue;
        const double hz = 180 + 25 * static_cast<double>((syllable * 3 + static_cast<size_t>(line)) % 5);
        const bool high = static_cast<long>(static_cast<double>(within) * hz * 2 / pcm.rate) % 2 == 0;
        pcm.samples[i] = static_cast<int16_t>(high ? 9000 : -9000);
    }
    return pcm;
}

// A shot's picture, shown at 800 x 600 (and zoomed): roofs against the sky,
// a moon and lit windows; its lower rows stay dark, under the narration
// (y 528 on the screen).
DemoDataPicture ShotPicture(const Shot& shot, int index) {
    DemoDataPicture p = DemoDataPicture::Poster(1024, 768, shot.top, shot.bottom, shot.caption);
    if (*shot.caption) return p;
    p.Disc(260 + 420 * index, 150, 60, 0xFFE8E0C8u);
    for (int house = 0; house < 7; ++house) {
        const int x = house * 150 - 20, y = 360 + (house * 53) % 90, w = 140;
        p.Fill(x, y, w, 768 - y, 0xFF0C0A10u);
        p.Triangle(x - 8, y, x + w + 8, y, x + w / 2, y - 70, 0xFF0C0A10u);
        p.Fill(x + w / 2 - 14, y + 50, 28, 34, (house + index) % 3 ? 0xFF282030u : 0xFFE8B850u);
    }
    return p;
}

}  // namespace

void DemoCinematicSection::Write(DemoDataWriter& out) const {
    const std::vector<Shot> shots = {
        {"ZOOM_IN_RIGHT", "./data/gfx/Cinematics/Prologue1.jpg", "", 0xFF503C28u, 0xFF181008u,
         {"Prologue1.wav", "Prologue2.wav"},
         {"The town slept under a grey sky.", "Nobody saw the stranger arrive."}},
        {"DATE", "./data/gfx/Cinematics/Prologue2.jpg", "AUTUMN, YEAR ONE", 0xFF202020u, 0xFF000000u,
         {"Date1.wav"}, {"Autumn, year one"}},
        {"ZOOM_OUT_LEFT", "./data/gfx/Cinematics/Prologue3.jpg", "", 0xFF283C58u, 0xFF080C18u,
         {"Prologue3.wav", "Prologue4.wav"},
         {"By morning, the mayor's seal was gone.", "And the river ran backwards."}},
    };

    std::vector<std::string> script = {"BACKGROUND_SOUND", kBackground};
    int voiceIndex = 0, shotIndex = 0;
    for (const Shot& shot : shots) {
        std::string voices;
        for (const std::string& name : shot.voices) {
            voices += (voices.empty() ? "" : ",") + name;
            out.Wave("./data/sfx/narrations/" + name, Voice(voiceIndex++));
        }
        script.insert(script.end(), {"CINEMATIC_BEGIN", "ZOOM_EFFECT", shot.effect, "BACKGROUND_IMAGE", shot.image,
                                     "NARRATION_SOUNDS", voices, "NARRATION_BEGIN"});
        script.insert(script.end(), shot.lines.begin(), shot.lines.end());
        script.insert(script.end(), {"NARRATION_END", "CINEMATIC_END"});
        out.Jpeg(shot.image, ShotPicture(shot, shotIndex++));
    }
    out.Text(kScriptPath, script);

    out.Ogg(kBackground, DemoDataSound(4.0).Tune({147, 165, 131, 147}, 1.0, 0.12).Pcm());

    // A dark band behind the narration (y 528, lines 39 apart) and the NEXT
    // and SKIP buttons; the rest stays clear.
    DemoDataPicture bars(1024, 768);
    bars.VerticalGradient(0, 440, 1024, 30, 0x00000000u, 0xD8000000u);
    bars.Fill(0, 470, 1024, 298, 0xD8000000u);
    bars.Fill(0, 0, 1024, 40, 0xFF000000u);
    out.Png("./data/gfx/Cinematics/BlackBars.png", bars);
}
