#include "discovery/key_scan.h"

#include <string.h>

#include "common/text.h"
#include "discovery/ansi_text.h"
#include "discovery/folder_table.h"
#include "discovery/registry_readers.h"
#include "os/os.h"

void KeyPathStack::Reset() { top = -1; }

int KeyPathStack::Push(char* path, const char* name, int& index) {
    if (top + 1 >= KeyPathDepth) return 0;
    size_t length = strlen(path);
    if (length + 1 + strlen(name) >= ScanTextSize) return 0;
    top++;
    savedIndex[top] = index;
    savedLength[top] = (int)length;
    path[length] = '\\';
    memcpy(path + length + 1, name, strlen(name) + 1);
    index = 0;
    return 1;
}

int KeyPathStack::Pop(char* path) {
    if (top < 0) return -1;
    path[savedLength[top]] = 0;
    return savedIndex[top--];
}

void TrimToFirstLetter(char* text) {
    if (OsIsCharAlpha(text[0])) return;
    // Cut to 390 characters, never through a two-byte one.
    if (strlen(text) > 390) text[PrevCharStart(text, 391)] = 0;
    char* letter = text;
    while (*letter && !OsIsCharAlpha(*letter)) letter += CharSizeAt(letter);
    memmove(text, letter, strlen(letter) + 1);
}

namespace {

struct ScanRequest {
    const char* keyword;
    const char* nameFilter;
    const char* suffix;
};

struct ScanBuffers {
    char keyPath[ScanTextSize];
    char valueName[ScanTextSize];
    char valueData[ScanTextSize];
    char description[ScanTextSize];  // also takes the subkey names
};

// The hive labels both take 20 characters with the blanks after them.
const char* HiveLabel(OsHive hive) {
    return hive == OsHiveLocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER ";
}

// The description only feeds the diagnostic log, so one too long for its
// buffer is cut rather than costing the folder.
void AppendPiece(ScanBuffers& b, const char* piece) {
    AppendTextCut(b.description, sizeof(b.description), piece);
    AppendTextCut(b.description, sizeof(b.description), "  ");
}

// 1 when the value names a plug-in folder of the host; may append the suffix
// to the data and lower-cases the key path and, unless the path says plug,
// the value name.
int AcceptValue(const ScanRequest& r, ScanBuffers& b) {
    char* data = b.valueData;
    char* name = b.valueName;
    if (!data[0]) return 0;  // also every value that is not REG_SZ
    TrimToFirstLetter(data);
    // A drive letter, a colon and a backslash: "C:Plug-ins" would resolve
    // against whatever the current folder of that drive is.
    if (!data[0] || data[1] != ':' || data[2] != '\\') return 0;
    LowerLetters(b.keyPath);
    if (!FindOnChar(b.keyPath, r.keyword)) return 0;
    if (FindOnChar(b.keyPath, "plug")) return 1;
    LowerLetters(name);
    if (FindOnChar(name, "plug") || FindOnChar(name, "directory1") || FindOnChar(name, "directory2") ||
        FindOnChar(name, "directory3"))
        return 1;
    if (!r.nameFilter || !FindOnChar(name, r.nameFilter)) return 0;
    return !r.suffix || AppendText(data, sizeof(b.valueData), r.suffix);
}

// Reads the first `count` values of the key, fewer when one cannot be read.
// A key whose path lacks the keyword is not read at all: none of its values
// could be accepted.
void ScanValues(const ScanRequest& r, OsHive hive, OsKey key, unsigned long count, ScanBuffers& b) {
    LowerLetters(b.keyPath);
    if (!FindOnChar(b.keyPath, r.keyword)) return;
    for (unsigned long n = 0; n < count; n++) {
        if (EnumStringValueOfKey(key, b.valueName, b.valueData) != 0) return;
        if (!AcceptValue(r, b)) continue;
        b.description[0] = 0;
        AppendPiece(b, HiveLabel(hive));
        AppendPiece(b, b.keyPath);
        AppendPiece(b, b.valueName);
        AddCandidateFolder(b.valueData, b.description);
    }
    valueIndex = 0;
}

// The key's counts, asked once instead of reading on to the end of each
// list; a key that will not tell is read until a read fails.
void CountItems(OsKey key, unsigned long& subkeys, unsigned long& values) {
    if (OsRegCountItems(key, &subkeys, &values) != OsOk) subkeys = values = (unsigned long)-1;
}

// Pre-order, depth first: a key's values, then each subkey with its subtree.
// Each key on the way down stays open (open[level]) until its subtree is done.
// Stops once `visited` reaches ScanKeyLimit.
void WalkHive(const ScanRequest& r, OsHive hive, const char* startKey, KeyPathStack& stack,
              ScanBuffers& b, int& visited) {
    if (visited >= ScanKeyLimit) return;
    if (!CopyText(b.keyPath, sizeof(b.keyPath), startKey)) return;
    OsKey open[KeyPathDepth + 1];
    unsigned long subkeys[KeyPathDepth + 1], values;
    int level = 0;
    valueIndex = 0;
    visited++;
    if (OsRegOpenKey(hive, b.keyPath, use64View, &open[0]) != OsOk) return;
    int index = 0;
    CountItems(open[0], subkeys[0], values);
    ScanValues(r, hive, open[0], values, b);
    for (;;) {
        b.description[0] = 0;
        if ((unsigned long)index < subkeys[level] &&
            EnumSubkeyNameOfKey(open[level], b.description, index) == 0) {
            // A subkey too deep or with too long a path is passed over.
            if (!stack.Push(b.keyPath, b.description, index)) {
                index++;
                continue;
            }
            // A tree larger than any host's ends the scan here.
            if (visited >= ScanKeyLimit) {
                for (; level >= 0; level--) OsRegCloseKey(open[level]);
                stack.Reset();
                return;
            }
            // One that cannot be opened yields neither values nor subkeys.
            if (OsRegOpenSubKey(open[level], b.description, use64View, &open[level + 1]) != OsOk) {
                index = stack.Pop(b.keyPath) + 1;
                continue;
            }
            visited++;
            level++;
            CountItems(open[level], subkeys[level], values);
            ScanValues(r, hive, open[level], values, b);
            continue;
        }
        OsRegCloseKey(open[level]);
        int parentIndex = stack.Pop(b.keyPath);
        if (parentIndex < 0) return;
        level--;
        index = parentIndex + 1;
    }
}

}  // namespace

int ScanHostKeys(const char* rootKey, const char* vendorKey, const char* keyword,
                 const char* nameFilter, const char* suffix) {
    ScanRequest request = {keyword, nameFilter, suffix};
    ScanBuffers buffers;
    char startKey[ScanTextSize];
    if (!CopyText(startKey, sizeof(startKey), rootKey) || !AppendText(startKey, sizeof(startKey), "\\") ||
        !AppendText(startKey, sizeof(startKey), vendorKey))
        return 0;
    KeyPathStack stack;
    stack.Reset();
    int visited = 0;
    WalkHive(request, OsHiveCurrentUser, startKey, stack, buffers, visited);
    WalkHive(request, OsHiveLocalMachine, startKey, stack, buffers, visited);
    return visited;
}
