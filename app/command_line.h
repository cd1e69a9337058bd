// The installer's switches, read from its command line. Pure text work: no
// OS call, so every rule is tested natively.
#pragma once

#include "payload/install_target.h"

enum { LogPathSize = 260, SwitchTextSize = 40 };

struct CommandLine {
    int silent;                     // /S
    int all;                        // /ALL
    int help;                       // /?
    char folder[TargetFolderSize];  // /D=, ending in a backslash; empty when not given
    char logPath[LogPathSize];      // /LOG=; empty when not given
    // The first switch that is unknown or malformed (cut to fit), and what is
    // wrong with it; both empty when the command line is good.
    char badSwitch[SwitchTextSize];
    const char* problem;
};

// Reads the command line without the program's name. Switches are separated
// by blanks and matched without regard to case; double quotes group a switch
// with blanks in it. /D= takes the rest of the line, blanks included, as
// NSIS does. Returns 1 when the command line is good, 0 when it is not: then
// badSwitch and problem name the first bad switch, and the switches around
// it are still read (a /S after it still forbids any window).
int ParseCommandLine(const char* text, CommandLine* out);
