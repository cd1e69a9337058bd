// The host table: where discovery looks for plug-in folders, in the order the
// drop-down list shows them.
#pragma once

#include "discovery/folder_table.h"
#include "os/os.h"

// Folder texts of the lookups, and the drop-down items, are composed here.
extern char scratchPath[FolderTextSize];

// Runs the host table once; fills FolderTable. Leaves use64View at 0.
void FindHostFolders();

// Reads the default value of hive\baseKey\name and returns out[400] holding
// the folder part of it, or null when it names no folder on a drive.
char* ReadFolderValue(OsHive hive, const char* baseKey, const char* name, char* out);

// Copies `base` (when not null) into out[400], ensures a trailing backslash
// and appends `name` when it fits. Returns `out`.
char* JoinPath(char* out, const char* name, const char* base);

// Ends `text` right after the last `c` among its characters from the last but
// one back to the second. Returns `text`.
char* CutAfterLastChar(char* text, char c);
