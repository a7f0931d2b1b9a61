#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class LayerManager;
class PictureBatch;
struct LevelFile;

// The pictures a scene's construction is about to load, listed for the
// layer manager's decoding pool (LayerManager::PredecodeImages) before its
// layers are made. A picture left out is only decoded later, on the spot.
class ScenePictures {
public:
    // The batch to keep while the layers are made; null without a manager.
    [[nodiscard]] static std::shared_ptr<PictureBatch> Predecode(LayerManager* layers,
                                                               const std::vector<std::string>& paths);
    // Each name joined to the level folder as the scenes join them; empty and
    // unsafe names are left out.
    static std::vector<std::string> InFolder(const std::string& folder, std::initializer_list<std::string> names);
    // The pictures a table of layer rows names in one of its fields.
    template <class Rows, class Row>
    static std::vector<std::string> Column(const Rows& rows, const char* Row::*image) {
        std::vector<std::string> paths;
        for (const Row& row : rows) {
            if (row.*image) paths.emplace_back(row.*image);
        }
        return paths;
    }
    // An adventure scene's own three pictures, the sheets of the items it
    // lays out that have no layer yet, and the sprite sheets its
    // construction adds.
    static std::vector<std::string> OfAdventure(const LevelFile& file, const std::string& folder);
};
