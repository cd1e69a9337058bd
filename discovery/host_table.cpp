/*
 * Gathers candidate plug-in folders in the order the drop-down list shows them. It first scans
 * host vendors' registry key trees, then reads two program paths from the registry and turns each
 * into a plug-in folder with ReadFolderValue and JoinPath. scratchPath is the shared buffer where
 * such a folder gets its subfolder appended before AddCandidateFolder.
 */
#include "discovery/host_table.h"

#include <string.h>

#include "os/process.h"
#include "common/text.h"
#include "discovery/ansi_text.h"
#include "discovery/folder_table.h"
#include "discovery/key_scan.h"
#include "discovery/registry_readers.h"

char scratchPath[FolderTextSize];

// With base null, out must already hold a text, and name is appended to it.
char* JoinPath(char* out, const char* name, const char* base) {
    if (base) CopyText(out, FolderTextSize, base);
    EnsureTrailingBackslash(out);
    AppendText(out, FolderTextSize, name);
    return out;
}

char* CutAfterLastChar(char* text, char c) {
    // The first and the last character are never looked at.
    char* found = nullptr;
    // Starts past the first character and stops before the last. Only a one-byte character can
    // match, so the trail byte of a two-byte character never does.
    for (char* at = text + CharSizeAt(text); *at;) {
        size_t size = CharSizeAt(at);
        if (!at[size]) break;
        if (size == 1 && *at == c) found = at;
        at += size;
    }
    // Keeps c itself: "C:\Tools\app.exe" %1 becomes "C:\Tools\, and ReadFolderValue then trims the
    // leading quote.
    if (found) found[1] = 0;
    return text;
}

char* ReadFolderValue(OsHive hive, const char* baseKey, const char* name, char* out) {
    char keyPath[400];
    char data[404];
    if (!CopyText(keyPath, sizeof(keyPath), baseKey)) return nullptr;
    JoinPath(keyPath, name, nullptr);
    // A nonzero code means the key or value could not be read.
    if (ReadStringValue(hive, keyPath, "", data)) return nullptr;
    // A command line or program path: keep the folder, drop quotes and blanks.
    CutAfterLastChar(data, '\\');
    TrimToFirstLetter(data);
    if (!data[0] || data[1] != ':') return nullptr;
    CopyText(out, FolderTextSize, data);
    return out;
}

static void LookUpProgramFolder(OsHive hive, const char* baseKey, const char* name,
                                const char* pluginFolder, const char* description) {
    if (!ReadFolderValue(hive, baseKey, name, scratchPath)) return;
    JoinPath(scratchPath, pluginFolder, nullptr);
    AddCandidateFolder(scratchPath, description);
}

void FindHostFolders() {
    // The 64-bit view is asked for only on WOW64. use64View returns to 0 because the later scans
    // and ReadStringValue read the installer's own view.
    use64View = 0;
    ScanHostKeys("software", "varnholt", "", nullptr, nullptr);
    if (IsWow64()) {
        use64View = 1;
        ScanHostKeys("software", "adobe", "photoshop", nullptr, nullptr);
    }
    use64View = 0;
    ScanHostKeys("software", "adobe", "photoshop", nullptr, nullptr);
    ScanHostKeys("software", "corel", "paint", nullptr, nullptr);
    ScanHostKeys("software", "jasc", "paint", nullptr, nullptr);
    ScanHostKeys("software", "xara", "xarax", nullptr, nullptr);
    LookUpProgramFolder(OsHiveLocalMachine,
                        "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths", "fireworks.exe",
                        "plug-ins", "appath");
    LookUpProgramFolder(OsHiveClassesRoot, "PI3.Image", "shell\\open\\command", "plugin", "shell");
}
