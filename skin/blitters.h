// Drawing from JBitmap records: block copies and the per-pixel family.
#pragma once

#include <windows.h>

#include "skin/bitmap_cache.h"

// The one transparent colour of the keyed copies; only exactly this value.
const COLORREF keyColour = 0xFFFFFF;

// Covers (left, top, right, bottom) of `dc` with the bitmap repeated on a grid
// anchored at the DC's origin, so a window-sized background lands at its own
// position. A null record, no DC or an empty bitmap draws nothing.
void TileBitmap(const JBitmap* bitmap, HDC dc, int left, int top, int right, int bottom);
void TileBitmap(const JBitmap* bitmap, HDC dc, const RECT& rect);

// Copies `rect` of sourceDC to the same place of destDC.
void BlitRect(const RECT* rect, HDC destDC, HDC sourceDC);

// Each input is taken as a signed 16-bit value first, so 65535 is -1.
RECT* RectFromSize(RECT* rect, int x, int y, int width, int height);

// The per-pixel family reads with GetPixel and writes one pixel at a time. A
// record without a DC reads as black. A source pixel GetPixel cannot read
// (outside the bitmap) is not written.

// The whole bitmap at (x + offsetX, y + offsetY), column by column from the
// centre outwards, skipping keyColour, with SetPixelV.
void DrawCentreOut(const JBitmap* bitmap, HDC dc, int x, int y, int offsetX, int offsetY);
// The same at (x, y) with SetPixel, for drawing straight onto a window.
void DrawCentreOutDirect(const JBitmap* bitmap, HDC dc, int x, int y);

// Source columns first to end - 1, full height, to (x, y). Mind the argument
// order: first source column, destination x, end source column, destination y.
void DrawStripFrame(const JBitmap* bitmap, HDC dc, int first, int x, int end, int y);
void DrawStripFrameKeyed(const JBitmap* bitmap, HDC dc, int first, int x, int end, int y);
// Mirrored across the frame's main diagonal.
void DrawStripFrameTransposed(const JBitmap* bitmap, HDC dc, int first, int x, int end, int y);

// The block at (sourceX, sourceY) into (left, top, right, bottom); opaque.
void DrawBlock(const JBitmap* bitmap, HDC dc, int left, int top, int right, int bottom,
               int sourceX, int sourceY);
void DrawBlockTransposed(const JBitmap* bitmap, HDC dc, int left, int top, int right, int bottom,
                         int sourceX, int sourceY);
