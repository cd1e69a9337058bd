// Process entry: start-up hardening, the single-instance guard and the dialog.
#include <windows.h>

#include "app/install.h"
#include "app/main_dialog.h"
#include "app/shell_calls.h"
#include "skin/panel.h"
#include "skin/window.h"

static JPanel mainPanel;

// An installer runs elevated from a downloads folder, where anyone can leave
// a DLL named like a system one. The exe imports only known DLLs, which
// Windows maps from System32 with everything they import before this runs;
// this covers what is loaded later by name, by us or by the system.
static void HardenDllSearch() { RestrictDllSearch(); }

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    HardenDllSearch();
    // A blank name: one installer at a time, whichever maker's it is.
    HANDLE guard = CreateMutexA(NULL, TRUE, " ");
    if (GetLastError() == ERROR_ALREADY_EXISTS) return 0;
    moduleInstance = instance;
    activeWindow = new JWindow(&mainPanel, instance);
    if (DialogBoxParamA(instance, "main", NULL, MainDialogProc, 0) != 0)
        MessageBoxA(NULL, "E", NULL, MB_OK);
    if (guard) ReleaseMutex(guard);
    return 0;
}
