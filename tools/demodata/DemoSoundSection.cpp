/*
 * Synthesises the shared sounds from tones, glides and hiss, writes them as Ogg files, then writes
 * two text files that tie scenes to ambient sounds. The tables at the top drive the ambient sounds
 * and both text files, and they are linked by nothing but the spelling of their group names. A
 * scene names its groups, an ambient sound names the groups it belongs to, and Write joins the two
 * sides into one line per group and one line per scene. The scene table also feeds SceneNames, so
 * callers and the level file work from the same list.
 */
#include "tools/demodata/DemoSoundSection.h"

#include <string>
#include <vector>

#include "tools/demodata/DemoDataSound.h"

namespace {

// One ambient sound: its base file name, and the groups whose lines in the group file will carry
// its path.
struct Ambient {
    const char* name;
    std::vector<const char*> groups;
};

const Ambient kAmbient[] = {
    {"Airplane", {"Outdoor"}}, {"Barking", {"Outdoor", "Water1"}}, {"Cat", {"Outdoor", "Quarters"}},
    {"Owl", {"Outdoor", "Rain"}}, {"Wind", {"Outdoor", "Rain", "Water2"}}, {"Coin", {"Mansion1"}},
    {"Dishes", {"Mansion1", "Quarters"}}, {"DoorOpenClose", {"Mansion2", "Doctor"}},
    {"GrandfatherClock", {"Mansion1", "Mansion2"}}, {"Lady", {"Mansion2"}}, {"Stairs", {"Doctor", "Quarters"}},
};

struct Scene {
    const char* name;
    std::vector<const char*> groups;
};

const Scene kScenes[] = {
    {"01_House", {"Quarters"}},
    {"02_Street", {"Outdoor", "Rain"}},
    {"03_MayorLounge", {"Mansion1"}},
    {"04_MayorHallway", {"Mansion2"}},
    {"05_MagicRoom", {"Doctor"}},
    {"06_TownSquare", {"Outdoor", "Rain", "Water1"}},
    {"07_Shop", {"Quarters"}},
    {"08_Crossroad1", {"Outdoor", "Rain"}},
    {"09_CarnivalGate", {"Outdoor"}},
    {"10_CarnivalStalls", {"Outdoor"}},
    {"11_CarnivalArena", {"Outdoor"}},
    {"13_Bridge", {"Outdoor", "Water2"}},
    {"14_HutsPath", {"Outdoor", "Rain"}},
    {"15_Blacksmith", {"Outdoor"}},
    {"16_Woodcutter", {"Outdoor"}},
    {"17_Crossroad2", {"Outdoor", "Rain"}},
    {"19_MillerHouse", {"Quarters"}},
    {"20_WindmillOutside", {"Outdoor", "Water1"}},
    {"21_WindmillInside", {"Quarters"}},
    {"23_Graves", {"Outdoor", "Rain"}},
    {"25_TombEntrance", {"Outdoor"}},
    {"26_TombInside", {"Doctor"}},
};

// Decides which groups get a line, and in what order. A group used in the tables above but absent
// here is left out of Groups.sgrp without any error, though the sound's own Ogg file is still
// written.
const char* const kGroups[] = {"Outdoor", "Mansion1", "Mansion2", "Doctor", "Water1", "Water2", "Quarters", "Rain"};

}  // namespace

std::vector<std::string> DemoSoundSection::SceneNames() {
    std::vector<std::string> names;
    for (const Scene& scene : kScenes) names.emplace_back(scene.name);
    return names;
}

