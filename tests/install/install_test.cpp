// The install command against the in-memory machine: architecture rule,
// exclusion, presets, folder creation and every way a write can fail.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "app/failure_message.h"
#include "app/install.h"
#include "os/os_memory.h"
#include "payload/payload_install.h"

namespace {

// Two payloads that differ in content and length, so a swapped, truncated or mixed-up write shows
// in a byte comparison.
const std::string kPlugin32 = std::string("MZ32") + std::string(3000, '\x01');
const std::string kPlugin64 = std::string("MZ64") + std::string(5000, '\x02');

class InstallTest : public ::testing::Test {
protected:
    // Rebuilds the in-memory machine before each test, and again whenever a test calls SetUp
    // itself to run another scenario. The exclusion table and installDone are globals that
    // RunInstall leaves set, so they are cleared here too. The defaults give one 32-bit and one
    // 64-bit build, and both carry the qTessel tag.
    void SetUp() override {
        mem::Reset();
        for (PathEntry& e : ExcludeTable) e.text[0] = 0;
        installDone = 0;
        mem::AddFolder("C:\\Hosts\\Editor\\Plug-ins");
        mem::AddResource(3000, ":Q__TESSEL__DEMO.8BF", kPlugin32);
        mem::AddResource(3001, ":Q__TESSEL__DEMO(X64).8BF", kPlugin64);
    }

    // Copies the folder into the global targetFolder, truncated to its size, and runs the install.
    // The default choice ticks qTessel, so nothing is excluded.
    int Install(const char* folder, std::vector<PluginChoice> choices = {{2, "qTessel"}}) {
        snprintf(targetFolder, sizeof(targetFolder), "%s", folder);
        return RunInstall(choices.data(), (int)choices.size());
    }

