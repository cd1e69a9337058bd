// The switches as the command line gives them: one table of lines, each with
// what it must turn into.
#include <gtest/gtest.h>

#include <string>

#include "app/command_line.h"
#include "os/os_memory.h"

namespace {

struct Case {
    const char* line;
    int good;
    int silent, all, help;
    const char* folder;
    const char* log;
    const char* badSwitch;  // and, for a bad line, a word of the problem:
    const char* problem;
};

const Case kCases[] = {
    // Nothing given: the dialog.
    {"", 1, 0, 0, 0, "", "", "", ""},
    {"   \t ", 1, 0, 0, 0, "", "", "", ""},
    // Case does not matter.
    {"/S", 1, 1, 0, 0, "", "", "", ""},
    {"/s", 1, 1, 0, 0, "", "", "", ""},
    {"/s /aLL", 1, 1, 1, 0, "", "", "", ""},
    {"/?", 1, 0, 0, 1, "", "", "", ""},
    {"  /S  /ALL  ", 1, 1, 1, 0, "", "", "", ""},
    // /D= takes the rest of the line, blanks and all, and ends in a backslash.
    {"/S /D=C:\\Program Files\\Ed\\Plug-ins", 1, 1, 0, 0, "C:\\Program Files\\Ed\\Plug-ins\\", "", "", ""},
    {"/S /d=C:\\Plug-ins\\", 1, 1, 0, 0, "C:\\Plug-ins\\", "", "", ""},
    {"/S /D=D:\\", 1, 1, 0, 0, "D:\\", "", "", ""},
    {"/S /D=C:\\Ed  \t", 1, 1, 0, 0, "C:\\Ed\\", "", "", ""},
    {"/S /D=\\\\server\\share\\Plug-ins", 1, 1, 0, 0, "\\\\server\\share\\Plug-ins\\", "", "", ""},
    // As in NSIS, a switch after /D= is part of the folder.
    {"/D=C:\\Ed /S", 0, 0, 0, 0, "C:\\Ed /S\\", "", "/D=", "needs /S"},
    // Quotes as deployment tools write them: around the path, or around the
    // whole switch.
    {"/S /D=\"C:\\Program Files\\Ed\"", 1, 1, 0, 0, "C:\\Program Files\\Ed\\", "", "", ""},
    {"/S \"/D=C:\\Program Files\\Ed\"", 1, 1, 0, 0, "C:\\Program Files\\Ed\\", "", "", ""},
    {"\"/S\" \"/D=C:\\a b\\\"", 1, 1, 0, 0, "C:\\a b\\", "", "", ""},
    // Quoted as CreateProcess callers do for argv: the last backslash doubled.
    {"/S \"/D=C:\\a b\\\\\"", 1, 1, 0, 0, "C:\\a b\\", "", "", ""},
    {"/S /D=C:\\Ed\\\\", 1, 1, 0, 0, "C:\\Ed\\", "", "", ""},
    {"/S \"/D=C:\\a b\" /ALL", 0, 1, 1, 0, "", "", "/D=", "last"},
    {"/S /D=C:\\a\"b", 0, 1, 0, 0, "", "", "/D=", "quote"},
    {"/S /D=\"C:\\a", 0, 1, 0, 0, "", "", "/D=", "quote"},
    // /LOG= with the dialog or with /S; quotes group blanks.
    {"/LOG=C:\\setup.log", 1, 0, 0, 0, "", "C:\\setup.log", "", ""},
    {"/S /LOG=\"C:\\my logs\\setup.log\" /ALL", 1, 1, 1, 0, "", "C:\\my logs\\setup.log", "", ""},
    {"\"/log=C:\\my logs\\a.log\" /s", 1, 1, 0, 0, "", "C:\\my logs\\a.log", "", ""},
    {"/S /LOG=relative.log", 1, 1, 0, 0, "", "relative.log", "", ""},
    // Unknown and malformed switches.
    {"/X", 0, 0, 0, 0, "", "", "/X", "not a switch"},
    {"/S /SILENT", 0, 1, 0, 0, "", "", "/SILENT", "not a switch"},
    {"-S", 0, 0, 0, 0, "", "", "-S", "not a switch"},
    {"S", 0, 0, 0, 0, "", "", "S", "not a switch"},
    {"/S/ALL", 0, 0, 0, 0, "", "", "/S/ALL", "not a switch"},
    {"/LOG=", 0, 0, 0, 0, "", "", "/LOG=", "file name"},
    {"/LOG", 0, 0, 0, 0, "", "", "/LOG", "not a switch"},
    {"/S /D=", 0, 1, 0, 0, "", "", "/D=", "needs a folder"},
    {"/S /D=   ", 0, 1, 0, 0, "", "", "/D=", "needs a folder"},
    {"/S /D=Plug-ins", 0, 1, 0, 0, "", "", "/D=", "full path"},
    {"/S /D=C:Plug-ins", 0, 1, 0, 0, "", "", "/D=", "full path"},
    {"/S /D=\\Plug-ins", 0, 1, 0, 0, "", "", "/D=", "full path"},
    {"/S /D=\\\\\\x", 0, 1, 0, 0, "", "", "/D=", "full path"},
    {"/S \"/LOG=C:\\a b", 0, 1, 0, 0, "", "", "\"/LOG=C:\\a b", "never closed"},
    // The first bad switch is named, and a /S after it is still seen: no box.
    {"/X /Y /S", 0, 1, 0, 0, "", "", "/X", "not a switch"},
    {"/BAD /LOG=C:\\x.log /S", 0, 1, 0, 0, "", "C:\\x.log", "/BAD", "not a switch"},
    // Switches that do not go together.
    {"/ALL", 0, 0, 1, 0, "", "", "/ALL", "needs /S"},
    {"/D=C:\\Ed", 0, 0, 0, 0, "C:\\Ed\\", "", "/D=", "needs /S"},
    {"/S /ALL /D=C:\\Ed", 0, 1, 1, 0, "C:\\Ed\\", "", "/ALL", "/D="},
    {"/S /?", 0, 1, 0, 1, "", "", "/?", "/S"},
};

TEST(CommandLineTest, EachLineTurnsIntoItsSwitches) {
    for (const Case& c : kCases) {
        CommandLine got;
        EXPECT_EQ(c.good, ParseCommandLine(c.line, &got)) << c.line;
        EXPECT_EQ(c.silent, got.silent) << c.line;
        EXPECT_EQ(c.all, got.all) << c.line;
        EXPECT_EQ(c.help, got.help) << c.line;
        EXPECT_STREQ(c.folder, got.folder) << c.line;
        EXPECT_STREQ(c.log, got.logPath) << c.line;
        EXPECT_STREQ(c.badSwitch, got.badSwitch) << c.line;
        EXPECT_NE(std::string::npos, std::string(got.problem).find(c.problem))
            << c.line << ": " << got.problem;
        if (c.good) {
            EXPECT_STREQ("", got.problem) << c.line;
        }
    }
}

TEST(CommandLineTest, NoCommandLineAtAll) {
    CommandLine got;
    EXPECT_EQ(1, ParseCommandLine(nullptr, &got));
    EXPECT_EQ(0, got.silent);
}

// Over-long values are refused, never cut into another path.
TEST(CommandLineTest, LongValuesAreRefusedNotCut) {
    const std::string longFolder = "C:\\" + std::string(TargetFolderSize, 'a');
    const std::string fitting = "C:\\" + std::string(TargetFolderSize - 5, 'a');  // with "\" 399 long
    const std::string longLog = "C:\\" + std::string(LogPathSize, 'l');
    const std::string longSwitch = "/" + std::string(100, 'z');
    struct {
        std::string line;
        int good;
        const char* badSwitch;
        const char* folder;
    } cases[] = {
        {"/S /D=" + longFolder, 0, "/D=", ""},
        {"/S \"/D=" + longFolder + "\"", 0, "/D=", ""},
        {"/S /D=" + fitting, 1, "", nullptr},
        {"/S /D=" + fitting + "a", 0, "/D=", ""},  // fits, but not with its backslash
        {"/S /LOG=" + longLog, 0, "/LOG=", ""},
    };
    for (auto& c : cases) {
        CommandLine got;
        EXPECT_EQ(c.good, ParseCommandLine(c.line.c_str(), &got)) << c.line.size();
        EXPECT_STREQ(c.badSwitch, got.badSwitch) << c.line.size();
        if (c.folder) {
            EXPECT_STREQ(c.folder, got.folder) << c.line.size();
        } else {
            EXPECT_EQ(fitting + "\\", got.folder);
        }
        EXPECT_STREQ("", got.logPath);
    }
    CommandLine got;
    EXPECT_EQ(0, ParseCommandLine(longSwitch.c_str(), &got));
    EXPECT_EQ(longSwitch.substr(0, SwitchTextSize - 1), got.badSwitch);
}

// On code page 932 a folder may end in a character whose second byte is
// 0x5C: it still gets its backslash.
TEST(CommandLineTest, AFolderEndingInATwoByteCharacterGetsItsBackslash) {
    mem::Reset();
    mem::SetCodePage(932);
    CommandLine got;
    EXPECT_EQ(1, ParseCommandLine("/S /D=C:\\Hosts\\\x94\x5C", &got));
    EXPECT_STREQ("C:\\Hosts\\\x94\x5C\\", got.folder);
    mem::Reset();
}

}  // namespace
