// Discovery on a system whose ANSI code page has two-byte characters (932
// here). Their second byte can be 0x5C, a backslash, or an ASCII letter: the
// text walks must step over it, or the folder listed is not the one found.
#include <string.h>

#include "discovery/ansi_text.h"
#include "discovery/host_table.h"
#include "discovery/key_scan.h"
#include "discovery_fixture.h"

namespace {

// Three characters of code page 932: second bytes 0x5C, 'A' and 'a'.
const std::string Hyo = "\x95\x5C";    // a kanji ending in a backslash byte
const std::string KataA = "\x83\x41";  // katakana a, second byte 'A'
const std::string Lower = "\x83\x61";  // a katakana whose second byte is 'a'

class TwoByteTest : public DiscoveryTest {
protected:
    void SetUp() override {
        DiscoveryTest::SetUp();
        mem::SetCodePage(932);
    }

    static std::string Apply(void (*walk)(char*), const std::string& text) {
        char buffer[FolderTextSize];
        strcpy(buffer, text.c_str());
        walk(buffer);
        return buffer;
    }
};

struct WalkCase {
    const char* what;
    void (*walk)(char*);
    std::string given;
    std::string expected;
};

void Lower1(char* t) { LowerLetters(t); }
void Title(char* t) { TitleCasePath(t); }
void Trim(char* t) { TrimToFirstLetter(t); }
void Backslash(char* t) { EnsureTrailingBackslash(t); }
void CutAtBackslash(char* t) { CutAfterLastChar(t, '\\'); }

TEST_F(TwoByteTest, WalksLeaveTheSecondByteAlone) {
    const WalkCase cases[] = {
        {"lower-casing", Lower1, "C:\\" + KataA + "X\\" + Hyo, "c:\\" + KataA + "x\\" + Hyo},
        {"title case: a letter after a two-byte character is raised, its second byte is not",
         Title, "c:\\" + Lower + "x\\" + KataA + "\\plug", "C:\\" + Lower + "X\\" + KataA + "\\Plug"},
        {"title case after 0x5C", Title, "c:\\" + Hyo + "abc", "C:\\" + Hyo + "Abc"},
        {"trim skips a two-byte character whole", Trim, "1" + KataA + "b", "b"},
        {"trim cuts to 390 characters, never through one", Trim,
         std::string(388, '1') + "b" + KataA + "c", "b"},
        {"a folder ending in 0x5C still gets its backslash", Backslash, "C:\\" + Hyo,
         "C:\\" + Hyo + "\\"},
        {"a real backslash is not doubled", Backslash, "C:\\" + Hyo + "\\", "C:\\" + Hyo + "\\"},
        {"the program part goes after the last real backslash", CutAtBackslash,
         "C:\\Apps\\" + Hyo + ".exe", "C:\\Apps\\"},
        {"a last backslash before a two-byte last character", CutAtBackslash,
         "C:\\Apps\\" + Hyo, "C:\\Apps\\"},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, Apply(c.walk, c.given));
    }
}

TEST_F(TwoByteTest, OnCodePage1252EveryByteIsACharacter) {
    mem::SetCodePage(1252);
    EXPECT_EQ("c:\\\x95\\\x83" "a", Apply(Lower1, "C:\\\x95\\\x83" "A"));
    EXPECT_EQ("C:\\\x95\\", Apply(Backslash, "C:\\\x95\\"));
    EXPECT_EQ("C:\\Apps\\\x95\\", Apply(CutAtBackslash, "C:\\Apps\\\x95\\.exe"));
    const char text[] = "ab\x95\\varn";
    EXPECT_EQ(text + 4, FindOnChar(text, "varn"));
}

TEST_F(TwoByteTest, AFindBeginsOnACharacter) {
    const std::string text = "x" + std::string("\x83plug") + "\\plug";
    // The first "plug" starts on the second byte of a character.
    EXPECT_EQ(text.c_str() + 7, FindOnChar(text.c_str(), "plug"));
    EXPECT_EQ(nullptr, FindOnChar("a\x83" "p", "p"));
    EXPECT_EQ(nullptr, FindOnChar("", "p"));
}

