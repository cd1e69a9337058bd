/*
 * Tests the registry key-tree scan on its own. ScanHostKeys walks a vendor's key in the user hive
 * and then in the machine hive. Each string value is passed through a name and key-path filter,
 * trimmed, and checked as a folder; a value that qualifies is stored and logged. SetUp turns
 * logging on, and FoldersSeen cuts each log line down to its folder. The tests cover the walk's
 * bounds: nineteen levels, key paths under 400 characters, a key limit per scan, data under 256
 * characters and links that are not walked into. They also cover TrimToFirstLetter and
 * KeyPathStack with their edge cases.
 */
#include "discovery/key_scan.h"

#include <string.h>

#include "discovery_fixture.h"

namespace {

class KeyScanTest : public DiscoveryTest {
protected:
    // Logging is turned on for every test, since most of them read their results back from the
    // log.
    void SetUp() override {
        DiscoveryTest::SetUp();
        LogOn();
    }

    // The folder part of every log line, in the order the scan handed them on.
    static std::vector<std::string> FoldersSeen() {
        std::vector<std::string> folders;
        for (const std::string& line : LoggedFolders())
            folders.push_back(line.substr(line.rfind("  ") + 2));
        return folders;
    }

    // The defaults write a PluginDir value, whose name contains plug, under the vendor key of the
    // user hive.
    static void Folder(const std::string& path, const std::string& valueName = "PluginDir",
                       const std::string& key = "Software\\Varnholt",
                       OsHive hive = OsHiveCurrentUser) {
        mem::AddFolder(path);
        mem::SetString(hive, 0, key, valueName, path);
    }
};

// One value to seed below the vendor key and the whole log line expected from it, with the hive
// label added at the check.
struct FilterCase {
    const char* why;
    OsHive hive;
    const char* key;  // below Software\Adobe
    const char* name;
    unsigned long type;
    const char* data;
    const char* logged;  // the whole log line, or "" when skipped
};

// Prefixed to each log line: the view, then the hive name padded to one width.
const char* const UserLabel = "x32 HKEY_CURRENT_USER   ";
const char* const MachineLabel = "x32 HKEY_LOCAL_MACHINE  ";

TEST_F(KeyScanTest, TheValueFilterAcceptsPlugInFoldersOfTheHostOnly) {
    const FilterCase cases[] = {
        {"accepted: the value name says plug", OsHiveLocalMachine, "Photoshop\\11.0", "PluginPath",
         OsRegSz, "C:\\Hosts\\Editor\\Plug-ins\\",
         "software\\adobe\\photoshop\\11.0  pluginpath    C:\\Hosts\\Editor\\Plug-ins"},
        {"accepted: the key path says plug; the name keeps its case", OsHiveCurrentUser,
         "Photoshop\\11.0\\Plug-Ins", "Path", OsRegSz, "\"D:\\Filters\"",
         "software\\adobe\\photoshop\\11.0\\plug-ins  Path    D:\\Filters"},
        {"accepted: Directory2", OsHiveLocalMachine, "Photoshop\\11.0", "Directory2", OsRegSz,
         "E:\\More", "software\\adobe\\photoshop\\11.0  directory2    E:\\More"},
        {"accepted: DIRECTORY1 in capitals", OsHiveCurrentUser, "Photoshop", "DIRECTORY1", OsRegSz,
         "E:\\More", "software\\adobe\\photoshop  directory1    E:\\More"},
        {"accepted: directory3 inside a longer name", OsHiveCurrentUser, "Photoshop",
         "MyDirectory3Path", OsRegSz, "E:\\More",
         "software\\adobe\\photoshop  mydirectory3path    E:\\More"},
        {"accepted: plug in a key above the value's own key", OsHiveCurrentUser,
         "Photoshop\\Plug-Ins\\Extra", "Path", OsRegSz, "E:\\More",
         "software\\adobe\\photoshop\\plug-ins\\extra  Path    E:\\More"},
        {"accepted: PLUGINS key in capitals takes any name", OsHiveCurrentUser,
         "Photoshop\\PLUGINS", "Anything", OsRegSz, "E:\\More",
         "software\\adobe\\photoshop\\plugins  Anything    E:\\More"},
        {"skipped: neither plug nor a directory name", OsHiveCurrentUser, "Photoshop\\11.0",
         "InstallPath", OsRegSz, "C:\\Hosts\\Editor", ""},
        {"skipped: the key path lacks the keyword", OsHiveLocalMachine, "Viewer\\9.0", "PlugInDir",
         OsRegSz, "C:\\Viewer\\Plug_ins", ""},
        {"skipped: trimmed to the empty text", OsHiveCurrentUser, "Photoshop", "Plugins", OsRegSz,
         "12", ""},
        {"skipped: a network path loses its backslashes", OsHiveCurrentUser, "Photoshop", "Plugins",
         OsRegSz, "\\\\server\\share\\plugins", ""},
        {"skipped: a relative path", OsHiveCurrentUser, "Photoshop", "Plugins", OsRegSz,
         "plugins\\more", ""},
        {"skipped: relative to the drive's current folder", OsHiveCurrentUser, "Photoshop",
         "Plugins", OsRegSz, "C:plugins\\more", ""},
        {"skipped: a drive and nothing else", OsHiveCurrentUser, "Photoshop", "Plugins", OsRegSz,
         "C:", ""},
        {"skipped: REG_EXPAND_SZ arrives empty", OsHiveLocalMachine, "Photoshop", "PluginPath",
         OsRegExpandSz, "C:\\Hosts\\Editor", ""},
        {"skipped: REG_MULTI_SZ arrives empty", OsHiveCurrentUser, "Photoshop", "PluginPath",
         OsRegMultiSz, "C:\\Hosts\\Editor", ""},
    };
    // Each case starts afresh with the same folders present, so only the filter decides.
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.why);
        ResetDiscovery();
        LogOn();
        for (const char* folder : {"C:\\Hosts\\Editor\\Plug-ins", "D:\\Filters", "E:\\More",
                                   "C:\\Viewer\\Plug_ins", "C:\\plugins\\more"})
            mem::AddFolder(folder);
        // Drive-relative text would resolve against this.
        OsSetCurrentDirectory("C:\\");
        // The terminating NUL is part of the data; the key is placed below the vendor key, so the
        // keyword passed to the scan must appear in its path.
        mem::SetValue(c.hive, 0, std::string("Software\\Adobe\\") + c.key, c.name, c.type,
                      std::string(c.data) + '\0');
        ScanHostKeys("software", "adobe", "photoshop", nullptr, nullptr);
        std::string label = c.hive == OsHiveCurrentUser ? UserLabel : MachineLabel;
        std::vector<std::string> expected;
        // Key paths are logged lowercased; the value name is lowercased when the name itself
        // matched and kept as written when the key path matched.
        if (c.logged[0]) expected.push_back(label + c.logged);
        EXPECT_EQ(expected, LoggedFolders());
    }
}

