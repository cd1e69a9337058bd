// Discovery against the real registry and drive C: of a throwaway Wine prefix.
// The 64-bit twin stands in for the 32-bit installer on 64-bit Windows: its own
// registry view is the 32-bit one (Wow6432Node). Wine enumerates a key's values
// in name order (Windows keeps the order they were written in), so the values
// seeded below are named to give the same order on both.
#include <gtest/gtest.h>
#include <stdio.h>
#include <windows.h>

#include <string>
#include <vector>

#include "discovery/diag_log.h"
#include "discovery/folder_table.h"
#include "discovery/host_table.h"
#include "discovery/registry_readers.h"

namespace {

// These flags are ORed into each access mask to pick the registry view a helper reads or writes.
const REGSAM View32 = KEY_WOW64_32KEY;
const REGSAM View64 = KEY_WOW64_64KEY;
// The scan reads this App Paths entry. Its default value names an executable, and the folder
// logged is that executable's folder plus plug-ins.
const char* const AppPath =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\fireworks.exe";

// A failing ASSERT here returns only from this helper. RegCreateKeyExA also creates any missing
// parent keys. The bytes are stored exactly as given, with no NUL added.
void SetRegValue(HKEY hive, REGSAM view, const char* key, const char* name, DWORD type,
                 const std::string& bytes) {
    HKEY h;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(hive, key, 0, NULL, 0, KEY_ALL_ACCESS | view, NULL, &h, NULL))
        << key;
    ASSERT_EQ(ERROR_SUCCESS,
              RegSetValueExA(h, name, 0, type, (const BYTE*)bytes.data(), (DWORD)bytes.size()));
    RegCloseKey(h);
}

void SetRegString(HKEY hive, REGSAM view, const char* key, const char* name,
                  const std::string& text) {
    // Appends the NUL so the stored size counts the terminator.
    SetRegValue(hive, view, key, name, REG_SZ, text + '\0');
}

// A missing parent returns early, and the delete results are ignored, so cleaning up keys that are
// already gone is no failure.
void DeleteTree(HKEY hive, REGSAM view, const char* parent, const char* name) {
    HKEY h;
    if (RegOpenKeyExA(hive, parent, 0, KEY_ALL_ACCESS | view, &h) != ERROR_SUCCESS) return;
    RegDeleteTreeA(h, name);
    RegDeleteKeyExA(h, name, view, 0);
    RegCloseKey(h);
}

// Starting at 3 skips the drive root. For example, "C:\DiscWine\Own" creates "C:\DiscWine" at the
// backslash at 11, then the whole path at 15. Folders that already exist make CreateDirectoryA
// fail harmlessly.
void MakeFolders(const std::string& path) {
    for (size_t at = 3; at <= path.size(); at++)
        if (at == path.size() || path[at] == '\\')
            CreateDirectoryA(path.substr(0, at).c_str(), NULL);
}

// Binary mode keeps CRLF as written. The "(missing)" marker never equals an expected log, so a
// missing file fails the comparison.
std::string ReadWholeFile(const char* path) {
    std::string bytes;
    FILE* f = fopen(path, "rb");
    if (!f) return "(missing)";
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0) bytes.append(buffer, n);
    fclose(f);
    return bytes;
}

class DiscoveryWineTest : public ::testing::Test {
protected:
    // Clean runs first so keys left by an interrupted run cannot add folders. The scan's globals
    // are reset as at program start.
    void SetUp() override {
        Clean();
        for (PathEntry& entry : FolderTable) entry = PathEntry();
        use64View = 0;
        valueIndex = 0;
        // Logging is switched on by creating the file by hand.
        HANDLE log = CreateFileA(DiagLogPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, log);
        CloseHandle(log);
    }

    void TearDown() override {
        Clean();
        DeleteFileA(DiagLogPath);
    }

    // Both views and both user and machine hives are cleared for every vendor key. The App Paths
    // entry lives only under the machine hive, and the class key sits at the root of
    // HKEY_CLASSES_ROOT.
    static void Clean() {
        for (REGSAM view : {View32, View64}) {
            for (HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
                for (const char* vendor :
                     {"Varnholt", "Adobe", "Corel", "Jasc", "Xara", "DiscReaders"})
                    DeleteTree(hive, view, "Software", vendor);
            }
            DeleteTree(HKEY_LOCAL_MACHINE, view,
                       "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths", "fireworks.exe");
            DeleteTree(HKEY_CLASSES_ROOT, view, "", "PI3.Image");
        }
    }
};

