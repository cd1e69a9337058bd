/*
 * Shows a grid selector's tiles in a modal popup and returns the client point of the click that
 * closes it. openTilePicker stores the selector and panel in process-wide variables, which
 * TilePickerProc and PaintPicker read. It then runs an item-less dialog template with the anchor
 * point as its init parameter. TilePickerProc places the popup from that anchor and paints it. A
 * left release records pickedPoint and ends the dialog; a right press ends it with pickedPoint
 * left 0.
 */
#include "skin/tile_picker.h"

#include "skin/blitters.h"
#include "skin/selector.h"
#include "skin/window.h"

JSelector* pickerSelector;
JPanel* pickerPanel;
int pickerWidth;
int pickerHeight;
unsigned pickedPoint;

// A dialog with no items: the header, then no menu, the predefined dialog
// class and an empty title; no font.
struct PickerTemplate {
    DLGTEMPLATE header;
    WORD menu;
    WORD windowClass;
    WORD title;
};

unsigned JSelector::openTilePicker(HWND window) {
    pickerPanel = panel;
    pickerSelector = this;

    alignas(4) PickerTemplate dialog;
    // Zeroing leaves no items, no menu, the default class, an empty title and zero position and
    // size; WM_INITDIALOG then sets the position and size.
    ZeroMemory(&dialog, sizeof(dialog));
    dialog.header.style = PickerStyle;

    RECT client;
    GetClientRect(window, &client);
    POINT origin = {client.left, client.top};
    ClientToScreen(window, &origin);

    pickerWidth = PickerWidth;
    // Rows of 36 plus 50, so maxValue 11 gives 2 * 36 + 50 = 122.
    pickerHeight = (maxValue / TilesPerRow) * PickerCellHeight + 50;

    // The anchor is the popup's lower-right corner: left of the frame, and
    // above it when the client area has room there, else below it.
    const int ax = origin.x + frameRect.left - 1;
    const int ay = frameRect.top >= pickerHeight ? origin.y + frameRect.top - 1
                                                 : origin.y + frameRect.bottom + pickerHeight;
    // Each coordinate is cut to 16 bits for the LPARAM, which WM_INITDIALOG unpacks with LOWORD
    // and HIWORD.
    const LPARAM anchor = static_cast<LPARAM>(
        (static_cast<DWORD>(static_cast<WORD>(ay)) << 16) | static_cast<WORD>(ax));
    DialogBoxIndirectParamA(panel->instance, &dialog.header, window, TilePickerProc, anchor);
    // The dialog's own result is unused; pickedPoint carries the outcome, and a release at client
    // point (0, 0) reads as no pick.
    return pickedPoint;
}

static void PaintPicker(HWND picker) {
    PAINTSTRUCT paint;
    BeginPaint(picker, &paint);
    HDC dc = GetDrawingDC(picker);
    TileBitmap(pickerPanel->background, dc, paint.rcPaint);
    const JSelector* selector = pickerSelector;
    for (int i = 0; i <= selector->maxValue; i++) {
        const int column = i % TilesPerRow, row = i / TilesPerRow;
        const int left = column * PickerCellWidth, top = row * PickerCellHeight;
        const int sourceX = column * TileSize, sourceY = row * TileSize;
        if (selector->flags & JS_TRANSPOSED) {
            DrawBlockTransposed(selector->strip, dc, left + 18, top + 10, left + 44, top + 36,
                                sourceX, sourceY);
        } else {
            DrawBlock(selector->strip, dc, left + 18, top + 10, left + 44, top + 36, sourceX,
                      sourceY);
        }
        char number[16];
        // Labels count from 1, so tile 0 is labelled with i + 1; only two characters are drawn.
        wsprintfA(number, "%0.2i", i + 1);
        TextOutA(dc, left + 4, top + 12, number, 2);
    }
    ReleaseDC(picker, dc);
    EndPaint(picker, &paint);
}

INT_PTR CALLBACK TilePickerProc(HWND picker, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(message)) {
    case WM_INITDIALOG:
        // The anchor becomes the popup's lower-right corner.
        SetWindowPos(picker, NULL, LOWORD(lParam) - pickerWidth, HIWORD(lParam) - pickerHeight,
                     pickerWidth, pickerHeight, 0);
        pickedPoint = 0;
        return 0;
    case WM_PAINT:
        PaintPicker(picker);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) != IDCANCEL) return 0;
        EndDialog(picker, static_cast<INT_PTR>(wParam));
        return 1;
    case WM_LBUTTONUP:
        pickedPoint = static_cast<unsigned>(lParam);
        SendMessageA(picker, WM_COMMAND, IDCANCEL, 0);
        return 0;
    case WM_RBUTTONDOWN:
        SendMessageA(picker, WM_COMMAND, IDCANCEL, 0);
        return 0;
    default:
        return 0;
    }
}
