#include "tools/demodata/DemoMenuSection.h"

#include <string>

#include "tools/demodata/DemoCommonSection.h"
#include "tools/demodata/DemoDataSound.h"

namespace {

// Dusk over the town's roofs, a moon rising and a window lighting up in turn.
void DrawTown(int index, Image& frame) {
    DemoDataPicture p(frame.width, frame.height);
    p.VerticalGradient(0, 0, frame.width, frame.height, 0xFF182040u, 0xFF603848u);
    p.Disc(780, 300 - 6 * index, 46, 0xFFF0E8C8u);
    static const int kRoofs[][3] = {{0, 520, 160}, {150, 470, 120}, {260, 540, 180}, {430, 450, 140},
                                    {560, 510, 170}, {720, 480, 130}, {840, 530, 190}};
    int window = 0;
    for (const auto& roof : kRoofs) {
        const int x = roof[0], y = roof[1], w = roof[2];
        p.Fill(x, y, w, frame.height - y, 0xFF100C14u);
        p.Triangle(x - 10, y, x + w + 10, y, x + w / 2, y - 60, 0xFF100C14u);
        const bool lit = (window++ + index) % 3 == 0;
        p.Fill(x + w / 2 - 12, y + 40, 24, 30, lit ? 0xFFF0C060u : 0xFF302820u);
    }
    frame.texels = p.GetImage().texels;
}

}  // namespace

void DemoMenuSection::Write(DemoDataWriter& out) const {
    // The title lies over the video: clear in the middle.
    DemoDataPicture title(1024, 768);
    title.VerticalGradient(0, 0, 1024, 230, 0xE0100818u, 0x00100818u);
    title.Caption(512, 40, 10, "MORVALENE", 0xFFF0D890u, 0xFF301808u);
    title.Caption(512, 140, 5, "DUNMARROW TOWN", 0xFFFFFFFFu, 0xFF301808u);
    title.VerticalGradient(0, 620, 1024, 148, 0x00000000u, 0xD0000000u);
    out.Png("./data/gfx/MainMenu/Title.png", title);

    VideoWriter::Options video;
    video.width = 1024;
    video.height = 768;
    video.fps = 8;
    video.frames = 16;
    out.Avi("./data/gfx/MainMenu/Menu.avi", video, DrawTown);

    // Shown at (0, 40)-(1024, 768).
    DemoDataPicture credits = DemoDataPicture::Poster(
        1024, 728, 0xF0181010u, 0xF0000000u,
        "CREDITS\n\nPICTURES, SOUNDS AND VIDEOS\nDRAWN BY THE DEMO-DATA GENERATOR\n\nPLACEHOLDERS ONLY");
    out.Png("./data/gfx/Common/Credits.png", credits);

    // Player list: five rows of 455 x 36 at 46-pixel steps, 27, 56 into the
    // base picture. It lies over the canvas: its last rows stay clear of the
    // OK, Delete and New buttons (y 490 on).
    DemoDataPicture base(513, 300);
    base.VerticalGradient(0, 0, 513, 290, 0xF0584028u, 0xF0281810u);
    base.Frame(0, 0, 513, 290, 4, 0xFFE0C070u);
    for (int row = 0; row < 5; ++row) base.Frame(27, 56 + 46 * row, 455, 36, 1, 0x80E0C070u);
    base.Caption(256, 20, 2, "PLAYERS", 0xFFFFFFFFu, 0xFF000000u);
    out.Png("./data/gfx/MainMenu/ProfileBase.png", base);

    DemoDataPicture highlight(455, 36, 0x70FFE080u);
    highlight.Frame(0, 0, 455, 36, 2, 0xE0FFF0A0u);
    out.Png("./data/gfx/MainMenu/ProfileHighlight.png", highlight);

    // The name is typed at (460, 335) on screen, 115, 115 into the dialog,
    // in a field with its label; Create and Cancel hang below (y 408 on).
    DemoDataPicture dialog(332, 196);
    dialog.VerticalGradient(0, 0, 332, 182, 0xF0584028u, 0xF0281810u);
    dialog.Frame(0, 0, 332, 182, 4, 0xFFE0C070u);
    dialog.Fill(24, 96, 284, 54, 0xFFF0E4C0u);
    dialog.Fill(28, 100, 276, 46, 0xFF181008u);
    dialog.Caption(58, 116, 2, "NAME", 0xFFF0E4C0u, 0xFF000000u);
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
