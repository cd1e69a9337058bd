// The popup that shows a grid selector's tiles with their numbers; modal, so
// one at a time, and its state is process-wide.
#pragma once

#include <windows.h>

#include "skin/panel.h"

class JSelector;

enum {
    PickerWidth = 198,
    PickerCellWidth = 44,   // tile and its number
    PickerCellHeight = 36,
    PickerStyle = 0x80800080,  // WS_POPUP | WS_BORDER | DS_MODALFRAME
};

extern JSelector* pickerSelector;
extern JPanel* pickerPanel;
extern int pickerWidth;
extern int pickerHeight;
extern unsigned pickedPoint;  // client point of the release, x low, y high; 0 = none

INT_PTR CALLBACK TilePickerProc(HWND picker, UINT message, WPARAM wParam, LPARAM lParam);