    static std::string File(const std::string& path) {
        std::string data;
        // A missing file compares as "<missing>", so a failed expectation shows the absence rather
        // than an empty string.
        return mem::GetFile(path, &data) ? data : "<missing>";
    }
};

struct ArchCase {
    int wow64;
    const char* folder;
    std::vector<int> types;  // in the order they are enumerated
};

// The one rule behind the install and the dialog's 32 and 64 badges.
TEST_F(InstallTest, ArchitectureRuleChoosesThePayloadTypes) {
    const ArchCase cases[] = {
        {0, "C:\\Ed (64 bit)\\", {3000}},              // 32-bit Windows: 3000 only
        {1, "C:\\Ed (64 bit) (x86)\\", {3001}},        // "(64" wins over "86)"
        {1, "C:\\Program Files (x86)\\Ed\\", {3000}},
        {1, "F:\\Art\\Editor (5 64)\\Plug-Ins\\", {3001, 3000}},  // 64 without "(": both
    };
    // Each case sets the WOW64 state before asking which payload types belong to the folder.
    // Comparing vectors checks the order as well as the set.
    for (const ArchCase& c : cases) {
        mem::SetWow64(c.wow64);
        int types[2] = {0, 0};
        int count = PayloadTypesFor(c.folder, types);
        EXPECT_EQ(c.types, std::vector<int>(types, types + count)) << c.folder;
    }
}

TEST_F(InstallTest, WritesTheResourceBytesUnderTheTransformedNames) {
    const char* dir = "C:\\Hosts\\Editor\\Plug-ins\\Varnholt\\";
    // With the default machine both builds belong here. Varnholt, the last level, does not exist
    // yet, so this also checks that it gets created.
    ASSERT_EQ(1, Install(dir));
    EXPECT_EQ(kPlugin32, File(std::string(dir) + "qTesselDemo.8bf"));
    EXPECT_EQ(kPlugin64, File(std::string(dir) + "qTesselDemo(X64).8bf"));
}

TEST_F(InstallTest, ReplacesAFileOfTheSameName) {
    const char* dir = "C:\\Hosts\\Editor\\Plug-ins\\";
    mem::PutFile(std::string(dir) + "qTesselDemo.8bf", "old plug-in, longer than nothing");
    ASSERT_EQ(1, Install(dir));
    EXPECT_EQ(kPlugin32, File(std::string(dir) + "qTesselDemo.8bf"));
    // Exactly two files are expected: the replaced 32-bit build and the new 64-bit one, with no
    // temporary left beside them.
    EXPECT_EQ(2u, mem::FilesIn(dir).size());  // no temporary file left behind
}

TEST_F(InstallTest, CreatesOnlyTheLastLevelOfTheFolder) {
    EXPECT_EQ(1, Install("C:\\Hosts\\Editor\\Plug-ins\\Varnholt\\"));
    EXPECT_TRUE(mem::FolderExists("C:\\Hosts\\Editor\\Plug-ins\\Varnholt"));

    // A second scenario on a fresh machine. Here two levels are missing, so nothing is created,
    // and the failure names the whole folder with path-not-found.
    SetUp();
    EXPECT_EQ(0, Install("C:\\Hosts\\Gone\\Plug-ins\\"));
    EXPECT_FALSE(mem::FolderExists("C:\\Hosts\\Gone"));
    EXPECT_EQ(0, installDone);
    EXPECT_STREQ("C:\\Hosts\\Gone\\Plug-ins\\", installFailure.path);
    EXPECT_EQ((unsigned long)OsErrPathNotFound, installFailure.error);
}

// Each way a destination can be unusable gets its own reason, in plain words
// where the system's would mislead.
TEST_F(InstallTest, AnUnusableFolderIsReportedForWhatItIs) {
    const struct {
        const char* what;
        void (*arm)();
        unsigned long error;
        const char* says;  // in the message; the system's text stands in as "SYSTEM TEXT"
    } cases[] = {
        {"the parent is missing", [] {}, OsErrPathNotFound, "SYSTEM TEXT"},
        {"a file is in the way",
         [] { mem::PutFile("C:\\Hosts\\Editor\\Plug-ins\\Varnholt", "not a folder"); }, OsErrAlreadyExists,
         "A file of that name is in the way"},
        {"the folder exists but cannot be entered",
         [] {
             mem::AddFolder("C:\\Hosts\\Editor\\Plug-ins\\Varnholt");
             mem::FailEnterDirectory("C:\\Hosts\\Editor\\Plug-ins\\Varnholt", OsErrAccessDenied);
         },
         OsErrAccessDenied, "SYSTEM TEXT"},
        {"the folder is a link to another place",
         [] {
             mem::AddFolder("C:\\Hosts\\Editor\\Plug-ins\\Varnholt");
             mem::MakeLink("C:\\Hosts\\Editor\\Plug-ins\\Varnholt");
         },
         OsErrLinkInTheWay, "Setup does not write through links"},
    };
    // Each case starts from a fresh machine, then its arm function makes the destination unusable
    // in one way.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.arm();
        // Only the missing-parent case targets a folder under the absent Gone. Every other case
        // targets Varnholt, which its arm function has spoiled.
        const char* folder = strcmp(c.what, "the parent is missing") == 0
                                 ? "C:\\Hosts\\Gone\\Varnholt\\"
                                 : "C:\\Hosts\\Editor\\Plug-ins\\Varnholt\\";
        EXPECT_EQ(0, Install(folder));
        EXPECT_STREQ(folder, installFailure.path);
        EXPECT_EQ(c.error, installFailure.error);
        char message[1200];
        // The message is built from installFailure with a fake system text, so the checks can tell
        // whether it carries the system's words or its own.
        FormatFailureMessage(message, sizeof(message), "SYSTEM TEXT");
        EXPECT_NE(nullptr, strstr(message, folder)) << message;
        EXPECT_NE(nullptr, strstr(message, c.says)) << message;
    }
}

TEST_F(InstallTest, UntickedPluginsAreExcludedBySubstring) {
    // Both new resources go into type 3001, so they are met whenever the 64-bit builds are.
    mem::AddResource(3001, ":Q__TESSEL__EXTRA.8BF", "extra");
    mem::AddResource(3001, "OTHER.8BF", "other");
    const char* dir = "C:\\Hosts\\Editor\\Plug-ins\\";
    // Choice 0 unticks qTessel and adds it to the exclusion table. Choice 3 adds nothing, as the
    // empty second slot shows.
    ASSERT_EQ(1, Install(dir, {{0, "qTessel"}, {3, "other"}}));
    // "qTessel" is part of three file names; the test is case-sensitive, so
    // "other" does not exclude "Other.8bf".
    EXPECT_EQ(std::vector<std::string>{"Other.8bf"}, mem::FilesIn(dir));
    EXPECT_STREQ("qTessel", ExcludeTable[0].text);
    EXPECT_STREQ("", ExcludeTable[1].text);
}

