#include "platform/UrlOpener.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

UrlOpener::Launcher& CurrentLauncher()
{
    static UrlOpener::Launcher launcher = nullptr;
    return launcher;
}

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    size_t i = 0;
    for (; prefix[i] != '\0'; ++i) {
        if (i >= text.size()) return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Starts argv[0] from PATH without a shell and without waiting for it: a
// child forks the program and leaves at once, so the program is adopted and
// reaped by init. A close-on-exec pipe tells whether exec succeeded.
bool LaunchDetached(const std::vector<std::string>& argv)
{
    if (argv.empty()) return false;
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        close(report[0]);
        // Only async-signal-safe calls in the child of a threaded process.
        const pid_t program = _Fork();
        if (program == 0) {
            execvp(args[0], args.data());
            const int error = errno;
            (void)!write(report[1], &error, sizeof error);
            _exit(127);
        }
        if (program < 0) {
            const int error = errno;
            (void)!write(report[1], &error, sizeof error);
        }
        _exit(0);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    return got == 0;  // end of file: exec closed the pipe
}

}  // namespace

bool UrlOpener::IsWebAddress(const std::string& url)
{
    size_t hostStart;
    if (StartsWithNoCase(url, "http://")) hostStart = 7;
    else if (StartsWithNoCase(url, "https://")) hostStart = 8;
    else return false;
    // Something to open: a host part before any path, query or fragment.
    if (hostStart >= url.size()) return false;
    const char first = url[hostStart];
    if (first == '/' || first == '?' || first == '#') return false;
    for (const char c : url) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) return false;
    }
    return true;
}

bool UrlOpener::Open(const std::string& url)
{
    if (!IsWebAddress(url)) return false;
    const std::vector<std::string> argv{"xdg-open", url};
    const Launcher launcher = CurrentLauncher();
    return launcher ? launcher(argv) : LaunchDetached(argv);
}

void UrlOpener::SetLauncher(Launcher launcher)
{
    CurrentLauncher() = launcher;
}
