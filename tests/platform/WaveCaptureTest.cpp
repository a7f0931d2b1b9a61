#include "tests/support/WaveCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/FileSystem.h"

namespace {

// Sets an environment variable for the scope, putting the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The child runs the one test it is asked for, whichever shard of a sharded
// run the parent is: run in every shard but its own it would run nothing and
// still exit 0.
TEST(WaveCaptureChild, RunsItsTestWhateverShardTheParentRuns) {
    if (WaveCapture::InChild()) {
        std::ofstream(WaveCapture::ChildFile(), std::ios::binary) << "ran";
        return;
    }
    constexpr int kShards = 4;
    const ScopedVariable total("GTEST_TOTAL_SHARDS", std::to_string(kShards));
    for (int shard = 0; shard < kShards; ++shard) {
        SCOPED_TRACE(testing::Message() << "shard " << shard);
        const ScopedVariable index("GTEST_SHARD_INDEX", std::to_string(shard));
        WaveCapture capture;
        ASSERT_TRUE(capture.RunChild("WaveCaptureChild.RunsItsTestWhateverShardTheParentRuns")) << capture.Problem();
        std::string ran;
        EXPECT_TRUE(FileSystem::ReadText(capture.File(), ran) && ran == "ran") << "the child ran no test";
    }
}

}  // namespace
