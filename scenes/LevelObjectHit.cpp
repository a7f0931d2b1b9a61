/*
 * Rejects points outside the object's rectangle first, then turns the remaining point into a texel
 * of the objects picture and reads its alpha from the layer.
 */
#include "scenes/LevelObjectHit.h"

#include <climits>
#include <cstdint>

#include "engine/Layer.h"
#include "engine/Truncation.h"
#include "scenes/LevelObject.h"

bool LevelObjectHit::Hits(const LevelObject& o, const Layer& layer, int px, int py, float sheetWidth,
                          float sheetHeight) {
    const float fx = static_cast<float>(px), fy = static_cast<float>(py);
    if (!(o.x < fx && fx < o.x + o.w && o.y < fy && fy < o.y + o.h)) return false;
    // Offset within the object plus the object's place in the sheet, without scaling: px 130, x
    // 100.6 and leftU 0.25 on an 800 wide sheet give 130 - 100 + 200 = 230.
    const int64_t tx = int64_t{px} - Truncation::TowardZero(o.x) + Truncation::TowardZero(sheetWidth * o.leftU);
    const int64_t ty = int64_t{py} - Truncation::TowardZero(o.y) + Truncation::TowardZero(sheetHeight * o.topV);
    // A texel beyond int lies outside every picture.
    if (tx < INT_MIN || tx > INT_MAX || ty < INT_MIN || ty > INT_MAX) return false;
    return layer.GetTexelAlpha(static_cast<int>(tx), static_cast<int>(ty)) > 0;
}
