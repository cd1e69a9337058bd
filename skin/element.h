// The base of every element: tip, flags, command, and show/hide and tips.
#pragma once

#include <windows.h>

#include "skin/panel.h"

enum { TipTextSize = 212, TipShownChars = 200 };

class JElement {
public:
    char tipText[TipTextSize];  // status-line tip; empty = none
    int active;                 // receives routed mouse messages
    int visible;                // drawn by the paint cycle
    int erased;                 // hidden and erased; redraw waits for setShown(1)
    int tipState;               // 0 status line cleared, 1 own tip shown
    int commandId;              // posted with WM_JCOMMAND; 0 = none
    JPanel* panel;

    // Registers in `panel` and starts visible and active. `tip` may be null;
    // a longer tip is cut to the array.
    JElement(const char* tip, JPanel* panel);

    // The eight operations, in this order.
    virtual int onMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual void draw(HDC dc) = 0;
    virtual int reserved2();
    virtual int getValue();
    virtual int reserved4();
    virtual int reserved5();
    virtual void setValue(int value);
    virtual ~JElement();

    void setShown(int flag);
    void redraw();
    void showTip(int state);

protected:
    void postCommand(HWND window, int id);
};

// Copies `source` (null = empty) into dst[size], cut to fit.
void CopyCut(char* dst, int size, const char* source);
