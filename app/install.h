// The install command: the one action that changes the user's system.
#pragma once

#include "os/os.h"

enum { TargetFolderSize = 400, ShortNameSize = 40 };

// One plug-in selector as the install command sees it.
struct PluginChoice {
    int value;                   // 0: unticked
    char shortName[ShortNameSize];  // looked for in payload file names
};

// Why the last install failed, for the dialog to tell the user.
struct InstallFailure {
    char path[TargetFolderSize + 400];  // the folder or file that could not be written
    unsigned long error;                // Win32 error code
};

extern OsModule moduleInstance;
extern int installDone;
extern char targetFolder[TargetFolderSize];
extern InstallFailure installFailure;

// Nonzero on 64-bit Windows.
int IsWow64();

// Installs the payload into targetFolder. Returns 1 when every payload file
// that belongs there was written completely; 0 when the folder could not be
// entered or created, or a file could not be written (installFailure says
// which and why). Only a full success sets installDone.
int RunInstall(const PluginChoice* choices, int count);

// Records the first failure of an install run; later ones are ignored.
void NoteInstallFailure(const char* path, unsigned long error);