TEST_F(InstallTest, ExclusionIsCaseSensitive) {
    const char* dir = "C:\\Hosts\\Editor\\Plug-ins\\";
    // Only the lowercase "qtessel" is excluded, and no file name holds it, so both builds are
    // written.
    ASSERT_EQ(1, Install(dir, {{0, "qtessel"}, {2, "other"}}));
    EXPECT_STREQ("qtessel", ExcludeTable[0].text);
    EXPECT_EQ((std::vector<std::string>{"qTesselDemo(X64).8bf", "qTesselDemo.8bf"}),
              mem::FilesIn(dir));
}

TEST_F(InstallTest, ExclusionTableHoldsTwentyNamesAndKeepsDuplicates) {
    // Twenty-one additions: the first twenty fill the table with the same text, since duplicates
    // are kept, and the twenty-first finds no free slot.
    for (int i = 0; i < 21; i++) AddExclusion(i == 20 ? "dropped" : "same");
    for (int i = 0; i < 20; i++) EXPECT_STREQ("same", ExcludeTable[i].text) << i;
    // AddExclusion also sets addVendorFolder to 1 and view64 to 0 on the entry it fills.
    EXPECT_EQ(1, ExcludeTable[0].addVendorFolder);
    EXPECT_EQ(0, ExcludeTable[0].view64);
}

TEST_F(InstallTest, SucceedsWhenNoPayloadOfTheTypeExists) {
    // Reset drops the defaults from SetUp. With WOW64 off only type 3000 applies, and it now holds
    // nothing; an empty payload still counts as a success.
    mem::Reset();
    mem::SetWow64(0);
    mem::AddFolder("C:\\Empty");
    EXPECT_EQ(1, Install("C:\\Empty\\"));
    EXPECT_EQ(1, installDone);
    EXPECT_TRUE(mem::FilesIn("C:\\Empty\\").empty());
}

// A failed or half-done write must leave the installed plug-in untouched and
// make the whole install fail with the file's path and the system's reason.
TEST_F(InstallTest, FailedWritesKeepTheOldFileAndFailTheInstall) {
    const std::string dir = "C:\\Hosts\\Editor\\Plug-ins\\";
    const std::string old = "working plug-in";
    struct {
        const char* what;
        void (*arm)(const std::string& dir);
        unsigned long error;
    } cases[] = {
        {"cannot create", [](const std::string& d) { mem::FailCreateFile(d, OsErrAccessDenied); },
         OsErrAccessDenied},
        {"disk full half way", [](const std::string& d) { mem::FailWriteAfter(d, 100, OsErrDiskFull); },
         OsErrDiskFull},
        {"flush fails", [](const std::string& d) { mem::FailFlushIn(d, OsErrDiskFull); },
         OsErrDiskFull},
        {"cannot replace",
         [](const std::string& d) { mem::FailReplace(d + "qTesselDemo(X64).8bf", OsErrAccessDenied); },
         OsErrAccessDenied},
    };
    for (auto& c : cases) {
        SetUp();
        // Each case first puts a working 64-bit build in place. The 64-bit build is the first file
        // written, so every armed fault hits it.
        mem::PutFile(dir + "qTesselDemo(X64).8bf", old);
        c.arm(dir);
        EXPECT_EQ(0, Install(dir.c_str())) << c.what;
        EXPECT_EQ(0, installDone) << c.what;
        EXPECT_EQ(old, File(dir + "qTesselDemo(X64).8bf")) << c.what;
        EXPECT_EQ(dir + "qTesselDemo(X64).8bf", installFailure.path) << c.what;
        EXPECT_EQ(c.error, installFailure.error) << c.what;
        // Any name holding ".tmp" would be a partial write left behind.
        for (const std::string& name : mem::FilesIn(dir))
            EXPECT_EQ(std::string::npos, name.find(".tmp")) << c.what << ": left " << name;
    }
}

