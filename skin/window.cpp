/*
 * Binds a JPanel to one dialog window and draws it. attach fills process-wide globals once: the
 * two fonts and the hand cursor. It also builds a back buffer of the window's size in the panel's
 * memoryDC and loads the tiled background. A WM_PAINT runs beginPaint, paintElements, any drawText
 * calls, then endPaint. Those calls share panel->currentDC, which holds a prepared DC only between
 * beginPaint and endPaint. routeMouse fills the same field with its own DC while it offers a mouse
 * message to the active elements, and clears it afterwards.
 */
#include "skin/window.h"

#include "skin/blitters.h"
#include "skin/element.h"

JWindow* activeWindow;
HFONT normalFont;
HFONT linkFont;
HCURSOR handCursor;
COLORREF statusTextColor;
int textX = 4;

// The zeroed record leaves weight, charset and every other field at their defaults. A positive
// lfHeight such as 13 asks for a cell height in logical units. lstrcpynA stops at LF_FACESIZE,
// counting the NUL.
HFONT MakeFont(int height, int underline) {
    LOGFONTA font;
    ZeroMemory(&font, sizeof(font));
    font.lfHeight = height;
    font.lfUnderline = static_cast<BYTE>(underline);
    lstrcpynA(font.lfFaceName, "Name", LF_FACESIZE);
    return CreateFontIndirectA(&font);
}

// Before the first attach normalFont is still null, so the DC keeps its stock font. Transparent
// mode keeps text from painting boxes over the tiled background.
static void PrepareDC(HDC dc) {
    if (normalFont) SelectObject(dc, normalFont);
    SetBkMode(dc, TRANSPARENT);
}

HDC GetDrawingDC(HWND window) {
    HDC dc = GetDC(window);
    PrepareDC(dc);
    return dc;
}

// Clears the panel so that paintElements, routeMouse and attach see no elements, no background and
// no DCs until attach and element registration fill them in.
JWindow::JWindow(JPanel* panel, HINSTANCE instance) : panel(panel), backBuffer(NULL) {
    ZeroMemory(&paintInfo, sizeof(paintInfo));
    SetRectEmpty(&bufferRect);
    panel->instance = instance;
    panel->elementCount = 0;
    panel->background = NULL;
    panel->currentDC = NULL;
    panel->memoryDC = NULL;
}

// The font and cursor globals are shared by every JWindow and are created only while they are
// null. A second window's cursorId is therefore ignored once handCursor is loaded.
void JWindow::attach(HWND window, int backgroundId, int cursorId, const RECT* statusRect) {
    panel->window = window;
    if (!normalFont) normalFont = MakeFont(13, 0);
    if (!linkFont) linkFont = MakeFont(13, 1);
    if (!handCursor) handCursor = LoadCursorA(panel->instance, MAKEINTRESOURCEA(cursorId));
    if (statusRect) {
        panel->statusRect = *statusRect;
    } else {
        SetRectEmpty(&panel->statusRect);
    }
    createBackBuffer(window);

    JBitmap* background = new JBitmap();
    // Inside a paint or a mouse route, the DC already in use serves as the reference. Otherwise a
    // DC is borrowed, and the comparison on the next line decides whether to release it.
    HDC referenceDC = panel->currentDC ? panel->currentDC : GetDC(window);
    background->loadResult =
        AcquireBitmap(static_cast<unsigned>(backgroundId), background, panel->instance, referenceDC);
    if (referenceDC != panel->currentDC) ReleaseDC(window, referenceDC);
    panel->background = background;
}

// The window rectangle's bottom-right corner is converted to client coordinates, so the buffer
// spans from the client origin to the outer frame edge. For example, with window
// (100,100)-(500,400) and the client origin at screen (108,130), the buffer is 392 by 270.
void JWindow::createBackBuffer(HWND window) {
    RECT frame;
    GetWindowRect(window, &frame);
    POINT corner = {frame.right, frame.bottom};
    ScreenToClient(window, &corner);
    SetRect(&bufferRect, 0, 0, corner.x, corner.y);

    HDC windowDC = GetDC(window);
    BITMAPINFOHEADER header;
    ZeroMemory(&header, sizeof(header));
    header.biSize = sizeof(header);
    header.biWidth = corner.x;
    header.biHeight = -corner.y;  // top-down
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    // With no init flag or bits, the bitmap's contents start undefined. It is created compatible
    // with the window DC's format.
    backBuffer = CreateDIBitmap(windowDC, &header, 0, NULL,
                                reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
    panel->memoryDC = CreateCompatibleDC(windowDC);
    // The bitmap stays selected for the memoryDC's whole life; PrepareDC then gives that DC the
    // same font and mode as the drawing DCs.
    SelectObject(panel->memoryDC, backBuffer);
    PrepareDC(panel->memoryDC);
    ReleaseDC(window, windowDC);
}

HDC JWindow::beginPaint() {
    // A short pause before each paint; the installer's paints have always had it.
    Sleep(50);
    // The DC that gets drawn on comes from GetDrawingDC rather than paintInfo.hdc, so it carries
    // normalFont and transparent mode. endPaint releases it before EndPaint.
    BeginPaint(panel->window, &paintInfo);
    panel->currentDC = GetDrawingDC(panel->window);
    return panel->currentDC;
}

void JWindow::paintElements() {
    // The background is tiled only over rcPaint. Elements then draw in registration order, so a
    // later element covers an earlier one.
    if (panel->background) TileBitmap(panel->background, panel->currentDC, paintInfo.rcPaint);
    for (int i = 0; i < panel->elementCount; i++) {
        JElement* element = panel->elements[i];
        if (element->visible) element->draw(panel->currentDC);
    }
}

void JWindow::drawText(const char* text, int y) {
    // Outside the paint cycle currentDC is null, so the call does nothing.
    if (!panel->currentDC) return;
    TextOutA(panel->currentDC, textX, y, text, lstrlenA(text));
}

void JWindow::endPaint() {
    ReleaseDC(panel->window, panel->currentDC);
    panel->currentDC = NULL;
    EndPaint(panel->window, &paintInfo);
}

int JWindow::routeMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The subtraction wraps below WM_MOUSEFIRST, so one unsigned compare keeps 0x200 to 0x20E. For
    // example, WM_MOUSEWHEEL 0x20A gives 10 and passes. WM_PAINT 0x0F gives 0xFE0F and is refused.
    if (static_cast<WORD>(LOWORD(message) - WM_MOUSEFIRST) > 14) return 0;
    if (panel->elementCount <= 0) return 0;
    // Released through this copy: a nested loop inside a handler may have
    // replaced or cleared currentDC meanwhile.
    HDC dc = GetDrawingDC(window);
    panel->currentDC = dc;
    int consumed = 0;
    // The loop stops at the first element whose onMouse returns true, so later elements never see
    // that message.
    for (int i = 0; i < panel->elementCount && !consumed; i++) {
        JElement* element = panel->elements[i];
        if (element->active) consumed = element->onMouse(window, message, wParam, lParam) ? 1 : 0;
    }
    ReleaseDC(window, dc);
    panel->currentDC = NULL;
    return consumed;
}
