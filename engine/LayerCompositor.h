#pragma once

#include <cstdint>

#include "platform/RenderDevice.h"

// The software device's pixel work, shared by every layer: compositing runs
// of texels into the back buffer, and sampling the texels of a turned quad's
// row. Each has a one-pixel path and, on x86, wider ones for the processors
// that have them; every path gives the same bytes as the one-pixel path.
class LayerCompositor {
public:
    // The instruction sets a composite may use: the processor's, no wider
    // than the device allows.
    struct Paths {
        bool avx512 = false;
        bool avx2 = false;
        bool sse2 = false;
    };
    static Paths PathsFor(CompositorWidth widest);

    // A run of consecutive screen pixels: dst and mask start at the run's
    // first pixel (no mask: every pixel is marked); the texels are
    // texRow[texelColumns[i]], or texRow[i] without a table.
    static void CompositeRun(const Paths& paths, uint32_t* dst, const uint8_t* mask, const uint32_t* texRow,
                             const int32_t* texelColumns, int count, uint32_t quadAlpha);
    // Pixels columnX[i] of a row, for i in [from, to), from the texels
    // texRow[texelColumns[i]], where maskRow marks them.
    static void CompositeColumns(uint32_t* dstRow, const uint8_t* maskRow, const uint32_t* texRow,
                                 const int32_t* columnX, const int32_t* texelColumns, int from, int to,
                                 uint32_t quadAlpha);

    // One row of a turned quad: pixel i of the run lies at (a, b) = (aStart +
    // i * aStep, bStart + i * bStep) in the quad's own frame (0..1 along its
    // top and left sides), and its texture place is (sx, sy) = (sxStart + a *
    // sxScale, syStart + b * syScale) in texels, centres on halves.
    struct TurnedRun {
        float aStart, aStep, bStart, bStep;
        float sxStart, sxScale, syStart, syScale;
        const uint32_t* texels;
        int width, height;
    };
    // The run's texels as GL_LINEAR with clamp-to-edge samples them, 0
    // (nothing to draw) outside the quad; only the run's texels are read,
    // whatever the run's numbers. out has room for count + 8 pixels: the
    // wide path writes whole eights.
    static void SampleTurnedRun(const Paths& paths, const TurnedRun& run, int count, uint32_t* out);
};