void DemoSoundSection::Write(DemoDataWriter& out) const {
    const std::string common = "./data/sfx/Common/";
    out.Ogg(common + "WrongClick.ogg",
            DemoDataSound(0.3).Add({0, 0.25, 110, 90, 0.35, DemoDataSound::Wave::Square}).Pcm());
    out.Ogg(common + "Travel.ogg", DemoDataSound(0.5).Hiss(0, 0.12, 0.3).Hiss(0.25, 0.12, 0.3).Pcm());
    out.Ogg(common + "Investigate.ogg", DemoDataSound(0.35).Tone(0, 0.15, 660).Tone(0.15, 0.18, 880).Pcm());
    // The notes follow one another, C, E and G, and end at 0.44 of the 0.5 seconds; the hint
    // further down overlaps the same chord an octave higher.
    out.Ogg(common + "ItemCollect.ogg",
            DemoDataSound(0.5).Tone(0, 0.12, 523).Tone(0.12, 0.12, 659).Tone(0.24, 0.2, 784).Pcm());
    out.Ogg(common + "ItemWrongDrop.ogg", DemoDataSound(0.4).Glide(0, 0.35, 400, 150).Pcm());
    out.Ogg(common + "ItemPlace.ogg", DemoDataSound(0.25).Glide(0, 0.2, 180, 90, 0.5).Hiss(0, 0.05, 0.3).Pcm());
    out.Ogg(common + "PageTurn1.ogg", DemoDataSound(0.4).Hiss(0, 0.35, 0.25).Pcm());
    out.Ogg(common + "PageTurn2.ogg", DemoDataSound(0.45).Hiss(0, 0.2, 0.2).Hiss(0.2, 0.2, 0.3).Pcm());
    out.Ogg(common + "ClickGeneric.ogg", DemoDataSound(0.1).Tone(0, 0.06, 1000).Pcm());
    out.Ogg(common + "ItemPick.ogg", DemoDataSound(0.25).Glide(0, 0.2, 500, 900).Pcm());
    out.Ogg(common + "ItemHover.ogg", DemoDataSound(0.1).Tone(0, 0.08, 1500, 0.2).Pcm());
    out.Ogg(common + "GenericDrop.ogg", DemoDataSound(0.3).Glide(0, 0.25, 300, 120).Pcm());
    out.Ogg(common + "Hint.ogg",
            DemoDataSound(0.8).Tone(0, 0.6, 1047, 0.3).Tone(0.1, 0.6, 1319, 0.25).Tone(0.2, 0.55, 1568, 0.2).Pcm());

    const std::string music = "./data/sfx/Background/";
    // The note count times the note length equals the sound's length here, four times 1.0 for 4.0,
    // so change them together.
    out.Ogg(music + "Track.ogg", DemoDataSound(4.0).Tune({220, 196, 175, 196}, 1.0, 0.12).Pcm());
    out.Ogg(music + "Rain.ogg", DemoDataSound(3.0).Hiss(0, 3.0, 0.12).Pcm());
    out.Ogg(music + "QuartersMusic.ogg", DemoDataSound(2.0).Tune({262, 220}, 1.0, 0.12).Pcm());
    out.Ogg(music + "BedroomMusic.ogg", DemoDataSound(2.0).Tune({175, 147}, 1.0, 0.12).Pcm());

    int pitch = 0;
    for (const Ambient& ambient : kAmbient) {
        // The pitch comes from the place in the table: Airplane starts at 200, Barking at 260 and
        // the eleventh, Stairs, at 800. An entry put in the middle shifts the pitch of those after
        // it.
        const double hz = 200 + 60 * pitch++;
        out.Ogg(std::string("./data/sfx/Ambient/") + ambient.name + ".ogg",
                DemoDataSound(1.0).Hiss(0, 0.9, 0.08).Glide(0.1, 0.6, hz, hz * 1.2, 0.2).Pcm());
    }

    // The group files list one block per group and per scene.
    std::vector<std::string> groups;
    for (const char* group : kGroups) {
        std::string line = std::string("GroupStart ") + group;
        for (const Ambient& ambient : kAmbient) {
            for (const char* g : ambient.groups) {
                // Wrapping one side in a string compares the text; two bare char pointers would
                // compare addresses. Water1, for example, becomes "GroupStart Water1
                // ./data/sfx/Ambient/Barking.ogg GroupEnd".
                if (std::string(g) == group) line += std::string(" ./data/sfx/Ambient/") + ambient.name + ".ogg";
            }
        }
        groups.push_back(line + " GroupEnd");
    }
    out.Text("./data/sfx/Groups.sgrp", groups);

    std::vector<std::string> levels;
    for (const Scene& scene : kScenes) {
        // Groups keep their order from the table, so 02_Street gives "LevelStart 02_Street Outdoor
        // Rain LevelEnd".
        std::string line = std::string("LevelStart ") + scene.name;
        for (const char* g : scene.groups) line += std::string(" ") + g;
        levels.push_back(line + " LevelEnd");
    }
    out.Text("./data/sfx/Levels.slvl", levels);
}
