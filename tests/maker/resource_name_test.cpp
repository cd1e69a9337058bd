#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "payload/payload_name.h"
#include "payload_plan.h"
#include "resource_name.h"

namespace {

std::string Transform(const std::string& resourceName) {
    std::vector<char> buf(resourceName.begin(), resourceName.end());
    buf.push_back(0);
    return MakePayloadFileName(buf.data());
}

struct NameCase {
    const char* file;
    const char* resource;
};

// Real-world names and the resource names they get.
const NameCase nameCases[] = {
    {"qTesselDemo.8bf", ":Q__TESSEL__DEMO.8BF"},
    {"qTesselDemo(X64).8bf", ":Q__TESSEL__DEMO(X64).8BF"},
    {"qTessel Mosaic (x64).8bf", ":Q__TESSEL_MOSAIC_(:X64).8BF"},
    {"My Filter.8bf", "MY_FILTER.8BF"},
    {"It's Me.8bf", "IT'S_ME.8BF"},
    {"X64Bit.8bf", "X64BIT.8BF"},
    {"X64bit.8bf", "X64:BIT.8BF"},        // a lower-case letter after a digit
    {"Zebra 8bit.8bf", "ZEBRA_8BIT.8BF"},  // 8 keeps the next letter as it is
    {"Zebra 88b.8bf", "ZEBRA_88B.8BF"},
    {"Zebra 18B.8bf", "ZEBRA_18__B.8BF"},  // after an 8 a capital needs raising
    {"Zebra 2019x.txt", "ZEBRA_2019:X.TXT"},
    {"Zebra 2019.x.txt", "ZEBRA_2019.X.TXT"},
    {"Zebra (beta).8bf", "ZEBRA_(:BETA).8BF"},  // a lower-case letter after a bracket
    {"Zebra [Beta].8bf", "ZEBRA_[BETA].8BF"},
    {"read_me.txt", ":READ:_ME.TXT"},
    {"read__me.txt", ":READ:_:_ME.TXT"},
    {"_private.bin", ":_PRIVATE.BIN"},
    {"a  b.txt", ":A_ :B.TXT"},             // two blanks: a pair of underscores would vanish
    {"a   b.txt", ":A_ _:B.TXT"},
    {"readme", ":README"},
    {"README", "R__E__A__D__M__E"},
    {"ReadMe.TXT", "READ__ME.__T__X__T"},
    {"#1.bin", ":#1.BIN"},                  // "#1" would be read as resource number 1
    {"Zebra#1.bin", "ZEBRA#1.BIN"},
    {"ZebraPresetsSketchesbin", "ZEBRA__PRESETS__SKETCHESBIN"},
    {"ZebraPresetsBouquetsbin", "ZEBRA__PRESETS__BOUQUETSBIN"},
    {"ZebraPresetsPatternsbin", "ZEBRA__PRESETS__PATTERNSBIN"},
    {"qTesselPresetsSketchesbin", ":Q__TESSEL__PRESETS__SKETCHESBIN"},
    {"Zebra-Stripes v1.2.8bf", "ZEBRA-STRIPES_:V1.2.8BF"},
    {"a", ":A"},
    {"A", "A"},
    {"x_", ":X:_"},
    {"Photo-\xe9" "clair.8bf", "PHOTO-:\xe9" "CLAIR.8BF"},  // code page 1252: a small accented letter
    {"\xc9t\xe9 \xc9t\xe9.8bf", "\xc9T\xe9_\xc9T\xe9.8BF"},
    {"Ab ", "AB "},                         // the last character is never turned
};

TEST(MakeResourceName, RealWorldNames) {
    for (const NameCase& c : nameCases) {
        std::string name, reason;
        ASSERT_TRUE(MakeResourceName(c.file, &name, &reason)) << c.file << ": " << reason;
        EXPECT_EQ(c.resource, name) << c.file;
        EXPECT_EQ(c.file, Transform(name)) << c.file;
        for (char ch : name) EXPECT_FALSE(ch >= 'a' && ch <= 'z') << "capitals only: " << name;
    }
}

// Every character class of the transform: capitals, letters after colons and
// double underscores, blanks, underscores, apostrophes, full stops, 8, other
// digits, brackets, a hyphen, a hash.
const char resourceAlphabet[] = "AB__::_ '.8819()-#";
const char fileAlphabet[] = "aAbB  __:'.8819()-#";

std::string Random(std::mt19937* rng, const char* alphabet, size_t maxLength) {
    size_t n = 1 + (*rng)() % maxLength;
    size_t letters = strlen(alphabet);
    std::string text;
    for (size_t i = 0; i < n; i++) text += alphabet[(*rng)() % letters];
    return text;
}

// The transform of any resource name has a resource name of its own.
TEST(MakeResourceName, InvertsEveryNameTheTransformMakes) {
    std::mt19937 rng(8);
    int checked = 0;
    for (int i = 0; i < 40000; i++) {
        std::string file = Transform(Random(&rng, resourceAlphabet, 14));
        if (file.empty()) continue;
        std::string name, reason;
        ASSERT_TRUE(MakeResourceName(file, &name, &reason)) << "\"" << file << "\": " << reason;
        ASSERT_EQ(file, Transform(name)) << "\"" << file << "\" via \"" << name << "\"";
        checked++;
    }
    EXPECT_GT(checked, 30000);
}

// Any file name is either refused with a reason or given back exactly.
TEST(MakeResourceName, EveryFileNameRoundTripsOrIsRefused) {
    std::mt19937 rng(13);
    int accepted = 0;
    for (int i = 0; i < 40000; i++) {
        std::string file = Random(&rng, fileAlphabet, 12);
        std::string name, reason;
        if (!CheckWindowsFileName(file, &reason) || !MakeResourceName(file, &name, &reason)) {
            EXPECT_FALSE(reason.empty()) << file;
            continue;
        }
        ASSERT_EQ(file, Transform(name)) << "\"" << file << "\" via \"" << name << "\"";
        accepted++;
    }
    EXPECT_GT(accepted, 20000);
}

// Every printable ASCII name of up to three characters.
TEST(MakeResourceName, AcceptsEveryShortPrintableName) {
    std::string file;
    for (int a = 0x20; a < 0x7F; a++)
        for (int b = 0x1F; b < 0x7F; b++)
            for (int c = 0x1F; c < 0x7F; c++) {
                file = std::string(1, (char)a);
                if (b >= 0x20) file += (char)b;
                if (b >= 0x20 && c >= 0x20) file += (char)c;
                std::string name, reason;
                ASSERT_TRUE(MakeResourceName(file, &name, &reason)) << "\"" << file << "\": " << reason;
                ASSERT_EQ(file, Transform(name)) << "\"" << file << "\"";
                ASSERT_NE('#', name[0]) << file;
            }
}

}  // namespace
