// The unattended install against the in-memory machine: where each switch
// installs, the exit codes, the log lines, and that /S never asks for a box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/install.h"
#include "app/silent_install.h"
#include "discovery/folder_table.h"
#include "discovery/registry_readers.h"
#include "os/os_memory.h"
#include "payload/payload_install.h"

namespace {

// The two builds differ in fill byte and length, so comparing a written file with one of them
// tells which build landed where.
const std::string kPlugin32 = std::string("MZ32") + std::string(3000, '\x01');
const std::string kPlugin64 = std::string("MZ64") + std::string(5000, '\x02');
// The file names the two resources are expected to install as; the resource names in SetUp turn
// into these.
const char* const kFile32 = "qTesselDemo.8bf";
const char* const kFile64 = "qTesselDemo(X64).8bf";

// Three hosts, found in this order; their drop-down items follow.
const char* const kAlpha = "C:\\Alpha\\Varnholt\\";
// Expected install folders: each seeded host folder plus a Varnholt subfolder and a trailing
// backslash. The x86 and 64-bit markers in these names pick the build in the /ALL test.
const char* const kBeta = "C:\\Beta (X86)\\Varnholt\\";
const char* const kGamma = "C:\\Gamma (64-Bit)\\Varnholt\\";

// Each test runs the installer's command line against the in-memory machine and then inspects the
// files, registry values and log lines it left behind.
class SilentInstallTest : public ::testing::Test {
protected:
    // The installer keeps its tables, target folder and flags in globals, and the in-memory
    // machine outlives a test. Everything is reset here so that no test sees another's state.
    void SetUp() override {
        mem::Reset();
        for (PathEntry& e : FolderTable) e = PathEntry();
        for (PathEntry& e : ExcludeTable) e.text[0] = 0;
        use64View = 0;
        valueIndex = 0;
        installDone = 0;
        targetFolder[0] = 0;
        // Type 3000 carries the 32-bit build and 3001 the 64-bit one; C:\Logs exists so that a
        // /LOG in that folder can be opened.
        mem::AddResource(3000, ":Q__TESSEL__DEMO.8BF", kPlugin32);
        mem::AddResource(3001, ":Q__TESSEL__DEMO(X64).8BF", kPlugin64);
        mem::AddFolder("C:\\Logs");
    }

    // Registers three hosts under numbered keys 1 to 3, in the order the drop-down is expected to
    // list them. Tests that skip this call find no plug-in folder at all, which
    // NoFolderFoundIsExitCodeOne relies on.
    static void SeedHosts() {
        const char* folders[] = {"C:\\Alpha", "C:\\Beta (x86)", "C:\\Gamma (64-bit)"};
        for (int i = 0; i < 3; i++) {
            mem::AddFolder(folders[i]);
            mem::SetString(OsHiveCurrentUser, 0, "Software\\Adobe\\Photoshop\\" + std::to_string(i + 1),
                           "PluginDir", folders[i]);
        }
    }

    // Runs the installer's command line as WinMain does; box gets any text
    // the installer would show.
    int Run(const char* line, std::string* box = nullptr) {
        CommandLine options;
        // The parse result is passed on rather than checked here, so that RunCommandLine itself
        // decides between a box, a log line or the dialog for a bad line.
        int parsed = ParseCommandLine(line, &options);
        char text[1200];
        int code = RunCommandLine(options, parsed, text, sizeof(text));
        if (box) *box = text;
        return code;
    }

    static std::vector<std::string> Files(const std::string& folder) { return mem::FilesIn(folder); }

    static std::string File(const std::string& path) {
        std::string data;
        return mem::GetFile(path, &data) ? data : "<missing>";
    }