// Gives the stored text and the view flag expected for one table entry.
struct Expected {
    const char* text;
    int view64;
};

TEST_F(DiscoveryWineTest, FindHostFoldersFillsTheTableInHostOrderFromBothViews) {
    for (const char* folder :
         {"C:\\DiscWine\\Own", "C:\\DiscWine\\OwnMachine", "C:\\DiscWine\\Both\\Plug-ins",
          "C:\\DiscWine\\Quoted", "C:\\DiscWine\\Only32", "C:\\DiscWine\\Corel\\plugins",
          "C:\\DiscWine\\Expand", "C:\\DiscWine\\Xara\\Varnholt",
          "C:\\DiscWine\\Fireworks\\plug-ins", "C:\\DiscWine\\Shell"})
        MakeFolders(folder);
    // The value set for PluginDir names this file. The stored and logged result is its folder, cut
    // at the last backslash.
    HANDLE file = CreateFileA("C:\\DiscWine\\Corel\\plugins\\filter.8bf", GENERIC_WRITE, 0, NULL,
                              CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);

    // Seeded from the last host to the first: only the scan gives the order.
    SetRegString(HKEY_CLASSES_ROOT, View32, "PI3.Image\\shell\\open\\command", "",
                 "\"C:\\DiscWine\\Shell\\pi3.exe\" %1");
    SetRegString(HKEY_LOCAL_MACHINE, View32, AppPath, "", "C:\\DiscWine\\Fireworks\\fireworks.exe");
    SetRegString(HKEY_LOCAL_MACHINE, View32, "Software\\Xara\\XaraX", "PlugIns",
                 "C:\\DiscWine\\Xara\\varnholt");
    SetRegValue(HKEY_CURRENT_USER, View32, "Software\\Jasc\\Paint Shop Pro\\9\\Plugins", "Dir",
                REG_EXPAND_SZ, std::string("C:\\DiscWine\\Expand", 19));
    SetRegString(HKEY_CURRENT_USER, View32, "Software\\Corel\\PaintShop Pro", "PluginDir",
                 "C:\\DiscWine\\Corel\\plugins\\filter.8bf");
    SetRegString(HKEY_LOCAL_MACHINE, View32, "Software\\Adobe\\Photoshop\\12.0", "Directory1",
                 "C:\\DiscWine\\Only32");
    // The same folder is in both views under different spellings. The 64-bit view is scanned
    // first, so one entry is stored with view64 set, while the 32-bit spelling is still logged.
    SetRegString(HKEY_LOCAL_MACHINE, View32, "Software\\Adobe\\Photoshop\\12.0", "PluginPath",
                 "C:\\DiscWine\\BOTH\\Plug-ins\\");
    SetRegString(HKEY_LOCAL_MACHINE, View64, "Software\\Adobe\\Photoshop\\12.0", "PluginPath",
                 "C:\\DiscWine\\Both\\Plug-ins");
    // The quotes around the value are removed before the folder test, so it passes as
    // C:\DiscWine\Quoted.
    SetRegString(HKEY_LOCAL_MACHINE, View64, "Software\\Adobe\\Photoshop\\12.0\\Plug-Ins", "Path",
                 "\"C:\\DiscWine\\Quoted\"");
    SetRegString(HKEY_LOCAL_MACHINE, View32, "Software\\Varnholt", "PluginsDir",
                 "C:\\DiscWine\\OwnMachine");
    SetRegString(HKEY_CURRENT_USER, View32, "Software\\Varnholt", "PluginsDir",
                 "C:\\DiscWine\\Own");

    FindHostFolders();

    // Stored texts are title-cased: letters after letters are lowered and letters after
    // non-letters raised, so DiscWine becomes Discwine. The value ending in varnholt is stored
    // with that vendor folder cut off.
    const Expected expected[] = {
        {"C:\\Discwine\\Own\\", 0},
        {"C:\\Discwine\\Ownmachine\\", 0},
        {"C:\\Discwine\\Both\\Plug-Ins\\", 1},
        {"C:\\Discwine\\Quoted\\", 1},
        {"C:\\Discwine\\Only32\\", 0},
        {"C:\\Discwine\\Corel\\Plugins\\", 0},
        {"C:\\Discwine\\Xara\\", 0},
        {"C:\\Discwine\\Fireworks\\Plug-Ins\\", 0},
        {"C:\\Discwine\\Shell\\", 0},
    };
    const int count = sizeof(expected) / sizeof(expected[0]);
    // Every table slot is checked: past the nine folders found, each entry must be empty.
    for (int i = 0; i < PathEntryCount; i++) {
        SCOPED_TRACE(i);
        if (i >= count) {
            EXPECT_STREQ("", FolderTable[i].text);
            continue;
        }
        EXPECT_STREQ(expected[i].text, FolderTable[i].text);
        EXPECT_EQ(expected[i].view64, FolderTable[i].view64);
        EXPECT_EQ(1, FolderTable[i].addVendorFolder);
    }
    // The scan leaves use64View at 0 after reading the 64-bit view.
    EXPECT_EQ(0, use64View);

    // The log holds the raw tested forms in scan order. Within one key, Directory1 comes before
    // PluginPath because of the seeded name order.
    const char* const log =
        "\r\n\r\nWow64\r\n"
        "x32 HKEY_CURRENT_USER   software\\varnholt  pluginsdir    C:\\DiscWine\\Own\r\n"
        "x32 HKEY_LOCAL_MACHINE  software\\varnholt  pluginsdir    C:\\DiscWine\\OwnMachine\r\n"
        "x64 HKEY_LOCAL_MACHINE  software\\adobe\\photoshop\\12.0  pluginpath    "
        "C:\\DiscWine\\Both\\Plug-ins\r\n"
        "x64 HKEY_LOCAL_MACHINE  software\\adobe\\photoshop\\12.0\\plug-ins  Path    "
        "C:\\DiscWine\\Quoted\r\n"
        "x32 HKEY_LOCAL_MACHINE  software\\adobe\\photoshop\\12.0  directory1    "
        "C:\\DiscWine\\Only32\r\n"
        "x32 HKEY_LOCAL_MACHINE  software\\adobe\\photoshop\\12.0  pluginpath    "
        "C:\\DiscWine\\BOTH\\Plug-ins\r\n"
        "x32 HKEY_CURRENT_USER   software\\corel\\paintshop pro  plugindir    "
        "C:\\DiscWine\\Corel\\plugins\\\r\n"
        "x32 HKEY_LOCAL_MACHINE  software\\xara\\xarax  plugins    C:\\DiscWine\\Xara\\varnholt\r\n"
        "x32 appath  C:\\DiscWine\\Fireworks\\plug-ins\r\n"
        "x32 shell  C:\\DiscWine\\Shell\\\r\n";
    EXPECT_EQ(log, ReadWholeFile(DiagLogPath));
}

