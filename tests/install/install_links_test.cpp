// The install against links and leftovers, on the in-memory machine: a
// destination folder or file that is a link, the folder held while the files
// go in, temporary files of killed installs, and temporary names that must
// never be what fails an install.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/install.h"
#include "os/os_memory.h"
#include "payload/payload_install.h"

namespace {

const std::string kPlugin32 = std::string("MZ32") + std::string(300, '\x01');
const std::string kPlugin64 = std::string("MZ64") + std::string(500, '\x02');
const std::string kHost = "C:\\Hosts\\Editor\\Plug-ins\\";
const std::string kDir = kHost + "Varnholt\\";

class InstallLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        mem::Reset();
        for (PathEntry& e : ExcludeTable) e.text[0] = 0;
        installDone = 0;
        mem::AddFolder(kHost);
        mem::AddResource(3000, ":Q__TESSEL__DEMO.8BF", kPlugin32);
        mem::AddResource(3001, ":Q__TESSEL__DEMO(X64).8BF", kPlugin64);
    }

    static int Install(const std::string& folder) {
        snprintf(targetFolder, sizeof(targetFolder), "%s", folder.c_str());
        PluginChoice choice = {2, "qTessel"};
        return RunInstall(&choice, 1);
    }

    static std::string File(const std::string& path) {
        std::string data;
        return mem::GetFile(path, &data) ? data : "<missing>";
    }

    static std::string Temp(int n) {
        char name[32];
        snprintf(name, sizeof(name), "~qtsetup%02d.tmp", n);
        return name;
    }
};

TEST_F(InstallLinksTest, ADestinationFolderThatIsALinkIsRefused) {
    // The maker's subfolder of a host, and a folder the user browsed to.
    for (const std::string& folder : {kDir, std::string("C:\\Picked\\")}) {
        SetUp();
        mem::AddFolder(folder);
        mem::PutFile(folder + "qTesselDemo.8bf", "what the link points at");
        mem::MakeLink(folder);
        EXPECT_EQ(0, Install(folder)) << folder;
        EXPECT_EQ(0, installDone);
        EXPECT_EQ((unsigned long)OsErrLinkInTheWay, installFailure.error) << folder;
        EXPECT_EQ(folder, installFailure.path);
        EXPECT_EQ(std::vector<std::string>{"qTesselDemo.8bf"}, mem::FilesIn(folder)) << folder;
        EXPECT_EQ("what the link points at", File(folder + "qTesselDemo.8bf"));
    }
}

TEST_F(InstallLinksTest, AHostFolderAboveTheDestinationMayBeALink) {
    mem::MakeLink(kHost);
    EXPECT_EQ(1, Install(kDir));
    EXPECT_EQ(2u, mem::FilesIn(kDir).size());
}

TEST_F(InstallLinksTest, AFileThatIsALinkIsNotReplaced) {
    mem::AddFolder(kDir);
    mem::PutFile(kDir + "qTesselDemo.8bf", "the system file it points at");
    mem::MakeLink(kDir + "qTesselDemo.8bf");
    EXPECT_EQ(0, Install(kDir));
    EXPECT_EQ((unsigned long)OsErrLinkInTheWay, installFailure.error);
    EXPECT_EQ(kDir + "qTesselDemo.8bf", installFailure.path);
    EXPECT_EQ("the system file it points at", File(kDir + "qTesselDemo.8bf"));
    EXPECT_EQ(kPlugin64, File(kDir + "qTesselDemo(X64).8bf"));  // written before it, as usual
}

TEST_F(InstallLinksTest, TheFolderIsHeldWhileEveryFileGoesInAndReleasedAfter) {
    ASSERT_EQ(1, Install(kDir));
    EXPECT_EQ(std::vector<std::string>{}, mem::UnheldWrites());
    EXPECT_EQ(0, mem::HeldFolderCount());
    // Also when the install fails half way.
    mem::FailReplace(kDir + "qTesselDemo.8bf", OsErrAccessDenied);
    EXPECT_EQ(0, Install(kDir));
    EXPECT_EQ(0, mem::HeldFolderCount());
}

TEST_F(InstallLinksTest, LeftoversOfKilledInstallsAreRemovedAndNothingElse) {
    mem::AddFolder(kDir);
    for (int n : {0, 1, 42, 99}) mem::PutFile(kDir + Temp(n), "left by a killed install");
    // Not the installer's pattern, or not a plain file: left alone.
    for (const char* name : {"~qtsetup5.tmp", "~qtsetup100.tmp", "notes.tmp", "~qtsetup07.tmp"})
        mem::PutFile(kDir + name, "someone else's");
    mem::MakeLink(kDir + "~qtsetup07.tmp");
    ASSERT_EQ(1, Install(kDir));
    EXPECT_EQ((std::vector<std::string>{"notes.tmp", "qTesselDemo(X64).8bf", "qTesselDemo.8bf", "~qtsetup07.tmp",
                                        "~qtsetup100.tmp", "~qtsetup5.tmp"}),
              mem::FilesIn(kDir));
}

TEST_F(InstallLinksTest, TemporaryNamesRunningOutDoNotFailTheInstall) {
    mem::AddFolder(kDir);
    mem::PutFile(kDir + "qTesselDemo.8bf", "old");
    for (int n = 0; n < 100; n++) {
        mem::PutFile(kDir + Temp(n), "planted, and held open by its owner");
        mem::FailDelete(kDir + Temp(n), OsErrSharingViolation);
    }
    ASSERT_EQ(1, Install(kDir));
    EXPECT_EQ(kPlugin32, File(kDir + "qTesselDemo.8bf"));
    EXPECT_EQ(kPlugin64, File(kDir + "qTesselDemo(X64).8bf"));
    EXPECT_EQ(102u, mem::FilesIn(kDir).size());
}

TEST_F(InstallLinksTest, TheTemporaryNameNeverMakesThePathTooLong) {
    // The destination file fits the 259-character limit; its temporary name,
    // longer than the file's own, would not.
    std::string dir = "C:\\";
    while (dir.size() < 240) dir += "abcdefghi\\";
    dir += std::string(250 - dir.size() - 1, 'x') + "\\";
    ASSERT_EQ(250u, dir.size());
    mem::Reset();
    mem::AddFolder(dir);
    mem::AddResource(3000, "A.8BF", "short name");
    mem::PutFile(dir + "A.8bf", "old");
    ASSERT_GT(dir.size() + Temp(0).size(), 259u);
    EXPECT_EQ(1, Install(dir));
    EXPECT_EQ("short name", File(dir + "A.8bf"));
    EXPECT_EQ(std::vector<std::string>{"A.8bf"}, mem::FilesIn(dir));
}

}  // namespace