// The same walk whether the keys tell their counts or must be read to the end
// of each list.
TEST_F(KeyScanTest, WalksPreOrderUserHiveFirstValuesInTheirOrder) {
    // The first pass gets the subkey and value counts; in the second the count query fails with
    // access denied, so the walk must read each list until it ends.
    for (unsigned long countError : {0ul, (unsigned long)OsErrAccessDenied}) {
        SCOPED_TRACE(countError);
        // Runs SetUp again so that the second pass starts as the first did.
        SetUp();
        mem::FailRegCount(countError);
        // Seeded out of order, so only the walk can give the expected order.
        Folder("C:\\M", "PluginDir", "Software\\Varnholt", OsHiveLocalMachine);
        Folder("C:\\B", "PluginDir", "Software\\Varnholt\\B");
        Folder("C:\\A2", "PluginDir", "Software\\Varnholt\\A\\A2");
        Folder("C:\\A1", "PluginDir", "Software\\Varnholt\\A\\A1");
        Folder("C:\\A", "PluginDir", "Software\\Varnholt\\A");
        Folder("C:\\Root2", "PluginsDir");
        Folder("C:\\Root1", "Aaa");  // the empty keyword lets every key pass, but the name must qualify
        Folder("C:\\Root3", "Directory1");
        ScanHostKeys("software", "varnholt", "", nullptr, nullptr);
        // Values keep the order they were written in, and subkeys come in name order whatever
        // order they were made in. Each key's values come before its subkeys, and the machine hive
        // follows the user hive.
        EXPECT_EQ((std::vector<std::string>{"C:\\Root2", "C:\\Root3", "C:\\A", "C:\\A1", "C:\\A2",
                                            "C:\\B", "C:\\M"}),
                  FoldersSeen());
        EXPECT_EQ((std::vector<std::string>{"C:\\Root2\\", "C:\\Root3\\", "C:\\A\\", "C:\\A1\\",
                                            "C:\\A2\\", "C:\\B\\", "C:\\M\\"}),
                  StoredTexts());
        EXPECT_EQ(0, mem::OpenKeyCount());
        // valueIndex is back at zero once the scan ends.
        EXPECT_EQ(0, valueIndex);
    }
}

