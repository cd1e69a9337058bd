// Binds the panel to one dialog: fonts, cursor, back buffer, the paint cycle
// and mouse routing.
#pragma once

#include <windows.h>

#include "skin/panel.h"

// Posted by elements to the window that got the mouse message: wParam the
// command id, lParam 0.
enum { WM_JCOMMAND = WM_USER + 256 };

class JWindow {
public:
    JPanel* panel;
    PAINTSTRUCT paintInfo;  // rcPaint bounds the background tiling
    RECT bufferRect;        // (0, 0, width, height) of backBuffer
    HBITMAP backBuffer;     // selected into the panel's memoryDC

    JWindow(JPanel* panel, HINSTANCE instance);

    // Once, on WM_INITDIALOG. statusRect may be null.
    void attach(HWND window, int backgroundId, int cursorId, const RECT* statusRect);
    void createBackBuffer(HWND window);

    // The paint cycle of one WM_PAINT, in this order; drawText any number of
    // times between paintElements and endPaint.
    HDC beginPaint();
    void paintElements();
    void drawText(const char* text, int y);
    void endPaint();

    // Offers a mouse message (0x200 to 0x20E) to the active elements in
    // registration order; 1 when one consumed it.
    int routeMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

extern JWindow* activeWindow;
extern HFONT normalFont;        // height 13; the application may replace it
extern HFONT linkFont;          // height 13, underlined
extern HCURSOR handCursor;      // shown over links
extern COLORREF statusTextColor;
extern int textX;               // x of drawText

// A font from a record that is all zero but for the height, the underline
// flag and the face name "Name", which no installed face is meant by: the
// mapper picks by the other fields.
HFONT MakeFont(int height, int underline);

// A DC of `window` made ready for element drawing: normalFont, transparent
// background. Released by the caller with ReleaseDC.
HDC GetDrawingDC(HWND window);
