/*
 * Runs one test of this program again in a child process and judges it by its exit status.
 * RunChild writes the driver's settings, builds an environment that names them, starts the child
 * and waits for it. The capture's path goes both into the settings and into a variable, by which
 * InChild and ChildFile recognise the child and find the file.
 */
#include "tests/support/WaveCapture.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/support/ScratchFolder.h"

extern char** environ;

namespace {

constexpr const char* kFileVariable = "MORVALENE_WAVE_CAPTURE";

// The child's environment: the wave driver and its file in place of any
// OpenAL settings of the parent, and none of GoogleTest's settings (a
// parent's shard would leave the child's one test out of its own).
std::vector<std::string> ChildEnvironment(const std::string& conf, const std::string& file) {
    std::vector<std::string> env{"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + conf, std::string(kFileVariable) + "=" + file};
    const size_t nameLength = std::strlen(kFileVariable);
    for (char** e = environ; *e != nullptr; ++e) {
        // The '=' must follow directly, so a longer name that merely begins the same is kept.
        const bool ours = std::strncmp(*e, kFileVariable, nameLength) == 0 && (*e)[nameLength] == '=';
        if (std::strncmp(*e, "ALSOFT_", 7) != 0 && std::strncmp(*e, "GTEST_", 6) != 0 && !ours) env.emplace_back(*e);
    }
    return env;
}

}  // namespace

bool WaveCapture::InChild() { return std::getenv(kFileVariable) != nullptr; }

std::string WaveCapture::ChildFile() {
    const char* file = std::getenv(kFileVariable);
    return file != nullptr ? file : "";
}

// file_ is built from folder_, so folder_ must stay declared first.
WaveCapture::WaveCapture() : folder_(std::make_unique<ScratchFolder>()), file_(*folder_ / "capture.wav") {}

// Defaulted here, where ScratchFolder is a complete type, as the unique_ptr needs to delete it.
WaveCapture::~WaveCapture() = default;

bool WaveCapture::RunChild(const std::string& testName) {
    problem_.clear();
    if (folder_->Path().empty()) {
        problem_ = "no scratch folder";
        return false;
    }
    // 16-bit stereo at 44.1 kHz, with nothing that reshapes the samples.
    const std::string conf = *folder_ / "alsoft.conf";
    const std::string settings =
        "[general]\ndrivers=wave\nfrequency=44100\nchannels=stereo\nsample-type=int16\n"
        "output-limiter=false\ndither=false\nstereo-mode=speakers\n[wave]\nfile=" +
        file_ + "\n";
    if (!folder_->Write("alsoft.conf", settings)) {
        problem_ = "cannot write " + conf;
        return false;
    }
    std::vector<std::string> env = ChildEnvironment(conf, file_);
    std::vector<char*> envp;
    // These pointers lead into env's strings, so env must stay unchanged until the spawn.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + testName;
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data());
    // posix_spawn returns the error number itself, hence strerror on the result and not on errno.
    if (spawned != 0) {
        problem_ = "cannot start the child: " + std::string(std::strerror(spawned));
        return false;
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) {
        problem_ = "lost the child";
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // This is the raw wait status, not the exit code: on Linux an exit code of 1 reads 256.
        problem_ = "child status " + std::to_string(status);
        return false;
    }
    return true;
}