TEST_F(InstallTest, BrokenResourceStopsTheInstall) {
    mem::Reset();
    mem::AddFolder("C:\\Ed");
    mem::AddResource(3001, "A.8BF", "a");
    // EMPTY.8BF holds zero bytes. A.8BF is written before it; B.8BF comes after it in type 3001,
    // and C.8BF is in type 3000, which is enumerated later, so neither of them is reached.
    mem::AddResource(3001, "EMPTY.8BF", "");
    mem::AddResource(3001, "B.8BF", "b");
    mem::AddResource(3000, "C.8BF", "c");
    EXPECT_EQ(0, Install("C:\\Ed\\"));
    EXPECT_EQ((std::vector<std::string>{"A.8bf"}), mem::FilesIn("C:\\Ed\\"));
    // The failure path holds the resource name, but the formatted message below shows neither that
    // name nor the system text.
    EXPECT_STREQ("EMPTY.8BF", installFailure.path);
    // A damaged installer, in plain words: no resource name posing as a file.
    char message[1200];
    FormatFailureMessage(message, sizeof(message), "SYSTEM TEXT");
    EXPECT_NE(nullptr, strstr(message, "installer is damaged")) << message;
    EXPECT_EQ(nullptr, strstr(message, "EMPTY")) << message;
    EXPECT_EQ(nullptr, strstr(message, "SYSTEM TEXT")) << message;
}

// After the first failure no more files are attempted, of that type or the
// next: the folder keeps what it had rather than a mix of old and new.
TEST_F(InstallTest, FirstFailedFileEndsTheInstall) {
    const std::string dir = "C:\\Hosts\\Editor\\Plug-ins\\";
    // ZETA(X64) joins DEMO(X64) in type 3001. It never appears in the folder, so once the DEMO
    // replace fails nothing later is written. The 32-bit build, of type 3000, also keeps its old
    // content.
    mem::AddResource(3001, ":Q__TESSEL__ZETA(X64).8BF", "zeta");
    mem::PutFile(dir + "qTesselDemo(X64).8bf", "old 64");
    mem::PutFile(dir + "qTesselDemo.8bf", "old 32");
    mem::FailReplace(dir + "qTesselDemo(X64).8bf", OsErrAccessDenied);
    EXPECT_EQ(0, Install(dir.c_str()));
    EXPECT_EQ((std::vector<std::string>{"qTesselDemo(X64).8bf", "qTesselDemo.8bf"}), mem::FilesIn(dir));
    EXPECT_EQ("old 64", File(dir + "qTesselDemo(X64).8bf"));
    EXPECT_EQ("old 32", File(dir + "qTesselDemo.8bf"));
}

TEST_F(InstallTest, PathThatDoesNotFitIsAFailureNotAnOverrun) {
    // Starting from "C:\" (3 characters), the loop adds 10 characters per step and stops at 253.
    // Adding "qTesselDemo(X64).8bf" (20 characters) makes a 273-character path, which the install
    // refuses with OsErrFilenameTooLong before it writes anything.
    std::string dir = "C:\\";
    while (dir.size() < 250) dir += "abcdefghi\\";
    mem::AddFolder(dir);
    EXPECT_EQ(0, Install(dir.c_str()));
    EXPECT_EQ((unsigned long)OsErrFilenameTooLong, installFailure.error);
    // The path reported is the 64-bit build's, the first file the install meets.
    EXPECT_EQ(dir + "qTesselDemo(X64).8bf", installFailure.path);
    EXPECT_TRUE(mem::FilesIn(dir).empty());
}

TEST_F(InstallTest, PathTooLongMattersOnlyForFilesThatAreWritten) {
    std::string dir = "C:\\";
    while (dir.size() < 250) dir += "abcdefghi\\";
    mem::AddFolder(dir);
    // A 768-byte Sketches preset without the qTessel tag, so it is not excluded. Its 768 bytes in
    // 64-byte records give the 12 values expected below.
    mem::AddResource(3001, "PRESETS__SKETCHESBIN", std::string(768, 'p'));
    // Both payload files are excluded and the preset becomes registry values.
    EXPECT_EQ(1, Install(dir.c_str(), {{0, "qTessel"}, {1, "other"}}));
    EXPECT_EQ(12u, mem::ValueNames(OsHiveCurrentUser, 0, "Software\\Varnholt\\Drawmill").size());
}

