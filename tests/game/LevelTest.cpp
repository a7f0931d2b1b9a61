/*
 * Checks what Level does by itself: the empty state it starts in, operations that change nothing
 * unless a subclass overrides them, and setters that cut long text. A small subclass reaches the
 * name, state text and flags for the tests, and Take copies a level's state into a Snapshot, so
 * that one comparison covers it before and after a run of calls.
 */
#include "game/Level.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Separate from the class of this name in tests/support/ProbeLevel.h; the unnamed namespace keeps
// the two apart within one program.
class ProbeLevel : public Level {
public:
    int Update(float) override { return 0; }
    // Puts non-empty texts and a kind other than 0 in place, so that an operation that reset one
    // of them would show in the snapshot.
    void Fill() {
        SetName("01_HouseV1");
        SetStateText("0101");
        entry = "02_Street";
        kind = 4;
        flags = {true, false};
    }
    void SetNameForTest(const std::string& text) { SetName(text); }
    void SetStateTextForTest(const std::string& text) { SetStateText(text); }
    std::array<bool, 2> Flags() const { return flags; }
};

struct Snapshot {
    int kind;
    bool finished;
    std::array<bool, 2> flags;
    std::string name, entry, stateText;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const ProbeLevel& level) {
    return {level.GetKind(), level.IsFinished(), level.Flags(), level.GetName(), level.GetEntry(),
            level.GetStateText()};
}

TEST(Level, StartsEmptyAndHasNoCanvas) {
    ProbeLevel level;
    EXPECT_EQ(level.GetKind(), 0);
    EXPECT_FALSE(level.IsFinished());
    EXPECT_EQ(level.GetName(), "");
    EXPECT_EQ(level.GetEntry(), "");
    EXPECT_EQ(level.GetStateText(), "");
    EXPECT_EQ(level.GetCanvas(), nullptr);
}

TEST(Level, DefaultOperationsChangeNothing) {
    ProbeLevel level;
    level.Fill();
    const Snapshot before = Take(level);
    // The subclass overrides only Update, so the calls below run the bodies that Level provides.
    Level& base = level;
    base.OnMouseMove(nullptr, 5, -3);
    base.OnLeftButton(nullptr, 1);
    base.OnLeftButton(nullptr, 0);
    base.OnRightButton(nullptr, 1);
    base.OnMiddleButton(1, 2);
    base.OnKey(2, 1);
    base.LoadState("1111111111111111111111111111111");
    base.LoadState(nullptr);
    std::string out = "untouched";
    base.SaveState(out);
    base.Enter();
    base.Leave();
    base.ShowMenu();
    base.ShowHint();
    base.OpenCaseFile();
    base.OpenMap();
    EXPECT_EQ(out, "untouched");
    EXPECT_EQ(Take(level), before);
}

TEST(Level, SetKindStoresAnyValue) {
    ProbeLevel level;
    for (int kind : {1, 5, 10, 0, -1, 99}) {
        level.SetKind(kind);
        EXPECT_EQ(level.GetKind(), kind);
    }
}

TEST(Level, SetEntryKeepsThePreviousOneOnNull) {
    ProbeLevel level;
    level.SetEntry("02_Street");
    // Null leaves the entry alone, while an empty string is a value and replaces it.
    level.SetEntry(nullptr);
    EXPECT_EQ(level.GetEntry(), "02_Street");
    level.SetEntry("(null)");
    EXPECT_EQ(level.GetEntry(), "(null)");
    level.SetEntry("");
    EXPECT_EQ(level.GetEntry(), "");
}

TEST(Level, TextFieldsKeepTheirWidths) {
    struct Case {
        size_t length;
        size_t kept;
    };
    // At most 255 characters are kept: 256 loses one and 4000 loses 3745.
    for (Case c : {Case{255, 255}, Case{256, 255}, Case{4000, 255}}) {
        ProbeLevel level;
        const std::string text(c.length, 'n');
        level.SetEntry(text.c_str());
        level.SetNameForTest(text);
        EXPECT_EQ(level.GetEntry().size(), c.kept);
        EXPECT_EQ(level.GetName().size(), c.kept);
    }
    ProbeLevel level;
    level.SetStateTextForTest(std::string(40, '1'));
    EXPECT_EQ(level.GetStateText(), std::string(31, '1'));
}

}  // namespace
