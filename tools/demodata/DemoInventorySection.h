#pragma once

#include <string>
#include <vector>

#include "tools/demodata/DemoSection.h"

// The inventory bar's pictures (the bar base, the upper strip with tabs,
// corners, book and arrows, the objective video's backdrop) and the item
// files in ".\data\inventory", each with its 1024 x 768 sheet of four cells.
class DemoInventorySection : public DemoSection {
public:
    struct Item {
        const char* file;         // name in ".\data\inventory"
        const char* displayName;  // as the file writes it, '_' for spaces
        const char* key;
    };
    static constexpr int kCellWidth = 512;
    static constexpr int kCellHeight = 384;
    // The new objective's banner video.
    static constexpr int kObjectiveVideoWidth = 320, kObjectiveVideoHeight = 112;

    // In the folder's listing order.
    static const std::vector<Item>& Items();
    static std::string ItemFilePath(const Item& item);
    static std::string PicturePath(const Item& item);

    const char* Name() const override { return "inventory"; }
    void Write(DemoDataWriter& out) const override;
};
