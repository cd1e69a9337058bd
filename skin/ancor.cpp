/*
 * Draws a text link and handles the pointer over it. The constructor leaves the rectangle empty at
 * the text origin; each visible draw measures the text and widens the rectangle, so hits succeed
 * only after the first draw. Moving over the link shows the tip and the hand cursor; a press marks
 * it visited and posts its command.
 */
#include "skin/ancor.h"

#include "skin/blitters.h"
#include "skin/window.h"

JAncor::JAncor(const char* tip, const RECT* position, JPanel* panel, const char* linkText,
               int commandId)
    : JElement(tip, panel) {
    SetRect(&linkRect, position->left, position->top, position->left, position->top);
    CopyCut(this->linkText, sizeof(this->linkText), linkText);
    this->commandId = commandId;
    visited = 0;
}

void JAncor::draw(HDC dc) {
    if (!visible) {
        // Hidden: wipe the text drawn last time instead of drawing it again.
        TileBitmap(panel->background, dc, linkRect);
        return;
    }
    HGDIOBJ kept = SelectObject(dc, linkFont);
    SetTextColor(dc, visited ? visitedLinkColour : linkColour);
    const int length = lstrlenA(linkText);
    TextOutA(dc, linkRect.left, linkRect.top, linkText, length);
    // Back to black for whatever draws next on this DC.
    SetTextColor(dc, 0);
    SIZE extent = {0, 0};
    GetTextExtentPoint32A(dc, linkText, length, &extent);
    linkRect.right = linkRect.left + extent.cx;
    linkRect.bottom = linkRect.top + extent.cy;
    // Restores the DC's font as it was before the draw.
    SelectObject(dc, kept);
}

// All four edges inside.
int JAncor::hit(int x, int y) const {
    return linkRect.left <= x && x <= linkRect.right && linkRect.top <= y && y <= linkRect.bottom;
}

int JAncor::onMouse(HWND window, UINT message, WPARAM, LPARAM lParam) {
    // The low and high words of lParam hold the pointer's client x and y; moving off the link
    // hides the tip.
    if (!hit(LOWORD(lParam), HIWORD(lParam))) {
        if (message == WM_MOUSEMOVE) showTip(0);
        return 0;
    }
    switch (message) {
    case WM_MOUSEMOVE:
        showTip(1);
        SetCursor(handCursor);
        return 1;
    case WM_LBUTTONDOWN:
        visited = 1;
        postCommand(window, commandId);
        return 1;
    default:
        return 0;
    }
}
