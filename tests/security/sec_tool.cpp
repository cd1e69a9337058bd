// Attack fixtures and witnesses for the security tests, run under Wine.
//
//   sec_tool modules                 where each DLL of the running installer
//                                    came from: "module PATH" lines
//   sec_tool record FILE ARGS...     a web browser stand-in: appends its
//                                    arguments and its parent's exe name to FILE
//   sec_tool junction LINK TARGET    LINK becomes a mount point (junction) to TARGET
//   sec_tool symlink LINK TARGET     a symbolic link to a file (CreateSymbolicLink)
//   sec_tool dirlink LINK TARGET     a symbolic link to a folder
//   sec_tool hardlink LINK TARGET    a second name for the file TARGET
//   sec_tool attributes PATH         the attributes of PATH itself (not of
//                                    what a link there points at)
//   sec_tool setvalue KEY NAME DATA  a REG_SZ value under HKEY_CURRENT_USER\KEY;
//                                    \r, \n and \t in NAME stand for themselves
// Exit code 0 when the step worked; otherwise 1 and the Win32 error printed.
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>
#include <winioctl.h>

#include <stdio.h>
#include <string.h>
#include <wchar.h>

namespace {

int Fail(const char* what) {
    printf("%s failed: error %lu\n", what, GetLastError());
    return 1;
}

BOOL CALLBACK FindInstaller(HWND hwnd, LPARAM param) {
    char cls[64];
    HWND combo = GetDlgItem(hwnd, 1033);
    if (GetClassNameA(hwnd, cls, sizeof cls) && strcmp(cls, "#32770") == 0 && combo) {
        *(HWND*)param = hwnd;
        return FALSE;
    }
    return TRUE;
}

int Modules() {
    HWND dialog = NULL;
    EnumWindows(FindInstaller, (LPARAM)&dialog);
    if (!dialog) return Fail("finding the installer's dialog");
    DWORD pid = 0;
    GetWindowThreadProcessId(dialog, &pid);
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!process) return Fail("OpenProcess");
    HMODULE modules[512];
    DWORD bytes = 0;
    if (!EnumProcessModules(process, modules, sizeof modules, &bytes)) return Fail("EnumProcessModules");
    for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < 512; i++) {
        char path[MAX_PATH];
        if (GetModuleFileNameExA(process, modules[i], path, sizeof path)) printf("module %s\n", path);
    }
    CloseHandle(process);
    return 0;
}

void ParentName(char* name, size_t size) {
    snprintf(name, size, "?");
    DWORD self = GetCurrentProcessId(), parent = 0;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return;
    PROCESSENTRY32 entry;
    entry.dwSize = sizeof entry;
    for (BOOL ok = Process32First(snap, &entry); ok; ok = Process32Next(snap, &entry))
        if (entry.th32ProcessID == self) parent = entry.th32ParentProcessID;
    entry.dwSize = sizeof entry;
    for (BOOL ok = Process32First(snap, &entry); ok; ok = Process32Next(snap, &entry))
        if (entry.th32ProcessID == parent) snprintf(name, size, "%s", entry.szExeFile);
    CloseHandle(snap);
}

int Record(int argc, char** argv) {
    char parent[MAX_PATH];
    ParentName(parent, sizeof parent);
    FILE* out = fopen(argv[2], "ab");
    if (!out) return Fail("opening the record");
    fprintf(out, "parent %s\n", parent);
    for (int i = 3; i < argc; i++) fprintf(out, "arg %s\n", argv[i]);
    fclose(out);
    return 0;
}

