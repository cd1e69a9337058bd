// Where the payload goes, which builds belong there, and why writing it failed.
#pragma once

enum { TargetFolderSize = 400 };

// The destination folder, ending in a backslash; payload file names are
// appended to it directly.
extern char targetFolder[TargetFolderSize];

// Why the last install failed, for the dialog to tell the user.
struct InstallFailure {
    char path[TargetFolderSize + 400];  // the folder or file that could not be written
    unsigned long error;                // Win32 error code
    int damaged;  // the installer's own payload could not be read; path names the resource
};
extern InstallFailure installFailure;

// Records the first failure of an install run; later ones are ignored.
void NoteInstallFailure(const char* path, unsigned long error);
// The same for a payload resource that is missing or empty.
void NoteDamagedInstaller(const char* resourceName, unsigned long error);
void ClearInstallFailure();

// Told of every payload file written (error 0) and of every failure (the
// file, folder or resource, and the Win32 error), as they happen; null when
// nobody listens. The install log of the /LOG= switch listens here.
typedef void (*InstallReportProc)(const char* path, unsigned long error);
extern InstallReportProc installReport;
void ReportFileWritten(const char* path);

// The payload types that belong in a folder, in the order they are written:
// 64-bit hosts live in folders whose names hold "(64", 32-bit programs on
// 64-bit Windows under "(x86)". Returns how many of types[] it filled.
int PayloadTypesFor(const char* folder, int types[2]);
