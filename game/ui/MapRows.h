#pragma once

#include <cstddef>

// One row of the map's scene table: a scene name and its table point.
struct MapRow {
    const char* scene;
    int x;
    int y;
};

// The scene table in its order; a name listed twice is two rows.
const MapRow* MapRows(size_t& count);
