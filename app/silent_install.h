// The unattended install: what the switches ask for, without any window.
#pragma once

#include <stddef.h>

#include "app/command_line.h"

enum {
    ExitOk = 0,                // installed, or the list of switches shown
    ExitNoFolder = 1,          // discovery found no plug-in folder
    ExitWriteFailed = 2,       // a folder or file could not be written
    ExitBadCommandLine = 87,   // ERROR_INVALID_PARAMETER
    // ERROR_INSTALL_ALREADY_RUNNING: deployment tools know to try again later.
    ExitAlreadyRunning = 1618,
    RunTheDialog = -1,
};

// Acts on a command line that ParseCommandLine read (parsed: what it
// returned). Returns the process's exit code, or RunTheDialog when the
// dialog is to run (no switch, or /LOG= alone, whose log then stays open).
// box[size] receives the text of a message box for the caller to show, or
// stays empty; with /S it always stays empty.
int RunCommandLine(const CommandLine& options, int parsed, char* box, size_t size);

// The install of /S: into the /D= folder, into every folder that discovery
// finds (/ALL), or into the first one, as the dialog would select it. Every
// plug-in is installed. Returns ExitOk, ExitNoFolder or ExitWriteFailed.
int RunSilentInstall(const CommandLine& options);
