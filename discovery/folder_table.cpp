#include "discovery/folder_table.h"

#include <string.h>

#include "common/text.h"
#include "discovery/diag_log.h"
#include "discovery/registry_readers.h"
#include "os/os.h"

PathEntry FolderTable[PathEntryCount];

int TestFolder(char* text) {
    int length = (int)strlen(text);
    if (length > 0 && text[length - 1] == '\\') text[--length] = 0;
    // Texts of three characters or fewer are never tried: a drive root is no
    // plug-in folder.
    for (int i = length - 1; i > 2; i--) {
        if (OsSetCurrentDirectory(text)) return 1;
        if (text[i] == '\\') return 0;
        text[i] = 0;
    }
    return 0;
}

void TitleCasePath(char* text) {
    LowerAscii(text);
    if (!text[0]) return;
    text[0] = OsCharUpper(text[0]);
    for (int i = 0; text[i] && text[i + 1]; i++) {
        // Read as signed: the characters from 128 up are never raised.
        signed char next = (signed char)text[i + 1];
        if (!OsIsCharAlpha(text[i]) && next >= 'A' && next <= 'z')
            text[i + 1] = OsCharUpper(text[i + 1]);
    }
}

char* EnsureTrailingBackslash(char* text) {
    size_t length = strlen(text);
    if (length && text[length - 1] != '\\' && length + 1 < FolderTextSize) {
        text[length] = '\\';
        text[length + 1] = 0;
    }
    return text;
}

// Only the first "varn" counts, and only right after a backslash.
static void CutVendorFolder(char* text) {
    char* found = strstr(text, "varn");
    if (found && found > text && found[-1] == '\\') *found = 0;
}

static void StoreFolder(const char* text) {
    for (PathEntry& entry : FolderTable) {
        if (!entry.text[0]) {
            CopyText(entry.text, sizeof(entry.text), text);
            entry.view64 = use64View;
            return;
        }
        if (OsCompareText(entry.text, text) == 0) return;
    }
}

void AddCandidateFolder(char* text, const char* description) {
    if (!TestFolder(text)) return;
    LogCandidateFolder(description, text);
    LowerAscii(text);
    CutVendorFolder(text);
    EnsureTrailingBackslash(text);
    size_t length = strlen(text);
    // A text too long to take its backslash names no folder Windows can enter.
    if (!length || text[length - 1] != '\\') return;
    TitleCasePath(text);
    StoreFolder(text);
}
