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
    OsErrDiskFull = 112,
    OsErrInvalidName = 123,
    OsErrAlreadyExists = 183,
    OsErrFilenameTooLong = 206,
    OsErrMoreData = 234,
    OsErrNoMoreItems = 259,
    OsErrDirectory = 267,  // not a directory
    OsErrResourceTypeNotFound = 1813,
    OsErrResourceNameNotFound = 1814,
};
enum { OsRegSz = 1, OsRegExpandSz = 2, OsRegBinary = 3, OsRegDword = 4, OsRegMultiSz = 7 };

// --- Registry -------------------------------------------------------------
// Opens hive\subKey for reading. view64 nonzero asks for the 64-bit view
// (KEY_READ | KEY_WOW64_64KEY); zero for the installer's own view, which on
// 64-bit Windows is the 32-bit one.
long OsRegOpenKey(OsHive hive, const char* subKey, int view64, OsKey* key);
long OsRegQueryValue(OsKey key, const char* valueName, unsigned long* type,
                     void* data, unsigned long* dataSize);
long OsRegEnumValue(OsKey key, unsigned long index, char* name, unsigned long* nameSize,
                    unsigned long* type, void* data, unsigned long* dataSize);
long OsRegEnumKey(OsKey key, unsigned long index, char* name, unsigned long* nameSize);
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
int OsSetCurrentDirectory(const char* path);
int OsCreateDirectory(const char* path);
OsFile OsCreateNewFile(const char* path);  // fails when the file already exists
int OsWriteFile(OsFile file, const void* data, unsigned long size);  // all or failure
int OsCloseFile(OsFile file);  // flushes; failure means the data may not be on disk
int OsDeleteFile(const char* path);
// Replaces `to` by `from` in one step (MoveFileEx, replace-existing, write-through).
int OsReplaceFile(const char* from, const char* to);
// Appends text to a file that already exists, in text mode (LF becomes CR LF).
// Never creates the file.
int OsAppendToExistingFile(const char* path, const char* text);
// Opens a file for appending, creating it when missing; others may read it
// meanwhile. Write with OsWriteFile, end with OsCloseFile.
OsFile OsOpenForAppend(const char* path);
unsigned long OsLastError();
// The system's own words for an error code, without the line break they end
// with. Returns the length; 0 (text empty) when the system has none.
size_t OsErrorText(unsigned long error, char* text, size_t size);

// --- Text helpers (ANSI code page 1252) ------------------------------------
int OsIsCharAlpha(char c);
char OsCharUpper(char c);
int OsCompareText(const char* a, const char* b);  // lstrcmpA: 0 when equal

// --- System ------------------------------------------------------------------
// Nonzero on 64-bit Windows (the 32-bit installer under WOW64, or its
// 64-bit twin), 0 on 32-bit Windows.
int OsIsWow64();