TEST_F(DiscoveryWineTest, WithoutTheLogFileNothingIsCreated) {
    // Deleting the file switches logging off, and the scan must not create the file again.
    DeleteFileA(DiagLogPath);
    MakeFolders("C:\\DiscWine\\Own");
    SetRegString(HKEY_CURRENT_USER, View32, "Software\\Varnholt", "PluginsDir",
                 "C:\\DiscWine\\Own");
    FindHostFolders();
    EXPECT_STREQ("C:\\Discwine\\Own\\", FolderTable[0].text);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(DiagLogPath));
}

// lstrcmpA tells the cases of an accented letter apart, so both spellings of
// one real folder are kept.
TEST_F(DiscoveryWineTest, TheDuplicateTestIsCaseSensitiveForAccentedLetters) {
    MakeFolders("C:\\DiscWine\\Caf\xe9");
    char lower[FolderTextSize] = "C:\\DiscWine\\Caf\xe9";
    char upper[FolderTextSize] = "C:\\DiscWine\\Caf\xc9";
    AddCandidateFolder(lower, "lower");
    AddCandidateFolder(upper, "upper");
    // Both spellings keep their accented letter unchanged after title-casing, so they are stored
    // as two entries.
    EXPECT_STREQ("C:\\Discwine\\Caf\xe9\\", FolderTable[0].text);
    EXPECT_STREQ("C:\\Discwine\\Caf\xc9\\", FolderTable[1].text);
}

