// Tells the user why an install failed.
#pragma once

#include <windows.h>

// One message box naming the file or folder of installFailure and the
// system's reason in plain words.
void ShowInstallFailure(HWND dialog);
