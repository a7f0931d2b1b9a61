/*
 * Checks how StringBank turns a text of alternating key and value lines into lookups, from files
 * and from bytes in memory. Most of the cases sit in one table of raw bytes, expected pair count
 * and lookups, which a single test writes out, loads and queries. A miss is recognised by address:
 * the bank hands back the very pointer it was asked with. The remaining tests cover the capacity,
 * a missing file, the default path, the stability of returned pointers and the observer told of
 * missing keys.
 */
#include "game/StringBank.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

class StringBankFiles : public ::testing::Test {
protected:
    // Each call replaces the same file, so a table row never sees the bytes of the row before it.
    // The path is returned by value.
    std::string Write(const std::string& bytes) {
        EXPECT_TRUE(dir.Write("StringBank.txt", bytes));
        return dir / "StringBank.txt";
    }

    ScratchFolder dir;
};

struct Expect {
    std::string key;
    std::optional<std::string> value;  // none: the lookup gives back the key pointer
};

struct BankCase {
    const char* name;
    std::string bytes;
    // Pairs read, not distinct keys: the row with K twice counts 2 although only its first value
    // can be reached.
    int count;
    std::vector<Expect> lookups;
};

// A C string ends at its first zero byte, so the text is joined as std::string to keep the zero
// and what follows it.
std::string Nul(const char* before, const char* after) { return std::string(before) + '\0' + after; }

// A key of 5000 and a value of 3000 characters must come through whole, and the pair after them
// must still line up.
const std::string kLongKey(5000, 'k');

const std::vector<BankCase>& Cases() {
    static const std::vector<BankCase> cases = {
        {"lf", "MENU\nMenu text\nHINT\nHint!\n", 2, {{"MENU", "Menu text"}, {"HINT", "Hint!"}}},
        {"crlf", "MENU\r\nMenu text\r\nHINT\r\nHint!\r\n", 2, {{"MENU", "Menu text"}, {"HINT", "Hint!"}}},
        {"mixed line ends", "A\r\n1\nB\n2\r\n", 2, {{"A", "1"}, {"B", "2"}}},
        // Only the line end is cut: a last line without one keeps every character.
        {"no final newline", "A\nvalue", 1, {{"A", "value"}}},
        {"no final newline after crlf", "A\r\nvalue", 1, {{"A", "value"}}},
        {"cr before crlf stays", "A\r\r\nx\r\r\n", 1, {{"A\r", "x\r"}, {"A", std::nullopt}}},
        {"cr inside a line", "A\rB\nv\n", 1, {{"A\rB", "v"}}},
        {"blank key line", "\nempty key\nB\n\n", 2, {{"", "empty key"}, {"B", ""}}},
        {"no blank key", "A\n1\n", 1, {{"", std::nullopt}}},
        {"only a key line", "HINT\n", 0, {{"HINT", std::nullopt}}},
        {"last key without value", "A\n1\nB\n", 1, {{"A", "1"}, {"B", std::nullopt}}},
        {"empty file", "", 0, {{"A", std::nullopt}}},
        {"duplicates: first wins", "K\nfirst\nK\nsecond\n", 2, {{"K", "first"}}},
        {"case decides", "MENU\nupper\nMenu\nmixed\n", 2, {{"MENU", "upper"}, {"Menu", "mixed"}, {"menu", std::nullopt}}},
        {"exact length", "AB\n1\n", 1, {{"A", std::nullopt}, {"ABC", std::nullopt}, {"AB", "1"}}},
        {"spaces kept", " K \n  padded  \n", 1, {{" K ", "  padded  "}, {"K", std::nullopt}}},
        {"0x92 kept as a byte", "miller\x92s wife\nthe miller\x92s\n", 1, {{"miller\x92s wife", "the miller\x92s"}}},
        {"nul-led key line", Nul("", "junk\nvalueA\nB\nvalueB\n"), 2, {{"", "valueA"}, {"B", "valueB"}}},
        {"nul-led value line", Nul("A\n", "x\nB\nvb\n"), 2, {{"A", ""}, {"B", "vb"}}},
        {"nul inside a line ends the text", Nul("AB", "C\nv\n"), 1, {{"AB", "v"}}},
        {"over-long lines", kLongKey + "\n" + std::string(3000, 'v') + "\nB\nvb\n", 2,
         {{kLongKey, std::string(3000, 'v')}, {"B", "vb"}}},
    };
    return cases;
}

