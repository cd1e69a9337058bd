// The OS seam on real Windows.
#include <windows.h>

#include "os/os.h"
#include "os/registry_access.h"

static_assert(RegKeyRead == KEY_READ && RegWow64Key64 == KEY_WOW64_64KEY &&
                  RegWow64Key32 == KEY_WOW64_32KEY,
              "registry access values");

static HKEY HiveKey(OsHive hive) {
    switch (hive) {
        case OsHiveCurrentUser: return HKEY_CURRENT_USER;
        case OsHiveLocalMachine: return HKEY_LOCAL_MACHINE;
        default: return HKEY_CLASSES_ROOT;
    }
}

static REGSAM ReadAccess(int view64) {
    // Asked only when it matters: on 32-bit Windows there is no 64-bit view.
    return RegistryReadAccess(sizeof(void*) == 8, view64 ? OsIsWow64() : 0, view64);
}

long OsRegOpenKey(OsHive hive, const char* subKey, int view64, OsKey* key) {
    HKEY h = NULL;
    long rc = RegOpenKeyExA(HiveKey(hive), subKey, 0, ReadAccess(view64), &h);
    *key = h;
    return rc;
}

long OsRegOpenSubKey(OsKey parent, const char* name, int view64, OsKey* key) {
    HKEY h = NULL;
    // A link is opened as itself, not followed: links back to a parent make
    // a tree that never ends.
    long rc = RegOpenKeyExA((HKEY)parent, name, REG_OPTION_OPEN_LINK, ReadAccess(view64), &h);
    *key = h;
    return rc;
}

long OsRegQueryValue(OsKey key, const char* valueName, unsigned long* type, void* data,
                     unsigned long* dataSize) {
    DWORD t = *type, size = *dataSize;
    long rc = RegQueryValueExA((HKEY)key, valueName, NULL, &t, (BYTE*)data, &size);
    *type = t;
    *dataSize = size;
    return rc;
}

long OsRegEnumValue(OsKey key, unsigned long index, char* name, unsigned long* nameSize,
                    unsigned long* type, void* data, unsigned long* dataSize) {
    DWORD n = *nameSize, t = *type, size = *dataSize;
    long rc = RegEnumValueA((HKEY)key, index, name, &n, NULL, &t, (BYTE*)data, &size);
    *nameSize = n;
    *type = t;
    *dataSize = size;
    return rc;
}

long OsRegEnumKey(OsKey key, unsigned long index, char* name, unsigned long* nameSize) {
    DWORD n = *nameSize;
    FILETIME written;
    long rc = RegEnumKeyExA((HKEY)key, index, name, &n, NULL, NULL, NULL, &written);
    *nameSize = n;
    return rc;
}

long OsRegCountItems(OsKey key, unsigned long* subkeys, unsigned long* values) {
    DWORD s = 0, v = 0;
    long rc = RegQueryInfoKeyA((HKEY)key, NULL, NULL, NULL, &s, NULL, NULL, &v, NULL, NULL, NULL, NULL);
    *subkeys = s;
    *values = v;
    return rc;
}

long OsRegCreateKey(OsHive hive, const char* subKey, OsKey* key) {
    HKEY h = NULL;
    DWORD disposition;
    char noClass[1] = "";
    long rc = RegCreateKeyExA(HiveKey(hive), subKey, 0, noClass, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, NULL, &h, &disposition);
    *key = h;
    return rc;
}

long OsRegSetBinary(OsKey key, const char* valueName, const void* data, unsigned long size) {
    return RegSetValueExA((HKEY)key, valueName, 0, REG_BINARY, (const BYTE*)data, size);
}

void OsRegCloseKey(OsKey key) { RegCloseKey((HKEY)key); }

struct EnumContext {
    OsResourceNameProc proc;
    intptr_t param;
    int type;
};

static BOOL CALLBACK EnumNamesThunk(HMODULE module, LPCSTR, LPSTR name, LONG_PTR param) {
    EnumContext* ctx = (EnumContext*)param;
    return ctx->proc(module, ctx->type, IS_INTRESOURCE(name) ? NULL : name, ctx->param) ? TRUE
                                                                                         : FALSE;
}

int OsEnumResourceNames(OsModule module, int type, OsResourceNameProc proc, intptr_t param) {
    EnumContext ctx = {proc, param, type};
    return EnumResourceNamesA((HMODULE)module, MAKEINTRESOURCEA(type), EnumNamesThunk,
                              (LONG_PTR)&ctx);
}