TEST_F(TwoByteTest, TestFolderShortensByWholeCharacters) {
    mem::AddFolder("C:\\Hosts\\" + Hyo);
    mem::AddFolder("C:\\Other");
    const struct {
        std::string given;
        std::vector<std::string> tested;
        int result;
        std::string after;
    } cases[] = {
        {"C:\\Hosts\\" + Hyo, {"C:\\Hosts\\" + Hyo}, 1, "C:\\Hosts\\" + Hyo},
        {"C:\\Hosts\\" + Hyo + "\\", {"C:\\Hosts\\" + Hyo}, 1, "C:\\Hosts\\" + Hyo},
        {"C:\\Other\\" + Hyo, {"C:\\Other\\" + Hyo, "C:\\Other\\"}, 1, "C:\\Other\\"},
        {"C:\\Gone\\" + KataA + Hyo, {"C:\\Gone\\" + KataA + Hyo, "C:\\Gone\\" + KataA, "C:\\Gone\\"},
         0, "C:\\Gone\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        mem::ClearDirectoryProbes();
        char text[FolderTextSize];
        strcpy(text, c.given.c_str());
        EXPECT_EQ(c.result, TestFolder(text));
        EXPECT_EQ(c.tested, mem::DirectoryProbes());
        EXPECT_EQ(c.after, text);
    }
}

TEST_F(TwoByteTest, FoldersWithTwoByteNamesAreStoredAsTheyExist) {
    const std::string folders[] = {
        "C:\\" + Hyo + "\\Plug-ins",     // 0x5C second byte before a backslash
        "C:\\Tools\\" + Hyo + "varnish",  // "varn" after 0x5C: no vendor folder
        "C:\\" + KataA + Lower,           // letters as second bytes, at the end
    };
    for (const std::string& f : folders) {
        char text[FolderTextSize];
        mem::AddFolder(f);
        strcpy(text, f.c_str());
        AddCandidateFolder(text, "test");
    }
    EXPECT_EQ((std::vector<std::string>{"C:\\" + Hyo + "\\Plug-Ins\\",
                                        "C:\\Tools\\" + Hyo + "Varnish\\",
                                        "C:\\" + KataA + Lower + "\\"}),
              StoredTexts());
    // Each stored folder, as the drop-down offers it, is a folder that exists.
    for (const std::string& stored : StoredTexts()) EXPECT_TRUE(mem::FolderExists(stored)) << stored;
    char vendor[FolderTextSize];
    strcpy(vendor, ("C:\\" + Hyo + "\\Varnholt\\Old").c_str());
    mem::AddFolder(vendor);
    AddCandidateFolder(vendor, "test");
    EXPECT_EQ("C:\\" + Hyo + "\\", StoredTexts()[3]);
}

TEST_F(TwoByteTest, TheScanEntersKeysWithTwoByteNamesAndMatchesWholeCharacters) {
    LogOn();
    mem::AddFolder("C:\\Deep");
    mem::AddFolder("C:\\False");
    // The key path is lower-cased before its subkeys are opened: a changed
    // second byte would name another key and lose everything below.
    mem::SetString(OsHiveCurrentUser, 0, "Software\\Varnholt\\" + KataA + "\\" + Hyo + "\\Sub",
                   "PluginDir", "C:\\Deep");
    mem::SetString(OsHiveCurrentUser, 0, "Software\\Varnholt\\" + KataA, "Other", "C:\\Nowhere");
    // "plug" that begins on a second byte is no "plug" in the key path.
    mem::SetString(OsHiveCurrentUser, 0, "Software\\Adobe\\Photoshop\\\x83plugin", "Path",
                   "C:\\False");
    ScanHostKeys("software", "varnholt", "", nullptr, nullptr);
    ScanHostKeys("software", "adobe", "photoshop", nullptr, nullptr);
    EXPECT_EQ(std::vector<std::string>{"C:\\Deep\\"}, StoredTexts());
    EXPECT_EQ(std::vector<std::string>{"x32 HKEY_CURRENT_USER   software\\varnholt\\" + KataA +
                                       "\\" + Hyo + "\\sub  plugindir    C:\\Deep"},
              LoggedFolders());
}

}  // namespace
