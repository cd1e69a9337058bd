// The key-tree scan against an in-memory registry that the input builds:
// keys at any depth with short or long names, string values and others,
// links back up the tree, in both hives and on either code page. The scan
// must end within its key limit and leave the readers as it found them.
#include <string.h>

#include <string>
#include <vector>

#include "discovery/ansi_text.h"
#include "discovery/folder_table.h"
#include "discovery/key_scan.h"
#include "discovery/registry_readers.h"
#include "fuzz_input.h"
#include "os/os_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in = {data, size};
    mem::Reset();
    mem::SetCodePage(in.Byte() & 1 ? 932 : 1252);
    for (PathEntry& entry : FolderTable) entry = PathEntry();
    use64View = 0;
    valueIndex = 0;
    if (in.Byte() & 1) mem::PutFile("c:\\inst581.txt", "");

    // Keys made so far, below the vendor key; new ones go under one of them.
    std::vector<std::string> keys = {"Software\\Varnholt"};
    for (int op = 0; op < 64 && in.left; op++) {
        int code = in.Byte();
        OsHive hive = code & 0x80 ? OsHiveLocalMachine : OsHiveCurrentUser;
        const std::string& parent = keys[(size_t)in.Byte() % keys.size()];
        switch (code & 3) {
            case 0: {  // a subkey; its name may be long, repeated in
                std::string name = in.Text(64);
                if (name.empty() || FindOnChar(name.c_str(), "\\")) break;
                if (code & 0x40) name = std::string((size_t)(code & 0x3F) * 4, name[0]) + name;
                keys.push_back(parent + "\\" + name);
                mem::CreateKey(hive, 0, keys.back());
                break;
            }
            case 1: {  // a value, mostly a string naming a folder that exists
                std::string name = in.Text(255);
                std::string text = in.Text(300);
                if (code & 0x40 && text.size() > 2) mem::AddFolder(text);
                mem::SetValue(hive, 0, parent, name, code & 0x20 ? OsRegExpandSz : OsRegSz,
                              text + std::string(1, '\0'));
                break;
            }
            case 2: {  // a link back to a key above or to itself
                std::string name = in.Text(8);
                if (name.empty() || FindOnChar(name.c_str(), "\\")) break;
                mem::LinkKey(hive, 0, parent + "\\" + name, keys[(size_t)in.Byte() % keys.size()]);
                break;
            }
            default:  // raw bytes of any type
                mem::SetValue(hive, 0, parent, in.Text(40), (unsigned long)(code >> 2) & 7,
                              in.Text(300));
        }
    }
    int visited = ScanHostKeys("software", "varnholt", "", nullptr, nullptr);
    FUZZ_CHECK(visited >= 2 && visited <= ScanKeyLimit);
    FUZZ_CHECK(mem::OpenKeyCount() == 0);
    FUZZ_CHECK(valueIndex == 0);
    for (const PathEntry& entry : FolderTable) {
        if (!entry.text[0]) break;
        FUZZ_CHECK(strlen(entry.text) < FolderTextSize);
        FUZZ_CHECK(EndsWithBackslash(entry.text));
    }
    return 0;
}
