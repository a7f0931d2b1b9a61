// The software device's compositor: a layer draws its quads itself into the
// locked back buffer, only where the dirty masks say.
#include "engine/Layer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/LayerCompositor.h"
#include "engine/LayerManager.h"
#include "engine/Truncation.h"
#include "platform/RenderDevice.h"

namespace {

// First n in [0, count) for which f(n) = float(n) + origin reaches limit
// (f never decreases as n grows).
int FirstReaching(int count, float origin, float limit, bool inclusive) {
    int lo = 0;
    int hi = count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        const float f = static_cast<float>(mid) + origin;
        const bool reached = inclusive ? f >= limit : f > limit;
        if (reached) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo;
}

// Where 0 <= origin + t * step < 1, intersected into [from, to]; false when
// nothing is left.
bool NarrowToUnit(double origin, double step, double& from, double& to) {
    if (step == 0.0) {
        return origin >= 0.0 && origin < 1.0;
    }
    double t0 = -origin / step;
    double t1 = (1.0 - origin) / step;
    if (t0 > t1) {
        std::swap(t0, t1);
    }
    from = std::max(from, t0);
    to = std::min(to, t1);
    return from <= to;
}

}  // namespace

void Layer::DrawSoftware() {
    const BackBufferLock& lock = owner_->GetBackBufferLock();
    const DirtyMasks& masks = owner_->GetMasks();
    if (lock.bits == nullptr) {
        return;
    }
    const int screenWidth = std::min(lock.width, masks.width);
    const int screenHeight = std::min(lock.height, masks.height);
    const int texWidth = texture_->Width();
    const int texHeight = texture_->Height();
    // Screen pixels stop one short of the back buffer's last row and column,
    // texels one short of the texture's.
    const int lastX = screenWidth - 1;
    const int lastY = screenHeight - 1;
    const int lastTx = texWidth - 2;
    const int lastTy = texHeight - 2;
    if (lastX <= 0 || lastY <= 0 || lastTx < 0 || lastTy < 0) {
        return;
    }
    const LayerCompositor::Paths paths = LayerCompositor::PathsFor(lock.widest);
    const uint32_t* texels = texture_->Texels();
    const float texW = static_cast<float>(texWidth);
    const float texH = static_cast<float>(texHeight);

    for (int s = 0; s < slotCount_; ++s) {
        const LayerVertex* v = &vertices_[slots_[s].firstVertex];
        // A parked or inverted quad (no positive size as set) draws nothing,
        // turned or not.
        const QuadBox box = StoredBox(slots_[s].firstVertex);
        const float x0 = box.left;
        const float y0 = box.top;
        const int w = Truncation::TowardZero(box.right - x0);
        const int h = Truncation::TowardZero(box.bottom - y0);
        if (w <= 0 || h <= 1) {
            continue;
        }
        if (box.turned) {
            DrawTurnedQuad(v, lastX, lastY);
            continue;
        }
        const int m = Truncation::TowardZero(texW * v[0].u);
        const int t = Truncation::TowardZero(texH * v[0].v);
        const int m1 = Truncation::TowardZero(texW * v[4].u);
        const int t1 = Truncation::TowardZero(texH * v[4].v);
        const float su = static_cast<float>(static_cast<int64_t>(m1) - m) / static_cast<float>(w);
        const float sv = static_cast<float>(static_cast<int64_t>(t1) - t) / static_cast<float>(h);
        const uint32_t quadAlpha = v[0].colour >> 24;
        const float mf = static_cast<float>(m);
        const float tf = static_cast<float>(t);

        // Rows k = 0 .. h - 2 whose screen row is inside 0 <= Y < lastY.
        const int rows = h - 1;
        const int kFrom = FirstReaching(rows, y0, -1.0f, false);
        const int kTo = FirstReaching(rows, y0, static_cast<float>(lastY), true);
        bool columnsBuilt = false;
        bool consecutiveX = false;
        bool consecutiveTexels = false;
        for (int k = kFrom; k < kTo; ++k) {
            const int y = Truncation::TowardZero(static_cast<float>(k) + y0);
            if (masks.rows[y] == 0) {
                continue;
            }
            const int ty = Truncation::TowardZero(tf + sv * static_cast<float>(k));
            if (ty < 0 || ty > lastTy) {
                continue;
            }
            if (!columnsBuilt) {
                BuildColumns(w, x0, mf, su, lastX, lastTx);
                consecutiveX = true;
                consecutiveTexels = true;
                for (size_t j = 1; j < columnX_.size(); ++j) {
                    consecutiveX = consecutiveX && columnX_[j] == columnX_[j - 1] + 1;
                    consecutiveTexels = consecutiveTexels && columnTexel_[j] == columnTexel_[j - 1] + 1;
                }
                columnsBuilt = true;
            }
            const int spanLeft = masks.rowLeft[y];
            const int spanRight = masks.rowRight[y];
            if (spanLeft >= spanRight || columnX_.empty()) {
                continue;
            }
            const int32_t* colX = columnX_.data();
            const int32_t* colT = columnTexel_.data();
            const int count = static_cast<int>(columnX_.size());
            const int from = static_cast<int>(std::lower_bound(colX, colX + count, spanLeft) - colX);
            const int to = static_cast<int>(std::lower_bound(colX + from, colX + count, spanRight) - colX);
            if (from >= to) {
                continue;
            }
            const uint8_t* maskRow = masks.pixels.data() + static_cast<size_t>(y) * masks.width;
            const uint32_t* texRow = texels + static_cast<size_t>(ty) * texWidth;
            uint32_t* dstRow = reinterpret_cast<uint32_t*>(lock.bits + static_cast<ptrdiff_t>(y) * lock.pitch);
            if (consecutiveX) {
                const int x = colX[from];
                // A solid span needs no look at the pixel mask.
                const uint8_t* runMask = masks.rowSolid[y] != 0 ? nullptr : maskRow + x;
                if (consecutiveTexels) {
                    LayerCompositor::CompositeRun(paths, dstRow + x, runMask, texRow + colT[from], nullptr,
                                                  to - from, quadAlpha);
                } else {
                    LayerCompositor::CompositeRun(paths, dstRow + x, runMask, texRow, colT + from, to - from,
                                                  quadAlpha);
                }
            } else {
                LayerCompositor::CompositeColumns(dstRow, maskRow, texRow, colX, colT, from, to, quadAlpha);
            }
        }
    }
}

