#include "tools/demodata/DemoMenuSection.h"

#include <string>

#include "tools/demodata/DemoCommonSection.h"
#include "tools/demodata/DemoDataSound.h"
#include "tools/demodata/DemoFlowSection.h"

void DemoMenuSection::Write(DemoDataWriter& out) const {
    // The title lies over the video: clear in the middle.
    DemoDataPicture title(1024, 768);
    title.VerticalGradient(0, 0, 1024, 230, 0xE0100818u, 0x00100818u);
    title.Caption(512, 40, 10, "MORVALENE", 0xFFF0D890u, 0xFF301808u);
    title.Caption(512, 140, 5, "DUNMARROW TOWN", 0xFFFFFFFFu, 0xFF301808u);
    title.VerticalGradient(0, 620, 1024, 148, 0x00000000u, 0xD0000000u);
    title.Text(8, 752, 1, "MAIN MENU TITLE - DEMO DATA", 0xA0FFFFFFu);
    out.Png("./data/gfx/MainMenu/Title.png", title);

    VideoWriter::Options video;
    video.width = 1024;
    video.height = 768;
    video.fps = 8;
    video.frames = 16;
    out.Avi("./data/gfx/MainMenu/Menu.avi", video, [](int index, Image& frame) {
        DemoFlowSection::DrawVideoFrame(frame, index, 0xFF283860u, 0xFF402028u, "\n\n\n\n\n\nMENU VIDEO");
    });

    // Shown at (0, 40)-(1024, 768).
    DemoDataPicture credits = DemoDataPicture::Poster(
        1024, 728, 0xF0181010u, 0xF0000000u,
        "CREDITS\n\nPICTURES, SOUNDS AND VIDEOS\nDRAWN BY THE DEMO-DATA GENERATOR\n\nPLACEHOLDERS ONLY");
    out.Png("./data/gfx/Common/Credits.png", credits);

    // Player list: five rows of 455 x 36 at 46-pixel steps, 27, 56 into the
    // base picture.
    DemoDataPicture base(513, 300);
    base.VerticalGradient(0, 0, 513, 300, 0xF0584028u, 0xF0281810u);
    base.Frame(0, 0, 513, 300, 4, 0xFFE0C070u);
    for (int row = 0; row < 5; ++row) base.Frame(27, 56 + 46 * row, 455, 36, 1, 0x80E0C070u);
    base.Caption(256, 20, 2, "PLAYERS", 0xFFFFFFFFu, 0xFF000000u);
    out.Png("./data/gfx/MainMenu/ProfileBase.png", base);

    DemoDataPicture highlight(455, 36, 0x70FFE080u);
    highlight.Frame(0, 0, 455, 36, 2, 0xE0FFF0A0u);
    out.Png("./data/gfx/MainMenu/ProfileHighlight.png", highlight);

    // The name is typed at (460, 335) on screen, 115, 115 into the dialog.
    DemoDataPicture dialog(332, 196);
    dialog.VerticalGradient(0, 0, 332, 196, 0xF0584028u, 0xF0281810u);
    dialog.Frame(0, 0, 332, 196, 4, 0xFFE0C070u);
    dialog.Fill(24, 100, 284, 54, 0xFF181008u);
    dialog.Frame(24, 100, 284, 54, 2, 0xFFE0C070u);
    dialog.Text(8, 182, 1, "NEW PLAYER", 0x90FFFFFFu);
    out.Png("./data/gfx/MainMenu/NewProfile.png", dialog);

    out.Png("./data/gfx/MainMenu/UI.png", DemoCommonSection::DrawUiSheet(0xFF283C68u, 0xFF7090D0u, "MAIN MENU UI SHEET"));

    for (int i = 1; i <= 3; ++i) {
        out.Ogg("./data/sfx/Common/TypingSound" + std::to_string(i) + ".ogg",
                DemoDataSound(0.08).Hiss(0, 0.03, 0.4).Tone(0, 0.05, 1800 + 300 * i, 0.2).Pcm());
    }

    out.AddKeys({"Start Game", "Options", "Change Player", "Exit", "Welcome", "Music Volume", "Effects Volume",
                 "Voice Volume", "Fullscreen Mode", "Widescreen Correction", "Custom Cursor", "View Credits", "OK",
                 "Delete", "New", "Create", "Cancel", "ENTER YOUR NAME"});
}
