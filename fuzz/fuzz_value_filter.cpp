// The value filter and the candidate normalisation with any bytes a registry
// value can carry: one value under a host's key, as the scan meets it, and
// the same text handed straight to the candidate list.
#include <string.h>

#include "discovery/ansi_text.h"
#include "discovery/folder_table.h"
#include "discovery/key_scan.h"
#include "discovery/registry_readers.h"
#include "fuzz_input.h"
#include "os/os_memory.h"

namespace {

void Reset(int codePage) {
    mem::Reset();
    mem::SetCodePage(codePage);
    for (PathEntry& entry : FolderTable) entry = PathEntry();
    use64View = 0;
    valueIndex = 0;
}

// What every stored folder must be, whatever came in.
void CheckTable() {
    for (const PathEntry& entry : FolderTable) {
        if (!entry.text[0]) break;
        size_t length = strlen(entry.text);
        FUZZ_CHECK(length < FolderTextSize);
        FUZZ_CHECK(EndsWithBackslash(entry.text));
    }
    FUZZ_CHECK(mem::OpenKeyCount() == 0);
    FUZZ_CHECK(valueIndex == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in = {data, size};
    int flags = in.Byte();
    int codePage = flags & 1 ? 932 : 1252;
    // Mostly strings; now and then another type, which must read as empty.
    static const unsigned long types[] = {OsRegSz, OsRegSz, OsRegSz, OsRegSz,
                                          OsRegExpandSz, OsRegBinary, OsRegDword, OsRegMultiSz};
    unsigned long type = types[(flags >> 1) & 7];
    std::string key = in.Text(120);
    std::string name = in.Text(255);
    std::string text = in.Rest();

    // Through the scan: the folder the text names exists.
    Reset(codePage);
    if (text.size() > 2 && text[1] == ':' && text.find('\0') == std::string::npos)
        mem::AddFolder(text);
    mem::SetValue(OsHiveCurrentUser, 0, "Software\\Adobe\\Photoshop\\" + key, name, type,
                  text + std::string(1, '\0'));
    ScanHostKeys("software", "adobe", "photoshop", nullptr, nullptr);
    CheckTable();
    // Only a drive, a colon and a backslash lead the text that is kept (a
    // drive root only where the vendor cut leaves one: C:\Varnholt).
    for (const PathEntry& entry : FolderTable)
        if (entry.text[0]) FUZZ_CHECK(entry.text[1] == ':' && entry.text[2] == '\\');

    // Straight to the candidate list, in a buffer of the size callers use,
    // with whatever text: the vendor cut can leave "\" of "\Varnish".
    Reset(codePage);
    char buffer[FolderTextSize];
    size_t length = strnlen(text.c_str(), FolderTextSize - 1);
    memcpy(buffer, text.c_str(), length);
    buffer[length] = 0;
    if (length > 2) mem::AddFolder(buffer);
    AddCandidateFolder(buffer, "fuzz");
    CheckTable();
    return 0;
}
