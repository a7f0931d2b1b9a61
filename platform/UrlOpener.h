#pragma once

#include <string>
#include <vector>

// Opens a web address in the user's browser: only http:// and https://
// addresses, passed as one argument to xdg-open started directly (no shell).
class UrlOpener {
public:
    static bool IsWebAddress(const std::string& url);
    // False when the address is refused or the program could not be started.
    static bool Open(const std::string& url);

    // Tests replace the launcher; it receives the argument vector.
    using Launcher = bool (*)(const std::vector<std::string>& argv);
    static void SetLauncher(Launcher launcher);  // nullptr: the real one
};
