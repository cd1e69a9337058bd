/* Keeps Wine's desktop up while the benchmark runs: Wine ends the desktop
 * process a moment after the last program that used it, and every program
 * started after that would pay for starting it again. A hidden window, a
 * message loop, nothing else. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    (void)previous, (void)commandLine, (void)show;
    CreateWindowA("STATIC", "bench desktop holder", 0, 0, 0, 0, 0, NULL, NULL, instance, NULL);
    MSG message;
    while (GetMessageA(&message, NULL, 0, 0) > 0) DispatchMessageA(&message);
    return 0;
}
