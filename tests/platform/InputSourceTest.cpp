#include "platform/InputSource.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(InputSource, MotionAccumulatesUntilRead) {
    InputSource input;
    input.OnMotion(3, -2);
    input.OnMotion(4, 5);
    int dx = 0;
    int dy = 0;
    uint8_t buttons[8];
    ASSERT_TRUE(input.ReadMouse(dx, dy, buttons));
    EXPECT_EQ(dx, 7);
    EXPECT_EQ(dy, 3);
    ASSERT_TRUE(input.ReadMouse(dx, dy, buttons));
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
}

TEST(InputSource, ButtonsAndKeysAreBytesWithBitSeven) {
    InputSource input;
    input.OnButton(1, true);
    input.OnButton(9, true);  // no such button: ignored
    input.OnKey(28, true);
    input.OnKey(300, true);  // out of range: ignored
    input.OnKey(-1, true);
    int dx = 0;
    int dy = 0;
    uint8_t buttons[8];
    ASSERT_TRUE(input.ReadMouse(dx, dy, buttons));
    EXPECT_EQ(buttons[0], 0);
    EXPECT_EQ(buttons[1], 0x80);
    uint8_t keys[256];
    ASSERT_TRUE(input.ReadKeyboard(keys));
    EXPECT_EQ(keys[28], 0x80);
    input.OnKey(28, false);
    ASSERT_TRUE(input.ReadKeyboard(keys));
    EXPECT_EQ(keys[28], 0);
}

// A press released before the next read reads as down at that read and as
// up at the one after; anything else reads as the latest state.
TEST(InputSource, EachReadGivesTheStateWithTapsKept) {
    struct Case {
        const char* what;
        std::vector<std::vector<bool>> eventsBeforeEachRead;  // down / up
        std::vector<uint8_t> reads;
    };
    const Case cases[] = {
        {"a tap", {{true, false}, {}}, {0x80, 0}},
        {"two taps", {{true, false, true, false}, {}}, {0x80, 0}},
        {"held across reads", {{true}, {}, {false}, {}}, {0x80, 0x80, 0, 0}},
        {"released and pressed again while held", {{true}, {false, true}, {}}, {0x80, 0x80, 0x80}},
        {"a release alone", {{false}, {}}, {0, 0}},
        {"a tap after a hold", {{true}, {false}, {true, false}, {}}, {0x80, 0, 0x80, 0}},
    };
    for (const Case& c : cases) {
        for (const bool key : {false, true}) {
            InputSource input;
            for (size_t i = 0; i < c.reads.size(); ++i) {
                for (const bool down : c.eventsBeforeEachRead[i]) {
                    if (key) {
                        input.OnKey(30, down);
                    } else {
                        input.OnButton(0, down);
                    }
                }
                uint8_t state[256] = {};
                int dx = 0;
                int dy = 0;
                ASSERT_TRUE(key ? input.ReadKeyboard(state) : input.ReadMouse(dx, dy, state));
                EXPECT_EQ(state[key ? 30 : 0], c.reads[i]) << c.what << (key ? ", key" : ", button") << ", read " << i;
                EXPECT_EQ(state[key ? 31 : 1], 0) << c.what;
            }
        }
    }
}

TEST(InputSource, AFocusLossForgetsTappedKeys) {
    InputSource input;
    input.OnKey(30, true);
    input.OnKey(30, false);
    input.OnFocus(false);
    input.OnFocus(true);
    uint8_t keys[256];
    ASSERT_TRUE(input.ReadKeyboard(keys));
    EXPECT_EQ(keys[30], 0);
}

TEST(InputSource, KeyboardIsForegroundOnlyAndForgetsHeldKeys) {
    InputSource input;
    input.OnKey(30, true);
    input.OnFocus(false);
    uint8_t keys[256];
    EXPECT_FALSE(input.ReadKeyboard(keys));
    input.OnFocus(true);
    ASSERT_TRUE(input.ReadKeyboard(keys));
    EXPECT_EQ(keys[30], 0);
}

}  // namespace
