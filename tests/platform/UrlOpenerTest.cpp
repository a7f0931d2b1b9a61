/*
 * Checks which addresses UrlOpener accepts and how it hands them to xdg-open. The first fixture
 * installs a launcher that only records its argument list in a namespace-level vector, so those
 * tests start no program. The second puts the built-in launcher back and lets it find a small
 * script through PATH, which writes down the arguments it received.
 */
#include "platform/UrlOpener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

std::vector<std::vector<std::string>> launched;
bool launcherResult = true;

bool RecordingLauncher(const std::vector<std::string>& argv)
{
    launched.push_back(argv);
    return launcherResult;
}

class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        launched.clear();
        launcherResult = true;
        // The launcher is shared by the whole process, so TearDown has to put the built-in one
        // back for later tests.
        UrlOpener::SetLauncher(&RecordingLauncher);
    }
    void TearDown() override { UrlOpener::SetLauncher(nullptr); }
};

TEST_F(UrlOpenerTest, AcceptsOnlyHttpAndHttpsAddresses)
{
    struct Case {
        const char* url;
        bool accepted;
    };
    const Case cases[] = {
        {"http://example.com", true},
        {"https://example.com/path/page.html?q=1&r=2#top", true},
        {"HTTP://EXAMPLE.COM", true},
        {"HtTpS://a", true},
        {"http://example.com:8080/", true},
        {"https://example.com/a;b&c$(x)`y`'z'", true},
        {"", false},
        {"http://", false},
        {"https://", false},
        {"http:///path", false},
        {"http://?q", false},
        {"http:/example.com", false},
        {"http:example.com", false},
        {"httpx://example.com", false},
        {"ftp://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"example.com", false},
        {" http://example.com", false},
        {"-http://example.com", false},
        {"http://exa mple.com", false},
        {"http://example.com ", false},
        {"http://example.com\t", false},
        {"http://example.com\n", false},
        {"http://example.com\r\n", false},
        {"http://exa\x01mple.com", false},
        {"http://example.com\x7F", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(UrlOpener::IsWebAddress(c.url), c.accepted);
        // Each case expects exactly one launch or none, so launches left from the case before
        // would spoil the count.
        launched.clear();
        EXPECT_EQ(UrlOpener::Open(c.url), c.accepted);
        EXPECT_EQ(launched.size(), c.accepted ? 1u : 0u);
    }
    // A NUL inside the address is a control character too.
    EXPECT_FALSE(UrlOpener::IsWebAddress(std::string("http://a\0b", 10)));
}

TEST_F(UrlOpenerTest, LauncherGetsXdgOpenAndTheAddressAsOneArgument)
{
    const std::string url = "https://example.com/a;b&c$(x)";
    ASSERT_TRUE(UrlOpener::Open(url));
    // Stops the test here if nothing was recorded, before launched[0] reads an empty vector.
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", url}));

    launcherResult = false;
    EXPECT_FALSE(UrlOpener::Open(url));
}

// The real launcher, with a stand-in xdg-open first on PATH.
class RealLauncherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the six X characters in place.
        char pattern[] = "/tmp/urlopenerXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        const char* path = std::getenv("PATH");
        oldPath_ = path ? path : "";
        UrlOpener::SetLauncher(nullptr);
    }
    void TearDown() override
    {
        setenv("PATH", oldPath_.c_str(), 1);
        std::filesystem::remove_all(dir_);
    }

    std::string dir_;
    std::string oldPath_;
};

TEST_F(RealLauncherTest, StartsXdgOpenWithoutAShell)
{
    const std::string out = dir_ + "/args.txt";
    {
        // The inner scope closes the script before it is run: its text must be flushed, and Linux
        // refuses to execute a file still open for writing.
        std::ofstream script(dir_ + "/xdg-open");
        // Writes the argument count and the first argument to a temporary name, then renames it,
        // so args.txt is complete once it exists.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << out << ".tmp\"\nmv \"" << out << ".tmp\" \""
               << out << "\"\n";
    }
    std::filesystem::permissions(dir_ + "/xdg-open", std::filesystem::perms::owner_all);
    setenv("PATH", (dir_ + ":" + oldPath_).c_str(), 1);

    // A shell would expand this and create the file pwned; ${IFS} stands in for a space, which the
    // address check refuses.
    const std::string url = "https://example.com/a;b&c$(touch${IFS}" + dir_ + "/pwned)|x";
    const auto before = std::chrono::steady_clock::now();
    ASSERT_TRUE(UrlOpener::Open(url));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));

    // The script may still be running after Open returns, so wait up to 300 times 10 ms, about
    // three seconds.
    for (int i = 0; i < 300 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/pwned"));
}

TEST_F(RealLauncherTest, MissingXdgOpenFails)
{
    // PATH holds only the fresh, empty directory, so an xdg-open installed on the machine is not
    // found.
    setenv("PATH", dir_.c_str(), 1);
    EXPECT_FALSE(UrlOpener::Open("http://example.com"));
}

}  // namespace
