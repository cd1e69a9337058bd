/*
 * Implements a selector whose value picks one frame of a horizontal strip, or one tile of a
 * four-column grid. draw composes that frame or tile in the panel's memory DC and copies it out.
 * The constructor sizes the frame from the strip and splits maxOrToggle into a maximum and a mode.
 * onMouse steps value, toggles it through an odd pressed state, or opens the tile picker, then
 * wraps it, redraws and posts commandId.
 */
#include "skin/selector.h"

#include "skin/blitters.h"
#include "skin/window.h"

JSelector::JSelector(const char* tip, const RECT* area, JPanel* panel, unsigned stripId,
                     unsigned textOffset, const char* caption, int minValue, int maxOrToggle,
                     int commandId, unsigned flags, const char* shortName)
    : JElement(tip, panel), value(0), frameRect(), boundsRect(), flags(flags), strip(NULL),
      minValue(0), maxValue(0), toggleMode(0), textDX(0), textDY(0) {
    CopyCut(this->shortName, sizeof(this->shortName), shortName);
    // An inert selector keeps value 0 until the application sets it.
    this->caption[0] = 0;
    if (flags & JS_INERT) return;
    frameRect = *area;
    strip = new JBitmap();
    strip->loadResult = AcquireBitmap(stripId, strip, panel->instance, panel->currentDC);
    // The right and bottom of area are a width and height, so area (10, 20, 100, 30) gives
    // boundsRect (10, 20, 110, 50).
    SetRect(&boundsRect, area->left, area->top, area->left + area->right, area->top + area->bottom);
    const int h = strip->height;
    if (flags & JS_TILEGRID) {
        frameRect.right = frameRect.left + TileSize;
        frameRect.bottom = frameRect.top + TileSize;
    } else {
        frameRect.right = frameRect.left + h;
        frameRect.bottom = frameRect.top + h;
    }
    if (flags & JS_DOUBLEWIDTH) frameRect.right = frameRect.left + 2 * h;
    this->commandId = commandId;
    this->minValue = minValue;
    if (maxOrToggle > 0) {
        toggleMode = 0;
        maxValue = maxOrToggle;
    } else {
        toggleMode = 1;
        maxValue = -maxOrToggle;
    }
    value = minValue;
    // Each half is stored biased by 0x8000, so textOffset 0x80058003 gives textDX 5 and textDY 3.
    textDX = static_cast<int>(textOffset >> 16) - 0x8000;
    textDY = static_cast<int>(textOffset & 0xFFFF) - 0x8000;
    CopyCut(this->caption, sizeof(this->caption), caption);
}

void JSelector::draw(HDC dc) {
    if (flags & JS_INERT) return;
    if (!visible) {
        TileBitmap(panel->background, dc, boundsRect);
        return;
    }
    HDC memoryDC = panel->memoryDC;
    if (flags & JS_TILEGRID) {
        // Tiles are read in rows of four: value 5 is column 1, row 1, at source (26, 26).
        const int sourceX = (value % TilesPerRow) * TileSize;
        const int sourceY = (value / TilesPerRow) * TileSize;
        const RECT& f = frameRect;
        if (flags & JS_TRANSPOSED) {
            DrawBlockTransposed(strip, memoryDC, f.left, f.top, f.right, f.bottom, sourceX, sourceY);
        } else {
            DrawBlock(strip, memoryDC, f.left, f.top, f.right, f.bottom, sourceX, sourceY);
        }
        BlitRect(&frameRect, dc, memoryDC);
        return;
    }
    const int h = strip->height;
    const int w = (flags & JS_DOUBLEWIDTH) ? 2 * h : h;
    // With a strip 20 high and 80 wide, value 3 copies columns 60 to 79. Value 4 would end at 100
    // and draws nothing.
    const int start = value * w;
    const int end = start + w;
    if (end > strip->width) return;
    if (flags & JS_TRANSPOSED) {
        DrawStripFrameTransposed(strip, memoryDC, start, frameRect.left, end, frameRect.top);
    } else if (flags & JS_TRANSPARENT) {
        // Keyed pixels are left untouched, so the background is laid down first to show through
        // them.
        TileBitmap(panel->background, memoryDC, frameRect);
        DrawStripFrameKeyed(strip, memoryDC, start, frameRect.left, end, frameRect.top);
    } else {
        DrawStripFrame(strip, memoryDC, start, frameRect.left, end, frameRect.top);
    }
    BlitRect(&frameRect, dc, memoryDC);
    TextOutA(dc, frameRect.left + textDX, frameRect.top - textDY, caption, lstrlenA(caption));
}