TEST_F(StringBankFiles, FileTable) {
    for (const BankCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // The temporary path dies at the end of this statement, so the bank must have finished
        // with it when its constructor returns.
        StringBank bank(Write(c.bytes).c_str());
        EXPECT_TRUE(bank.IsLoaded());
        EXPECT_EQ(bank.GetCount(), c.count);
        for (const Expect& e : c.lookups) {
            SCOPED_TRACE("key \"" + e.key + "\"");
            const char* result = bank.Lookup(e.key.c_str());
            if (e.value) {
                // Compares addresses, not text: a value that happened to equal its key would
                // otherwise look like a miss.
                ASSERT_NE(result, e.key.c_str());
                EXPECT_EQ(std::string(result), *e.value);
            } else {
                EXPECT_EQ(result, e.key.c_str());
            }
        }
    }
}

TEST_F(StringBankFiles, CapacityStopsReading) {
    std::string bytes;
    // One pair more than the bank holds: key0 to key9999 fit, and key10000 is the first one left
    // out.
    for (int i = 0; i < StringBank::kCapacity + 1; ++i) {
        bytes += "key" + std::to_string(i) + "\r\nvalue" + std::to_string(i) + "\r\n";
    }
    StringBank bank(Write(bytes).c_str());
    EXPECT_TRUE(bank.IsLoaded());
    EXPECT_EQ(bank.GetCount(), StringBank::kCapacity);
    EXPECT_STREQ(bank.Lookup("key0"), "value0");
    EXPECT_STREQ(bank.Lookup("key9999"), "value9999");
    const char* past = "key10000";
    EXPECT_EQ(bank.Lookup(past), past);
}

TEST_F(StringBankFiles, MissingFileGivesEveryKeyBack) {
    StringBank bank((dir / "absent.txt").c_str());
    EXPECT_FALSE(bank.IsLoaded());
    EXPECT_EQ(bank.GetCount(), 0);
    const char* key = "HINT";
    EXPECT_EQ(bank.Lookup(key), key);
    // A null key also comes back as it was given, even with nothing loaded.
    EXPECT_EQ(bank.Lookup(nullptr), nullptr);
}

TEST_F(StringBankFiles, DefaultPathIsTheGameFolderFile) {
    ASSERT_TRUE(dir.Write("data/StringBank.txt", "MENU\r\nMenu!\r\n"));
    const fs::path previous = fs::current_path();
    // The default path is relative, so the folder matters only while the constructor runs. The old
    // folder is restored before the checks, so a failure cannot leave later tests in the scratch
    // folder.
    fs::current_path(dir.Path());
    StringBank bank;
    fs::current_path(previous);
    EXPECT_STREQ(bank.Lookup("MENU"), "Menu!");
}

TEST(StringBank, BytesEntryGivesPointersIntoTheBank) {
    StringBank bank(nullptr);
    bank.LoadBytes("A\n1\nB\n2\n");
    const char* a = bank.Lookup("A");
    // A lookup in between would overwrite a shared result buffer; the first pointer must still be
    // good afterwards.
    bank.Lookup("B");
    // The key is given from another address, so the same result shows that the match is by text.
    EXPECT_EQ(bank.Lookup(std::string("A").c_str()), a);
    EXPECT_STREQ(a, "1");
}

TEST(StringBank, TellsItsWatcherEveryKeyItAnswersWithItself) {
    std::vector<std::string> told;
    // Copies each key into told, because the pointer belongs to the caller of Lookup.
    auto watch = [&told](const char* key) { told.emplace_back(key); };
    StringBank bank(nullptr);
    bank.SetMissingKeyObserver(watch);
    bank.Lookup("HINT");  // nothing loaded: every key is its own text
    bank.LoadBytes("A\n1\nEmpty\n\n");
    bank.Lookup("A");
    bank.Lookup("Empty");  // a value that is empty is still a value
    bank.Lookup("a");
    bank.Lookup("");
    // The null key is not reported, which is why told ends with the empty key.
    bank.Lookup(nullptr);
    EXPECT_EQ(told, (std::vector<std::string>{"HINT", "a", ""}));
    // An empty function takes the observer away; the miss on B then leaves the count at 3.
    bank.SetMissingKeyObserver({});
    bank.Lookup("B");
    EXPECT_EQ(told.size(), 3u);
}

}  // namespace
