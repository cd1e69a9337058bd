// The OS seam: every registry, resource, folder and file operation that the
// install and discovery logic needs, as plain free functions. Two builds of it
// exist: os_win32.cpp (the real thing, linked into the installer and the Wine
// tests) and os_memory.cpp (an in-memory machine for the native unit tests).
// Results follow Win32: registry calls return a Win32 error code (0 = success),
// the rest return nonzero on success and leave the reason in OsLastError().
#pragma once

#include <stddef.h>
#include <stdint.h>

typedef void* OsModule;  // an HMODULE on Windows
typedef void* OsKey;     // an open HKEY
typedef void* OsFile;    // an open file

enum OsHive { OsHiveCurrentUser, OsHiveLocalMachine, OsHiveClassesRoot };

// Win32 values the logic relies on, spelled out so the seam compiles anywhere.
enum : unsigned long {
    OsOk = 0,
    OsErrFileNotFound = 2,
    OsErrPathNotFound = 3,
    OsErrAccessDenied = 5,
    OsErrInvalidData = 13,
    OsErrWriteFault = 29,
    OsErrSharingViolation = 32,
    OsErrFileExists = 80,
    OsErrDiskFull = 112,
    OsErrInvalidName = 123,
    OsErrAlreadyExists = 183,
    OsErrFilenameTooLong = 206,
    OsErrMoreData = 234,
    OsErrNoMoreItems = 259,
    OsErrDirectory = 267,  // not a directory
    OsErrResourceTypeNotFound = 1813,
    OsErrResourceNameNotFound = 1814,
    // ERROR_REPARSE_POINT_ENCOUNTERED: a junction, mount point or symbolic
    // link stands where the installer would write.
    OsErrLinkInTheWay = 4395,
};
enum { OsRegSz = 1, OsRegExpandSz = 2, OsRegBinary = 3, OsRegDword = 4, OsRegMultiSz = 7 };

// --- Registry -------------------------------------------------------------
// Opens hive\subKey for reading. view64 nonzero asks for the 64-bit view
// (KEY_READ | KEY_WOW64_64KEY); zero for the installer's own view, which on
// 64-bit Windows is the 32-bit one.
long OsRegOpenKey(OsHive hive, const char* subKey, int view64, OsKey* key);
// Opens the subkey `name` of an open key, in the same way; but when `name` is
// a registry link, the link key itself is opened (REG_OPTION_OPEN_LINK): it
// has no subkeys and one REG_LINK value.
long OsRegOpenSubKey(OsKey parent, const char* name, int view64, OsKey* key);
long OsRegQueryValue(OsKey key, const char* valueName, unsigned long* type,
                     void* data, unsigned long* dataSize);
long OsRegEnumValue(OsKey key, unsigned long index, char* name, unsigned long* nameSize,
                    unsigned long* type, void* data, unsigned long* dataSize);
long OsRegEnumKey(OsKey key, unsigned long index, char* name, unsigned long* nameSize);
// The number of subkeys and of values an open key holds (RegQueryInfoKey).
long OsRegCountItems(OsKey key, unsigned long* subkeys, unsigned long* values);
// Creates or opens hive\subKey (and missing parents) with full access and no
// view flag.
long OsRegCreateKey(OsHive hive, const char* subKey, OsKey* key);
long OsRegSetBinary(OsKey key, const char* valueName, const void* data, unsigned long size);
void OsRegCloseKey(OsKey key);

// --- Own-module resources ------------------------------------------------
// Called once per string-named resource of the type, in enumeration order;
// return 0 to stop. Numeric ids arrive as a null name.
typedef int (*OsResourceNameProc)(OsModule module, int type, const char* name, intptr_t param);
int OsEnumResourceNames(OsModule module, int type, OsResourceNameProc proc, intptr_t param);
// Finds, sizes and loads one resource; null (and *size 0) when it is missing,
// empty or cannot be loaded. The bytes stay valid while the module is loaded.
const void* OsLoadResource(OsModule module, int type, const char* name, unsigned long* size);

// --- Folders and files ---------------------------------------------------
// Links: a junction, mount point or symbolic link (a name-surrogate reparse
// point) is never written through; the calls below open the entry itself.
int OsSetCurrentDirectory(const char* path);
int OsCreateDirectory(const char* path);
// Opens the folder itself and keeps it for the length of an install, shared
// for reading and writing but not for deleting, so that it cannot be renamed,
// removed or swapped for a link meanwhile. Null with OsErrLinkInTheWay when
// the folder is a link.
OsFile OsHoldFolder(const char* path);
void OsReleaseFolder(OsFile folder);
// 0 with OsErrLinkInTheWay when a link stands at path; nonzero when nothing
// or anything else does.
int OsIsNotLink(const char* path);
// A new file, open for writing; fails when anything stands at path, a link
// included.
OsFile OsCreateNewFile(const char* path);
// Opens a file for writing, created when missing and emptied when present;
// never through a link.
OsFile OsOverwriteFile(const char* path);
int OsWriteFile(OsFile file, const void* data, unsigned long size);  // all or failure
// Flushes an open new file and gives it the name `to` through its own
// handle, replacing a file of that name (or a link, itself, never its target).
int OsRenameOpenFile(OsFile file, const char* to);
// Deletes an open new file through its own handle, and closes it.
void OsDiscardFile(OsFile file);
int OsCloseFile(OsFile file);  // flushes; failure means the data may not be on disk
// Deletes a plain file through its own handle: never a link or a folder.
int OsDeletePlainFile(const char* path);
// Appends text to a plain file that already exists, in text mode (LF
// becomes CR LF). Never creates the file, and refuses a link, a folder and a
// file with a second name (a hard link), so the text lands only where the
// name says.
int OsAppendToExistingFile(const char* path, const char* text);
// Opens a file for appending, creating it when missing; others may read it
// meanwhile. Write with OsWriteFile, end with OsCloseFile.
OsFile OsOpenForAppend(const char* path);
unsigned long OsLastError();
// The system's own words for an error code, without the line break they end
// with. Returns the length; 0 (text empty) when the system has none.
size_t OsErrorText(unsigned long error, char* text, size_t size);

// --- Text helpers (the ANSI code page) --------------------------------------
int OsIsCharAlpha(char c);
// Nonzero when c starts a two-byte character (code pages 932, 936, 949, 950);
// never on single-byte code pages such as 1252.
int OsIsLeadByte(char c);
char OsCharUpper(char c);
int OsCompareText(const char* a, const char* b);  // lstrcmpA: 0 when equal

// --- System ------------------------------------------------------------------
// Nonzero on 64-bit Windows (the 32-bit installer under WOW64, or its
// 64-bit twin), 0 on 32-bit Windows.
int OsIsWow64();
