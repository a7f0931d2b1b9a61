/*
 * Flattens the collected strings into alternating key and value entries, written as one text file.
 */
#include "tools/demodata/DemoStringSection.h"

#include <string>
#include <vector>

void DemoStringSection::Write(DemoDataWriter& out) const {
    std::vector<std::string> lines;
    for (const auto& [key, value] : out.Strings()) {
        lines.push_back(key);
        lines.push_back(value);
    }
    out.Text(kPath, lines);
}
