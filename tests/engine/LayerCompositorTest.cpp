#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/LayerCompositor.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Runs whose numbers no quad of a layer gives (the layer draws only finite,
// bounded ones), with lanes whose texture place is NaN: a huge step makes a
// lane's place in the quad infinite and, times a zero scale, NaN; a NaN or
// infinite start or scale makes it NaN at once. Whatever the numbers, the
// sampler reads only the run's texels (under AddressSanitizer a read outside
// would stop the test) and every width gives the same pixels.
TEST(LayerCompositorTurnedRun, NoNumberMakesTheSamplerReadOutsideItsTexels) {
    std::vector<uint32_t> texels(4 * 4);
    for (size_t i = 0; i < texels.size(); ++i) {
        texels[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x0F0D0B);
    }
    struct Case {
        const char* what;
        float aStart, aStep, bStart, bStep;
        float sxStart, sxScale, syStart, syScale;
    };
    const Case cases[] = {
        {"a huge step across, a zero scale", 0.0f, 2e38f, 0.5f, 0.0f, -0.5f, 0.0f, -0.5f, 4.0f},
        {"a huge step down, a zero scale", 0.5f, 0.0f, 0.0f, 2e38f, -0.5f, 4.0f, -0.5f, 0.0f},
        {"a NaN start across", 0.0f, 0.1f, 0.5f, 0.0f, kNaN, 4.0f, -0.5f, 4.0f},
        {"a NaN start down", 0.0f, 0.1f, 0.5f, 0.0f, -0.5f, 4.0f, kNaN, 4.0f},
        {"an infinite scale across", 0.0f, 0.1f, 0.5f, 0.0f, -0.5f, kInfinity, -0.5f, 4.0f},
        {"an infinite scale down", 0.0f, 0.1f, 0.0f, 0.0f, -0.5f, 4.0f, -0.5f, kInfinity},
        {"an infinite start against an infinite scale", 0.5f, 0.1f, 0.5f, 0.0f, kInfinity, -kInfinity, -0.5f,
         4.0f},
    };
    const CompositorWidth widths[] = {CompositorWidth::OnePixel, CompositorWidth::Sse2, CompositorWidth::Avx2,
                                      CompositorWidth::Widest};
    constexpr int kCount = 21;  // two whole eights and a part of one
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LayerCompositor::TurnedRun run{c.aStart, c.aStep, c.bStart, c.bStep, c.sxStart, c.sxScale,
                                             c.syStart, c.syScale, texels.data(), 4, 4};
        std::vector<uint32_t> reference;
        for (CompositorWidth width : widths) {
            std::vector<uint32_t> out(kCount + 8, 0xDEADBEEFu);
            LayerCompositor::SampleTurnedRun(LayerCompositor::PathsFor(width), run, kCount, out.data());
            out.resize(kCount);
            if (reference.empty()) {
                reference = out;
            } else {
                EXPECT_EQ(out, reference) << static_cast<int>(width);
            }
        }
        // A pixel is either outside the quad (nothing) or one of the run's
        // texels, blended with its neighbours.
        for (uint32_t pixel : reference) {
            EXPECT_TRUE(pixel == 0u || (pixel >> 24) == 0xFFu) << std::hex << pixel;
        }
    }
}

}  // namespace
