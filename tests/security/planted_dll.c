/* A DLL an attacker leaves beside the installer under a system DLL's name.
 * If it is ever loaded it says so: it appends its own path to
 * C:\planted-dlls.txt. It exports nothing, so a load that needs its
 * exports fails right after this note is written. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        char line[MAX_PATH + 2];
        DWORD length = GetModuleFileNameA(self, line, MAX_PATH);
        line[length++] = '\r';
        line[length++] = '\n';
        HANDLE log = CreateFileA("C:\\planted-dlls.txt", FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (log != INVALID_HANDLE_VALUE) {
            DWORD written;
            WriteFile(log, line, length, &written, NULL);
            CloseHandle(log);
        }
    }
    return TRUE;
}
