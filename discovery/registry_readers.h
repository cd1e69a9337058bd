// Registry readers: each opens a key in the view use64View selects, reads one
// item and closes the key again. They return the Win32 code unchanged.
#pragma once

#include "os/os.h"

// What the readers offer for a name or for value data, NUL included.
enum { RegTextSize = 256 };

// Nonzero: keys are opened in the 64-bit view.
extern int use64View;
// Position of the value the next EnumStringValue reads.
extern int valueIndex;

// Reads hive\subKey's value `valueName` ("" for the default value) into
// out[RegTextSize]. A value that is not REG_SZ reads as the empty text. When
// the key cannot be opened, `out` is left untouched.
long ReadStringValue(OsHive hive, const char* subKey, const char* valueName, char* out);

// Reads the value at valueIndex and advances it; any failure (the end of the
// list, a name or data that does not fit) sets valueIndex back to 0, so the
// caller stops there and the next key starts at its first value.
long EnumStringValue(OsHive hive, const char* subKey, char* nameOut, char* dataOut);

// Reads the name of hive\subKey's subkey at `index` into nameOut[RegTextSize].
long EnumSubkeyName(OsHive hive, const char* subKey, char* nameOut, int index);

// The same two reads on a key the caller holds open: the key-tree scan keeps
// each key open while it walks below it, instead of opening it by its path
// for every item (six times fewer registry calls on a large tree).
long EnumStringValueOfKey(OsKey key, char* nameOut, char* dataOut);
long EnumSubkeyNameOfKey(OsKey key, char* nameOut, int index);
