#include <windows.h>

#include "app/install.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    moduleInstance = instance;
    return 0;
}
