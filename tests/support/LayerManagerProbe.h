#pragma once

class LayerManager;

// What tests read of a layer manager beyond what the game asks of it.
class LayerManagerProbe {
public:
    // How the layers' pictures came so far: handed out by a batch (or found
    // broken there), or read and decoded on the spot.
    struct PictureCounts {
        long fromBatch = 0;
        long failedInBatch = 0;
        long decodedHere = 0;
    };
    static PictureCounts Pictures(const LayerManager& layers);
};
