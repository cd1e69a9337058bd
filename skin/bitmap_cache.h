// Bitmaps loaded once per id and shared by reference count.
#pragma once

#include <windows.h>

enum { BitmapCacheSlots = 50 };

// One holder's view of a cached bitmap. The dc and bitmap handles are copies;
// the cache slot owns them.
struct JBitmap {
    int width;
    int height;
    HDC dc;          // memory DC with the bitmap selected; null if it failed
    int loadResult;  // what AcquireBitmap returned when filling this record
    HBITMAP bitmap;
    RECT bounds;     // (0, 0, width, height), set only when the bitmap was created
};

// Slot n is in use exactly when refCounts[n] > 0; a free slot has id 0.
struct JBitmapCache {
    unsigned ids[BitmapCacheSlots];
    int refCounts[BitmapCacheSlots];
    int widths[BitmapCacheSlots];
    int heights[BitmapCacheSlots];
    HDC dcs[BitmapCacheSlots];
    HBITMAP bitmaps[BitmapCacheSlots];
};

extern JBitmapCache bitmapCache;

// Fills `bitmap` for `id`: the low 16 bits name a bitmap resource of `module`;
// without such a resource the id describes a blank bitmap (width in bits 0-9,
// height in bits 16-25). Returns 1 when this call created the bitmap, 0 when
// it shared a cached one.
int AcquireBitmap(unsigned id, JBitmap* bitmap, HINSTANCE module, HDC referenceDC);

// Gives up the reference `bitmap` holds; the last one frees the DC and bitmap.
void ReleaseBitmap(JBitmap* bitmap);
