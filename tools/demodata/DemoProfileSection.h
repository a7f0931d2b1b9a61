#pragma once

#include <string>
#include <vector>

#include "tools/demodata/DemoSection.h"

// The template new profiles are copied from: ".\data\Blank.upf", listing
// every scene of the demo (open, stage 1) and every item (none yet).
class DemoProfileSection : public DemoSection {
public:
    const char* Name() const override { return "profile"; }
    void Write(DemoDataWriter& out) const override;

    // The template's scenes in file order, each once: the sound groups'
    // scenes, then the other scenes that have a level file.
    static std::vector<std::string> SceneNames();
    static std::string TemplateStateText(const std::string& scene);
};
