// The install core for real: the Wine file system and registry, and the
// payload carried as resources of this test program.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "app/install.h"
#include "payload/payload_install.h"
#include "tests/support/file_text.h"

namespace {

// Reads a resource of this test program, which carries the payload. A missing resource reads as
// "<no resource>", so comparisons fail with a visible text.
std::string Resource(int type, const char* name) {
    HRSRC r = FindResourceA(NULL, name, MAKEINTRESOURCEA(type));
    if (!r) return "<no resource>";
    return std::string((const char*)LockResource(LoadResource(NULL, r)), SizeofResource(NULL, r));
}

std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    // The folder must end in a backslash. Subfolders are skipped and the names sorted, so
    // comparisons do not depend on the order the file system lists them in.
    HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

// Deletes only the files directly inside the folder, then the folder itself. RemoveDirectoryA
// fails if anything else remains, and its result is ignored.
void RemoveTree(const std::string& dir) {
    for (const std::string& f : FilesIn(dir)) DeleteFileA((dir + f).c_str());
    RemoveDirectoryA(dir.c_str());
}

class InstallWineTest : public ::testing::Test {
protected:
    const std::string host = "C:\\qt-host\\Plug-ins\\";
    const std::string dir = host + "Varnholt\\";

    // moduleInstance points the install at this program's own resources. The vendor folder is
    // removed before the host folder that holds it. The host is then recreated empty, so Varnholt
    // is absent, and the Varnholt registry tree from earlier runs is deleted.
    void SetUp() override {
        moduleInstance = GetModuleHandleA(NULL);
        for (PathEntry& e : ExcludeTable) e.text[0] = 0;
        installDone = 0;
        // Moves the current directory out of the folders about to be removed.
        SetCurrentDirectoryA("C:\\");
        RemoveTree(dir);
        RemoveTree(host);
        CreateDirectoryA("C:\\qt-host", NULL);
        CreateDirectoryA(host.c_str(), NULL);
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnholt");
    }

    int Install(const std::string& folder, std::vector<PluginChoice> choices = {{2, "qTessel"}}) {
        // lstrcpynA truncates to the buffer size and always terminates the copy.
        lstrcpynA(targetFolder, folder.c_str(), sizeof(targetFolder));
        return RunInstall(choices.data(), (int)choices.size());
    }
};

TEST_F(InstallWineTest, WritesBothBuildsIntoANewVendorFolder) {
    ASSERT_EQ(1, Install(dir));
    EXPECT_EQ(1, installDone);
    EXPECT_EQ((std::vector<std::string>{"qTesselDemo(X64).8bf", "qTesselDemo.8bf"}), FilesIn(dir));
    EXPECT_EQ(Resource(3000, ":Q__TESSEL__DEMO.8BF"), ReadFileText(dir + "qTesselDemo.8bf"));
    EXPECT_EQ(Resource(3001, ":Q__TESSEL__DEMO(X64).8BF"), ReadFileText(dir + "qTesselDemo(X64).8bf"));
}

TEST_F(InstallWineTest, PresetsLandAsBinaryValues) {
    ASSERT_EQ(1, Install(dir));
    const std::string sketches = Resource(3000, ":Q__TESSEL__PRESETS__SKETCHESBIN");
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS,
              RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Varnholt\\Drawmill", 0, KEY_READ, &key));
    for (int k = 0; k < 12; k++) {
        char name[20], data[128];
        // "%0.2i" pads the number to two digits: Portrait01 to Portrait12.
        wsprintfA(name, "Portrait%0.2i", k + 1);
        DWORD type = 0, size = sizeof(data);
        ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, name, NULL, &type, (BYTE*)data, &size)) << name;
        EXPECT_EQ((DWORD)REG_BINARY, type);
        EXPECT_EQ(sketches.substr(k * 64, 64), std::string(data, size)) << name;
    }
    DWORD values = 0;
    // Reads only the value count, which must be exactly the twelve records.
    RegQueryInfoKeyA(key, NULL, NULL, NULL, NULL, NULL, NULL, &values, NULL, NULL, NULL, NULL);
    EXPECT_EQ(12u, values);
    RegCloseKey(key);
    // A preset resource never becomes a file.
    EXPECT_EQ(2u, FilesIn(dir).size());
}

TEST_F(InstallWineTest, UntickedPluginIsSkipped) {
    ASSERT_EQ(1, Install(dir, {{0, "qTessel"}}));
    EXPECT_TRUE(FilesIn(dir).empty());
    HKEY key;
    EXPECT_NE(ERROR_SUCCESS,
              RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Varnholt\\Drawmill", 0, KEY_READ, &key));
}

TEST_F(InstallWineTest, LockedPluginStaysIntactAndTheInstallFails) {
    CreateDirectoryA(dir.c_str(), NULL);
    const std::string path = dir + "qTesselDemo(X64).8bf";
    {
        std::ofstream(path, std::ios::binary) << "the working plug-in";
    }
    // A host that has the plug-in loaded keeps it open without sharing.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_EQ(0, Install(dir));
    EXPECT_EQ(0, installDone);
    // The handle is closed before the read-back so the read is not refused.
    CloseHandle(held);
    EXPECT_EQ("the working plug-in", ReadFileText(path));
    EXPECT_EQ(path, installFailure.path);
    // Any nonzero system code is accepted.
    EXPECT_NE(0u, installFailure.error);
    for (const std::string& f : FilesIn(dir)) EXPECT_EQ(std::string::npos, f.find(".tmp")) << f;
}

TEST_F(InstallWineTest, MissingParentIsNotCreated) {
    EXPECT_EQ(0, Install("C:\\qt-missing\\Plug-ins\\Varnholt\\"));
    // Neither missing level is created.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("C:\\qt-missing"));
    EXPECT_EQ((unsigned long)ERROR_PATH_NOT_FOUND, installFailure.error);
}

}  // namespace
