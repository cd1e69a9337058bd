// The fixed record shared by the candidate folder list and the exclusion list.
#pragma once

struct PathEntry {
    char text[800];       // NUL-terminated; empty marks a free entry
    int addVendorFolder;  // the drop-down item gets "Varnholt\" appended
    int view64;           // the registry view the folder was found in
    PathEntry() : addVendorFolder(1), view64(0) { text[0] = 0; }
};

enum { PathEntryCount = 20 };
