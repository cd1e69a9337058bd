/*
 * Supplies the behaviour shared by all elements: registering with the panel, showing and hiding
 * with a redraw, status-line tips, and posting commands to the window's message queue.
 */
#include "skin/element.h"

#include "skin/blitters.h"
#include "skin/window.h"

void CopyCut(char* dst, int size, const char* source) {
    if (source) {
        // lstrcpynA copies at most size - 1 characters and always terminates the result.
        lstrcpynA(dst, source, size);
    } else {
        dst[0] = 0;
    }
}

JElement::JElement(const char* tip, JPanel* panel) : panel(panel) {
    panel->add(this);
    visible = 1;
    active = 1;
    erased = 0;
    tipState = 0;
    commandId = 0;
    CopyCut(tipText, sizeof(tipText), tip);
}

int JElement::reserved2() { return 0; }
int JElement::getValue() { return 0; }
int JElement::reserved4() { return 0; }
int JElement::reserved5() { return 0; }
void JElement::setValue(int) {}
JElement::~JElement() {}

void JElement::setShown(int flag) {
    if (flag) {
        visible = 1;
        active = 1;
        erased = 0;
    } else {
        visible = 0;
        active = 0;
    }
    redraw();
}

void JElement::redraw() {
    if (erased) return;
    if (panel->currentDC) {
        draw(panel->currentDC);
    } else {
        HDC dc = GetDrawingDC(panel->window);
        draw(dc);
        ReleaseDC(panel->window, dc);
    }
    // Marking erased after a hidden draw makes later redraws return at once until setShown(1)
    // clears the flag.
    if (!visible) erased = 1;
}

void JElement::showTip(int state) {
    if (state == tipState || !tipText[0]) return;
    HDC memoryDC = panel->memoryDC;
    const RECT& status = panel->statusRect;
    TileBitmap(panel->background, memoryDC, status);
    SetTextColor(memoryDC, statusTextColor);
    // State 0 leaves the status line showing only the background.
    if (state == 1) {
        int length = 0;
        while (length < TipShownChars && tipText[length] && tipText[length] != '@') length++;
        TextOutA(memoryDC, status.left, status.top, tipText, length);
    }
    BlitRect(&status, panel->currentDC, memoryDC);
    tipState = state;
}

void JElement::postCommand(HWND window, int id) {
    if (id) PostMessageA(window, WM_JCOMMAND, static_cast<WPARAM>(id), 0);
}
