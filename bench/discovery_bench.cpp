// Times FindHostFolders against the real (Wine) registry of the prefix it
// runs in, as the installer runs it at start-up. Prints one line per round:
//   round N  SECONDS s  FOLDERS folders
// bench/bench.py seeds the registry and reads these lines.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include "discovery/folder_table.h"
#include "discovery/host_table.h"

int main(int argc, char** argv) {
    int rounds = argc > 1 ? atoi(argv[1]) : 5;
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    for (int round = 1; round <= rounds; round++) {
        for (PathEntry& entry : FolderTable) entry = PathEntry();
        QueryPerformanceCounter(&start);
        FindHostFolders();
        QueryPerformanceCounter(&end);
        int folders = 0;
        while (folders < PathEntryCount && FolderTable[folders].text[0]) folders++;
        printf("round %d  %.4f s  %d folders\n", round,
               (double)(end.QuadPart - start.QuadPart) / (double)frequency.QuadPart, folders);
    }
    return 0;
}
