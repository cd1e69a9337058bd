#include "app/shell_calls.h"

#include <objbase.h>
#include <shlobj.h>

#include "common/text.h"

#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

typedef BOOL(WINAPI* SetDefaultDllDirectoriesFn)(DWORD);

static int dllSearchRestricted;

int RestrictDllSearch() {
    // Windows 8 and later, and 7/Vista with KB2533623: System32 only. It
    // takes no other flag here (ERROR_INVALID_PARAMETER), so ask for that
    // alone and believe it only when the call says it worked.
    SetDefaultDllDirectoriesFn setDefault = (SetDefaultDllDirectoriesFn)(void*)GetProcAddress(
        GetModuleHandleA("kernel32"), "SetDefaultDllDirectories");
    if (setDefault && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        dllSearchRestricted = 1;
        return 1;
    }
    // Older systems: at least take the current folder out of the search. The
    // exe's folder stays in it, which is why the shell's DLLs are loaded by
    // their full path with the search for their imports moved off that folder.
    SetDllDirectoryA("");
    return 0;
}

HMODULE LoadSystemLibrary(const char* name) {
    char path[MAX_PATH];
    UINT length = GetSystemDirectoryA(path, sizeof(path));
    if (!length || length >= sizeof(path)) return NULL;
    if (!AppendText(path, sizeof(path), "\\") || !AppendText(path, sizeof(path), name)) return NULL;
    // Restricted, the DLL's own imports come from System32 too. Otherwise the
    // altered order looks for them beside the DLL, not beside the exe.
    return LoadLibraryExA(path, NULL, dllSearchRestricted ? 0 : LOAD_WITH_ALTERED_SEARCH_PATH);
}

FARPROC SystemProc(HMODULE* module, const char* dll, const char* name) {
    if (!*module) *module = LoadSystemLibrary(dll);
    return *module ? GetProcAddress(*module, name) : NULL;
}

static HMODULE ole32, shell32;

typedef HRESULT(WINAPI* CoInitializeExFn)(void*, DWORD);
typedef void(WINAPI* CoTaskMemFreeFn)(void*);
typedef LPITEMIDLIST(WINAPI* SHBrowseForFolderAFn)(BROWSEINFOA*);
typedef BOOL(WINAPI* SHGetPathFromIDListAFn)(LPCITEMIDLIST, char*);

int EnterComApartment() {
    static int entered;
    if (entered) return 1;
    CoInitializeExFn coInitializeEx = (CoInitializeExFn)(void*)SystemProc(&ole32, "ole32.dll", "CoInitializeEx");
    // S_FALSE: the thread already was in one; both count.
    if (coInitializeEx && SUCCEEDED(coInitializeEx(NULL, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)))
        entered = 1;
    return entered;
}

int PickFolder(BROWSEINFOA* info, char* path) {
    EnterComApartment();
    SHBrowseForFolderAFn browse = (SHBrowseForFolderAFn)(void*)SystemProc(&shell32, "shell32.dll", "SHBrowseForFolderA");
    SHGetPathFromIDListAFn pathOf =
        (SHGetPathFromIDListAFn)(void*)SystemProc(&shell32, "shell32.dll", "SHGetPathFromIDListA");
    CoTaskMemFreeFn memFree = (CoTaskMemFreeFn)(void*)SystemProc(&ole32, "ole32.dll", "CoTaskMemFree");
    if (!browse || !pathOf || !memFree) return 0;
    LPITEMIDLIST picked = browse(info);
    if (!picked) return 0;
    path[0] = 0;
    BOOL gotPath = pathOf(picked, path);
    memFree(picked);
    return gotPath && path[0];
}
