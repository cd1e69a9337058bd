// Process entry: start-up hardening, the switches, the single-instance guard
// and the dialog.
#include <windows.h>

#include "app/install.h"
#include "app/main_dialog.h"
#include "app/shell_calls.h"
#include "app/silent_install.h"
#include "product.h"
#include "skin/panel.h"
#include "skin/window.h"

static JPanel mainPanel;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    // An installer runs elevated from a downloads folder, where anyone can
    // leave a DLL named like a system one. The exe imports only known DLLs,
    // which Windows maps from System32 with everything they import before
    // this runs; this covers what is loaded later by name, by us or by the
    // system.
    RestrictDllSearch();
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