TEST_F(DiscoveryWineTest, TheReadersMeetTheRealRegistryAtItsLimits) {
    const char* const key = "Software\\DiscReaders";
    // "C:\X" with its NUL is 5 bytes. As an expand string it enumerates with empty data.
    SetRegValue(HKEY_CURRENT_USER, View32, key, "A Expand", REG_EXPAND_SZ, std::string("C:\\X", 5));
    // 255 characters and the NUL are the longest text this test expects the readers to return
    // whole.
    SetRegString(HKEY_CURRENT_USER, View32, key, "B Fits", std::string(255, 'a'));
    // These 4 bytes carry no NUL, yet the reader returns them terminated as "C:\Y".
    SetRegValue(HKEY_CURRENT_USER, View32, key, "C NoNul", REG_SZ, "C:\\Y");
    {
        // 256 bytes with the NUL inside. The byte after them must not be a NUL:
        // RegSetValueExA counts one more for REG_SZ data that seems to lack it.
        const std::string inner = std::string("C:\\W\0", 5) + std::string(252, 'w');
        HKEY h;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, NULL, 0,
                                                 KEY_ALL_ACCESS | View32, NULL, &h, NULL));
        ASSERT_EQ(ERROR_SUCCESS,
                  RegSetValueExA(h, "C2 InnerNul", 0, REG_SZ, (const BYTE*)inner.data(), 256));
        RegCloseKey(h);
    }
    // 256 characters and the NUL give ERROR_MORE_DATA. The enumeration index returns to 0, so the
    // next call starts over at "A Expand" and "E Never" is never reached.
    SetRegString(HKEY_CURRENT_USER, View32, key, "D TooLong", std::string(256, 'b'));
    SetRegString(HKEY_CURRENT_USER, View32, key, "E Never", "C:\\Z");
    SetRegString(HKEY_CURRENT_USER, View32, "Software\\DiscReaders\\beta", "", "x");
    SetRegString(HKEY_CURRENT_USER, View32, "Software\\DiscReaders\\Alpha", "", "x");

    char name[RegTextSize], data[RegTextSize];
    struct Step {
        long code;
        const char* name;
        std::string data;
    } steps[] = {
        {0, "A Expand", ""},     {0, "B Fits", std::string(255, 'a')},
        {0, "C NoNul", "C:\\Y"}, {0, "C2 InnerNul", "C:\\W"},
        {ERROR_MORE_DATA, nullptr, ""},  // E Never is not reached
        {0, "A Expand", ""},
    };
    // Each EnumStringValue call moves valueIndex on by one value, so the steps must run in this
    // order.
    for (const Step& s : steps) {
        long code = EnumStringValue(OsHiveCurrentUser, key, name, data);
        ASSERT_EQ(s.code, code) << (s.name ? s.name : "TooLong");
        if (s.name) {
            EXPECT_STREQ(s.name, name);
            EXPECT_EQ(s.data, data);
        } else {
            EXPECT_EQ(0, valueIndex);
        }
    }
    // ReadStringValue looks a value up by name and keeps to the same limits: a missing NUL is
    // added, an expand string gives empty text, and an over-long value gives ERROR_MORE_DATA.
    EXPECT_EQ(0, ReadStringValue(OsHiveCurrentUser, key, "C NoNul", data));
    EXPECT_STREQ("C:\\Y", data);
    EXPECT_EQ(0, ReadStringValue(OsHiveCurrentUser, key, "A Expand", data));
    EXPECT_STREQ("", data);
    EXPECT_EQ(ERROR_MORE_DATA, ReadStringValue(OsHiveCurrentUser, key, "D TooLong", data));
    // Subkeys are asked for by an explicit index. "Alpha" comes first although "beta" was created
    // first.
    EXPECT_EQ(0, EnumSubkeyName(OsHiveCurrentUser, key, name, 0));
    EXPECT_STREQ("Alpha", name);
    EXPECT_EQ(0, EnumSubkeyName(OsHiveCurrentUser, key, name, 1));
    EXPECT_STREQ("beta", name);
    EXPECT_EQ(ERROR_NO_MORE_ITEMS, EnumSubkeyName(OsHiveCurrentUser, key, name, 2));
}

}  // namespace
