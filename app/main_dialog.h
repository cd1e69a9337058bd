// The installer's one dialog.
#pragma once

#include <windows.h>

class JElement;

enum { ElementSlotCount = 20 };

// Fixed slot meanings: 0 CANCEL, 1 INSTALL, 2 FINISH, 3 web link, 4 banner,
// 5 and 6 the 32/64 badges, 7 to 18 plug-in selectors, 19 unused.
extern JElement* ElementSlots[ElementSlotCount];

INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
