#include "platform/InputSource.h"

#include <gtest/gtest.h>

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
