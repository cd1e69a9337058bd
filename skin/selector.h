// A multi-state picture: one frame of a strip (or one tile of a grid) chosen
// by `value`, stepped or toggled with the mouse.
#pragma once

#include "skin/element.h"

enum {
    JS_TRANSPOSED = 0x01,   // frames and tiles copied mirrored across the diagonal
    JS_TILEGRID = 0x02,     // a grid of 26 x 26 tiles, four a row, picked in a popup
    JS_DOUBLEWIDTH = 0x04,  // frames twice as wide as the strip is high
    JS_TRANSPARENT = 0x08,  // frames white-transparent over the background
    JS_INERT = 0x10,        // value holder only: never drawn, ignores the mouse
};

enum { SelectorTextSize = 40, TileSize = 26, TilesPerRow = 4 };

class JSelector : public JElement {
public:
    int value;          // frame or tile index; odd = pressed look in toggle mode
    RECT frameRect;     // where the frame is drawn; the hit area, edges inside
    RECT boundsRect;    // all the selector owns; erased when hidden
    unsigned flags;
    JBitmap* strip;
    int minValue;       // follows maxValue when stepping up; getValue's offset
    int maxValue;
    char shortName[SelectorTextSize];
    int toggleMode;     // 1: press shows the pressed look, release commits
    int textDX;         // caption x, from frameRect left
    int textDY;         // caption y, subtracted from frameRect top
    char caption[SelectorTextSize];

    // `area`: left, top place the frame; right, bottom are the width and
    // height of boundsRect. `textOffset` packs (textDX + 0x8000) << 16 |
    // (textDY + 0x8000). A maxOrToggle above 0 is step mode with that maximum;
    // 0 or below is toggle mode with its negation as maximum. Texts are cut
    // to their arrays.
    JSelector(const char* tip, const RECT* area, JPanel* panel, unsigned stripId,
              unsigned textOffset, const char* caption, int minValue, int maxOrToggle,
              int commandId, unsigned flags, const char* shortName);

    void draw(HDC dc) override;

    int onMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    int hit(int x, int y) const;
    void wrap();

    // Runs the popup over the grid's tiles (tile_picker.cpp); returns the
    // client point of the release there (x low 16 bits, y high), 0 = none.
    unsigned openTilePicker(HWND window);

    int getValue() override;
    void setValue(int value) override;
    ~JSelector() override;
};

// The tile under a point of the picker, at most maxValue.
int PickedTile(unsigned pickedPoint, int maxValue);
