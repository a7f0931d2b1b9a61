/*
 * Copies a layer manager's running picture counters into a separate struct, so a reading a test
 * holds stays unchanged afterwards.
 */
#include "tests/support/LayerManagerProbe.h"

#include "engine/LayerManager.h"

LayerManagerProbe::PictureCounts LayerManagerProbe::Pictures(const LayerManager& layers) {
    const LayerManager::PictureCounts& counts = layers.pictureCounts_;
    return PictureCounts{counts.fromBatch, counts.failedInBatch, counts.decodedHere};
}
