#include "app/install.h"

#include <string.h>

#include "common/text.h"
#include "payload/payload_install.h"

OsModule moduleInstance;
int installDone;
char targetFolder[TargetFolderSize];
InstallFailure installFailure;

int IsWow64() { return OsIsWow64(); }

void NoteInstallFailure(const char* path, unsigned long error) {
    if (installFailure.error) return;
    if (!CopyText(installFailure.path, sizeof(installFailure.path), path)) {
        // Keep the start of an over-long path rather than nothing.
        memcpy(installFailure.path, path, sizeof(installFailure.path) - 1);
        installFailure.path[sizeof(installFailure.path) - 1] = 0;
    }
    installFailure.error = error ? error : OsErrWriteFault;
}

// The payload types that belong in a folder: 64-bit hosts live in folders
// whose names hold "(64", 32-bit programs on 64-bit Windows under "(x86)".
static int PayloadTypesFor(const char* folder, int types[2]) {
    if (!IsWow64()) {
        types[0] = PayloadType32;
        return 1;
    }
    if (strstr(folder, "(64")) {
        types[0] = PayloadType64;
        return 1;
    }
    if (strstr(folder, "86)")) {
        types[0] = PayloadType32;
        return 1;
    }
    types[0] = PayloadType64;
    types[1] = PayloadType32;
    return 2;
}

int RunInstall(const PluginChoice* choices, int count) {
    installFailure.path[0] = 0;
    installFailure.error = 0;
    // Only the last level is created: a host's plug-in folder must exist.
    if (!OsSetCurrentDirectory(targetFolder) && !OsCreateDirectory(targetFolder)) {
        NoteInstallFailure(targetFolder, OsLastError());
        return 0;
    }
    // A failed install can be tried again with other choices: only this
    // run's unticked plug-ins count.
    for (PathEntry& entry : ExcludeTable) entry.text[0] = 0;
    for (int i = 0; i < count; i++)
        if (!choices[i].value) AddExclusion(choices[i].shortName);

    int types[2];
    int typeCount = PayloadTypesFor(targetFolder, types);
    for (int i = 0; i < typeCount; i++)
        OsEnumResourceNames(moduleInstance, types[i], InstallPayloadResource, types[i]);

    if (installFailure.error) return 0;
    installDone = 1;
    return 1;
}
