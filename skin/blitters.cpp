/*
 * Draws JBitmap records onto device contexts in two ways. TileBitmap and BlitRect copy whole
 * rectangles with BitBlt. The per-pixel family passes each source pixel to CopyPixel, which writes
 * it alone and can skip keyColour. The public draw functions only choose a copy mode, a write call
 * and how source maps to destination.
 */
#include "skin/blitters.h"

void TileBitmap(const JBitmap* bitmap, HDC dc, int left, int top, int right, int bottom) {
    if (!bitmap || !bitmap->dc || bitmap->width <= 0 || bitmap->height <= 0) return;
    const int w = bitmap->width, h = bitmap->height;
    // Cells wholly above or left of the rectangle meet nothing; start at the
    // first that can.
    for (int m = top > 0 ? top / h : 0; m * h < bottom; m++) {
        // Each cell is clipped to the rectangle, and the source offset is the clip's distance into
        // the cell. With 32-pixel cells, top 40 and bottom 100, rows 1 to 3 draw y 40-64 from
        // source y 8, then 64-96 and 96-100 from source y 0.
        const int cellTop = m * h;
        const int y0 = top > cellTop ? top : cellTop;
        const int y1 = bottom < cellTop + h ? bottom : cellTop + h;
        if (y0 >= y1) continue;
        // Columns start the same way: a left of 70 with 32-wide cells begins at cell 2, x 64, and
        // a negative left starts from cell 0.
        for (int n = left > 0 ? left / w : 0; n * w < right; n++) {
            const int cellLeft = n * w;
            const int x0 = left > cellLeft ? left : cellLeft;
            const int x1 = right < cellLeft + w ? right : cellLeft + w;
            if (x0 >= x1) continue;
            BitBlt(dc, x0, y0, x1 - x0, y1 - y0, bitmap->dc, x0 - cellLeft, y0 - cellTop, SRCCOPY);
        }
    }
}

void TileBitmap(const JBitmap* bitmap, HDC dc, const RECT& rect) {
    TileBitmap(bitmap, dc, rect.left, rect.top, rect.right, rect.bottom);
}

void BlitRect(const RECT* rect, HDC destDC, HDC sourceDC) {
    BitBlt(destDC, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
           sourceDC, rect->left, rect->top, SRCCOPY);
}

// Keeps the low 16 bits and sign-extends them, so 0x1FFFF becomes -1.
static int Signed16(int value) { return static_cast<short>(value & 0xFFFF); }

RECT* RectFromSize(RECT* rect, int x, int y, int width, int height) {
    x = Signed16(x);
    y = Signed16(y);
    rect->left = x;
    rect->top = y;
    // Width and height are narrowed too, then added: x 65535 and width 10 give left -1 and right
    // 9.
    rect->right = x + Signed16(width);
    rect->bottom = y + Signed16(height);
    return rect;
}

enum CopyMode { Opaque, Keyed };

// One source pixel to one destination pixel. Returns nothing: a pixel that
// should not be written is simply left alone.
static void CopyPixel(const JBitmap* bitmap, HDC dc, int sx, int sy, int dx, int dy,
                      CopyMode mode, int direct = 0) {
    // A record with no DC yields 0, which is drawn even in keyed mode because it differs from
    // keyColour.
    COLORREF colour = bitmap->dc ? GetPixel(bitmap->dc, sx, sy) : 0;
    if (colour == CLR_INVALID) return;
    if (mode == Keyed && colour == keyColour) return;
    if (direct) {
        SetPixel(dc, dx, dy, colour);
    } else {
        SetPixelV(dc, dx, dy, colour);
    }
}

// Column i of the centre-out order: centre, centre - 1, centre + 1, ...
static int CentreOutColumn(int width, int i) {
    const int centre = width / 2;
    // Even steps go right of centre and odd steps go left. Width 5 gives columns 2, 1, 3, 0, 4 and
    // width 4 gives 2, 1, 3, 0, so every column is visited once.
    return i % 2 == 0 ? centre + i / 2 : centre - (i + 1) / 2;
}

static void CentreOut(const JBitmap* bitmap, HDC dc, int x, int y, int direct) {
    for (int i = 0; i < bitmap->width; i++) {
        const int column = CentreOutColumn(bitmap->width, i);
        for (int j = 0; j < bitmap->height; j++) {
            CopyPixel(bitmap, dc, column, j, x + column, y + j, Keyed, direct);
        }
    }
}

void DrawCentreOut(const JBitmap* bitmap, HDC dc, int x, int y, int offsetX, int offsetY) {
    CentreOut(bitmap, dc, x + offsetX, y + offsetY, 0);
}

void DrawCentreOutDirect(const JBitmap* bitmap, HDC dc, int x, int y) {
    CentreOut(bitmap, dc, x, y, 1);
}

static void StripFrame(const JBitmap* bitmap, HDC dc, int first, int x, int end, int y,
                       CopyMode mode) {
    for (int sx = first; sx < end; sx++) {
        for (int j = 0; j < bitmap->height; j++) {
            // Destination x counts from 0 at the first source column, so first 40, end 60 and x
            // 100 write x 100 to 119.
            CopyPixel(bitmap, dc, sx, j, x + sx - first, y + j, mode);
        }
    }
}

void DrawStripFrame(const JBitmap* bitmap, HDC dc, int first, int x, int end, int y) {
    StripFrame(bitmap, dc, first, x, end, y, Opaque);
}

void DrawStripFrameKeyed(const JBitmap* bitmap, HDC dc, int first, int x, int end, int y) {
    StripFrame(bitmap, dc, first, x, end, y, Keyed);
}

void DrawStripFrameTransposed(const JBitmap* bitmap, HDC dc, int first, int x, int end, int y) {
    for (int sx = first; sx < end; sx++) {
        for (int j = 0; j < bitmap->height; j++) {
            // Reads source column first + j, row sx - first, so the frame's rows become
            // destination columns.
            CopyPixel(bitmap, dc, first + j, sx - first, x + sx - first, y + j, Opaque);
        }
    }
}

void DrawBlock(const JBitmap* bitmap, HDC dc, int left, int top, int right, int bottom,
               int sourceX, int sourceY) {
    for (int i = 0; i < right - left; i++) {
        for (int j = 0; j < bottom - top; j++) {
            // Copies right - left by bottom - top pixels; an inverted or empty rectangle copies
            // nothing.
            CopyPixel(bitmap, dc, sourceX + i, sourceY + j, left + i, top + j, Opaque);
        }
    }
}

void DrawBlockTransposed(const JBitmap* bitmap, HDC dc, int left, int top, int right, int bottom,
                         int sourceX, int sourceY) {
    for (int i = 0; i < right - left; i++) {
        for (int j = 0; j < bottom - top; j++) {
            CopyPixel(bitmap, dc, sourceX + i, sourceY + j, left + j, top + i, Opaque);
        }
    }
}
