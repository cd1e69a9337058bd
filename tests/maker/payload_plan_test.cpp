/*
 * Tests the maker side that turns a plug-in folder into installer resources. PlanPayload takes
 * each file's name and bytes together with the plug-in's short name. It places every accepted file
 * in the 32-bit type, the 64-bit type or both, and records error and warning notes that name the
 * file; notes about the whole folder carry an empty file name. PeMachine reads the machine field
 * of a PE header, which decides where a build goes. MakeResourceScript then writes one
 * resource-compiler line per entry and type, quoting paths with QuoteRcString.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "payload_plan.h"
#include "resource_script.h"

namespace {

// A PE header of the given machine after a 64-byte DOS header.
std::vector<unsigned char> Pe(unsigned machine) {
    // A minimal header: "MZ", the PE offset 0x40 stored at 0x3C, the "PE" signature at 0x40
    // followed by zeros, and the machine as a little-endian 16-bit value at 0x44.
    std::vector<unsigned char> data(0x100, 0);
    data[0] = 'M';
    data[1] = 'Z';
    data[0x3C] = 0x40;
    data[0x40] = 'P';
    data[0x41] = 'E';
    data[0x44] = (unsigned char)(machine & 0xFF);
    data[0x45] = (unsigned char)(machine >> 8);
    return data;
}

std::vector<unsigned char> Bytes(size_t n) { return std::vector<unsigned char>(n, 'x'); }

// The last field 0 marks a plain file; 1 marks a folder, which the plan refuses.
PayloadInput File(const char* name, std::vector<unsigned char> data) { return PayloadInput{name, data, 0}; }

// A folder that is fine: both builds, a preset file and a read-me.
std::vector<PayloadInput> GoodFolder() {
    return {File("Zebra.8bf", Pe(PeMachineI386)), File("Zebra (x64).8bf", Pe(PeMachineAmd64)),
            File("ZebraPresetsSketchesbin", Bytes(768)), File("Zebra Read Me.txt", Bytes(10))};
}

std::string Messages(const PayloadPlan& plan) {
    std::string all;
    for (const PayloadNote& n : plan.notes)
        all += std::string(n.error ? "error: " : "warning: ") + n.fileName + " " + n.text + "\n";
    return all;
}

TEST(PlanPayload, PutsBuildsIntoTheirTypeAndDataIntoBoth) {
    PayloadPlan plan;
    PlanPayload(GoodFolder(), "Zebra", &plan);
    EXPECT_EQ(0, plan.errors) << Messages(plan);
    EXPECT_EQ("", Messages(plan));
    ASSERT_EQ(4u, plan.entries.size());
    EXPECT_EQ(PayloadIn32, plan.entries[0].types);
    EXPECT_EQ(PayloadIn64, plan.entries[1].types);
    // The preset and the read-me are not builds, so each goes into both types.
    EXPECT_EQ(PayloadIn32 | PayloadIn64, plan.entries[2].types);
    EXPECT_EQ(PayloadIn32 | PayloadIn64, plan.entries[3].types);
    EXPECT_EQ("ZEBRA_(:X64).8BF", plan.entries[1].resourceName);
}

struct Refusal {
    const char* what;
    PayloadInput file;
    const char* message;  // part of the error, which names the file
};

// 400 characters break the installer's limit of 399, and 256 break the Windows limit of 255. The
// 200-character alternating name stays within both, yet its resource name grows past 399.
const std::string longName(400, 'a');
const std::string windowsLongName(256, 'a');
const std::string expandingName = [] {
    std::string s;
    for (int i = 0; i < 100; i++) s += "aA";
    return s;
}();

TEST(PlanPayload, RefusesEachBadFileNamingIt) {
    // Each case adds one bad file to a good folder. The colon-named Patterns file is also short,
    // yet only the colon is reported, as the count of exactly one error requires.
    const Refusal refusals[] = {
        {"empty", File("Zebra Empty.txt", {}), "is empty"},
        {"400 characters", File(longName.c_str(), Bytes(1)), "is 400 characters long; the installer takes names of at most 399"},
        {"256 characters", File(windowsLongName.c_str(), Bytes(1)), "a Windows file name has at most 255"},
        {"long resource name", File(expandingName.c_str(), Bytes(1)), "characters long; the installer takes names of at most 399"},
        {"backslash", File("Zebra\\a.txt", Bytes(1)), "holds the character \\, which Windows does not allow"},
        {"colon", File("Zebra:a.txt", Bytes(1)), "holds the character :"},
        {"star", File("Zebra*.txt", Bytes(1)), "holds the character *"},
        {"question mark", File("Zebra?.txt", Bytes(1)), "holds the character ?"},
        {"quote", File("Zebra\".txt", Bytes(1)), "holds the character \""},
        {"less than", File("Zebra<.txt", Bytes(1)), "holds the character <"},
        {"greater than", File("Zebra>.txt", Bytes(1)), "holds the character >"},
        {"bar", File("Zebra|.txt", Bytes(1)), "holds the character |"},
        {"control character", File("Zebra\t.txt", Bytes(1)), "holds a control character"},
        {"trailing dot", File("Zebra.", Bytes(1)), "ends in a dot or a space"},
        {"trailing space", File("Zebra ", Bytes(1)), "ends in a dot or a space"},
        {"device name", File("CON", Bytes(1)), "reserved device name"},
        {"device with extension", File("nul.txt", Bytes(1)), "reserved device name"},
        {"numbered device", File("Lpt9.Zebra.txt", Bytes(1)), "reserved device name"},
        {"non-ASCII", File("Zebra \xC3\xA9t\xC3\xA9.txt", Bytes(1)), "outside ASCII: resource names are stored as UTF-16 and read back through the system's ANSI code page"},
        {"ARM64", File("Zebra (arm64).8bf", Pe(0xAA64)), "is a Windows program for ARM64 (machine 0xAA64)"},
        {"ARM", File("Zebra (arm).8bf", Pe(0x1C4)), "for ARM (machine 0x01C4)"},
        {"short Sketches", File("Zebra2PresetsSketchesbin", Bytes(767)), "is a Sketches preset file of 767 bytes; its records take 768 bytes"},
        {"short Bouquets", File("ZebraPresetsBouquetsbin.dat", Bytes(2047)), "Bouquets preset file of 2047 bytes; its records take 2048"},
        {"short Patterns", File("Zebra:PresetsPatternsbin", Bytes(1535)), "holds the character :"},
        {"short Patterns", File("ZebraPresetsPatternsbin", Bytes(1535)), "Patterns preset file of 1535 bytes; its records take 1536"},
        {"folder", PayloadInput{"Zebra Docs", {}, 1}, "is not a plain file"},
        {"build named as presets", File("ZebraPresetsPatternsbin.8bf", Pe(PeMachineAmd64)),
         "is a plug-in build whose name holds the preset tag PresetsPatternsbin: the installer would store it as presets"},
    };
    for (const Refusal& r : refusals) {
        std::vector<PayloadInput> folder = GoodFolder();
        folder.push_back(r.file);
        PayloadPlan plan;
        PlanPayload(folder, "Zebra", &plan);
        // GoodFolder alone gives no notes, so exactly one error means the added file caused it and
        // nothing else was flagged.
        EXPECT_EQ(1, plan.errors) << r.what << "\n" << Messages(plan);
        bool found = false;
        for (const PayloadNote& n : plan.notes)
            if (n.error && n.fileName == r.file.fileName && n.text.find(r.message) != std::string::npos) found = true;
        EXPECT_TRUE(found) << r.what << ": wanted \"" << r.message << "\" for " << r.file.fileName << "\n"
                           << Messages(plan);
    }
}

TEST(PlanPayload, AcceptsPresetFilesOfTheirFullLengthOrMore) {
    std::vector<PayloadInput> folder = GoodFolder();
    folder.push_back(File("ZebraPresetsBouquetsbin", Bytes(2048)));
    folder.push_back(File("ZebraPresetsPatternsbin", Bytes(2000)));
    // 2048 bytes is the full Bouquets length, and 2000 bytes is more than the 1536 Patterns needs,
    // so both pass. The untagged name is checked as an ordinary file, so its single byte is fine.
    folder.push_back(File("Zebra PresetsSketches.bin", Bytes(1)));  // no tag: an ordinary file
    PayloadPlan plan;
    PlanPayload(folder, "Zebra", &plan);
    EXPECT_EQ(0, plan.errors) << Messages(plan);
}

TEST(PlanPayload, RefusesNamesThatDifferOnlyInCase) {
    std::vector<PayloadInput> folder = GoodFolder();
    folder.push_back(File("zebra read me.TXT", Bytes(3)));
    PayloadPlan plan;
    PlanPayload(folder, "Zebra", &plan);
    // The note goes to the file met second and names the first.
    EXPECT_EQ(1, plan.errors) << Messages(plan);
    EXPECT_NE(std::string::npos,
              Messages(plan).find("error: zebra read me.TXT differs from Zebra Read Me.txt only in case"))
        << Messages(plan);
}

TEST(PlanPayload, RefusesAFolderWithoutABuild) {
    PayloadPlan plan;
    PlanPayload({File("ZebraPresetsSketchesbin", Bytes(768)), File("Zebra.txt", Bytes(3))}, "Zebra", &plan);
    EXPECT_EQ(1, plan.errors);
    EXPECT_NE(std::string::npos, Messages(plan).find("error:  holds no plug-in build")) << Messages(plan);
    // The plan is reused, yet errors is 1 after each call, so each call counts afresh. An empty
    // folder is refused as holding no build.
    PlanPayload({}, "Zebra", &plan);
    EXPECT_EQ(1, plan.errors) << Messages(plan);
    // Data that only starts like a program is no build.
    std::vector<unsigned char> dos = Pe(PeMachineI386);
    // Breaking the signature leaves only the "MZ" start, so PeMachine finds no machine.
    dos[0x40] = 'N';
    PlanPayload({File("Zebra.com", dos)}, "Zebra", &plan);
    EXPECT_EQ(1, plan.errors) << Messages(plan);
}

TEST(PlanPayload, WarnsAboutFilesWithoutTheShortName) {
    std::vector<PayloadInput> folder = GoodFolder();
    folder.push_back(File("Read Me.txt", Bytes(3)));
    folder.push_back(File("zebra notes.txt", Bytes(3)));  // the test is case-sensitive, as the installer's
    PayloadPlan plan;
    PlanPayload(folder, "Zebra", &plan);
    EXPECT_EQ(0, plan.errors) << Messages(plan);
    // Files without the short name still become entries, four plus two, and only get a warning.
    EXPECT_EQ(6u, plan.entries.size());
    EXPECT_EQ("warning: Read Me.txt does not contain the plug-in's short name \"Zebra\": unticking the plug-in "
              "will not skip it\nwarning: zebra notes.txt does not contain the plug-in's short name \"Zebra\": "
              "unticking the plug-in will not skip it\n",
              Messages(plan));
}

TEST(PlanPayload, WarnsWhenOneArchitectureIsMissing) {
    PayloadPlan plan;
    PlanPayload({File("Zebra (x64).8bf", Pe(PeMachineAmd64))}, "Zebra", &plan);
    EXPECT_EQ(0, plan.errors);
    // Missing one architecture is a warning, not an error.
    EXPECT_EQ("warning:  holds no 32-bit build: folders of 32-bit hosts get no plug-in\n", Messages(plan));
}

TEST(PeMachine, ReadsOnlyWholeHeaders) {
    EXPECT_EQ(PeMachineI386, PeMachine(Pe(PeMachineI386).data(), 0x100));
    EXPECT_EQ(PeMachineAmd64, PeMachine(Pe(PeMachineAmd64).data(), 0x100));
    // With 0x45 bytes, the machine field at 0x44 is cut off after its first byte.
    EXPECT_EQ(0u, PeMachine(Pe(PeMachineI386).data(), 0x45));  // the header runs past the end
    std::vector<unsigned char> far = Pe(PeMachineI386);
    // The PE offset 0xFFFFFFFA lies far beyond the 0x100 bytes, and adding the header's few bytes
    // to it would wrap in 32 bits. No machine is read in either case.
    far[0x3C] = 0xFA;
    far[0x3D] = 0xFF;
    far[0x3E] = 0xFF;
    far[0x3F] = 0xFF;
    EXPECT_EQ(0u, PeMachine(far.data(), far.size()));
    // Two bytes end before the offset field at 0x3C.
    EXPECT_EQ(0u, PeMachine((const unsigned char*)"MZ", 2));
}

// Quotes and backslashes are doubled, and comment markers inside the quotes are left alone. A line
// break cannot be quoted, so it is refused.
TEST(ResourceScript, QuotesPathsForTheResourceCompiler) {
    const struct {
        const char* text;
        const char* quoted;
    } cases[] = {
        {"/a b/c.8bf", "\"/a b/c.8bf\""},
        {"/it's/\"q\"/c.8bf", "\"/it's/\"\"q\"\"/c.8bf\""},
        {"/back\\slash/c", "\"/back\\\\slash/c\""},
        {"/* not a comment */", "\"/* not a comment */\""},
    };
    for (const auto& c : cases) {
        std::string quoted;
        ASSERT_TRUE(QuoteRcString(c.text, &quoted));
        EXPECT_EQ(c.quoted, quoted);
    }
    std::string quoted;
    EXPECT_FALSE(QuoteRcString("/line\nbreak", &quoted));
}

