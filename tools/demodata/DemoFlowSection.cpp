/*
 * Supplies what the game plays on its way to the main menu: a sequence script, still pictures, two
 * tunes and a video. Write builds each picture and sound on the spot and hands it to the
 * DemoDataWriter, which keeps track of failures. Video frames come from DrawVideoFrame through a
 * callback; a frame depends on its index and the arguments alone, so no state passes from one to
 * the next.
 */
#include "tools/demodata/DemoFlowSection.h"

#include <algorithm>
#include <string>

#include "tools/demodata/DemoChapterSection.h"
#include "tools/demodata/DemoCinematicSection.h"
#include "tools/demodata/DemoDataSound.h"

void DemoFlowSection::DrawVideoFrame(Image& frame, int index, uint32_t top, uint32_t bottom,
                                     const std::string& caption) {
    DemoDataPicture picture(frame.width, frame.height);
    picture.VerticalGradient(0, 0, frame.width, frame.height, top, bottom);
    const int r = std::max(4, frame.height / 10);
    // At 1024 x 768, r is 76 and travel 872: the disc moves 37 pixels a frame, wraps after frame
    // 23 and stays within the side edges. The minimum of 1 keeps the modulo below from dividing by
    // zero on a narrow frame.
    const int travel = std::max(1, frame.width - 2 * r);
    picture.Disc(r + (index * 37) % travel, frame.height * 2 / 3, r, 0xFFF0E060u);
    // As large as the widest line allows, up to a quarter of the width a letter.
    int longest = 0, current = 0;
    for (char ch : caption) {
        current = ch == '\n' ? 0 : current + 1;
        longest = std::max(longest, current);
    }
    int scale = std::max(2, frame.width / 256);
    // Letters share one width, so a row of M's measures the longest line. The 16 pixels leave 8 on
    // each side of the centred text; at scale 1 the loop stops even if the line is still too wide.
    while (scale > 1 && DemoDataPicture::TextWidth(std::string(static_cast<size_t>(longest), 'M'), scale) > frame.width - 16) {
        --scale;
    }
    picture.Caption(frame.width / 2, frame.height / 4, scale, caption, 0xFFFFFFFFu, 0xFF000000u);
    // The picture was made in the frame's own size, so the frame's width and height still fit the
    // new texels.
    frame.texels = picture.GetImage().texels;
}

void DemoFlowSection::Write(DemoDataWriter& out) const {
    // The chapter a new player starts with, then the cinematic; after it the
    // sequence is over and the main menu opens.
    out.Text(kSequencePath, {
                                "CHAPTER_BEGIN",
                                std::string("File ") + DemoChapterSection::kChapterPath + " 1",
                                "CHAPTER_END",
                                "",
                                "CINEMATIC_BEGIN",
                                std::string("File ") + DemoCinematicSection::kScriptPath + " 2",
                                "CINEMATIC_END",
                            });

    // The flow names "logoBackground.jpg", the main menu "LogoBackground.jpg":
    // one file serves both through the case-blind lookup.
    out.Jpeg("./data/gfx/Common/LogoBackground.jpg",
             DemoDataPicture::Poster(1024, 768, 0xFF101828u, 0xFF000000u, ""));
    out.Jpeg("./data/gfx/Common/Logo.jpg",
             DemoDataPicture::Poster(1024, 768, 0xFF203A70u, 0xFF0A1428u, "DEMO STUDIO\nPRESENTS"));
    out.Jpeg("./data/gfx/Common/Intro.jpg",
             DemoDataPicture::Poster(1024, 768, 0xFF602838u, 0xFF200810u, "A DEMO PUBLISHER\nGAME"));
    // Four chords of 0.75 s fill the 3 seconds exactly; a longer beat would be cut off at the end
    // of the buffer.
    out.Ogg("./data/sfx/Background/Logos.ogg", DemoDataSound(3.0).Tune({262, 330, 392, 523}, 0.75).Pcm());

    VideoWriter::Options intro;
    intro.width = 1024;
    intro.height = 768;
    intro.fps = 8;
    // 24 frames at 8 a second make a video of 3 seconds.
    intro.frames = 24;
    intro.bitRate = 800000;
    out.Avi("./data/gfx/Videos/Intro.avi", intro, [](int index, Image& frame) {
        DrawVideoFrame(frame, index, 0xFF305070u, 0xFF102030u, "LONG AGO\nIN DUNMARROW");
    });

    out.Ogg("./data/sfx/Background/MainMenu.ogg", DemoDataSound(4.0).Tune({196, 220, 175, 196}, 1.0, 0.15).Pcm());

    // The three literals join into one key, so a comma between them would split it into three
    // entries.
    out.AddKeys({"This game requires MS MPEG4 V2 codec for running videos. Unfortunately your computer does not "
                 "have this codec installed. You can download this codec from the internet. After you have "
                 "downloaded and installed the codec, you should be able to play the game!"});
}
