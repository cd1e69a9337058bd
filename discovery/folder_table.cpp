#include "discovery/folder_table.h"

#include <string.h>

#include "common/text.h"
#include "discovery/ansi_text.h"
#include "discovery/diag_log.h"
#include "discovery/registry_readers.h"
#include "os/os.h"

PathEntry FolderTable[PathEntryCount];

int TestFolder(char* text) {
    size_t length = strlen(text);
    if (EndsWithBackslash(text)) text[--length] = 0;
    // Texts of three characters or fewer are never tried: a drive root is no
    // plug-in folder. Characters go from the end one at a time, two-byte
    // ones whole.
    while (length > 3) {
        if (OsSetCurrentDirectory(text)) return 1;
        size_t last = PrevCharStart(text, length);
        if (text[last] == '\\') return 0;
        text[last] = 0;
        length = last;
    }
    return 0;
}

void TitleCasePath(char* text) {
    LowerLetters(text);
    if (!text[0]) return;
    if (CharSizeAt(text) == 1) text[0] = OsCharUpper(text[0]);
    for (char* at = text; *at;) {
        char* next = at + CharSizeAt(at);
        // Read as signed: the characters from 128 up, lead bytes among them,
        // are never raised.
        signed char c = (signed char)*next;
        if (c && !OsIsCharAlpha(*at) && c >= 'A' && c <= 'z') *next = OsCharUpper(*next);
        at = next;
    }
}

char* EnsureTrailingBackslash(char* text) {
    size_t length = strlen(text);
    if (length && !EndsWithBackslash(text) && length + 1 < FolderTextSize) {
        text[length] = '\\';
        text[length + 1] = 0;
    }
    return text;
}

// Only the first "varn" counts, and only right after a backslash.
static void CutVendorFolder(char* text) {
    char* found = FindOnChar(text, "varn");
    if (!found || found == text) return;
    size_t before = PrevCharStart(text, (size_t)(found - text));
    if (text + before == found - 1 && found[-1] == '\\') *found = 0;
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
    LowerLetters(text);
    CutVendorFolder(text);
    EnsureTrailingBackslash(text);
    // A text too long to take its backslash names no folder Windows can enter.
    if (!EndsWithBackslash(text)) return;
    TitleCasePath(text);
    StoreFolder(text);
}
