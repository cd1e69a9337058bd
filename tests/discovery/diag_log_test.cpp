/*
 * Tests the diagnostic log that AddCandidateFolder appends to c:\inst581.txt. The log is written
 * only when that file already exists and is not a link. Each run starts with a blank-line header
 * naming the platform. Then comes one CRLF line per folder that passed the folder test, duplicates
 * included: an x32 or x64 view tag, the description, and the folder text as tested. The folder
 * table is filled whether or not the log is written.
 */
#include <string.h>

#include "discovery_fixture.h"

namespace {

class DiagLogTest : public DiscoveryTest {
protected:
    void SetUp() override {
        DiscoveryTest::SetUp();
        mem::AddFolder("C:\\Hosts\\A");
        mem::AddFolder("C:\\Hosts\\B");
        mem::AddFolder("D:\\Filters");
    }

    // The copy goes into a FolderTextSize buffer because AddCandidateFolder rewrites the text it
    // is given.
    static void Add(const char* text, const char* description) {
        char buffer[FolderTextSize];
        strcpy(buffer, text);
        AddCandidateFolder(buffer, description);
    }

    // Three folders and one of them again, the middle one in the 64-bit view.
    static void Run() {
        Add("C:\\Hosts\\A\\", "HKEY_CURRENT_USER   software\\varnholt  pluginsdir  ");
        // use64View applies only while it is set, so only the second line is tagged x64.
        use64View = 1;
        Add("C:\\Hosts\\B\\f.8bf", "HKEY_LOCAL_MACHINE  software\\adobe\\photoshop  Path  ");
        use64View = 0;
        // This is the first folder again in lower case: it is logged, but the table keeps three
        // texts.
        Add("c:\\hosts\\a", "HKEY_LOCAL_MACHINE  software\\adobe\\photoshop  directory1  ");
        Add("D:\\Filters", "appath");
    }

    // Clears the folder table as a new process would find it. The next Run writes its header
    // again.
    static void NewProcess() {
        for (PathEntry& entry : FolderTable) entry = PathEntry();
    }
};

// Each logged folder is the tested form: "C:\Hosts\A\" loses its backslash, and "f.8bf" is cut
// back to "C:\Hosts\B\". Two spaces follow the description as given.
const char RunLines[] =
    "x32 HKEY_CURRENT_USER   software\\varnholt  pluginsdir    C:\\Hosts\\A\r\n"
    "x64 HKEY_LOCAL_MACHINE  software\\adobe\\photoshop  Path    C:\\Hosts\\B\\\r\n"
    "x32 HKEY_LOCAL_MACHINE  software\\adobe\\photoshop  directory1    c:\\hosts\\a\r\n"
    "x32 appath  D:\\Filters\r\n";

TEST_F(DiagLogTest, ARunAppendsItsHeaderOnceAndEveryFolderThatPassedWithCrLf) {
    mem::PutFile("c:\\inst581.txt", "earlier\r\n");
    Run();
    // Earlier contents stay in front; the run's text is only appended.
    EXPECT_EQ(std::string("earlier\r\n") + "\r\n\r\nWow64\r\n" + RunLines, Log());
    EXPECT_EQ(3u, StoredTexts().size());
}

TEST_F(DiagLogTest, EachRunAppendsItsOwnHeader) {
    LogOn();
    Run();
    NewProcess();
    Run();
    std::string run = std::string("\r\n\r\nWow64\r\n") + RunLines;
    EXPECT_EQ(run + run, Log());
}

TEST_F(DiagLogTest, OnThirtyTwoBitWindowsTheHeaderReadsX86) {
    mem::SetWow64(0);
    LogOn();
    Add("D:\\Filters", "shell");
    EXPECT_EQ("\r\n\r\nx(86)\r\nx32 shell  D:\\Filters\r\n", Log());
}

TEST_F(DiagLogTest, WithoutTheFileNothingIsWrittenAndTheFileIsNotCreated) {
    Run();
    std::string text;
    EXPECT_FALSE(mem::GetFile("c:\\inst581.txt", &text));
    EXPECT_EQ(3u, StoredTexts().size());
}

// Registry text with a line break would forge a line: control characters are
// written escaped, the backslashes of paths as they are.
TEST_F(DiagLogTest, ControlCharactersInRegistryTextAreEscaped) {
    LogOn();
    // Worked escapes: CR LF becomes \r\n, 0x01 becomes \x01, tab becomes \t, and 0x7F becomes
    // \x7F, all as literal characters.
    Add("C:\\Hosts\\A", "HKEY_CURRENT_USER   software\\x\r\nx64 HKEY_LOCAL_MACHINE  forged\x01\t\x7f  ");
    EXPECT_EQ("\r\n\r\nWow64\r\n"
              "x32 HKEY_CURRENT_USER   software\\x\\r\\nx64 HKEY_LOCAL_MACHINE  forged\\x01\\t\\x7F    C:\\Hosts\\A\r\n",
              Log());
}

// Anyone can turn the log's name into a link: then it is not written.
TEST_F(DiagLogTest, ALogThatIsALinkIsNotWritten) {
    mem::PutFile("c:\\inst581.txt", "the file the link points at");
    mem::MakeLink("c:\\inst581.txt");
    Run();
    EXPECT_EQ("the file the link points at", Log());
    EXPECT_EQ(3u, StoredTexts().size());
}

}  // namespace