// After a failed install the user may tick again and retry in the same run.
TEST_F(InstallTest, RetryUsesOnlyTheNewChoices) {
    const char* dir = "C:\\Hosts\\Editor\\Plug-ins\\";
    mem::AddResource(3001, "OTHER.8BF", "other");
    mem::FailCreateFile(dir, OsErrAccessDenied);
    // The first attempt fails at file creation with qTessel unticked. Passing OsOk clears the
    // fault, and the retry ticks everything and writes all three files. The empty first slot shows
    // that the run rebuilt the exclusion table from the new choices.
    ASSERT_EQ(0, Install(dir, {{0, "qTessel"}, {2, "OTHER"}}));
    mem::FailCreateFile(dir, OsOk);
    ASSERT_EQ(1, Install(dir, {{2, "qTessel"}, {2, "OTHER"}}));
    EXPECT_EQ((std::vector<std::string>{"Other.8bf", "qTesselDemo(X64).8bf", "qTesselDemo.8bf"}),
              mem::FilesIn(dir));
    EXPECT_STREQ("", ExcludeTable[0].text);
}

TEST_F(InstallTest, NumericResourceIdsAreNotPayload) {
    // A resource with a numeric id instead of a name is skipped, so only the two default builds
    // are written.
    mem::AddNumericResource(3001, "numbered");
    EXPECT_EQ(1, Install("C:\\Hosts\\Editor\\Plug-ins\\"));
    EXPECT_EQ(2u, mem::FilesIn("C:\\Hosts\\Editor\\Plug-ins\\").size());
}

// --- Presets ---------------------------------------------------------------

std::string Bytes(size_t n) {
    std::string s(n, 0);
    // Each byte depends on its offset, and the i / 256 term shifts every 256-byte block, so
    // offsets 256 apart differ: offset 0 gives 0, and offset 256 gives 1793, stored as 1. A record
    // taken from the wrong place therefore fails the comparison.
    for (size_t i = 0; i < n; i++) s[i] = (char)(i * 7 + i / 256);
    return s;
}

// One preset resource and what it must produce: how many values under which key, named by prefix,
// with records of recordSize bytes.
struct PresetCase {
    const char* resource;
    size_t size;
    const char* key;
    const char* prefix;
    int records;
    size_t recordSize;
};

TEST_F(InstallTest, PresetResourcesBecomeBinaryValues) {
    // 768/64 = 12, 2048/128 = 16 and 1536/128 = 12 records. The 1000-byte Sketches resource still
    // gives 12 records, leaving 40 bytes unused. The 300-byte Patterns resource gives 2 records of
    // 128, ignoring 44 bytes. The name with both tags is stored only under Drawmill, as 12
    // Sketches records.
    const PresetCase cases[] = {
        {":Q__TESSEL__PRESETS__SKETCHESBIN", 768, "Software\\Varnholt\\Drawmill", "Portrait", 12, 64},
        {"PRESETS__BOUQUETSBIN", 2048, "Software\\Varnholt\\Vexora", "Bouquet", 16, 128},
        {"PRESETS__PATTERNSBIN", 1536, "Software\\Varnholt\\Vexora", "Patterns", 12, 128},
        {"PRESETS__SKETCHESBIN", 1000, "Software\\Varnholt\\Drawmill", "Portrait", 12, 64},  // tail ignored
        {"PRESETS__PATTERNSBIN", 300, "Software\\Varnholt\\Vexora", "Patterns", 2, 128},      // short
        {"PRESETS__BOUQUETSBIN__PRESETS__SKETCHESBIN", 2048, "Software\\Varnholt\\Drawmill", "Portrait", 12, 64},
    };
    for (const PresetCase& c : cases) {
        SetUp();
        // With WOW64 off only type 3000 is enumerated, so each preset is applied once.
        mem::SetWow64(0);
        const std::string data = Bytes(c.size);
        mem::AddResource(3000, c.resource, data);
        ASSERT_EQ(1, Install("C:\\Hosts\\Editor\\Plug-ins\\")) << c.resource;
        std::vector<std::string> names = mem::ValueNames(OsHiveCurrentUser, 0, c.key);
        ASSERT_EQ((size_t)c.records, names.size()) << c.resource;
        for (int k = 0; k < c.records; k++) {
            char name[20];
            // Value names are the prefix followed by a two-digit number from 01, as in Portrait01
            // to Portrait12.
            snprintf(name, sizeof(name), "%s%02d", c.prefix, k + 1);
            mem::Value v;
            ASSERT_TRUE(mem::GetValue(OsHiveCurrentUser, 0, c.key, name, &v)) << name;
            EXPECT_EQ((unsigned long)OsRegBinary, v.type);
            EXPECT_EQ(data.substr(k * c.recordSize, c.recordSize), v.data) << c.resource << " " << name;
        }
        // Only one product's key gets records, also from a name with two tags.
        const char* other = strstr(c.key, "Drawmill") ? "Software\\Varnholt\\Vexora"
                                                       : "Software\\Varnholt\\Drawmill";
        EXPECT_TRUE(mem::ValueNames(OsHiveCurrentUser, 0, other).empty()) << c.resource;
        // A preset never leaves a file.
        EXPECT_EQ(std::vector<std::string>{"qTesselDemo.8bf"}, mem::FilesIn("C:\\Hosts\\Editor\\Plug-ins\\"));
        // Every registry key the install opened has been closed again.
        EXPECT_EQ(0, mem::OpenKeyCount());
    }
}

