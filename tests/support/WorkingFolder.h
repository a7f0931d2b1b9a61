#pragma once

#include <string>

// While it lives, the working directory is a game folder and the per-user
// folders are one scratch folder; both are put back when it goes.
class WorkingFolder {
public:
    WorkingFolder(const std::string& gameFolder, const std::string& userFolder);
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    // False when the game folder could not be entered.
    bool Entered() const { return entered_; }

private:
    std::string old_;
    bool entered_ = false;
};
