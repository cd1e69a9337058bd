// The diagnostic log "c:\inst581.txt": written only when someone created the
// file by hand; the installer never creates it.
#pragma once

extern const char* const DiagLogPath;

// Appends one line for a folder that passed the folder test, preceded by the
// run's header when the folder table is still empty.
void LogCandidateFolder(const char* description, const char* text);
