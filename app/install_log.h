// The install log of the /LOG= switch: one line per payload file written or
// failed, with the system's reason, appended to a file the caller names.
// Lines are tab-separated, so a tool can split them:
//   written <TAB> path
//   failed <TAB> path <TAB> error N: the system's reason
//   bad switch <TAB> switch <TAB> what is wrong with it
//   no folder <TAB> no plug-in folder was found
#pragma once

// Opens (or creates) the log and starts listening to the install. Returns 1,
// or 0 with OsLastError() saying why it cannot be opened.
int OpenInstallLog(const char* path);
void CloseInstallLog();

// A line of its own; nothing happens while no log is open.
void LogInstallLine(const char* what, const char* subject, const char* detail);
