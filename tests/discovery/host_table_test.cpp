/*
 * Tests host plug-in folder discovery against the fixture's in-memory registry and folders. Each
 * test seeds values and folders, runs FindHostFolders, then reads FolderTable back through Items,
 * through StoredTexts, or through the log helpers. Items adds the vendor folder where an entry
 * asks for it; StoredTexts gives the bare text. The table's order is the order in which the hosts
 * are walked, not the order of seeding, and under Wow64 the 64-bit view is scanned before the
 * 32-bit one. ReadFolderValue, CutAfterLastChar and JoinPath are also tested on their own with
 * worked inputs.
 */
#include "discovery/host_table.h"

#include <string.h>

#include "discovery_fixture.h"

namespace {

// Key under which the program location lookup reads the default value of an executable's subkey;
// the tests seed it in the machine hive.
const char* const AppPaths = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths";

class HostTableTest : public DiscoveryTest {
protected:
    // Makes the folder and names it in a qualifying value.
    static void Seed(OsHive hive, int view64, const std::string& key, const std::string& folder) {
        mem::AddFolder(folder);
        // The name PluginDir contains plug, so the value filter takes it under any key whose path
        // carries the host's keyword.
        mem::SetString(hive, view64, key, "PluginDir", folder);
    }

    // Gives each used entry's text, with the vendor folder added where addVendorFolder is set.
    static std::vector<std::string> Items() {
        std::vector<std::string> items;
        for (const PathEntry& entry : FolderTable) {
            // An empty text ends the used part of the table, so later entries are never read.
            if (!entry.text[0]) break;
            items.push_back(std::string(entry.text) + (entry.addVendorFolder ? "Varnholt\\" : ""));
        }
        return items;
    }
};

TEST_F(HostTableTest, RunsTheHostsInTheirOrder) {
    // Seeded from the last host to the first, so only the walk gives the order.
    mem::AddFolder("C:\\Shell\\plugin");
    mem::SetString(OsHiveClassesRoot, 0, "PI3.Image\\shell\\open\\command", "",
                   "\"C:\\Shell\\view.exe\" %1");
    mem::AddFolder("C:\\Fireworks\\plug-ins");
    mem::SetString(OsHiveLocalMachine, 0, std::string(AppPaths) + "\\fireworks.exe", "",
                   "C:\\Fireworks\\fireworks.exe");
    Seed(OsHiveCurrentUser, 0, "Software\\Xara\\XaraX", "C:\\Xara");
    Seed(OsHiveCurrentUser, 0, "Software\\Jasc\\Paint Shop Pro", "C:\\Jasc");
    Seed(OsHiveCurrentUser, 0, "Software\\Corel\\PaintShop", "C:\\Corel");
    Seed(OsHiveLocalMachine, 0, "Software\\Adobe\\Photoshop\\32", "C:\\Adobe32");
    Seed(OsHiveLocalMachine, 1, "Software\\Adobe\\Photoshop\\64", "C:\\Adobe64");
    Seed(OsHiveLocalMachine, 0, "Software\\Varnholt", "C:\\OwnMachine");
    Seed(OsHiveCurrentUser, 0, "Software\\Varnholt\\Any", "C:\\OwnUser");
    // Set before the call; the check at the end shows the walk leaves it at 0.
    use64View = 1;
    FindHostFolders();
    // Stored texts come back recased, such as Ownuser and Plug-Ins, so the expectation is written
    // in the stored form and not the seeded one.
    EXPECT_EQ((std::vector<std::string>{
                  "C:\\Ownuser\\Varnholt\\", "C:\\Ownmachine\\Varnholt\\",
                  "C:\\Adobe64\\Varnholt\\", "C:\\Adobe32\\Varnholt\\", "C:\\Corel\\Varnholt\\",
                  "C:\\Jasc\\Varnholt\\", "C:\\Xara\\Varnholt\\",
                  "C:\\Fireworks\\Plug-Ins\\Varnholt\\", "C:\\Shell\\Plugin\\Varnholt\\"}),
              Items());
    // Only the folder seeded in the 64-bit view, at index 2, is flagged.
    const int view64[] = {0, 0, 1, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 9; i++) EXPECT_EQ(view64[i], FolderTable[i].view64) << i;
    EXPECT_EQ(0, use64View);
    // Every key the walk opened has been closed again.
    EXPECT_EQ(0, mem::OpenKeyCount());
}

// Each vendor's tree is walked only under its own keyword: of five seeded folders, only the one
// under the matching key is stored.
TEST_F(HostTableTest, EachVendorNeedsItsKeyword) {
    Seed(OsHiveCurrentUser, 0, "Software\\Adobe\\Illustrator", "C:\\Illustrator");
    Seed(OsHiveCurrentUser, 0, "Software\\Corel\\Draw", "C:\\Draw");
    Seed(OsHiveCurrentUser, 0, "Software\\Jasc\\Animation", "C:\\Animation");
    Seed(OsHiveCurrentUser, 0, "Software\\Xara\\Xara3D", "C:\\Xara3D");
    Seed(OsHiveCurrentUser, 0, "Software\\Jasc\\Paint Shop Pro", "C:\\Psp");
    FindHostFolders();
    EXPECT_EQ(std::vector<std::string>{"C:\\Psp\\Varnholt\\"}, Items());
}

// The 32-bit PluginDir2 value names the same folder as the 64-bit scan, so it is logged but adds
// no second entry.
TEST_F(HostTableTest, OnSixtyFourBitWindowsAFolderInBothViewsIsStoredOnceFromTheSixtyFourBitScan) {
    LogOn();
    Seed(OsHiveLocalMachine, 0, "Software\\Adobe\\Photoshop\\11.0", "C:\\Only32");
    Seed(OsHiveLocalMachine, 1, "Software\\Adobe\\Photoshop\\11.0", "C:\\Both");
    mem::SetString(OsHiveLocalMachine, 0, "Software\\Adobe\\Photoshop\\11.0", "PluginDir2",
                   "c:\\both\\");
    Seed(OsHiveCurrentUser, 0, "Software\\Adobe\\Photoshop\\Shared", "C:\\User");
    FindHostFolders();
    // The user hive comes before the machine hive within each view, and the 64-bit results come
    // before the 32-bit ones.
    EXPECT_EQ((std::vector<std::string>{"C:\\User\\", "C:\\Both\\", "C:\\Only32\\"}),
              StoredTexts());
    // The user folder is found in both views; it is flagged 64-bit because that scan stored it
    // first.
    EXPECT_EQ(1, FolderTable[0].view64);
    EXPECT_EQ(1, FolderTable[1].view64);
    EXPECT_EQ(0, FolderTable[2].view64);
    // Key paths and value names are logged lowercased, while folders keep the case they were read
    // with.
    const char* const expected =
        "\r\n\r\nWow64\r\n"
        "x64 HKEY_CURRENT_USER   software\\adobe\\photoshop\\shared  plugindir    C:\\User\r\n"
        "x64 HKEY_LOCAL_MACHINE  software\\adobe\\photoshop\\11.0  plugindir    C:\\Both\r\n"
        "x32 HKEY_CURRENT_USER   software\\adobe\\photoshop\\shared  plugindir    C:\\User\r\n"
        "x32 HKEY_LOCAL_MACHINE  software\\adobe\\photoshop\\11.0  plugindir    C:\\Only32\r\n"
        "x32 HKEY_LOCAL_MACHINE  software\\adobe\\photoshop\\11.0  plugindir2    c:\\both\r\n";
    EXPECT_EQ(expected, Log());
}

// In the 64-bit view only one tree is walked; the other hosts' keys and the location lookup there
// add nothing.
TEST_F(HostTableTest, OnlyTheAdobeTreeIsScannedInTheSixtyFourBitView) {
    Seed(OsHiveLocalMachine, 1, "Software\\Varnholt", "C:\\Own64");
    Seed(OsHiveLocalMachine, 1, "Software\\Corel\\PaintShop", "C:\\Corel64");
    Seed(OsHiveLocalMachine, 1, "Software\\Jasc\\Paint Shop Pro", "C:\\Jasc64");
    Seed(OsHiveLocalMachine, 1, "Software\\Xara\\XaraX", "C:\\Xara64");
    mem::AddFolder("C:\\Fireworks64\\plug-ins");
    mem::SetString(OsHiveLocalMachine, 1, std::string(AppPaths) + "\\fireworks.exe", "",
                   "C:\\Fireworks64\\fireworks.exe");
    Seed(OsHiveLocalMachine, 1, "Software\\Adobe\\Photoshop", "C:\\Adobe64");
    FindHostFolders();
    EXPECT_EQ(std::vector<std::string>{"C:\\Adobe64\\"}, StoredTexts());
}

// With Wow64 off, the log heading changes, no x64 lines appear, and every entry is flagged 32-bit.
TEST_F(HostTableTest, OnThirtyTwoBitWindowsTheSixtyFourBitScanIsSkipped) {
    mem::SetWow64(0);
    LogOn();
    Seed(OsHiveCurrentUser, 0, "Software\\Adobe\\Photoshop", "C:\\User");
    Seed(OsHiveLocalMachine, 0, "Software\\Adobe\\Photoshop", "C:\\Machine");
    FindHostFolders();
    EXPECT_EQ((std::vector<std::string>{"C:\\User\\", "C:\\Machine\\"}), StoredTexts());
    EXPECT_EQ(0, FolderTable[0].view64);
    EXPECT_EQ(
        "\r\n\r\nx(86)\r\n"
        "x32 HKEY_CURRENT_USER   software\\adobe\\photoshop  plugindir    C:\\User\r\n"
        "x32 HKEY_LOCAL_MACHINE  software\\adobe\\photoshop  plugindir    C:\\Machine\r\n",
        Log());
}

// The value and type are written as the lookup key's default value; logged and stored are the
// single expected log line and table entry.
struct LookupCase {
    const char* value;
    unsigned long type;
    const char* logged;  // "" when nothing is found
    const char* stored;
};

TEST_F(HostTableTest, TheProgramLocationLookupsJoinThePlugInFolder) {
    const LookupCase appPath[] = {
        {"C:\\Apps\\Web Editor\\editor.exe", OsRegSz, "x32 appath  C:\\Apps\\Web Editor\\plug-ins",
         "C:\\Apps\\Web Editor\\Plug-Ins\\"},
        // The last character is never looked at: the trailing backslash costs a folder.
        {"C:\\Apps\\Editor\\", OsRegSz, "x32 appath  C:\\Apps\\plug-ins", "C:\\Apps\\Plug-Ins\\"},
        {"editor.exe", OsRegSz, "", ""},
        {"C:\\Apps\\Web Editor\\editor.exe", OsRegExpandSz, "", ""},
        // 256 characters: does not fit, so nothing, not the part that fits.
        {"C:\\Apps\\Web Editor\\editor.exe                                        "
         "                                                                              "
         "                                                                              "
         "                             %1",
         OsRegSz, "", ""},
    };
    for (const LookupCase& c : appPath) {
        SCOPED_TRACE(c.value);
        // Each case starts from an empty table and log, so nothing carries over from the previous
        // case.
        ResetDiscovery();
        LogOn();
        mem::AddFolder("C:\\Apps\\plug-ins");
        mem::AddFolder("C:\\Apps\\Web Editor\\plug-ins");
        // The terminating NUL is written as part of the value's data.
        mem::SetValue(OsHiveLocalMachine, 0, std::string(AppPaths) + "\\fireworks.exe", "", c.type,
                      std::string(c.value) + '\0');
        FindHostFolders();
        std::vector<std::string> logged, stored;
        // An empty text in a case means no log line or entry is expected.
        if (c.logged[0]) logged.push_back(c.logged);
        if (c.stored[0]) stored.push_back(c.stored);
        EXPECT_EQ(logged, LoggedFolders());
        EXPECT_EQ(stored, StoredTexts());
    }
}

TEST_F(HostTableTest, TheShellLookupReadsTheCommandOfTheImageType) {
    LogOn();
    mem::AddFolder("C:\\Apps\\Photo Editor");  // no plugin folder: its parent is taken
    mem::SetString(OsHiveClassesRoot, 0, "PI3.Image\\shell\\open\\command", "",
                   "\"C:\\Apps\\Photo Editor\\photo.exe\" %1");
    FindHostFolders();
    EXPECT_EQ(std::vector<std::string>{"x32 shell  C:\\Apps\\Photo Editor\\"}, LoggedFolders());
    EXPECT_EQ(std::vector<std::string>{"C:\\Apps\\Photo Editor\\"}, StoredTexts());
    // The folder the lookup settled on is also left in scratchPath.
    EXPECT_STREQ("C:\\Apps\\Photo Editor\\", scratchPath);
}

// Keeps the text up to the last backslash before the final character, with any leading quote
// removed; text with no folder part gives null.
TEST_F(HostTableTest, ReadFolderValueKeepsTheFolderPartOnADrive) {
    const struct {
        const char* value;
        const char* result;  // null: none
    } cases[] = {
        {"C:\\Apps\\Web Editor\\editor.exe", "C:\\Apps\\Web Editor\\"},
        {"\"C:\\Apps\\Photo Editor\\photo.exe\" %1", "C:\\Apps\\Photo Editor\\"},
        {"C:\\Apps\\Editor\\", "C:\\Apps\\"},
        {"editor.exe", nullptr},
        {"\"editor.exe\" %1", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ResetDiscovery();
        mem::SetString(OsHiveLocalMachine, 0, "SOFTWARE\\Base\\prog.exe", "", c.value);
        // Prefilled so that a write in a failing case would show.
        char out[400] = "untouched";
        char* result = ReadFolderValue(OsHiveLocalMachine, "SOFTWARE\\Base", "prog.exe", out);
        if (c.result) {
            EXPECT_EQ(out, result);
            EXPECT_STREQ(c.result, out);
        } else {
            EXPECT_EQ(nullptr, result);
        }
    }
    char out[400];
    // A value that does not exist gives null as well.
    EXPECT_EQ(nullptr, ReadFolderValue(OsHiveLocalMachine, "SOFTWARE\\Base", "missing.exe", out));
}

// Cuts after the last separator strictly between the first and last characters and returns the
// same buffer: "a\\b" becomes "a\\", while "\\abc", "ab\\" and one-character text stay whole.
TEST_F(HostTableTest, CutAfterLastCharNeverLooksAtTheFirstOrLastCharacter) {
    const struct {
        const char* given;
        const char* expected;
    } cases[] = {
        {"C:\\Apps\\x.exe", "C:\\Apps\\"},
        {"C:\\Apps\\", "C:\\"},
        {"\\abc", "\\abc"},
        {"ab\\", "ab\\"},
        {"a\\b", "a\\"},
        {"\\", "\\"},
        {"", ""},
    };
    for (const auto& c : cases) {
        char text[32];
        strcpy(text, c.given);
        EXPECT_EQ(text, CutAfterLastChar(text, '\\'));
        EXPECT_STREQ(c.expected, text) << c.given;
    }
}

// A null base joins onto out's own text; a base with or without a trailing backslash gives exactly
// one separator.
TEST_F(HostTableTest, JoinPathPutsOneBackslashBetween) {
    char out[400] = "C:\\Apps";
    EXPECT_STREQ("C:\\Apps\\plugin", JoinPath(out, "plugin", nullptr));
    EXPECT_STREQ("D:\\Base\\plug-ins", JoinPath(out, "plug-ins", "D:\\Base\\"));
    EXPECT_STREQ("E:\\x\\y", JoinPath(out, "y", "E:\\x"));
    // A name that would not fit is left off rather than overrunning.
    std::string base(397, 'b');
    // 397 characters plus the backslash fill 398 of the 400 bytes; "plugin" would run past the
    // end, so only the separator is added.
    EXPECT_EQ(base + "\\", JoinPath(out, "plugin", base.c_str()));
}

}  // namespace