// Three links back to their parent would make 3^19 paths within the depth
// limit: a link is opened as itself and not walked into.
TEST_F(KeyScanTest, RegistryLinksAreNotWalkedInto) {
    Folder("C:\\Found");
    for (const char* name : {"a", "b", "c"})
        mem::LinkKey(OsHiveCurrentUser, 0, std::string("Software\\Varnholt\\") + name,
                     "Software\\Varnholt");
    Folder("C:\\Machine", "PluginDir", "Software\\Varnholt", OsHiveLocalMachine);
    // The vendor key, the three link keys and the machine hive's start key.
    EXPECT_EQ(5, ScanHostKeys("software", "varnholt", "", nullptr, nullptr));
    // Each folder is stored once, the loop through the links adding nothing.
    EXPECT_EQ((std::vector<std::string>{"C:\\Found\\", "C:\\Machine\\"}), StoredTexts());
    EXPECT_EQ(0, mem::OpenKeyCount());
}

// A tree larger than any host's ends the scan at the key limit; what was
// found before stays.
TEST_F(KeyScanTest, OneScanEntersAtMostTheKeyLimit) {
    Folder("C:\\First", "PluginDir", "Software\\Varnholt\\K000");
    // More than fifty thousand keys below the vendor key, far past ScanKeyLimit.
    for (int k = 0; k < 230; k++) {
        for (int l = 0; l < 230; l++) {
            char key[64];
            snprintf(key, sizeof(key), "Software\\Varnholt\\K%03d\\L%03d", k, l);
            mem::CreateKey(OsHiveCurrentUser, 0, key);
        }
    }
    Folder("C:\\Machine", "PluginDir", "Software\\Varnholt", OsHiveLocalMachine);
    // The scan returns exactly the limit once it is reached.
    EXPECT_EQ(ScanKeyLimit, ScanHostKeys("software", "varnholt", "", nullptr, nullptr));
    // The bound is per scan: the machine hive after it is not walked.
    EXPECT_EQ(std::vector<std::string>{"C:\\First\\"}, StoredTexts());
    EXPECT_EQ(0, mem::OpenKeyCount());
    EXPECT_EQ(0, valueIndex);
    // The next scan starts afresh: two start keys that are not there.
    EXPECT_EQ(2, ScanHostKeys("software", "xara", "", nullptr, nullptr));
}

// A start key missing from the user hive is still looked for in the machine hive; a vendor missing
// from both hives adds nothing to the log.
TEST_F(KeyScanTest, AStartKeyInOneHiveOnlyIsWalkedThere) {
    Folder("C:\\M", "PluginDir", "Software\\Xara\\XaraX", OsHiveLocalMachine);
    ScanHostKeys("software", "xara", "xarax", nullptr, nullptr);
    EXPECT_EQ(std::vector<std::string>{"C:\\M"}, FoldersSeen());
    ScanHostKeys("software", "nobody", "", nullptr, nullptr);
    EXPECT_EQ(std::vector<std::string>{"C:\\M"}, FoldersSeen());
}

// L01 to L19 are read; the twentieth level, both L20 and L20b, is passed over; then M19, Z01 and
// the machine hive follow.
TEST_F(KeyScanTest, NineteenLevelsAreReadTheTwentiethIsPassedOverAndTheWalkGoesOn) {
    std::string key = "Software\\Varnholt";
    std::vector<std::string> expected;
    for (int level = 1; level <= 20; level++) {
        char name[8], folder[16];
        snprintf(name, sizeof(name), "L%02d", level);
        snprintf(folder, sizeof(folder), "C:\\D%02d", level);
        if (level == 19) Folder("C:\\M19", "PluginDir", key + "\\M19");  // after L19 in name order
        // L20b sits beside L20 at the twentieth level, so it is passed over as well.
        if (level == 20) Folder("C:\\D20b", "PluginDir", key + "\\L20b");
        key += std::string("\\") + name;
        Folder(folder, "PluginDir", key);
        // Only levels 1 to 19 are expected to show in the log.
        if (level <= 19) expected.push_back(folder);
    }
    expected.push_back("C:\\M19");
    Folder("C:\\Z01", "PluginDir", "Software\\Varnholt\\Z01");
    expected.push_back("C:\\Z01");
    Folder("C:\\Machine", "PluginDir", "Software\\Varnholt", OsHiveLocalMachine);
    expected.push_back("C:\\Machine");
    ScanHostKeys("software", "varnholt", "", nullptr, nullptr);
    EXPECT_EQ(expected, FoldersSeen());
    // Every level the walk held open on the way down is closed again.
    EXPECT_EQ(0, mem::OpenKeyCount());
}