const void* OsLoadResource(OsModule module, int type, const char* name, unsigned long* size) {
    *size = 0;
    HRSRC found = FindResourceA((HMODULE)module, name, MAKEINTRESOURCEA(type));
    if (!found) return NULL;
    // Neither call need set an error of its own; never report a stale one.
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    DWORD bytes = SizeofResource((HMODULE)module, found);
    if (!bytes) return NULL;
    HGLOBAL loaded = LoadResource((HMODULE)module, found);
    if (!loaded) return NULL;
    const void* data = LockResource(loaded);
    if (data) *size = bytes;
    return data;
}

int OsSetCurrentDirectory(const char* path) { return SetCurrentDirectoryA(path) != 0; }

int OsCreateDirectory(const char* path) { return CreateDirectoryA(path, NULL) != 0; }

// A junction, mount point or symbolic link: reparse points that stand for
// another name. Others (cloud placeholders, deduplicated files) are plain
// files and folders to the user.
static int IsLink(HANDLE h) {
    FILE_ATTRIBUTE_TAG_INFO tag;
    if (!GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof(tag))) return 0;
    return (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsReparseTagNameSurrogate(tag.ReparseTag);
}

static void CloseKeepingError(HANDLE h, DWORD error) {
    CloseHandle(h);
    SetLastError(error);
}

OsFile OsHoldFolder(const char* path) {
    HANDLE h = CreateFileA(path, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           NULL, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, NULL);
    if (h == INVALID_HANDLE_VALUE) return NULL;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info)) return CloseKeepingError(h, GetLastError()), (OsFile)NULL;
    if (IsLink(h)) return CloseKeepingError(h, OsErrLinkInTheWay), (OsFile)NULL;
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return CloseKeepingError(h, ERROR_DIRECTORY), (OsFile)NULL;
    return (OsFile)h;
}

void OsReleaseFolder(OsFile folder) { CloseHandle((HANDLE)folder); }

int OsIsNotLink(const char* path) {
    // Attributes only: opens even a file a host holds without sharing.
    HANDLE h = CreateFileA(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, NULL);
    if (h == INVALID_HANDLE_VALUE) return 1;
    int link = IsLink(h);
    CloseHandle(h);
    if (link) SetLastError(OsErrLinkInTheWay);
    return !link;
}

OsFile OsCreateNewFile(const char* path) {
    // DELETE: it is renamed or deleted through this handle, never by name.
    HANDLE h = CreateFileA(path, GENERIC_WRITE | DELETE, 0, NULL, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, NULL);
    return h == INVALID_HANDLE_VALUE ? NULL : (OsFile)h;
}

OsFile OsOverwriteFile(const char* path) {
    HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, NULL, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, NULL);
    if (h == INVALID_HANDLE_VALUE) return NULL;
    // Opened as it is, a link that slipped in since the caller looked is
    // refused here rather than emptied.
    if (IsLink(h)) return CloseKeepingError(h, OsErrLinkInTheWay), (OsFile)NULL;
    if (!SetEndOfFile(h)) return CloseKeepingError(h, GetLastError()), (OsFile)NULL;
    return (OsFile)h;
}

int OsWriteFile(OsFile file, const void* data, unsigned long size) {
    const BYTE* p = (const BYTE*)data;
    while (size) {
        DWORD written = 0;
        if (!WriteFile((HANDLE)file, p, size, &written, NULL)) return 0;
        if (!written) {
            SetLastError(ERROR_WRITE_FAULT);
            return 0;
        }
        p += written;
        size -= written;
    }
    return 1;
}

int OsRenameOpenFile(OsFile file, const char* to) {
    // Flush first so a full disk is reported here rather than lost.
    if (!FlushFileBuffers((HANDLE)file)) return 0;
    // The rename takes a native path: \??\C:\..., \??\UNC\server\...
    const char* rest = to;
    const WCHAR* prefix = L"\\??\\";
    if (to[0] == '\\' && to[1] == '\\' && (to[2] == '?' || to[2] == '.') && to[3] == '\\') {
        rest = to + 4;
    } else if (to[0] == '\\' && to[1] == '\\') {
        rest = to + 2;
        prefix = L"\\??\\UNC\\";
    }
    union {
        FILE_RENAME_INFO info;
        BYTE bytes[sizeof(FILE_RENAME_INFO) + (MAX_PATH + 16) * sizeof(WCHAR)];
    } rename;
    ZeroMemory(&rename, sizeof(rename));
    WCHAR* name = rename.info.FileName;
    int used = lstrlenW(prefix);
    lstrcpyW(name, prefix);
    int converted = MultiByteToWideChar(CP_ACP, 0, rest, -1, name + used, MAX_PATH);
    if (!converted) return 0;
    rename.info.ReplaceIfExists = TRUE;
    rename.info.FileNameLength = (DWORD)((used + converted - 1) * sizeof(WCHAR));
    return SetFileInformationByHandle((HANDLE)file, FileRenameInfo, &rename, sizeof(rename)) != 0;
}