// Where both builds belong, 3001 is enumerated before 3000: the same preset in
// both types leaves the values of the type that came last.
TEST_F(InstallTest, BothTypesAreEnumeratedSixtyFourBitFirst) {
    const std::string first = Bytes(768), last = std::string(768, 'L');
    mem::AddResource(3001, "PRESETS__SKETCHESBIN", first);
    mem::AddResource(3000, "PRESETS__SKETCHESBIN", last);
    mem::AddFolder("F:\\Art\\Editor (5 64)\\Plug-Ins");
    ASSERT_EQ(1, Install("F:\\Art\\Editor (5 64)\\Plug-Ins\\"));
    mem::Value v;
    ASSERT_TRUE(mem::GetValue(OsHiveCurrentUser, 0, "Software\\Varnholt\\Drawmill", "Portrait01", &v));
    // The 3000 copy wins: the type enumerated last overwrites the values written by the first.
    EXPECT_EQ(last.substr(0, 64), v.data);
}

TEST_F(InstallTest, BouquetsAndPatternsShareTheirKey) {
    mem::SetWow64(0);
    mem::AddResource(3000, "PRESETS__BOUQUETSBIN", Bytes(2048));
    mem::AddResource(3000, "PRESETS__PATTERNSBIN", Bytes(1536));
    ASSERT_EQ(1, Install("C:\\Hosts\\Editor\\Plug-ins\\"));
    // 16 Bouquet records plus 12 Patterns records make 28 values under the one Vexora key.
    EXPECT_EQ(28u, mem::ValueNames(OsHiveCurrentUser, 0, "Software\\Varnholt\\Vexora").size());
}

TEST_F(InstallTest, ExcludedPresetsAndFailedKeysWriteNothing) {
    mem::SetWow64(0);
    mem::AddResource(3000, ":Q__TESSEL__PRESETS__SKETCHESBIN", Bytes(768));
    // An excluded preset writes no values.
    ASSERT_EQ(1, Install("C:\\Hosts\\Editor\\Plug-ins\\", {{0, "qTessel"}, {2, "other"}}));
    EXPECT_TRUE(mem::ValueNames(OsHiveCurrentUser, 0, "Software\\Varnholt\\Drawmill").empty());

    SetUp();
    mem::SetWow64(0);
    mem::AddResource(3000, "PRESETS__SKETCHESBIN", Bytes(768));
    // Key creation fails, yet the install still succeeds. A preset that cannot be stored does not
    // fail the install, and no key handle is left open.
    mem::FailRegCreate("Software\\Varnholt\\Drawmill", OsErrAccessDenied);
    EXPECT_EQ(1, Install("C:\\Hosts\\Editor\\Plug-ins\\"));
    EXPECT_EQ(0, mem::OpenKeyCount());
}

}  // namespace