TEST_F(KeyScanTest, AKeyPathPast399CharactersIsSkippedALongDescriptionIsCut) {
    const std::string a(255, 'a'), b(200, 'b');
    // software\varnholt\a...\b... would be 474 characters: not entered.
    Folder("C:\\Deep", "PluginDir", "Software\\Varnholt\\" + a + "\\" + b);
    Folder("C:\\DeeperStill", "PluginDir", "Software\\Varnholt\\" + a + "\\" + b + "\\x");
    // software\varnholt\a...\c is 275 characters: entered.
    const std::string shortKey = "Software\\Varnholt\\" + a + "\\c";
    const std::string longName = "plugin" + std::string(120, 'n');
    Folder("C:\\LongName", longName, shortKey);  // description of 425: cut to 399
    Folder("C:\\ShortName", "PluginDir", shortKey);  // description 308
    Folder("C:\\After", "PluginDir", "Software\\Varnholt\\z");
    ScanHostKeys("software", "varnholt", "", nullptr, nullptr);
    EXPECT_EQ((std::vector<std::string>{"C:\\LongName", "C:\\ShortName", "C:\\After"}),
              FoldersSeen());
    std::string description = std::string("HKEY_CURRENT_USER   ") + "software\\varnholt\\" + a +
                              "\\c  " + longName + "  ";
    // 20 label characters, the 275-character key, two spaces, the 126-character name and two
    // spaces make 425.
    ASSERT_EQ(425u, description.size());
    // The description is cut to ScanTextSize - 1 characters before the view prefix and the folder
    // are added.
    EXPECT_EQ("x32 " + description.substr(0, ScanTextSize - 1) + "  C:\\LongName",
              LoggedFolders()[0]);
    // The prefix 4, hive 20, key 275, two spaces, plugindir 9 and four spaces before the folder:
    // 326 characters in all.
    EXPECT_EQ(4 + 20 + 275 + 2 + 9 + 2 + 2 + strlen("C:\\ShortName"), LoggedFolders()[1].size());
}

// At 256 characters the long value ends the reading of its key's remaining values, so PluginC is
// lost, yet the subkey Sub is still walked.
TEST_F(KeyScanTest, DataOf256CharactersEndsItsKeysValuesButNotItsSubkeys) {
    for (size_t length : {255, 256}) {
        SCOPED_TRACE(length);
        ResetDiscovery();
        LogOn();
        std::string longFolder = "C:\\Long\\" + std::string(length - 8, 'x');
        Folder("C:\\A", "PluginA");
        Folder(longFolder, "PluginLong");
        Folder("C:\\C", "PluginC");
        Folder("C:\\Sub", "PluginDir", "Software\\Varnholt\\Sub");
        ScanHostKeys("software", "varnholt", "", nullptr, nullptr);
        std::vector<std::string> seen = {"C:\\A", longFolder, "C:\\C", "C:\\Sub"};
        if (length == 256) seen = {"C:\\A", "C:\\Sub"};
        EXPECT_EQ(seen, FoldersSeen());
    }
}

// Only REG_SZ data is taken: the expand, multi, binary and DWORD values are each skipped, and the
// string value after them is still found.
TEST_F(KeyScanTest, ValuesThatAreNoStringsAreSkippedAndTheRestStillRead) {
    mem::AddFolder("C:\\X");
    const std::string path("C:\\X\0", 5);
    mem::SetValue(OsHiveCurrentUser, 0, "Software\\Varnholt", "PluginExpand", OsRegExpandSz, path);
    mem::SetValue(OsHiveCurrentUser, 0, "Software\\Varnholt", "PluginMulti", OsRegMultiSz,
                  path + '\0');
    mem::SetValue(OsHiveCurrentUser, 0, "Software\\Varnholt", "PluginBytes", OsRegBinary, path);
    mem::SetValue(OsHiveCurrentUser, 0, "Software\\Varnholt", "PluginNumber", OsRegDword,
                  std::string("\x43\x3a\x5c\x00", 4));
    Folder("C:\\Y", "PluginString");
    ScanHostKeys("software", "varnholt", "", nullptr, nullptr);
    EXPECT_EQ(std::vector<std::string>{"C:\\Y"}, FoldersSeen());
}

