/*
 * Turns preset resources into binary registry values under the current user. Each table entry
 * gives a tag, a record count, a record size, a value-name prefix and a subkey. FindPresetTag maps
 * a payload file name to its tag, and WritePresetBlocks cuts the data into records, naming each by
 * the prefix followed by its number counted from 1 and writing it through WritePresetValue.
 */
#include "payload/presets.h"

#include <string.h>

#include "common/text.h"
#include "os/os.h"

struct PresetLayout {
    const char* tag;
    int count;
    unsigned long recordSize;
    const char* prefix;
    const char* key;
};

// FindPresetTag returns the first entry whose tag occurs in the name, so this order decides a name
// that holds two tags.
static const PresetLayout presetLayouts[] = {
    {"PresetsSketchesbin", 12, 64, "Portrait", "Software\\Varnholt\\Drawmill"},
    {"PresetsBouquetsbin", 16, 128, "Bouquet", "Software\\Varnholt\\Vexora"},
    {"PresetsPatternsbin", 12, 128, "Patterns", "Software\\Varnholt\\Vexora"},
};

void WritePresetValue(const char* subKey, const char* valueName, unsigned long size,
                      const unsigned char* data) {
    // Opened anew for every value: a failure costs only that value.
    OsKey key;
    if (OsRegCreateKey(OsHiveCurrentUser, subKey, &key) != OsOk) return;
    OsRegSetBinary(key, valueName, data, size);
    OsRegCloseKey(key);
}

void WritePresetBlocks(const char* tag, const unsigned char* data, unsigned long size) {
    for (const PresetLayout& layout : presetLayouts) {
        if (strcmp(layout.tag, tag) != 0) continue;
        for (int k = 0; k < layout.count; k++) {
            // Bouquets records are 128 bytes, so the third (k = 2) starts at offset 256 and takes
            // the number 3.
            unsigned long offset = (unsigned long)k * layout.recordSize;
            // A short resource yields only the records that lie wholly inside it.
            if (offset + layout.recordSize > size) return;
            char valueName[20];
            CopyText(valueName, sizeof(valueName), layout.prefix);
            AppendNumber(valueName, sizeof(valueName), (unsigned long)(k + 1), 2);
            WritePresetValue(layout.key, valueName, layout.recordSize, data + offset);
        }
        // The tags are unique, so the first match ends the search.
        return;
    }
}

const char* FindPresetTag(const char* fileName) {
    for (const PresetLayout& layout : presetLayouts)
        if (strstr(fileName, layout.tag)) return layout.tag;
    return NULL;
}

unsigned long PresetBytesUsed(const char* tag) {
    for (const PresetLayout& layout : presetLayouts)
        if (strcmp(layout.tag, tag) == 0) return (unsigned long)layout.count * layout.recordSize;
    return 0;
}