void Layer::BuildColumns(int w, float x0, float mf, float su, int lastX, int lastTx) {
    // Columns n = 0 .. w - 1 with 0 <= X < lastX and a texel column inside
    // 0 <= tx <= lastTx, in order (X never decreases).
    columnX_.clear();
    columnTexel_.clear();
    const int nFrom = FirstReaching(w, x0, -1.0f, false);
    const int nTo = FirstReaching(w, x0, static_cast<float>(lastX), true);
    for (int n = nFrom; n < nTo; ++n) {
        const int tx = Truncation::TowardZero(mf + su * static_cast<float>(n));
        if (tx < 0 || tx > lastTx) {
            continue;
        }
        columnX_.push_back(Truncation::TowardZero(static_cast<float>(n) + x0));
        columnTexel_.push_back(tx);
    }
}


void Layer::DrawTurnedQuad(const LayerVertex* v, int lastX, int lastY) {
    const BackBufferLock& lock = owner_->GetBackBufferLock();
    const DirtyMasks& masks = owner_->GetMasks();
    // The quad as the hardware device fills its triangles: a pixel is drawn
    // when its centre lies inside the corners (top-left, top-right,
    // bottom-left give the sides), and the centre's place in the quad gives
    // its texture coordinates. Stored positions carry the half pixel, so the
    // centre of pixel (X, Y) is the stored point (X + 1, Y + 1).
    const double ox = v[0].x;
    const double oy = v[0].y;
    const double e1x = static_cast<double>(v[1].x) - ox;
    const double e1y = static_cast<double>(v[1].y) - oy;
    const double e2x = static_cast<double>(v[2].x) - ox;
    const double e2y = static_cast<double>(v[2].y) - oy;
    const double det = e1x * e2y - e1y * e2x;
    if (!(std::fabs(det) > 1e-9) || !std::isfinite(det)) {
        return;
    }
    // The quad's own coordinates (a along the top side, b down the left one)
    // of the stored point (ox + dx, oy + dy).
    const double aPerX = e2y / det;
    const double aPerY = -e2x / det;
    const double bPerX = -e1y / det;
    const double bPerY = e1x / det;
    const double minY = std::min({oy, oy + e1y, oy + e2y, oy + e1y + e2y});
    const double maxY = std::max({oy, oy + e1y, oy + e2y, oy + e1y + e2y});
    const double rowLimit = lastY;
    const int yFrom = static_cast<int>(std::clamp(std::floor(minY - 1.0), 0.0, rowLimit));
    const int yTo = static_cast<int>(std::clamp(std::ceil(maxY), 0.0, rowLimit));
    const LayerCompositor::Paths paths = LayerCompositor::PathsFor(lock.widest);
    LayerCompositor::TurnedRun run{};
    run.aStep = static_cast<float>(aPerX);
    run.bStep = static_cast<float>(bPerX);
    run.texels = texture_->Texels();
    run.width = texture_->Width();
    run.height = texture_->Height();
    // Texel space as GL_LINEAR samples it: texel centres on halves.
    run.sxStart = static_cast<float>(static_cast<double>(v[0].u) * run.width - 0.5);
    run.sxScale = static_cast<float>((static_cast<double>(v[1].u) - v[0].u) * run.width);
    run.syStart = static_cast<float>(static_cast<double>(v[0].v) * run.height - 0.5);
    run.syScale = static_cast<float>((static_cast<double>(v[2].v) - v[0].v) * run.height);
    // Finite, a place inside the quad gives no NaN: the clamps hold it.
    if (!std::isfinite(run.sxStart) || !std::isfinite(run.sxScale) || !std::isfinite(run.syStart) ||
        !std::isfinite(run.syScale)) {
        return;
    }
    const uint32_t quadAlpha = v[0].colour >> 24;

    for (int y = yFrom; y < yTo; ++y) {
        if (masks.rows[y] == 0) {
            continue;
        }
        const double dy = y + 1.0 - oy;
        const double a0 = dy * aPerY;
        const double b0 = dy * bPerY;
        // The row's stretch inside the quad, as dx = X + 1 - ox.
        double from = -1e9;
        double to = 1e9;
        if (!NarrowToUnit(a0, aPerX, from, to) || !NarrowToUnit(b0, bPerX, from, to)) {
            continue;
        }
        const double xLow = std::max({0.0, std::floor(from + ox - 1.0), static_cast<double>(masks.rowLeft[y])});
        const double xHigh = std::min({static_cast<double>(lastX), std::ceil(to + ox),
                                       static_cast<double>(masks.rowRight[y])});
        if (xLow >= xHigh) {
            continue;
        }
        const int xFrom = static_cast<int>(xLow);
        const int count = static_cast<int>(xHigh) - xFrom;
        const double dx0 = xFrom + 1.0 - ox;
        run.aStart = static_cast<float>(a0 + dx0 * aPerX);
        run.bStart = static_cast<float>(b0 + dx0 * bPerX);
        turnedRow_.resize(std::max(turnedRow_.size(), static_cast<size_t>(count) + 8));
        LayerCompositor::SampleTurnedRun(paths, run, count, turnedRow_.data());
        // Pixels outside the quad sampled as transparent: the compositor
        // leaves them alone.
        const uint8_t* maskRow = masks.pixels.data() + static_cast<size_t>(y) * masks.width + xFrom;
        uint32_t* dstRow = reinterpret_cast<uint32_t*>(lock.bits + static_cast<ptrdiff_t>(y) * lock.pitch);
        LayerCompositor::CompositeRun(paths, dstRow + xFrom, masks.rowSolid[y] != 0 ? nullptr : maskRow,
                                      turnedRow_.data(), nullptr, count, quadAlpha);
    }
}
