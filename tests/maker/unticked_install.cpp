// unticked_install INSTALLER FOLDER SHORTNAME
// Runs the install command over another installer's payload, as that
// installer does, with the plug-in SHORTNAME unticked. A single-plug-in
// dialog never installs with its one plug-in unticked, so this is how a test
// sees the exclusion rule at work on a maker's real resources.
#include <windows.h>

#include <stdio.h>

#include "app/install.h"
#include "common/text.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: unticked_install INSTALLER FOLDER SHORTNAME\n");
        return 2;
    }
    HMODULE installer = LoadLibraryExA(argv[1], NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (!installer) {
        printf("load %lu\n", GetLastError());
        return 1;
    }
    moduleInstance = installer;
    CopyText(targetFolder, sizeof(targetFolder), argv[2]);
    PluginChoice choice = {0, ""};
    CopyText(choice.shortName, sizeof(choice.shortName), argv[3]);
    int ok = RunInstall(&choice, 1);
    printf("install %d error %lu\n", ok, installFailure.error);
    return ok ? 0 : 1;
}
