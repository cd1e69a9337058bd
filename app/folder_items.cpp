/*
 * Builds one drop-down entry from FolderTable: the folder text, plus the vendor subfolder when
 * asked, or an empty out on any failure.
 */
#include "app/folder_items.h"

#include "common/text.h"
#include "discovery/folder_table.h"

int FolderItemText(int index, char* out, size_t size) {
    out[0] = 0;
    if (index < 0 || index >= PathEntryCount || !FolderTable[index].text[0]) return 0;
    if (!CopyText(out, size, FolderTable[index].text)) return 0;
    // A half-appended subfolder would name a wrong folder, so out is cleared.
    if (FolderTable[index].addVendorFolder && !AppendText(out, size, "Varnholt\\")) {
        out[0] = 0;
        return 0;
    }
    return 1;
}
