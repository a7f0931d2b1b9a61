#pragma once

class Layer;
struct LevelObject;

// Pixel-exact picks of level objects: the point strictly inside the
// object's rectangle and the objects picture's texel under it not clear. The
// texture coordinates map onto a sheet of the given size, whatever the
// image's own.
class LevelObjectHit {
public:
    static bool Hits(const LevelObject& object, const Layer& layer, int px, int py, float sheetWidth,
                     float sheetHeight);
};