TEST(ResourceScript, OneLinePerResourceAndType) {
    PayloadPlan plan;
    PlanPayload(GoodFolder(), "Zebra", &plan);
    std::vector<std::string> paths = {"/p/a", "/p/b", "/p/c", "/p/d"};
    std::string script, bad;
    ASSERT_TRUE(MakeResourceScript(plan, paths, &script, &bad));
    // Skips the script's header up to the first resource line.
    std::string body = script.substr(script.find("LANGUAGE 9"));
    // Each resource line follows LANGUAGE 9, 1 (English, United States), and the type 3000 lines
    // come first. Paths follow the input order: the 64-bit build keeps /p/b, and the shared files
    // keep /p/c and /p/d in both types.
    EXPECT_EQ("LANGUAGE 9, 1\n\"ZEBRA.8BF\" 3000 \"/p/a\"\n"
              "LANGUAGE 9, 1\n\"ZEBRA__PRESETS__SKETCHESBIN\" 3000 \"/p/c\"\n"
              "LANGUAGE 9, 1\n\"ZEBRA_READ_ME.TXT\" 3000 \"/p/d\"\n"
              "LANGUAGE 9, 1\n\"ZEBRA_(:X64).8BF\" 3001 \"/p/b\"\n"
              "LANGUAGE 9, 1\n\"ZEBRA__PRESETS__SKETCHESBIN\" 3001 \"/p/c\"\n"
              "LANGUAGE 9, 1\n\"ZEBRA_READ_ME.TXT\" 3001 \"/p/d\"\n",
              body);
}

}  // namespace
