// The install command: the one action that changes the user's system.
#pragma once

#include "os/process.h"
#include "payload/install_target.h"

enum { ShortNameSize = 40 };

// One plug-in selector as the install command sees it.
struct PluginChoice {
    int value;                   // 0: unticked
    char shortName[ShortNameSize];  // looked for in payload file names
};

extern int installDone;

// Installs the payload into targetFolder. Returns 1 when every payload file
// that belongs there was written completely; 0 when the folder could not be
// entered or created, or a file could not be written (installFailure says
// which and why; the files after it are not attempted). Only a full success
// sets installDone.
int RunInstall(const PluginChoice* choices, int count);
