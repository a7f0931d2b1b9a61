#pragma once

#include <memory>
#include <string>

class ScratchFolder;

// What OpenAL plays, heard through OpenAL Soft's wave driver. The library
// reads its configuration once per process, so the sound is played in a
// child: the test program runs one of its own tests again with the driver
// writing into a scratch folder, and the parent checks the child's outcome
// and may read what it wrote.
class WaveCapture {
public:
    // True in such a child.
    static bool InChild();
    // In the child: the file the wave driver writes; empty elsewhere.
    static std::string ChildFile();

    // In the parent: a scratch folder for the driver's file.
    WaveCapture();
    ~WaveCapture();
    WaveCapture(const WaveCapture&) = delete;
    WaveCapture& operator=(const WaveCapture&) = delete;

    // Runs this program again with only the named test ("Suite.Name") and
    // the wave driver writing File(). True when the child ran and exited
    // with status 0; otherwise Problem() says what went wrong.
    bool RunChild(const std::string& testName);
    // The capture, as the child's driver wrote it.
    const std::string& File() const { return file_; }
    const std::string& Problem() const { return problem_; }

private:
    std::unique_ptr<ScratchFolder> folder_;
    std::string file_;
    std::string problem_;
};
