// Links, held folders and leftovers against the real (Wine) file system.
// Wine 8 makes neither junctions, mount points nor symbolic links (the
// calls fail or do nothing): those cases run where the fixture can be made
// and are skipped, saying so, where it cannot. Hard links it makes.
#include <windows.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <wchar.h>

#include "app/install.h"
#include "os/os.h"
#include "payload/payload_install.h"
#include "tests/support/file_text.h"

namespace {

// The temporary stream is closed at the end of the statement, so the file is complete before the
// next line.
void WriteFile(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

// Never descends into a link: only the link itself goes.
void RemoveTree(const std::string& dir) {
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName, path = dir + "\\" + name;
            if (name == "." || name == "..") continue;
            // A folder that is a reparse point is removed as an entry of its own, so the folder it
            // leads to keeps its contents.
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveTree(path);
            else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveDirectoryA(path.c_str());
            else
                DeleteFileA(path.c_str());
        } while (FindNextFileA(h, &found));
        FindClose(h);
    }
    // Failures are ignored: a missing tree leaves nothing to remove.
    RemoveDirectoryA(dir.c_str());
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A mount point (junction) at link to the folder target, as mklink /J makes.
bool MakeJunction(const std::string& link, const std::string& target) {
    // The reparse data has to be set on an existing empty folder.
    if (!CreateDirectoryA(link.c_str(), NULL)) return false;
    // BACKUP_SEMANTICS lets a folder be opened at all; OPEN_REPARSE_POINT opens the folder itself.
    HANDLE dir = CreateFileA(link.c_str(), GENERIC_WRITE, 0, NULL, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, NULL);
    if (dir == INVALID_HANDLE_VALUE) return RemoveDirectoryA(link.c_str()), false;
    WCHAR substitute[MAX_PATH];
    swprintf(substitute, MAX_PATH, L"\\??\\%hs", target.c_str());
    // Length in bytes without the terminating zero.
    USHORT bytes = (USHORT)(wcslen(substitute) * 2);
    BYTE buffer[MAXIMUM_REPARSE_DATA_BUFFER_SIZE] = {};
    // The buffer starts with the DWORD tag, a WORD data length and a reserved WORD; four WORD name
    // fields sit at offset 8 and the name text at 16.
    DWORD* head = (DWORD*)buffer;
    head[0] = IO_REPARSE_TAG_MOUNT_POINT;
    WORD* fields = (WORD*)(buffer + 8);
    fields[0] = 0;                 // substitute name offset
    fields[1] = bytes;             // its length
    fields[2] = bytes + 2;         // print name offset (empty)
    fields[3] = 0;
    // Copies the terminating zero as well; the zeroed buffer supplies the empty print name after
    // it.
    memcpy(buffer + 16, substitute, bytes + 2);
    // 8 bytes of name fields, the substitute name and its zero, and the print name's zero.
    WORD dataLength = (WORD)(8 + bytes + 2 + 2);
    ((WORD*)buffer)[2] = dataLength;
    DWORD returned;
    // The call takes the 8-byte header plus the data length.
    BOOL ok = DeviceIoControl(dir, FSCTL_SET_REPARSE_POINT, buffer, 8 + dataLength, NULL, 0, &returned, NULL);
    CloseHandle(dir);
    // On failure the empty folder goes too, so the tree looks as it did before the call.
    if (!ok) RemoveDirectoryA(link.c_str());
    return ok != 0;
}

// True only if the call succeeded, the link exists and it carries the reparse-point attribute.
bool MakeSymbolicLink(const std::string& link, const std::string& target, DWORD flags) {
    // Wine 8 answers TRUE and makes nothing: look.
    return CreateSymbolicLinkA(link.c_str(), target.c_str(), flags) && Exists(link) &&
           (GetFileAttributesA(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
}

class LinksWineTest : public ::testing::Test {
protected:
    // host and dir end in a backslash; the link tests strip it to name the folder itself.
    const std::string host = "C:\\qt-links\\Plug-ins\\";
    const std::string dir = host + "Varnholt\\";
    const std::string elsewhere = "C:\\qt-links\\System\\";

    void SetUp() override {
        moduleInstance = GetModuleHandleA(NULL);
        // Empties every exclusion entry, so no entry set elsewhere carries into a test.
        for (PathEntry& e : ExcludeTable) e.text[0] = 0;
        // The current directory is moved off the tree so that the tree can be removed.
        SetCurrentDirectoryA("C:\\");
        RemoveTree("C:\\qt-links");
        CreateDirectoryA("C:\\qt-links", NULL);
        CreateDirectoryA(host.c_str(), NULL);
        CreateDirectoryA(elsewhere.c_str(), NULL);
        // The one file that must keep its name and bytes in every test.
        WriteFile(elsewhere + "kernel.dll", "a system file");
    }

    void TearDown() override {
        SetCurrentDirectoryA("C:\\");
        RemoveTree("C:\\qt-links");
    }

    // Copies the folder into targetFolder, cut to its size, and returns RunInstall's result for
    // one choice.
    int Install(const std::string& folder) {
        lstrcpynA(targetFolder, folder.c_str(), sizeof(targetFolder));
        PluginChoice choice = {2, "qTessel"};
        return RunInstall(&choice, 1);
    }

    // Exactly one file must be in the system folder, kernel.dll with its bytes unchanged.
    void ExpectNothingLandedElsewhere() {
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((elsewhere + "*").c_str(), &found);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        int files = 0;
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                files++;
                EXPECT_STREQ("kernel.dll", found.cFileName);
            }
        } while (FindNextFileA(h, &found));
        FindClose(h);
        EXPECT_EQ(1, files);
        EXPECT_EQ("a system file", ReadFileText(elsewhere + "kernel.dll"));
    }
};

TEST_F(LinksWineTest, TheDestinationFolderIsHeldAgainstRenameAndRemoval) {
    CreateDirectoryA(dir.c_str(), NULL);
    OsFile held = OsHoldFolder(dir.c_str());
    ASSERT_NE(nullptr, held);
    // While held, rename and removal both fail; the rename after release shows the hold was the
    // cause.
    EXPECT_FALSE(MoveFileA(dir.c_str(), (host + "Moved").c_str()));
    EXPECT_FALSE(RemoveDirectoryA(dir.c_str()));
    OsReleaseFolder(held);
    EXPECT_TRUE(MoveFileA(dir.c_str(), (host + "Moved").c_str()));
}

TEST_F(LinksWineTest, AJunctionAtTheDestinationIsRefused) {
    // The junction replaces the destination folder and leads to the system folder.
    if (!MakeJunction(dir.substr(0, dir.size() - 1), elsewhere.substr(0, elsewhere.size() - 1)))
        GTEST_SKIP() << "no junction can be made here (error " << GetLastError() << ")";
    EXPECT_EQ(0, Install(dir));
    EXPECT_EQ((unsigned long)OsErrLinkInTheWay, installFailure.error);
    ExpectNothingLandedElsewhere();
}

TEST_F(LinksWineTest, ASymbolicLinkAtTheDestinationIsRefused) {
    if (!MakeSymbolicLink(dir.substr(0, dir.size() - 1), elsewhere.substr(0, elsewhere.size() - 1),
                          SYMBOLIC_LINK_FLAG_DIRECTORY))
        GTEST_SKIP() << "no symbolic link can be made here";
    EXPECT_EQ(0, Install(dir));
    EXPECT_EQ((unsigned long)OsErrLinkInTheWay, installFailure.error);
    ExpectNothingLandedElsewhere();
}

TEST_F(LinksWineTest, ASymbolicLinkAtTheFileIsNotReplacedNorFollowed) {
    CreateDirectoryA(dir.c_str(), NULL);
    if (!MakeSymbolicLink(dir + "qTesselDemo.8bf", elsewhere + "kernel.dll", 0))
        GTEST_SKIP() << "no symbolic link can be made here";
    EXPECT_EQ(0, Install(dir));
    EXPECT_EQ((unsigned long)OsErrLinkInTheWay, installFailure.error);
    ExpectNothingLandedElsewhere();
}

// A second name of a system file where the plug-in goes: the new plug-in
// takes the name; the system file keeps its bytes.
TEST_F(LinksWineTest, AHardLinkAtTheFileIsReplacedNotWrittenThrough) {
    CreateDirectoryA(dir.c_str(), NULL);
    // Both names now lead to the same file, so writing into it would change kernel.dll.
    ASSERT_TRUE(CreateHardLinkA((dir + "qTesselDemo.8bf").c_str(), (elsewhere + "kernel.dll").c_str(), NULL));
    EXPECT_EQ(1, Install(dir));
    EXPECT_NE("a system file", ReadFileText(dir + "qTesselDemo.8bf"));
    ExpectNothingLandedElsewhere();
}

TEST_F(LinksWineTest, LeftoversGoExceptOnesHeldOpenAndTheInstallStillSucceeds) {
    CreateDirectoryA(dir.c_str(), NULL);
    // Names ~qtsetup00.tmp to ~qtsetup99.tmp; odd-numbered files are held open without delete
    // sharing.
    HANDLE held[100];
    for (int n = 0; n < 100; n++) {
        char name[32];
        snprintf(name, sizeof(name), "~qtsetup%02d.tmp", n);
        WriteFile(dir + name, "left behind");
        // Every other one is kept open by its owner and cannot be deleted.
        held[n] = n % 2 ? CreateFileA((dir + name).c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL)
                        : INVALID_HANDLE_VALUE;
    }
    // A three-digit name, outside the 00 to 99 names above, that must survive the install.
    WriteFile(dir + "~qtsetup100.tmp", "not ours");
    EXPECT_EQ(1, Install(dir));
    for (int n = 0; n < 100; n++) {
        char name[32];
        snprintf(name, sizeof(name), "~qtsetup%02d.tmp", n);
        // Even-numbered leftovers are gone; odd-numbered ones, still open, remain.
        EXPECT_EQ(n % 2 == 1, Exists(dir + name)) << name;
        if (held[n] != INVALID_HANDLE_VALUE) CloseHandle(held[n]);
    }
    EXPECT_TRUE(Exists(dir + "~qtsetup100.tmp"));
    EXPECT_TRUE(Exists(dir + "qTesselDemo.8bf"));
    EXPECT_TRUE(Exists(dir + "qTesselDemo(X64).8bf"));
}

TEST_F(LinksWineTest, AllTemporaryNamesTakenStillInstalls) {
    CreateDirectoryA(dir.c_str(), NULL);
    WriteFile(dir + "qTesselDemo.8bf", "old");
    HANDLE held[100];
    // Every one of the 100 names is taken and held open, yet the install must still replace the
    // old plug-in.
    for (int n = 0; n < 100; n++) {
        char name[32];
        snprintf(name, sizeof(name), "~qtsetup%02d.tmp", n);
        WriteFile(dir + name, "planted");
        held[n] = CreateFileA((dir + name).c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    }
    EXPECT_EQ(1, Install(dir));
    EXPECT_NE("old", ReadFileText(dir + "qTesselDemo.8bf"));
    EXPECT_NE("<missing>", ReadFileText(dir + "qTesselDemo(X64).8bf"));
    for (HANDLE h : held) CloseHandle(h);
}

// The diagnostic log's name made a second name of a system file, or a folder.
TEST_F(LinksWineTest, TheLogIsWrittenOnlyToAPlainFileOfOneName) {
    const std::string log = "C:\\qt-links\\log.txt";
    // The log name is a second name of kernel.dll, so appending must refuse it.
    ASSERT_TRUE(CreateHardLinkA(log.c_str(), (elsewhere + "kernel.dll").c_str(), NULL));
    EXPECT_EQ(0, OsAppendToExistingFile(log.c_str(), "forged\n"));
    ExpectNothingLandedElsewhere();
    DeleteFileA(log.c_str());
    // A folder of the log's name must be refused too.
    CreateDirectoryA(log.c_str(), NULL);
    EXPECT_EQ(0, OsAppendToExistingFile(log.c_str(), "into a folder\n"));
    RemoveDirectoryA(log.c_str());
    WriteFile(log, "plain\r\n");
    EXPECT_EQ(1, OsAppendToExistingFile(log.c_str(), "line\n"));
    // Appended lines end in CR LF: "line\n" is written as "line\r\n".
    EXPECT_EQ("plain\r\nline\r\n", ReadFileText(log));
    // A missing file is not created; the call returns 0.
    EXPECT_EQ(0, OsAppendToExistingFile("C:\\qt-links\\missing.txt", "x\n"));
    EXPECT_FALSE(Exists("C:\\qt-links\\missing.txt"));
}

}  // namespace
