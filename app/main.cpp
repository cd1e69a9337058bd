// Process entry: start-up hardening, the switches, the single-instance guard
// and the dialog.
#include <windows.h>

#include "app/install.h"
#include "app/main_dialog.h"
#include "app/silent_install.h"
#include "product.h"
#include "skin/panel.h"
#include "skin/window.h"

#ifndef LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR
#define LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR 0x00000100
#endif
#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

typedef BOOL(WINAPI* SetDefaultDllDirectoriesFn)(DWORD);

static JPanel mainPanel;

// An installer runs elevated from a downloads folder, where anyone can leave
// a DLL named like a system one. The exe imports only known DLLs, which
// always come from System32; this covers what Windows loads later on its own.
static void HardenDllSearch() {
    HMODULE kernel = GetModuleHandleA("kernel32");
    // Windows 8 and later, and 7/Vista with KB2533623: System32 only. A DLL
    // loaded by its full path (a shell extension in the folder picker) may
    // still find its own companions beside it.
    SetDefaultDllDirectoriesFn setDefault = (SetDefaultDllDirectoriesFn)(void*)GetProcAddress(
        kernel, "SetDefaultDllDirectories");
    if (setDefault && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR)) return;
    // Older systems: at least take the current folder out of the search.
    SetDllDirectoryA("");
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    HardenDllSearch();
    CommandLine options;
    int parsed = ParseCommandLine(commandLine, &options);
    // Nothing may wait for a click in an unattended run: no box for a
    // missing disk or a crash either.
    if (options.silent) SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    // A blank name: one installer at a time, whichever maker's it is.
    HANDLE guard = CreateMutexA(NULL, TRUE, " ");
    if (GetLastError() == ERROR_ALREADY_EXISTS) return options.silent ? ExitAlreadyRunning : 0;
    moduleInstance = instance;
    char box[1200];
    int exitCode = RunCommandLine(options, parsed, box, sizeof(box));
    if (box[0]) MessageBoxA(NULL, box, PRODUCT_NAME, exitCode ? MB_ICONEXCLAMATION : MB_ICONINFORMATION);
    if (exitCode == RunTheDialog) {
        exitCode = 0;
        activeWindow = new JWindow(&mainPanel, instance);
        if (DialogBoxParamA(instance, "main", NULL, MainDialogProc, 0) != 0)
            MessageBoxA(NULL, "E", NULL, MB_OK);
    }
    if (guard) ReleaseMutex(guard);
    return exitCode;
}