// All four edges inside.
int JSelector::hit(int x, int y) const {
    return frameRect.left <= x && x <= frameRect.right && frameRect.top <= y &&
           y <= frameRect.bottom;
}

// Above the maximum wraps to the minimum; below 0 (not below the minimum)
// wraps to the maximum.
void JSelector::wrap() {
    // With minValue 2 and maxValue 5, 6 becomes 2 and -1 becomes 5, while 1 is kept.
    if (value > maxValue) value = minValue;
    if (value < 0) value = maxValue;
}

int PickedTile(unsigned pickedPoint, int maxValue) {
    // With point (100, 50) this gives column 2 and row 1, so tile 6 before the cap.
    int column = (static_cast<int>(LOWORD(pickedPoint)) - 9) / 44;
    int row = (static_cast<int>(HIWORD(pickedPoint)) - 5) / 36;
    if (column < 0) column = 0;
    if (row < 0) row = 0;
    const int tile = column + TilesPerRow * row;
    return tile > maxValue ? maxValue : tile;
}

int JSelector::onMouse(HWND window, UINT message, WPARAM, LPARAM lParam) {
    if (flags & JS_INERT) return 0;
    if (!hit(LOWORD(lParam), HIWORD(lParam))) {
        if (message == WM_MOUSEMOVE) showTip(0);
        // The pointer left during a press: cancel it, no command.
        if (toggleMode && value % 2 != 0) {
            value--;
            draw(panel->currentDC);
        }
        return 0;
    }
    const int grid = (flags & JS_TILEGRID) != 0;
    switch (message) {
    case WM_MOUSEMOVE:
        showTip(1);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (grid && message == WM_RBUTTONDOWN) {
            // A right click on a grid posts commandId + 1 and leaves value unchanged.
            if (commandId) PostMessageA(window, WM_JCOMMAND, static_cast<WPARAM>(commandId + 1), 0);
            return 0;
        }
        if (grid) {
            // The picker's modal loop may run a paint of the dialog, which
            // replaces currentDC and clears it; the dispatch's DC is still
            // held by the router, so put it back.
            HDC dispatchDC = panel->currentDC;
            const unsigned picked = openTilePicker(window);
            panel->currentDC = dispatchDC;
            if (!picked) return 0;
            value = PickedTile(picked, maxValue);
        } else {
            // In toggle mode the press only reaches the odd pressed look and posts nothing, and
            // the release commits. With minValue 0 and maxValue 3, starting from 0: left down
            // gives 1, up gives 2, down gives 3, and up gives 4, which wraps to 0.
            value += message == WM_LBUTTONDOWN ? 1 : -1;
        }
        wrap();
        draw(panel->currentDC);
        if (grid || !toggleMode) postCommand(window, commandId);
        return 1;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (grid || !toggleMode || value % 2 == 0) return 0;
        value += message == WM_LBUTTONUP ? 1 : -1;
        wrap();
        draw(panel->currentDC);
        postCommand(window, commandId);
        return 1;
    default:
        return 0;
    }
}

int JSelector::getValue() {
    return (flags & JS_INERT) ? value : value - minValue;
}

// With minValue 2 and maxValue 5, setValue(1) stores 3, which getValue reports as 1; setValue(10)
// clamps to 5.
void JSelector::setValue(int v) {
    if (flags & JS_INERT) {
        value = v;
        return;
    }
    value = v + minValue;
    if (value < minValue) value = minValue;
    if (value > maxValue) value = maxValue;
}

JSelector::~JSelector() {
    // An inert selector never acquired a strip, so it has nothing to release.
    if (strip) {
        ReleaseBitmap(strip);
        delete strip;
    }
}
