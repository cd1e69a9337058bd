// A bitmap push button: released and pressed faces, optional label, a command
// posted when released after a press.
#pragma once

#include "skin/element.h"

enum { ButtonLabelSize = 60 };

class JButton : public JElement {
public:
    JBitmap* upImage;    // released face; may be null
    JBitmap* downImage;  // pressed face; may be null
    int pressState;      // 0 idle, 1 pressed, 3 fired (released after a press)
    int imageX;
    int imageY;
    RECT rect;           // face size, one larger each way with pressShift
    char label[ButtonLabelSize];
    RECT labelRect;      // empty when no placement was given
    int centerOut;       // face painted straight onto the DC from the centre out
    int pressShift;      // same face pressed and released: drawn 1 right, 1 down

    // `position` gives the top-left (its right and bottom only matter without
    // a released face); `placement` is (x offset, y offset, width, height)
    // from that corner. Face id 0 = no face. tip, placement and label may be null.
    JButton(const char* tip, const RECT* placement, JPanel* panel, const RECT* position,
            unsigned upId, unsigned downId, int commandId, const char* label);

    void setImages(const RECT* position, unsigned upId, unsigned downId, int commandId);

    void draw(HDC dc) override;
    void drawPressed(int pressed);

    int onMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    int hit(int x, int y) const;

    ~JButton() override;

private:
    JBitmap* acquireFace(unsigned id);
    void drawLabel(HDC dc);
};