// With the name filter, UserFolder qualifies without plug and Other does not; the suffix is joined
// on before the folder check, and without a suffix the value itself is stored.
TEST_F(KeyScanTest, TheNameFilterAcceptsOtherNamesAndAppendsTheSuffix) {
    mem::AddFolder("C:\\Acme\\Filters");
    mem::SetString(OsHiveCurrentUser, 0, "Software\\Acme", "UserFolder", "C:\\Acme");
    mem::SetString(OsHiveCurrentUser, 0, "Software\\Acme", "Other", "C:\\Acme");
    ScanHostKeys("software", "acme", "", "folder", "\\Filters");
    ScanHostKeys("software", "acme", "", "folder", nullptr);
    EXPECT_EQ((std::vector<std::string>{"C:\\Acme\\Filters", "C:\\Acme"}), FoldersSeen());
}

TEST_F(KeyScanTest, TrimToFirstLetterRemovesWhatStandsBeforeTheFirstLetter) {
    const std::string digits395(395, '1');
    const struct {
        std::string given;
        std::string expected;
    } cases[] = {
        {"\"D:\\Filters\"", "D:\\Filters\""},
        {"  \\\\server\\share", "server\\share"},
        {"12", ""},
        {"", ""},
        {"C:\\x", "C:\\x"},
        {"1\xe9t\xe9", "\xe9t\xe9"},                     // accented letters count
        {std::string(500, 'a'), std::string(500, 'a')},  // a letter first: never cut
        {digits395 + "abc", ""},                         // cut to 390 before the search
        {"9" + std::string(380, 'a') + "bbbbbbbbbbbbbbbbbbb", std::string(380, 'a') + "bbbbbbbbb"},
    };
    // The text is cut to 390 characters before the search: "9" plus 380 a and 19 b keeps 390
    // characters, of which 389 remain once the 9 is dropped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.substr(0, 20));
        char text[600];
        strcpy(text, c.given.c_str());
        TrimToFirstLetter(text);
        EXPECT_EQ(c.expected, text);
    }
}

// Each push saves the caller's index, and each pop gives it back while cutting the path to what it
// was before that push.
TEST_F(KeyScanTest, KeyPathStackHoldsNineteenLevelsAndRestoresPathAndPosition) {
    KeyPathStack stack;
    stack.Reset();
    char path[ScanTextSize] = "software\\varnholt";
    int index = 3;
    // Popping an empty stack returns -1 and leaves the path alone.
    EXPECT_EQ(-1, stack.Pop(path));
    // Push adds a backslash and the name, saves the index and sets it to 0 for the new level.
    ASSERT_EQ(1, stack.Push(path, "A", index));
    EXPECT_STREQ("software\\varnholt\\A", path);
    EXPECT_EQ(0, index);
    index = 5;
    for (int level = 1; level < KeyPathDepth; level++) ASSERT_EQ(1, stack.Push(path, "x", index));
    // top starts at -1, so nineteen pushes leave it at 18.
    EXPECT_EQ(18, stack.top);
    std::string full = path;
    index = 7;
    EXPECT_EQ(0, stack.Push(path, "y", index));  // a 20th level is refused
    EXPECT_EQ(full, path);
    EXPECT_EQ(7, index);
    // The inner levels saved 0, the second push saved 5 and the first saved 3.
    for (int level = KeyPathDepth - 1; level > 1; level--) EXPECT_EQ(0, stack.Pop(path));
    EXPECT_EQ(5, stack.Pop(path));
    EXPECT_STREQ("software\\varnholt\\A", path);
    EXPECT_EQ(3, stack.Pop(path));
    EXPECT_STREQ("software\\varnholt", path);
    EXPECT_EQ(-1, stack.Pop(path));
    // After the last pop, top is back at its empty value of -1.
    EXPECT_EQ(-1, stack.top);
}

// The 397-character path plus a backslash and the name: "ab" would make 400 and is refused with
// path and index unchanged, while "a" makes 399 and is taken.
TEST_F(KeyScanTest, KeyPathStackRefusesAPathThatWouldPass399Characters) {
    KeyPathStack stack;
    stack.Reset();
    char path[ScanTextSize];
    strcpy(path, std::string(397, 'p').c_str());
    int index = 2;
    EXPECT_EQ(0, stack.Push(path, "ab", index));  // 400 characters
    EXPECT_EQ(397u, strlen(path));
    EXPECT_EQ(2, index);
    EXPECT_EQ(1, stack.Push(path, "a", index));  // 399 characters
    EXPECT_EQ(399u, strlen(path));
}

}  // namespace
