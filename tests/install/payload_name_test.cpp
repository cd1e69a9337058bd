#include <gtest/gtest.h>

#include <string>

#include "os/os_memory.h"
#include "payload/payload_name.h"

namespace {

struct NameCase {
    const char* resource;
    const char* file;
};

const NameCase nameCases[] = {
    {":Q__TESSEL__DEMO.8BF", "qTesselDemo.8bf"},
    {":Q__TESSEL__DEMO(X64).8BF", "qTesselDemo(X64).8bf"},
    {"MY_FILTER.8BF", "My Filter.8bf"},
    {"IT'S_ME.8BF", "It's Me.8bf"},   // an apostrophe starts no capital
    {"X64BIT.8BF", "X64Bit.8bf"},     // digits other than 8 do
    {"A8B", "A8b"},
    {"A9B", "A9B"},
    {"A__1B", "A1B"},                 // the raised digit raises the next one too
    {"A:1B", "A1b"},                  // the character after a colon is skipped
    {":_AB", "_ab"},
    {"AB_", "Ab_"},                   // the last character is never examined
    {"A___B", "A B"},
    {"_AB", " Ab"},
    {"A__", "A"},                     // nothing left after the double underscore
    {"", ""},
    {"x", "X"},
    {"PRESETS__SKETCHESBIN", "PresetsSketchesbin"},
    {"PRESETS__SKETCHES:BIN", "PresetsSketchesbin"},
    {"PRESETS__SKETCHES.BIN", "PresetsSketches.bin"},
    {":Q__TESSEL__PRESETS__SKETCHESBIN", "qTesselPresetsSketchesbin"},
    {"\xC9T\xC9-A", "\xC9t\xC9-A"},   // accented capitals stay; they are letters
};

TEST(MakePayloadFileName, TurnsResourceNamesIntoFileNames) {
    mem::Reset();
    for (const NameCase& c : nameCases) {
        char buf[64];
        snprintf(buf, sizeof(buf), "%s", c.resource);
        EXPECT_STREQ(c.file, MakePayloadFileName(buf)) << "resource name " << c.resource;
        EXPECT_LE(strlen(buf), strlen(c.resource));
    }
}

}  // namespace
