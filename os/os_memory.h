// The in-memory machine behind the OS seam, for native tests. It holds a
// registry (HKCU, HKCR and HKLM\Software in a 32-bit and a 64-bit view), the
// own module's resources in enumeration order, and a file system of folders
// and files, with failures that a test can arm.
#pragma once

#include <string>
#include <vector>

#include "os/os.h"

namespace mem {

struct Value {
    unsigned long type = OsRegSz;
    std::string data;  // raw bytes; REG_SZ data includes its NUL
};

// Seeding and inspection. Paths are Windows-style ("Software\\A\\B").
void Reset();  // empty registry, no resources, only "C:\" exists, no failures
void SetWow64(int wow64);
// The ANSI code page of the text helpers: 1252 (the default) or 932, whose
// two-byte characters start with 0x81-0x9F or 0xE0-0xFC and whose second byte
// may be 0x40-0x7E (a backslash or an ASCII letter among them) or 0x80-0xFC.
void SetCodePage(int codePage);
// view64: 1 for the 64-bit view of HKLM\Software, 0 for the 32-bit one; HKCU
// and HKCR are shared between the views.
void SetString(OsHive hive, int view64, const std::string& key, const std::string& name,
               const std::string& text);
void SetValue(OsHive hive, int view64, const std::string& key, const std::string& name,
              unsigned long type, const std::string& bytes);
void CreateKey(OsHive hive, int view64, const std::string& key);
// Makes `key` a registry link to `target` (created when missing), as
// REG_OPTION_CREATE_LINK and a SymbolicLinkValue do: a path through it goes
// on in the target, and a link to an ancestor makes the tree loop. Opened as
// the last name of a path, the seam gets the link key itself, as on Windows
// with REG_OPTION_OPEN_LINK. The parent of `key` must exist; a key that is
// there already stays as it is.
void LinkKey(OsHive hive, int view64, const std::string& key, const std::string& target);
// Reads back a value; false when missing.
bool GetValue(OsHive hive, int view64, const std::string& key, const std::string& name,
              Value* out);
std::vector<std::string> ValueNames(OsHive hive, int view64, const std::string& key);
int OpenKeyCount();  // keys opened and not yet closed

void AddResource(int type, const std::string& name, const std::string& data);
void AddNumericResource(int type, const std::string& data);

void AddFolder(const std::string& path);  // creates parents too
bool FolderExists(const std::string& path);
void PutFile(const std::string& path, const std::string& data);
bool GetFile(const std::string& path, std::string* data);
std::vector<std::string> FilesIn(const std::string& folder);  // names, sorted
std::string CurrentDirectory();
// Turns an existing folder or file into a link (a junction or symbolic link):
// its contents stay where they are, but the seam's calls see a link there.
void MakeLink(const std::string& path);
int HeldFolderCount();  // folders held and not yet released
// Files that took their final name while their folder was not held.
const std::vector<std::string>& UnheldWrites();

// Armed failures. A path matches case-insensitively; error 0 disarms.
void FailCreateDirectory(const std::string& path, unsigned long error);
// An existing folder that SetCurrentDirectory may not enter (access denied).
void FailEnterDirectory(const std::string& path, unsigned long error);
void FailCreateFile(const std::string& folder, unsigned long error);  // any file in folder
// The first write to a new file in `folder` stores `keepBytes` bytes, then fails.
void FailWriteAfter(const std::string& folder, unsigned long keepBytes, unsigned long error);
// The first new file in `folder` takes all its writes, then cannot be
// flushed (a full disk found only then): renaming it or closing it fails.
void FailFlushIn(const std::string& folder, unsigned long error);
void FailReplace(const std::string& path, unsigned long error);  // renaming onto path
void FailDelete(const std::string& path, unsigned long error);
void FailRegCreate(const std::string& key, unsigned long error);
// Every key refuses to tell its counts (0: they tell again).
void FailRegCount(unsigned long error);
// Every SetCurrentDirectory call, in order, for checking the texts tested.
const std::vector<std::string>& DirectoryProbes();
void ClearDirectoryProbes();

}  // namespace mem
