#pragma once

#include <optional>
#include <string>
#include <vector>

// Keeps the values of some environment variables and puts them back (set or
// unset as they were) when it goes, so a test may change them freely.
class SavedEnvironment {
public:
    explicit SavedEnvironment(std::vector<std::string> variables);
    ~SavedEnvironment();
    SavedEnvironment(const SavedEnvironment&) = delete;
    SavedEnvironment& operator=(const SavedEnvironment&) = delete;

private:
    std::vector<std::string> variables_;
    std::vector<std::optional<std::string>> values_;
};
