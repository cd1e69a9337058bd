// Runs the install command once into the folder given, with the payload this
// program carries, and prints what the dialog would report:
//   volume_probe FOLDER\   ->  "rc 0|1", "error N", "path P", "reason TEXT"
// run_volume_tests.py drives it against volumes that fill up, turn read-only
// or refuse entry.
#include <windows.h>
#include <stdio.h>

#include "app/install.h"
#include "payload/payload_install.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: volume_probe FOLDER\\\n");
        return 2;
    }
    moduleInstance = GetModuleHandleA(NULL);
    lstrcpynA(targetFolder, argv[1], sizeof(targetFolder));
    PluginChoice choice = {2, "qTessel"};
    int rc = RunInstall(&choice, 1);
    char reason[512] = "";
    if (installFailure.error) {
        DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      NULL, installFailure.error, 0, reason, sizeof(reason), NULL);
        while (length && (reason[length - 1] == '\n' || reason[length - 1] == '\r'))
            reason[--length] = 0;
    }
    printf("rc %d\nerror %lu\npath %s\nreason %s\n", rc, installFailure.error, installFailure.path,
           reason);
    return 0;
}