void OsDiscardFile(OsFile file) {
    FILE_DISPOSITION_INFO dispose = {TRUE};
    SetFileInformationByHandle((HANDLE)file, FileDispositionInfo, &dispose, sizeof(dispose));
    CloseHandle((HANDLE)file);
}

int OsCloseFile(OsFile file) {
    // Flush first so a full disk is reported here rather than lost.
    BOOL flushed = FlushFileBuffers((HANDLE)file);
    DWORD error = GetLastError();
    BOOL closed = CloseHandle((HANDLE)file);
    if (!flushed) SetLastError(error);
    return flushed && closed;
}

int OsDeletePlainFile(const char* path) {
    // No backup semantics: a folder does not open.
    HANDLE h = CreateFileA(path, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           NULL, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, NULL);
    if (h == INVALID_HANDLE_VALUE) return 0;
    FILE_ATTRIBUTE_TAG_INFO tag;
    if (!GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof(tag)))
        return CloseKeepingError(h, GetLastError()), 0;
    if (tag.FileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))
        return CloseKeepingError(h, OsErrLinkInTheWay), 0;
    FILE_DISPOSITION_INFO dispose = {TRUE};
    BOOL deleted = SetFileInformationByHandle(h, FileDispositionInfo, &dispose, sizeof(dispose));
    CloseKeepingError(h, deleted ? 0 : GetLastError());
    return deleted != 0;
}

int OsAppendToExistingFile(const char* path, const char* text) {
    // OPEN_EXISTING: the log is switched on by creating the file by hand.
    // Anyone can make that name a link, a folder or a second name of a
    // system file: only a plain file of one name is written.
    HANDLE h = CreateFileA(path, FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, NULL);
    if (h == INVALID_HANDLE_VALUE) return 0;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info)) return CloseKeepingError(h, GetLastError()), 0;
    if ((info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) ||
        info.nNumberOfLinks != 1)
        return CloseKeepingError(h, OsErrLinkInTheWay), 0;
    // Text mode: every line feed goes out as CR LF.
    char buf[1024];
    DWORD used = 0, written;
    int ok = 1;
    for (const char* p = text;; p++) {
        if (!*p || used + 2 > sizeof(buf)) {
            if (used && !WriteFile(h, buf, used, &written, NULL)) ok = 0;
            used = 0;
            if (!*p) break;
        }
        if (*p == '\n') buf[used++] = '\r';
        buf[used++] = *p;
    }
    CloseHandle(h);
    return ok;
}

OsFile OsOpenForAppend(const char* path) {
    HANDLE h = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ, NULL, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, NULL);
    return h == INVALID_HANDLE_VALUE ? NULL : (OsFile)h;
}

unsigned long OsLastError() { return GetLastError(); }

size_t OsErrorText(unsigned long error, char* text, size_t size) {
    if (!size) return 0;
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, error, 0,
                                  text, (DWORD)size, NULL);
    if (length >= size) length = 0;
    while (length && (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == ' ')) length--;
    text[length] = 0;
    return length;
}

int OsIsCharAlpha(char c) { return IsCharAlphaA(c) != 0; }

int OsIsLeadByte(char c) { return IsDBCSLeadByte((BYTE)c) != 0; }

char OsCharUpper(char c) {
    // CharUpperA takes a single character in the low word of the pointer.
    return (char)(UINT_PTR)CharUpperA((LPSTR)(UINT_PTR)(BYTE)c);
}

int OsCompareText(const char* a, const char* b) { return lstrcmpA(a, b); }

typedef BOOL(WINAPI* IsWow64ProcessFn)(HANDLE, PBOOL);

int OsIsWow64() {
#ifdef _WIN64
    // The 64-bit build is the stand-in for the 32-bit installer on 64-bit
    // Windows, where the answer is always yes.
    return 1;
#else
    // Looked up at run time: Windows 2000 and early XP lack it.
    BOOL result = FALSE;
    IsWow64ProcessFn isWow64Process =
        (IsWow64ProcessFn)(void*)GetProcAddress(GetModuleHandleA("kernel32"), "IsWow64Process");
    if (isWow64Process) isWow64Process(GetCurrentProcess(), &result);
    return result;
#endif
}