// A mount point: the reparse data that mklink /J writes.
int Junction(const char* link, const char* target) {
    if (!CreateDirectoryA(link, NULL)) return Fail("CreateDirectory");
    HANDLE dir = CreateFileA(link, GENERIC_WRITE, 0, NULL, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, NULL);
    if (dir == INVALID_HANDLE_VALUE) return Fail("opening the folder");
    WCHAR substitute[MAX_PATH], print[MAX_PATH];
    swprintf(substitute, MAX_PATH, L"\\??\\%hs", target);
    swprintf(print, MAX_PATH, L"%hs", target);
    USHORT subBytes = (USHORT)(wcslen(substitute) * 2), printBytes = (USHORT)(wcslen(print) * 2);
    BYTE buffer[MAXIMUM_REPARSE_DATA_BUFFER_SIZE] = {};
    struct MountPoint {
        DWORD tag;
        WORD dataLength, reserved;
        WORD subOffset, subLength, printOffset, printLength;
        WCHAR path[1];
    }* data = (MountPoint*)buffer;
    data->tag = IO_REPARSE_TAG_MOUNT_POINT;
    data->subOffset = 0;
    data->subLength = subBytes;
    data->printOffset = subBytes + 2;
    data->printLength = printBytes;
    memcpy(data->path, substitute, subBytes + 2);
    memcpy((BYTE*)data->path + subBytes + 2, print, printBytes + 2);
    data->dataLength = (WORD)(8 + subBytes + 2 + printBytes + 2);
    DWORD returned;
    BOOL ok = DeviceIoControl(dir, FSCTL_SET_REPARSE_POINT, buffer, 8 + data->dataLength, NULL, 0, &returned, NULL);
    CloseHandle(dir);
    if (!ok) {
        DWORD error = GetLastError();
        RemoveDirectoryA(link);
        SetLastError(error);
        return Fail("FSCTL_SET_REPARSE_POINT");
    }
    return 0;
}

int Attributes(const char* path) {
    HANDLE h = CreateFileA(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, NULL);
    if (h == INVALID_HANDLE_VALUE) return Fail("opening");
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info)) return Fail("GetFileInformationByHandle");
    CloseHandle(h);
    printf("attributes 0x%lx links %lu reparse %d directory %d\n", info.dwFileAttributes, info.nNumberOfLinks,
           (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0,
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    return 0;
}

// Registry names may hold any character; the command line cannot carry them.
int SetValue(const char* key, const char* name, const char* data) {
    char unescaped[512];
    size_t used = 0;
    for (const char* p = name; *p && used + 1 < sizeof unescaped; p++) {
        if (p[0] == '\\' && (p[1] == 'r' || p[1] == 'n' || p[1] == 't')) {
            unescaped[used++] = p[1] == 'r' ? '\r' : p[1] == 'n' ? '\n' : '\t';
            p++;
        } else {
            unescaped[used++] = *p;
        }
    }
    unescaped[used] = 0;
    HKEY h;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &h, NULL)) return Fail("RegCreateKeyEx");
    LONG rc = RegSetValueExA(h, unescaped, 0, REG_SZ, (const BYTE*)data, (DWORD)strlen(data) + 1);
    RegCloseKey(h);
    if (rc) {
        SetLastError(rc);
        return Fail("RegSetValueEx");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && !strcmp(argv[1], "modules")) return Modules();
    if (argc >= 3 && !strcmp(argv[1], "record")) return Record(argc, argv);
    if (argc == 4 && !strcmp(argv[1], "junction")) return Junction(argv[2], argv[3]);
    if (argc == 4 && !strcmp(argv[1], "symlink"))
        return CreateSymbolicLinkA(argv[2], argv[3], 0) ? 0 : Fail("CreateSymbolicLink");
    if (argc == 4 && !strcmp(argv[1], "dirlink"))
        return CreateSymbolicLinkA(argv[2], argv[3], SYMBOLIC_LINK_FLAG_DIRECTORY) ? 0 : Fail("CreateSymbolicLink");
    if (argc == 4 && !strcmp(argv[1], "hardlink"))
        return CreateHardLinkA(argv[2], argv[3], NULL) ? 0 : Fail("CreateHardLink");
    if (argc == 3 && !strcmp(argv[1], "attributes")) return Attributes(argv[2]);
    if (argc == 5 && !strcmp(argv[1], "setvalue")) return SetValue(argv[2], argv[3], argv[4]);
    printf("usage: sec_tool modules|record|junction|symlink|dirlink|hardlink|attributes|setvalue ...\n");
    return 2;
}
