// The key-tree scan: walks one vendor's keys under HKEY_CURRENT_USER, then
// HKEY_LOCAL_MACHINE, and hands every string value that names a plug-in folder
// of the host to AddCandidateFolder.
#pragma once

// Key paths, names, data and descriptions of a scan live in buffers this big.
enum { ScanTextSize = 400, KeyPathDepth = 19 };

// Where a walk went down: per level, the subkey position taken and the length
// of the key path before it.
struct KeyPathStack {
    int top;
    int savedIndex[20];
    int savedLength[20];

    void Reset();
    // Appends "\" and `name` to path[ScanTextSize], saves `index` and sets it
    // to 0. Refused (returns 0, nothing changes) when KeyPathDepth levels are
    // held or the longer path would not fit.
    int Push(char* path, const char* name, int& index);
    // Cuts `path` back and returns the position saved at the top level; -1
    // when the stack is empty.
    int Pop(char* path);
};

// Removes whatever stands before the first letter, in place.
void TrimToFirstLetter(char* text);

// The most keys one scan enters, over both hives and counting both start
// keys: far above any real host's tree, and an end to trees that registry
// links make loop.
enum { ScanKeyLimit = 50000 };

// `nameFilter` and `suffix` may be null. Returns the number of keys entered.
int ScanHostKeys(const char* rootKey, const char* vendorKey, const char* keyword,
                 const char* nameFilter, const char* suffix);