    // Splits the log on CRLF. For example, "a\r\nb\r\n" gives "a" and "b" and leaves start at 6,
    // the log's size; a last line without CRLF would leave start short and fail the check.
    static std::vector<std::string> LogLines(const std::string& path = "C:\\Logs\\setup.log") {
        std::vector<std::string> lines;
        std::string log = File(path), rest = log;
        size_t start = 0;
        for (size_t end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(log.substr(start, end - start));
        EXPECT_EQ(log.size(), start) << "the log ends with a whole line";
        return lines;
    }
};

TEST_F(SilentInstallTest, NoSwitchRunsTheDialog) {
    SeedHosts();
    std::string box;
    // RunTheDialog only reports that the dialog would open; nothing is shown in a box and nothing
    // is installed.
    EXPECT_EQ(RunTheDialog, Run("", &box));
    EXPECT_EQ("", box);
    EXPECT_FALSE(mem::FolderExists(kAlpha));
}

TEST_F(SilentInstallTest, SilentInstallsIntoTheFirstItemWithBothBuilds) {
    SeedHosts();
    std::string box;
    EXPECT_EQ(ExitOk, Run("/S /LOG=C:\\Logs\\setup.log", &box));
    EXPECT_EQ("", box);
    // Files lists the 64-bit build before the 32-bit one; every expectation in these tests uses
    // that order.
    EXPECT_EQ((std::vector<std::string>{kFile64, kFile32}), Files(kAlpha));
    EXPECT_EQ(kPlugin64, File(std::string(kAlpha) + kFile64));
    EXPECT_EQ(kPlugin32, File(std::string(kAlpha) + kFile32));
    EXPECT_FALSE(mem::FolderExists(kBeta));
    EXPECT_FALSE(mem::FolderExists(kGamma));
    // Each file written appends one line: "written", a tab, and the full path.
    EXPECT_EQ((std::vector<std::string>{std::string("written\t") + kAlpha + kFile64,
                                        std::string("written\t") + kAlpha + kFile32}),
              LogLines());
}

// Preset records go into the registry as with the dialog's INSTALL.
TEST_F(SilentInstallTest, PresetsBecomeRegistryValuesAsInTheDialog) {
    SeedHosts();
    // 768 bytes of preset data become twelve values under the Drawmill key. The folder still holds
    // only the two builds, so the preset resource is not written out as a file.
    mem::AddResource(3001, ":Q__TESSEL__PRESETS__SKETCHESBIN", std::string(12 * 64, 'p'));
    EXPECT_EQ(ExitOk, Run("/S"));
    EXPECT_EQ(12u, mem::ValueNames(OsHiveCurrentUser, 0, "Software\\Varnholt\\Drawmill").size());
    EXPECT_EQ((std::vector<std::string>{kFile64, kFile32}), Files(kAlpha));
}

TEST_F(SilentInstallTest, AllInstallsIntoEveryFolderByItsOwnArchitectureRule) {
    SeedHosts();
    // Switches are matched without regard to case. Alpha's name has no marker and gets both
    // builds, Beta (x86) gets only the 32-bit one, and Gamma (64-bit) gets only the 64-bit one.
    EXPECT_EQ(ExitOk, Run("/s /all"));
    EXPECT_EQ((std::vector<std::string>{kFile64, kFile32}), Files(kAlpha));
    EXPECT_EQ(std::vector<std::string>{kFile32}, Files(kBeta));
    EXPECT_EQ(std::vector<std::string>{kFile64}, Files(kGamma));
}

TEST_F(SilentInstallTest, OnThirtyTwoBitWindowsOnlyTheThirtyTwoBitBuild) {
    // With WOW64 reported as off, the machine is 32-bit Windows, so even the 64-bit-named folder
    // gets only the 32-bit build.
    mem::SetWow64(0);
    SeedHosts();
    EXPECT_EQ(ExitOk, Run("/S /ALL"));
    for (const char* item : {kAlpha, kBeta, kGamma})
        EXPECT_EQ(std::vector<std::string>{kFile32}, Files(item)) << item;
}

// A /D= folder is taken as BROWSE takes a picked one: as it is, with a
// backslash, no maker's subfolder, and the architecture rule on its name.
TEST_F(SilentInstallTest, FolderSwitchInstallsIntoThatFolderAsBrowseWould) {
    SeedHosts();
    mem::AddFolder("C:\\Program Files (x86)\\Host\\Plug-ins");
    mem::AddFolder("C:\\Picked");
    const struct {
        const char* line;
        const char* folder;
        std::vector<std::string> files;
    } cases[] = {
        {"/S /D=C:\\Picked", "C:\\Picked\\", {kFile64, kFile32}},
        {"/S /D=C:\\Program Files (x86)\\Host\\Plug-ins", "C:\\Program Files (x86)\\Host\\Plug-ins\\", {kFile32}},
        // Only the last level is made, as in the dialog.
        {"/S /D=C:\\Picked\\New Folder\\", "C:\\Picked\\New Folder\\", {kFile64, kFile32}},
    };
    for (const auto& c : cases) {
        // All three cases run on one machine; each targets its own folder, so the earlier files do
        // not affect the later checks.
        EXPECT_EQ(ExitOk, Run(c.line)) << c.line;
        EXPECT_EQ(c.files, Files(c.folder)) << c.line;
    }
    EXPECT_FALSE(mem::FolderExists(kAlpha));
    // No host folder and no Varnholt subfolder appear, which shows that /D replaces folder
    // discovery and adds no maker's subfolder.
    EXPECT_FALSE(mem::FolderExists("C:\\Picked\\Varnholt"));
}

// SeedHosts is not called here. Both the single-folder run and the /ALL run fail the same way, and
// each appends its own line to the one log.
TEST_F(SilentInstallTest, NoFolderFoundIsExitCodeOne) {
    std::string box;
    EXPECT_EQ(ExitNoFolder, Run("/S /LOG=C:\\Logs\\setup.log", &box));
    EXPECT_EQ("", box);
    EXPECT_EQ(ExitNoFolder, Run("/S /ALL /LOG=C:\\Logs\\setup.log"));
    EXPECT_EQ((std::vector<std::string>{"no folder\tno plug-in folder was found",
                                        "no folder\tno plug-in folder was found"}),
              LogLines());
}

// As in the dialog: the old plug-in stays, the rest of that folder's files
// are not attempted; other folders of /ALL still get theirs.
TEST_F(SilentInstallTest, AWriteFailureIsExitCodeTwoAndKeepsTheOldFile) {
    SeedHosts();
    mem::AddFolder(kAlpha);
    mem::PutFile(std::string(kAlpha) + kFile64, "old plug-in");
    // Replacing Alpha's 64-bit file fails with access denied, which the log reports as error 5.
    mem::FailReplace(std::string(kAlpha) + kFile64, OsErrAccessDenied);
    std::string box;
    EXPECT_EQ(ExitWriteFailed, Run("/S /ALL /LOG=C:\\Logs\\setup.log", &box));
    EXPECT_EQ("", box);
    // Alpha's 32-bit build is never attempted after the failure, yet Beta and Gamma below are
    // still installed.
    EXPECT_EQ(std::vector<std::string>{kFile64}, Files(kAlpha));
    EXPECT_EQ("old plug-in", File(std::string(kAlpha) + kFile64));
    EXPECT_EQ(std::vector<std::string>{kFile32}, Files(kBeta));
    EXPECT_EQ(std::vector<std::string>{kFile64}, Files(kGamma));
    EXPECT_EQ((std::vector<std::string>{
                  std::string("failed\t") + kAlpha + kFile64 + "\terror 5: System text of error 5.",
                  std::string("written\t") + kBeta + kFile32, std::string("written\t") + kGamma + kFile64}),
              LogLines());
}

TEST_F(SilentInstallTest, AFolderThatCannotBeMadeIsExitCodeTwo) {
    // /LOG stands before /D here, so switch order does not matter. C:\Missing does not exist, and
    // only the last level is ever made, so the folder cannot be created.
    EXPECT_EQ(ExitWriteFailed, Run("/S /LOG=C:\\Logs\\setup.log /D=C:\\Missing\\Plug-ins"));
    EXPECT_FALSE(mem::FolderExists("C:\\Missing"));
    // A folder failure logs the folder itself, with its trailing backslash, in place of a file
    // path.
    EXPECT_EQ(std::vector<std::string>{"failed\tC:\\Missing\\Plug-ins\\\terror 3: System text of error 3."},
              LogLines());
}

TEST_F(SilentInstallTest, BadSwitchIsEightySevenWithNothingInstalled) {
    SeedHosts();
    std::string box;
    // With /S, wherever it stands, no box: only the log names the switch.
    for (const char* line : {"/S /X /LOG=C:\\Logs\\setup.log", "/X /S /LOG=C:\\Logs\\setup.log"}) {
        EXPECT_EQ(ExitBadCommandLine, Run(line, &box)) << line;
        EXPECT_EQ("", box) << line;
    }
    EXPECT_EQ((std::vector<std::string>{"bad switch\t/X\tis not a switch of this installer",
                                        "bad switch\t/X\tis not a switch of this installer"}),
              LogLines());
    // Without /S a box names it.
    EXPECT_EQ(ExitBadCommandLine, Run("/ALL", &box));
    EXPECT_NE(std::string::npos, box.find("/ALL needs /S")) << box;
    EXPECT_NE(std::string::npos, box.find("/LOG=file")) << box;
    EXPECT_FALSE(mem::FolderExists(kAlpha));
    // The root is empty, so no log or file was created in the folder the run started from.
    EXPECT_TRUE(Files("C:\\").empty());
}

TEST_F(SilentInstallTest, HelpListsTheSwitchesAndExitCodes) {
    std::string box;
    // /? is not an error: it exits with ExitOk, and the box lists every switch and the exit codes.
    EXPECT_EQ(ExitOk, Run("/?", &box));
    for (const char* word : {"/S", "/ALL", "/D=", "/LOG=", "/?", "87", "1618"})
        EXPECT_NE(std::string::npos, box.find(word)) << word;
}

TEST_F(SilentInstallTest, LogAloneRunsTheDialogAndRecordsItsInstall) {
    SeedHosts();
    // The log is opened even though the dialog is going to run. The test then performs INSTALL's
    // steps itself, with the target set to Gamma.
    EXPECT_EQ(RunTheDialog, Run("/LOG=C:\\Logs\\setup.log"));
    // What the dialog's INSTALL does, with the log listening.
    snprintf(targetFolder, sizeof(targetFolder), "%s", kGamma);
    PluginChoice ticked = {2, "qTessel"};
    // RunInstall returns 1 here. Gamma's 64-bit name means only the 64-bit build is written and
    // logged.
    EXPECT_EQ(1, RunInstall(&ticked, 1));
    EXPECT_EQ(std::vector<std::string>{std::string("written\t") + kGamma + kFile64}, LogLines());
}

TEST_F(SilentInstallTest, LogIsAppendedToAndARelativeOneStaysWhereTheRunStarted) {
    SeedHosts();
    // Opened before the install enters the target folder.
    EXPECT_EQ(ExitOk, Run("/S /LOG=relative.log"));
    EXPECT_EQ(2u, LogLines("C:\\relative.log").size());
    EXPECT_EQ((std::vector<std::string>{kFile64, kFile32}), Files(kAlpha));

    // An existing log is appended to rather than replaced, so its one earlier line stays first: 1
    // + 2 = 3 lines.
    mem::PutFile("C:\\Logs\\setup.log", "an earlier run\r\n");
    EXPECT_EQ(ExitOk, Run("/S /LOG=C:\\Logs\\setup.log"));
    EXPECT_EQ(3u, LogLines().size());
    EXPECT_EQ("an earlier run", LogLines()[0]);
}

TEST_F(SilentInstallTest, ALogThatCannotBeOpenedStopsEverything) {
    SeedHosts();
    std::string box;
    // The whole switch is quoted here and only the value is quoted below; both forms parse. A log
    // that cannot be opened fails the whole command line before anything is installed.
    EXPECT_EQ(ExitBadCommandLine, Run("/S \"/LOG=C:\\No Such Folder\\setup.log\"", &box));
    EXPECT_EQ("", box);
    EXPECT_FALSE(mem::FolderExists(kAlpha));
    EXPECT_EQ(ExitBadCommandLine, Run("/LOG=\"C:\\No Such Folder\\setup.log\"", &box));
    // Without /S, the box names the log path that could not be opened.
    EXPECT_NE(std::string::npos, box.find("C:\\No Such Folder\\setup.log")) << box;
}

}  // namespace
