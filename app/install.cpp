#include "app/install.h"

#include "payload/payload_install.h"

int installDone;

// What SetCurrentDirectory says of a file where a folder is wanted: Wine and
// Windows answer "invalid name" with a trailing backslash, "not a directory"
// without; "not found" beside "already exists" can only mean no folder either.
static int NotAFolder(unsigned long enterError) {
    return enterError == OsErrFileNotFound || enterError == OsErrPathNotFound ||
           enterError == OsErrInvalidName || enterError == OsErrDirectory;
}

// The first failure ends the install into this folder: what was there stays
// as it was, and no more new files join it.
static int InstallUntilFailure(OsModule module, int type, const char* name, intptr_t param) {
    return InstallPayloadResource(module, type, name, param) && !installFailure.error;
}

int RunInstall(const PluginChoice* choices, int count) {
    ClearInstallFailure();
    // Only the last level is created: a host's plug-in folder must exist.
    if (!OsSetCurrentDirectory(targetFolder)) {
        unsigned long enterError = OsLastError();
        if (!OsCreateDirectory(targetFolder)) {
            unsigned long error = OsLastError();
            // Something is there already. Unless it is no folder (a file in
            // the way), why it could not be entered is the real reason.
            if (error == OsErrAlreadyExists && !NotAFolder(enterError)) error = enterError;
            NoteInstallFailure(targetFolder, error);
            return 0;
        }
    }
    // Held to the end, so it cannot be swapped for a link meanwhile; one that
    // already is a link (anyone may make one of a folder they can write) is
    // refused: the plug-ins would land where it points, elevated.
    OsFile held = OsHoldFolder(targetFolder);
    if (!held) {
        NoteInstallFailure(targetFolder, OsLastError());
        return 0;
    }
    RemoveLeftoverTempFiles();
    // A failed install can be tried again with other choices: only this
    // run's unticked plug-ins count.
    for (PathEntry& entry : ExcludeTable) entry.text[0] = 0;
    for (int i = 0; i < count; i++)
        if (!choices[i].value) AddExclusion(choices[i].shortName);

    int types[2];
    int typeCount = PayloadTypesFor(targetFolder, types);
    for (int i = 0; i < typeCount && !installFailure.error; i++)
        OsEnumResourceNames(moduleInstance, types[i], InstallUntilFailure, types[i]);
    OsReleaseFolder(held);

    if (installFailure.error) return 0;
    installDone = 1;
    return 1;
}
