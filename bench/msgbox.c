/* The floor of the first-window benchmark: a program that only shows a
 * message box. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    (void)instance, (void)previous, (void)commandLine, (void)show;
    MessageBoxA(NULL, "Floor of the first-window benchmark.", "bench", MB_OK);
    return 0;
}
