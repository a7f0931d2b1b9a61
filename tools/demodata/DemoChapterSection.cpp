#include "tools/demodata/DemoChapterSection.h"

#include <string>

#include "tools/demodata/DemoDataSound.h"
#include "tools/demodata/DemoFlowSection.h"

void DemoChapterSection::WriteChapterFile(DemoDataWriter& out, const std::string& firstScene) {
    // Name, video, first scene; every later token is one step of the
    // loading bar (and the final line end one more).
    out.Text(kChapterPath, {
                               kChapterName,
                               kVideoName,
                               firstScene,
                               "pictures sounds music ambience",
                               "scenes items objectives journal",
                               "map hints tutorial profile",
                           });
}

void DemoChapterSection::Write(DemoDataWriter& out) const {
    WriteChapterFile(out, kFirstScene);

    const std::string video = std::string("./data/gfx/Videos/") + kVideoName;
    VideoWriter::Options options;
    options.width = 640;
    options.height = 480;
    options.fps = 6;
    options.frames = 18;
    out.Avi(video, options, [](int index, Image& frame) {
        DemoFlowSection::DrawVideoFrame(frame, index, 0xFF3C6A30u, 0xFF102008u, "THE GARDEN");
    });
    out.Ogg(video + ".ogg", DemoDataSound(3.0).Tune({220, 262, 294, 330, 294, 262}, 0.5, 0.15).Pcm());

    // The progress bar fills (132, 600)-(900, 696) step by step; the screen
    // shows its empty trough from the start.
    DemoDataPicture loading = DemoDataPicture::Poster(1024, 768, 0xFF283040u, 0xFF080810u, "");
    loading.Caption(512, 200, 6, "DUNMARROW TOWN", 0xFFF0D890u, 0xFF301808u);
    loading.Caption(512, 320, 3, "THE GARDEN", 0xFFFFFFFFu, 0xFF000000u);
    loading.Caption(512, 540, 3, "LOADING", 0xFFFFFFFFu, 0xFF000000u);
    loading.Fill(124, 592, 784, 112, 0xFF705030u);
    loading.Fill(130, 598, 772, 100, 0xFF181008u);
    out.Png("./data/gfx/Common/Loading.png", loading);
    // The bar is the sheet's top eighth between 1/8 and 7/8 of its width.
    DemoDataPicture bar(1024, 768);
    bar.HorizontalGradient(128, 0, 768, 96, 0xFF40A040u, 0xFFD0E040u);
    bar.Fill(128, 0, 768, 8, 0x60FFFFFFu);
    out.Png("./data/gfx/Common/ProgressBar.png", bar);
    out.Png("./data/gfx/Common/LevelTransition.png", DemoDataPicture(1024, 768, 0xFF000000u));

    out.AddKeys({"Skip Story"});
}
