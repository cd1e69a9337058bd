/*
 * Tests the folder-table helpers on the fixture's in-memory machine, which records every directory
 * probe. TestFolder cuts a text back one character at a time until a probed folder exists.
 * AddCandidateFolder logs the passing form, cuts off a vendor folder, title-cases the text and
 * adds a backslash. It then stores the text once, with the view it was first found in. The table
 * keeps the first twenty folders.
 */
#include <string.h>

#include "discovery_fixture.h"

namespace {

class FolderTableTest : public DiscoveryTest {
protected:
    // Runs AddCandidateFolder on a copy in a buffer of the size callers use.
    static void Add(const std::string& text, const char* description = "test") {
        char buffer[FolderTextSize];
        strcpy(buffer, text.c_str());
        AddCandidateFolder(buffer, description);
    }
};

// tested is the exact sequence of directory probes TestFolder must make; after is the text it
// leaves behind.
struct TestFolderCase {
    const char* given;
    std::vector<std::string> tested;
    int result;
    const char* after;
};

// Worked rules: a trailing backslash is dropped before the first probe, and "C:\Hosts\Editor\" is
// probed with its backslash. A drive root such as "D:\" is never probed. A failing text is left at
// its last cut form, such as "C:\Gone\".
TEST_F(FolderTableTest, TestFolderTriesTheTextThenShorterOnesDownToItsLastBackslash) {
    const TestFolderCase cases[] = {
        {"C:\\Hosts\\Editor\\Plug-ins\\",
         {"C:\\Hosts\\Editor\\Plug-ins"},
         1,
         "C:\\Hosts\\Editor\\Plug-ins"},
        {"C:\\Hosts\\Editor\\Plug-ins\\f.8bf",
         {"C:\\Hosts\\Editor\\Plug-ins\\f.8bf", "C:\\Hosts\\Editor\\Plug-ins\\f.8b",
          "C:\\Hosts\\Editor\\Plug-ins\\f.8", "C:\\Hosts\\Editor\\Plug-ins\\f.",
          "C:\\Hosts\\Editor\\Plug-ins\\f", "C:\\Hosts\\Editor\\Plug-ins\\"},
         1,
         "C:\\Hosts\\Editor\\Plug-ins\\"},
        {"C:\\Hosts\\Editor\\Plug-ins\"",
         {"C:\\Hosts\\Editor\\Plug-ins\"", "C:\\Hosts\\Editor\\Plug-ins"},
         1,
         "C:\\Hosts\\Editor\\Plug-ins"},
        {"C:\\Hosts\\Editor\\Filters",
         {"C:\\Hosts\\Editor\\Filters", "C:\\Hosts\\Editor\\Filter", "C:\\Hosts\\Editor\\Filte",
          "C:\\Hosts\\Editor\\Filt", "C:\\Hosts\\Editor\\Fil", "C:\\Hosts\\Editor\\Fi",
          "C:\\Hosts\\Editor\\F", "C:\\Hosts\\Editor\\"},
         1,
         "C:\\Hosts\\Editor\\"},
        {"C:\\Gone\\Plug-ins",
         {"C:\\Gone\\Plug-ins", "C:\\Gone\\Plug-in", "C:\\Gone\\Plug-i", "C:\\Gone\\Plug-",
          "C:\\Gone\\Plug", "C:\\Gone\\Plu", "C:\\Gone\\Pl", "C:\\Gone\\P", "C:\\Gone\\"},
         0,
         "C:\\Gone\\"},
        {"D:\\X", {"D:\\X"}, 0, "D:\\"},
        {"C:\\", {}, 0, "C:"},
        {"", {}, 0, ""},
    };
    for (const TestFolderCase& c : cases) {
        SCOPED_TRACE(c.given);
        ResetDiscovery();
        // The probe record is cleared after the setup folder is added, so it holds only
        // TestFolder's own probes.
        mem::AddFolder("C:\\Hosts\\Editor\\Plug-ins");
        mem::ClearDirectoryProbes();
        char text[FolderTextSize];
        strcpy(text, c.given);
        EXPECT_EQ(c.result, TestFolder(text));
        EXPECT_STREQ(c.after, text);
        EXPECT_EQ(c.tested, mem::DirectoryProbes());
    }
}

TEST_F(FolderTableTest, TestFolderLeavesTheCurrentDirectoryInTheFolderThatPassed) {
    mem::AddFolder("C:\\Hosts\\Editor");
    char text[FolderTextSize] = "C:\\Hosts\\Editor\\gone.8bf";
    ASSERT_EQ(1, TestFolder(text));
    // The current directory is the folder that passed, without its trailing backslash.
    EXPECT_EQ("C:\\Hosts\\Editor", mem::CurrentDirectory());
}

// logged is the text after TestFolder; stored is the table text; item is stored with the vendor
// folder appended.
struct NormaliseCase {
    const char* folder;  // made to exist
    const char* given;
    const char* logged;
    const char* stored;
    const char* item;
};

// Worked cut: in "E:\Tools\Varnish\my_filters" the first "\varn", matched in any case, starts at
// "\Varnish". Everything from there is removed, leaving "E:\Tools\".
TEST_F(FolderTableTest, NormalisesCutsTheVendorFolderAndTitleCases) {
    const NormaliseCase cases[] = {
        {"C:\\Program Files\\Editor\\Plug-ins\\Varnholt",
         "C:\\Program Files\\Editor\\Plug-ins\\Varnholt\\",
         "C:\\Program Files\\Editor\\Plug-ins\\Varnholt", "C:\\Program Files\\Editor\\Plug-Ins\\",
         "C:\\Program Files\\Editor\\Plug-Ins\\Varnholt\\"},
        {"D:\\GRAPHICS\\PAINT 9\\PLUGINS", "D:\\GRAPHICS\\PAINT 9\\PLUGINS",
         "D:\\GRAPHICS\\PAINT 9\\PLUGINS", "D:\\Graphics\\Paint 9\\Plugins\\",
         "D:\\Graphics\\Paint 9\\Plugins\\Varnholt\\"},
        {"C:\\Program Files (x86)\\Editor\\Plug-ins",
         "C:\\Program Files (x86)\\Editor\\Plug-ins\\f.8bf",
         "C:\\Program Files (x86)\\Editor\\Plug-ins\\",
         "C:\\Program Files (X86)\\Editor\\Plug-Ins\\",
         "C:\\Program Files (X86)\\Editor\\Plug-Ins\\Varnholt\\"},
        {"E:\\Tools\\Varnish\\my_filters", "E:\\Tools\\Varnish\\my_filters",
         "E:\\Tools\\Varnish\\my_filters", "E:\\Tools\\", "E:\\Tools\\Varnholt\\"},
        {"F:\\Art\\Editor (5 64)\\plug-ins", "F:\\Art\\Editor (5 64)\\plug-ins",
         "F:\\Art\\Editor (5 64)\\plug-ins", "F:\\Art\\Editor (5 64)\\Plug-Ins\\",
         "F:\\Art\\Editor (5 64)\\Plug-Ins\\Varnholt\\"},
        // Only the first "varn" counts, and only right after a backslash.
        {"C:\\Navarnia\\Varnholt", "C:\\Navarnia\\Varnholt", "C:\\Navarnia\\Varnholt",
         "C:\\Navarnia\\Varnholt\\", "C:\\Navarnia\\Varnholt\\Varnholt\\"},
    };
    for (const NormaliseCase& c : cases) {
        SCOPED_TRACE(c.given);
        ResetDiscovery();
        LogOn();
        mem::AddFolder(c.folder);
        Add(c.given, "d");
        // The logged line carries the description "d", two spaces and the uncut, un-cased tested
        // text.
        ASSERT_EQ(std::vector<std::string>{std::string("x32 d  ") + c.logged}, LoggedFolders());
        ASSERT_EQ(std::vector<std::string>{c.stored}, StoredTexts());
        EXPECT_EQ(1, FolderTable[0].addVendorFolder);
        EXPECT_EQ(std::string(c.item), std::string(FolderTable[0].text) + "Varnholt\\");
    }
}

TEST_F(FolderTableTest, AFolderThatFailsTheTestIsNeitherLoggedNorStored) {
    LogOn();
    Add("C:\\Gone\\Plug-ins");
    // "Q:\" is a bare drive root, which is never probed, so it fails too.
    Add("Q:\\");
    EXPECT_EQ("", Log());
    EXPECT_TRUE(StoredTexts().empty());
}

// The first character is raised by CharUpper, even an accented one. After it, ASCII letters are
// raised after a non-letter and lowered after a letter. Digits, brackets and the multiplication
// sign count as non-letters, but an accented letter counts as a letter.
TEST_F(FolderTableTest, TitleCasePathRaisesAsciiLettersAfterNonLetters) {
    const struct {
        const char* given;
        const char* expected;
    } cases[] = {
        {"c:\\program files (x86)\\", "C:\\Program Files (X86)\\"},
        {"F:\\ART\\EDITOR (5 64)\\PLUG-INS\\", "F:\\Art\\Editor (5 64)\\Plug-Ins\\"},
        {"e:\\tools\\my_filters 2go\\", "E:\\Tools\\My_Filters 2Go\\"},
        {"c:\\a[b]c^d`e\\", "C:\\A[B]C^D`E\\"},  // [ ] ^ ` are no letters
        {"c:\\x_[\\", "C:\\X_[\\"},              // codes 91 to 96 have no upper case
        {"c:\\\xe9"
         "cole\\",
         "C:\\\xe9"
         "cole\\"},                      // accented letter: not raised, raises nothing
        {"c:\\\xd7x\\", "C:\\\xd7X\\"},  // the multiplication sign is no letter
        {"\xe9t\xe9", "\xc9t\xe9"},      // the first character by CharUpper
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        char text[FolderTextSize];
        strcpy(text, c.given);
        TitleCasePath(text);
        EXPECT_STREQ(c.expected, text);
    }
}

// Returns its argument. A text of FolderTextSize - 1 characters has no byte left for the
// backslash, so it stays as it is.
TEST_F(FolderTableTest, EnsureTrailingBackslashAddsOneOnlyWhenMissing) {
    char text[FolderTextSize] = "C:\\A";
    EXPECT_EQ(text, EnsureTrailingBackslash(text));
    EXPECT_STREQ("C:\\A\\", text);
    EnsureTrailingBackslash(text);
    EXPECT_STREQ("C:\\A\\", text);
    // No room for the backslash: left as it is.
    std::string full(FolderTextSize - 1, 'a');
    strcpy(text, full.c_str());
    EnsureTrailingBackslash(text);
    EXPECT_EQ(full, text);
}

// Upper case, lower case with the vendor folder, and a file name all reduce to the first folder's
// stored text. That entry keeps the 64-bit flag from the first call.
TEST_F(FolderTableTest, TheSameFolderInOtherFormsIsStoredOnceWithItsFirstView) {
    mem::AddFolder("C:\\Hosts\\Editor\\Plug-ins\\Varnholt");
    use64View = 1;
    Add("C:\\Hosts\\Editor\\Plug-ins");
    use64View = 0;
    Add("C:\\HOSTS\\EDITOR\\PLUG-INS\\");
    Add("c:\\hosts\\editor\\plug-ins\\varnholt");
    Add("C:\\Hosts\\Editor\\Plug-ins\\f.8bf");
    ASSERT_EQ(std::vector<std::string>{"C:\\Hosts\\Editor\\Plug-Ins\\"}, StoredTexts());
    EXPECT_EQ(1, FolderTable[0].view64);
}

TEST_F(FolderTableTest, FoldersThatDifferOnlyInTheCaseOfAnAccentedLetterAreBothKept) {
    // Title-casing leaves accented letters alone, and lstrcmpA tells their cases apart.
    mem::AddFolder("C:\\Caf\xe9");
    Add("C:\\Caf\xe9");
    Add("C:\\Caf\xc9");
    EXPECT_EQ((std::vector<std::string>{"C:\\Caf\xe9\\", "C:\\Caf\xc9\\"}), StoredTexts());
}

TEST_F(FolderTableTest, KeepsTheFirstTwentyFoldersInTheOrderFound) {
    LogOn();
    std::vector<std::string> expected;
    for (int i = 1; i <= 25; i++) {
        char folder[32];
        snprintf(folder, sizeof(folder), "C:\\Folder%02d", i);
        mem::AddFolder(folder);
        // use64View alternates from 1, so table slot i expects (i + 1) % 2.
        use64View = i % 2;
        Add(folder);
        if (i <= 20) expected.push_back(std::string(folder) + "\\");
    }
    EXPECT_EQ(expected, StoredTexts());
    for (int i = 0; i < 20; i++) EXPECT_EQ((i + 1) % 2, FolderTable[i].view64) << i;
    // The dropped ones are still logged.
    EXPECT_EQ(25u, LoggedFolders().size());
}

}  // namespace
