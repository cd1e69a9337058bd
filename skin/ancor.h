// A text link: underlined, blue until clicked and purple after, hand cursor
// and tip under the pointer, command posted on the press.
#pragma once

#include "skin/element.h"

enum { LinkTextSize = 60 };

const COLORREF linkColour = 0xFF0000;         // blue
const COLORREF visitedLinkColour = 0x800080;  // purple

class JAncor : public JElement {
public:
    int visited;     // set by the first click, never cleared
    RECT linkRect;   // left, top: text origin; right, bottom: extent at the last draw
    char linkText[LinkTextSize];

    // Only left and top of `position` are used. A longer text is cut.
    JAncor(const char* tip, const RECT* position, JPanel* panel, const char* linkText,
           int commandId);

    void draw(HDC dc) override;

    int onMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    int hit(int x, int y) const;
};
