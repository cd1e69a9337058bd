// Times FindHostFolders against the real (Wine) registry of the prefix it
// runs in, as the installer runs it at start-up.
//   discovery_bench seed FIRST LAST   adds products FIRST..LAST-1 of a vendor
//                                      tree to the registry (1,000 keys each)
//   discovery_bench time ROUNDS       prints "round N  SECONDS s  FOLDERS folders"
// The tree: per product 20 versions x 50 components under
// HKLM\Software\Adobe\Photoshop NN (64-bit view), three string values per
// key; one key in fifty names an existing plug-in folder.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "discovery/folder_table.h"
#include "discovery/host_table.h"

static void SetText(HKEY key, const char* name, const char* text) {
    RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)text, (DWORD)strlen(text) + 1);
}

static int Seed(int first, int last) {
    for (int p = first; p < last; p++) {
        for (int v = 0; v < 20; v++) {
            char folder[MAX_PATH];
            snprintf(folder, sizeof(folder), "C:\\Hosts\\P%02d", p);
            CreateDirectoryA("C:\\Hosts", NULL);
            CreateDirectoryA(folder, NULL);
            snprintf(folder, sizeof(folder), "C:\\Hosts\\P%02d\\V%02d", p, v);
            CreateDirectoryA(folder, NULL);
            strcat(folder, "\\Plug-ins");
            CreateDirectoryA(folder, NULL);
            for (int c = 0; c < 50; c++) {
                char path[200];
                snprintf(path, sizeof(path), "Software\\Adobe\\Photoshop %02d\\%02d.0\\Component %02d", p, v, c);
                HKEY key;
                if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, NULL, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY,
                                    NULL, &key, NULL) != ERROR_SUCCESS)
                    return 1;
                SetText(key, "Version", "1.0.0");
                SetText(key, "InstallPath", "C:\\Program Files\\Adobe\\Component");
                if (c == 7) SetText(key, "PluginPath", folder);
                else SetText(key, "Directory", "C:\\Nowhere");
                RegCloseKey(key);
            }
        }
    }
    return 0;
}

static int Time(int rounds) {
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

int main(int argc, char** argv) {
    if (argc == 4 && !strcmp(argv[1], "seed")) return Seed(atoi(argv[2]), atoi(argv[3]));
    if (argc == 3 && !strcmp(argv[1], "time")) return Time(atoi(argv[2]));
    fprintf(stderr, "usage: discovery_bench seed FIRST LAST | time ROUNDS\n");
    return 2;
}
