/*
 * Tests the registry readers against the in-memory registry: ReadStringValue, EnumStringValue,
 * EnumSubkeyName and RegistryReadAccess. Values are stored with mixed-case key and value names and
 * read back in lower case, so every lookup is expected to ignore case. Most tests also check
 * mem::OpenKeyCount afterwards, so each reader must close every key it opens, on failure paths
 * too. EnumStringValue keeps its place in the shared valueIndex between calls, and the tests check
 * how that cursor advances and resets.
 */
#include <string.h>

#include "discovery_fixture.h"
#include "os/registry_access.h"

namespace {

class RegistryReadersTest : public DiscoveryTest {};

// One row of the ReadStringValue table: the stored value's type and raw bytes, the expected return
// code and, on success, the expected text.
struct StringValueCase {
    const char* what;
    unsigned long type;
    std::string bytes;
    long code;
    std::string text;  // when the code is 0
};

// The cases fix the fit rule for a RegTextSize buffer: 255 characters plus a NUL fit, and 256
// characters fail with OsErrMoreData. 256 bytes also fit when a NUL comes early, because the text
// stops at the first NUL. Any type other than REG_SZ succeeds but yields empty text.
TEST_F(RegistryReadersTest, ReadStringValueReadsOnlyRegSzTextThatFits) {
    const std::string t255(255, 'a'), t256(256, 'a');
    const StringValueCase cases[] = {
        {"a string", OsRegSz, std::string("C:\\A", 5), 0, "C:\\A"},
        {"255 characters and the NUL fill the offer", OsRegSz, t255 + '\0', 0, t255},
        {"256 characters do not fit", OsRegSz, t256 + '\0', OsErrMoreData, ""},
        {"256 bytes with a NUL before the end fit", OsRegSz,
         std::string("C:\\A\0", 5) + std::string(251, 'x'), 0, "C:\\A"},
        {"256 characters without a NUL do not fit either", OsRegSz, t256, OsErrMoreData, ""},
        {"a string stored without its NUL", OsRegSz, "C:\\A", 0, "C:\\A"},
        {"REG_EXPAND_SZ reads as no text", OsRegExpandSz, std::string("C:\\A", 5), 0, ""},
        {"REG_MULTI_SZ reads as no text", OsRegMultiSz, std::string("C:\\A\0\0", 6), 0, ""},
        {"a number reads as no text", OsRegDword, std::string("\x01\0\0\0", 4), 0, ""},
        {"raw bytes read as no text", OsRegBinary, "C:\\A", 0, ""},
    };
    for (const StringValueCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh registry, so values from the previous case cannot be read
        // by mistake.
        ResetDiscovery();
        mem::SetValue(OsHiveCurrentUser, 0, "Software\\Host", "Path", c.type, c.bytes);
        char out[RegTextSize];
        EXPECT_EQ(c.code, ReadStringValue(OsHiveCurrentUser, "software\\host", "path", out));
        // On failure the buffer's contents are not part of the contract, so they are only compared
        // on success.
        if (!c.code) {
            EXPECT_EQ(c.text, out);
        }
        EXPECT_EQ(0, mem::OpenKeyCount());
    }
}

// An empty value name reads the key's default value. A missing key must fail before anything is
// written to out.
TEST_F(RegistryReadersTest, ReadStringValueReadsTheDefaultValueAndLeavesOutAloneOnAMissingKey) {
    mem::SetString(OsHiveClassesRoot, 0, "PI3.Image\\shell\\open\\command", "", "editor.exe %1");
    char out[RegTextSize];
    ASSERT_EQ(0, ReadStringValue(OsHiveClassesRoot, "PI3.Image\\shell\\open\\command", "", out));
    EXPECT_STREQ("editor.exe %1", out);
    strcpy(out, "untouched");
    EXPECT_NE(0, ReadStringValue(OsHiveClassesRoot, "PI3.Image\\missing", "", out));
    EXPECT_STREQ("untouched", out);
}

// The global use64View picks which copy of the key is read, here view 0 or view 1. EnumSubkeyName
// is run under the same flag.
TEST_F(RegistryReadersTest, TheFlagChoosesTheRegistryView) {
    mem::SetString(OsHiveLocalMachine, 0, "Software\\Adobe", "Path", "thirty-two");
    mem::SetString(OsHiveLocalMachine, 1, "Software\\Adobe", "Path", "sixty-four");
    char out[RegTextSize];
    use64View = 0;
    ASSERT_EQ(0, ReadStringValue(OsHiveLocalMachine, "software\\adobe", "Path", out));
    EXPECT_STREQ("thirty-two", out);
    use64View = 1;
    ASSERT_EQ(0, ReadStringValue(OsHiveLocalMachine, "software\\adobe", "Path", out));
    EXPECT_STREQ("sixty-four", out);
    char name[RegTextSize];
    ASSERT_EQ(0, EnumSubkeyName(OsHiveLocalMachine, "software", name, 0));
    EXPECT_STREQ("Adobe", name);
}

// The shipped 32-bit build cannot run here; this table is where its registry
// views are held.
TEST_F(RegistryReadersTest, TheAccessMaskFollowsTheProcessTheSystemAndTheViewAskedFor) {
    // Each row lists the process's bitness, whether it runs under WOW64, and the view asked for. A
    // request for the process's own view gives the plain mask, while the other view adds a bit. On
    // 32-bit Windows, asking for the 64-bit view changes nothing.
    const struct {
        const char* what;
        int process64, wow64, view64;
        unsigned long access;
    } cases[] = {
        {"32-bit installer on 64-bit Windows, its own view", 0, 1, 0, 0x20019},
        {"32-bit installer on 64-bit Windows, the 64-bit view", 0, 1, 1, 0x20119},
        {"64-bit twin, the 32-bit installer's view", 1, 0, 0, 0x20219},
        {"64-bit twin, the 64-bit view", 1, 0, 1, 0x20119},
        {"32-bit Windows (IsWow64Process missing or no)", 0, 0, 0, 0x20019},
        {"32-bit Windows has no 64-bit view to ask for", 0, 0, 1, 0x20019},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.access, RegistryReadAccess(c.process64, c.wow64, c.view64)) << c.what;
}

// One expected EnumStringValue call: its code, its name and data (null skips that check), and the
// valueIndex it leaves behind.
struct EnumStep {
    long code;
    const char* name;
    const char* data;
    int valueIndexAfter;
};

// Each call returns the value at valueIndex and advances it by one. A number succeeds with empty
// data. "Long" does not fit, fails with OsErrMoreData and resets the index to 0, so the next call
// starts again at "First" and "Never" is never reached.
TEST_F(RegistryReadersTest, EnumStringValueWalksTheValuesAndStartsOverAfterAnyFailure) {
    mem::SetString(OsHiveCurrentUser, 0, "Software\\Host", "First", "C:\\One");
    mem::SetValue(OsHiveCurrentUser, 0, "Software\\Host", "Number", OsRegDword,
                  std::string("\x05\0\0\0", 4));
    // 256 bytes in all, the NUL well before the end: fits.
    mem::SetValue(OsHiveCurrentUser, 0, "Software\\Host", "Inner", OsRegSz,
                  std::string("C:\\In\0", 6) + std::string(250, 'x'));
    // 256 characters plus the NUL exceed the buffer by one.
    mem::SetString(OsHiveCurrentUser, 0, "Software\\Host", "Long", std::string(256, 'x'));
    mem::SetString(OsHiveCurrentUser, 0, "Software\\Host", "Never", "C:\\Two");
    const EnumStep steps[] = {
        {0, "First", "C:\\One", 1},
        {0, "Number", "", 2},
        {0, "Inner", "C:\\In", 3},
        {OsErrMoreData, nullptr, nullptr, 0},  // ends the key like the end of the list
        {0, "First", "C:\\One", 1},
    };
    char name[RegTextSize], data[RegTextSize];
    for (const EnumStep& s : steps) {
        long code = EnumStringValue(OsHiveCurrentUser, "software\\host", name, data);
        ASSERT_EQ(s.code, code);
        if (s.name) {
            EXPECT_STREQ(s.name, name);
            EXPECT_STREQ(s.data, data);
        }
        EXPECT_EQ(s.valueIndexAfter, valueIndex);
        EXPECT_EQ(0, mem::OpenKeyCount());
    }
}

// Running off the end returns OsErrNoMoreItems and resets valueIndex to 0. A missing key also
// resets it, even from 7.
TEST_F(RegistryReadersTest, EnumStringValueEndsWithNoMoreItemsAndAMissingKeyResetsTheIndex) {
    mem::SetString(OsHiveCurrentUser, 0, "Software\\Host", "Only", "x");
    char name[RegTextSize], data[RegTextSize];
    EXPECT_EQ(0, EnumStringValue(OsHiveCurrentUser, "Software\\Host", name, data));
    EXPECT_EQ(OsErrNoMoreItems, EnumStringValue(OsHiveCurrentUser, "Software\\Host", name, data));
    EXPECT_EQ(0, valueIndex);
    valueIndex = 7;
    EXPECT_NE(0, EnumStringValue(OsHiveCurrentUser, "Software\\Missing", name, data));
    EXPECT_EQ(0, valueIndex);
}

// The name buffer follows the same fit rule as the data: a 255-character name fits, and a
// 256-character name fails.
TEST_F(RegistryReadersTest, EnumStringValueStopsAtANameThatDoesNotFit) {
    mem::SetString(OsHiveCurrentUser, 0, "Software\\Host", std::string(255, 'n'), "a");
    mem::SetString(OsHiveCurrentUser, 0, "Software\\Host", std::string(256, 'n'), "b");
    char name[RegTextSize], data[RegTextSize];
    EXPECT_EQ(0, EnumStringValue(OsHiveCurrentUser, "Software\\Host", name, data));
    EXPECT_EQ(std::string(255, 'n'), name);
    EXPECT_EQ(OsErrMoreData, EnumStringValue(OsHiveCurrentUser, "Software\\Host", name, data));
}

// The index is passed in explicitly here, not taken from valueIndex. "alpha" comes first even
// though it was created second and 'B' sorts before 'a' by byte value.
TEST_F(RegistryReadersTest, EnumSubkeyNameReadsNamesInEnumerationOrder) {
    mem::CreateKey(OsHiveCurrentUser, 0, "Software\\Host\\Beta");
    mem::CreateKey(OsHiveCurrentUser, 0, "Software\\Host\\alpha");
    char name[RegTextSize];
    ASSERT_EQ(0, EnumSubkeyName(OsHiveCurrentUser, "software\\host", name, 0));
    EXPECT_STREQ("alpha", name);
    ASSERT_EQ(0, EnumSubkeyName(OsHiveCurrentUser, "software\\host", name, 1));
    EXPECT_STREQ("Beta", name);
    EXPECT_EQ(OsErrNoMoreItems, EnumSubkeyName(OsHiveCurrentUser, "software\\host", name, 2));
    EXPECT_NE(0, EnumSubkeyName(OsHiveCurrentUser, "software\\none", name, 0));
    EXPECT_EQ(0, mem::OpenKeyCount());
}

}  // namespace
