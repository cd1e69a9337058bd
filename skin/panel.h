// The container every element registers in and draws through.
#pragma once

#include <windows.h>

#include "skin/bitmap_cache.h"

class JElement;

enum { PanelElementSlots = 150 };

class JPanel {
public:
    int elementCount;   // 0 to PanelElementSlots
    HINSTANCE instance; // module whose bitmaps and cursor are loaded
    HWND window;        // the dialog the panel is attached to
    HDC currentDC;      // window DC of the running paint cycle or mouse dispatch
    HDC memoryDC;       // back buffer; elements compose here, then copy out
    JBitmap* background;
    JElement* elements[PanelElementSlots];
    RECT statusRect;    // where element tips are shown

    // Appends `element` to the table. A full table refuses it (returns 0): the
    // element then exists but is never drawn by the paint cycle nor routed to.
    int add(JElement* element);
};
