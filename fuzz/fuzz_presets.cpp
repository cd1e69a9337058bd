// The preset writer with resources of any size: exactly the records that lie
// wholly inside the bytes become values, each a copy of its record.
#include <stdio.h>
#include <string.h>

#include <string>

#include "fuzz_input.h"
#include "os/os_memory.h"
#include "payload/presets.h"

namespace {

struct Layout {
    const char* tag;
    int count;
    size_t recordSize;
    const char* prefix;
    const char* key;
};

const Layout layouts[] = {
    {"PresetsSketchesbin", 12, 64, "Portrait", "Software\\Varnholt\\Drawmill"},
    {"PresetsBouquetsbin", 16, 128, "Bouquet", "Software\\Varnholt\\Vexora"},
    {"PresetsPatternsbin", 12, 128, "Patterns", "Software\\Varnholt\\Vexora"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in = {data, size};
    const Layout& layout = layouts[in.Byte() % 3];
    mem::Reset();
    mem::SetWow64(0);
    // The bytes in a buffer of their own size, so that a read past the end
    // is caught.
    std::string rest = in.Rest();
    unsigned char* bytes = (unsigned char*)malloc(rest.size() ? rest.size() : 1);
    memcpy(bytes, rest.data(), rest.size());
    WritePresetBlocks(layout.tag, bytes, (unsigned long)rest.size());

    size_t whole = rest.size() / layout.recordSize;
    size_t expected = whole < (size_t)layout.count ? whole : (size_t)layout.count;
    FUZZ_CHECK(mem::ValueNames(OsHiveCurrentUser, 0, layout.key).size() == expected);
    for (size_t k = 0; k < expected; k++) {
        char name[20];
        snprintf(name, sizeof(name), "%s%02d", layout.prefix, (int)k + 1);
        mem::Value value;
        FUZZ_CHECK(mem::GetValue(OsHiveCurrentUser, 0, layout.key, name, &value));
        FUZZ_CHECK(value.type == OsRegBinary);
        FUZZ_CHECK(value.data == rest.substr(k * layout.recordSize, layout.recordSize));
    }
    FUZZ_CHECK(mem::OpenKeyCount() == 0);
    free(bytes);
    return 0;
}
