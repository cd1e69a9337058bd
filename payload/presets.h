// Preset records of the maker's other products, stored as REG_BINARY values.
#pragma once

// tag: "PresetsSketchesbin", "PresetsBouquetsbin" or "PresetsPatternsbin".
// Writes the records that lie wholly inside data[size].
void WritePresetBlocks(const char* tag, const unsigned char* data, unsigned long size);
void WritePresetValue(const char* subKey, const char* valueName, unsigned long size,
                      const unsigned char* data);
