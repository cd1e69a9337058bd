// The shell's folder picker and web link, and the DLLs behind them. shell32,
// ole32 and oleaut32 are loaded on first use, from the system folder only:
// imported by the exe they would start, and load their own company, before
// WinMain could restrict the DLL search.
#pragma once

#include <windows.h>
#include <shlobj.h>

// Limits the search for DLLs loaded by name to System32, for the whole
// process, and says whether that worked (1) or only the current folder could
// be taken out of the search (0). Start-up calls it first thing.
int RestrictDllSearch();

// A DLL of the system folder, loaded by its full path; null when it cannot be.
HMODULE LoadSystemLibrary(const char* name);
// A function of a system DLL, loaded into *module on first use; null when
// either is missing.
FARPROC SystemProc(HMODULE* module, const char* dll, const char* name);

// Puts the calling thread into a single-threaded COM apartment, as the shell
// requires before its picker runs; kept for the life of the thread. Nonzero
// when the thread is in one.
int EnterComApartment();

// Runs the folder picker. Returns 1 and the folder's path (MAX_PATH
// characters at most) when the user chose a file-system folder, else 0.
int PickFolder(BROWSEINFOA* info, char* path);

// Opens a web page as the signed-in desktop user where the shell allows it,
// else with a plain ShellExecute from this process.
void OpenWebPage(HWND owner, const char* url);
