// Preset records of the maker's other products, stored as REG_BINARY values.
#pragma once

// tag: "PresetsSketchesbin", "PresetsBouquetsbin" or "PresetsPatternsbin".
// Writes the records that lie wholly inside data[size].
void WritePresetBlocks(const char* tag, const unsigned char* data, unsigned long size);
void WritePresetValue(const char* subKey, const char* valueName, unsigned long size,
                      const unsigned char* data);

// The preset tag a file name carries, the first of Sketches, Bouquets and
// Patterns that occurs; null when it carries none.
const char* FindPresetTag(const char* fileName);
// Bytes a preset resource of the tag holds at least: records times record
// size; 0 for an unknown tag.
unsigned long PresetBytesUsed(const char* tag);
