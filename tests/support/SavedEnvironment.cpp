/*
 * Reads the variables on construction and writes them back on destruction, with values_ parallel
 * to variables_ by index.
 */
#include "tests/support/SavedEnvironment.h"

#include <cstdlib>

SavedEnvironment::SavedEnvironment(std::vector<std::string> variables) : variables_(std::move(variables)) {
    for (const std::string& variable : variables_) {
        const char* value = std::getenv(variable.c_str());
        // An empty optional marks an unset variable, as distinct from one set to an empty string.
        values_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
}

SavedEnvironment::~SavedEnvironment() {
    for (size_t i = 0; i < variables_.size(); ++i) {
        if (values_[i]) {
            ::setenv(variables_[i].c_str(), values_[i]->c_str(), 1);
        } else {
            ::unsetenv(variables_[i].c_str());
        }
    }
}
