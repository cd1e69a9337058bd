/*
 * Shares loaded bitmaps through a fixed table of slots, each holding an id, a reference count, a
 * memory DC, a bitmap and its size. AcquireBitmap hands out the cached DC and bitmap when a live
 * slot holds the id; otherwise it loads the resource or, when that fails, makes a blank bitmap
 * whose size is packed in the id, and records the result in a free slot. ReleaseBitmap finds the
 * slot by DC and deletes both objects when the count falls to zero.
 */
#include "skin/bitmap_cache.h"

JBitmapCache bitmapCache;

static HBITMAP CreateBlankBitmap(HDC referenceDC, int width, int height) {
    BITMAPINFOHEADER header;
    ZeroMemory(&header, sizeof(header));
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = -height;  // top-down
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    // With no init flag no pixels are copied, so the blank bitmap's content is undefined until
    // drawn over.
    return CreateDIBitmap(referenceDC, &header, 0, NULL,
                          reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
}

// Returns 1 when the bitmap was newly made, 0 when it came from the cache.
int AcquireBitmap(unsigned id, JBitmap* bitmap, HINSTANCE module, HDC referenceDC) {
    JBitmapCache& cache = bitmapCache;
    for (int slot = 0; slot < BitmapCacheSlots; slot++) {
        if (cache.refCounts[slot] > 0 && cache.ids[slot] == id) {
            bitmap->dc = cache.dcs[slot];
            bitmap->bitmap = cache.bitmaps[slot];
            bitmap->width = cache.widths[slot];
            bitmap->height = cache.heights[slot];
            cache.refCounts[slot]++;
            return 0;
        }
    }

    // As a DIB section the bitmap keeps the resource's own format: no
    // conversion to the screen's at load time, which for the two
    // full-window run-length bitmaps was the largest cost of start-up.
    bitmap->bitmap = (HBITMAP)LoadImageA(module, MAKEINTRESOURCEA(id & 0xFFFF), IMAGE_BITMAP, 0, 0,
                                         LR_CREATEDIBSECTION);
    bitmap->dc = CreateCompatibleDC(referenceDC);
    if (bitmap->bitmap) {
        SelectObject(bitmap->dc, bitmap->bitmap);
        BITMAP info;
        ZeroMemory(&info, sizeof(info));
        GetObjectA(bitmap->bitmap, sizeof(info), &info);
        bitmap->width = info.bmWidth;
        bitmap->height = info.bmHeight;
    } else {
        // Width in the low ten bits, height in bits 16 to 25: id 0x00C80190 gives 400 by 200.
        bitmap->width = id & 0x3FF;
        bitmap->height = (id >> 16) & 0x3FF;
        // Without a reference DC a DIB-compatible bitmap would be monochrome;
        // take the screen's format instead.
        HDC screen = referenceDC ? NULL : GetDC(NULL);
        bitmap->bitmap =
            CreateBlankBitmap(referenceDC ? referenceDC : screen, bitmap->width, bitmap->height);
        if (screen) ReleaseDC(NULL, screen);
        SelectObject(bitmap->dc, bitmap->bitmap);
    }
    SetRect(&bitmap->bounds, 0, 0, bitmap->width, bitmap->height);

    for (int slot = 0; slot < BitmapCacheSlots; slot++) {
        if (cache.refCounts[slot] == 0) {
            cache.ids[slot] = id;
            cache.refCounts[slot] = 1;
            cache.dcs[slot] = bitmap->dc;
            cache.bitmaps[slot] = bitmap->bitmap;
            cache.widths[slot] = bitmap->width;
            cache.heights[slot] = bitmap->height;
            break;
        }
    }
    return 1;
}

void ReleaseBitmap(JBitmap* bitmap) {
    JBitmapCache& cache = bitmapCache;
    for (int slot = 0; slot < BitmapCacheSlots; slot++) {
        // Matched by DC, since every holder of an id gets the same DC from its slot.
        if (cache.refCounts[slot] > 0 && cache.dcs[slot] == bitmap->dc) {
            if (--cache.refCounts[slot] == 0) {
                DeleteDC(bitmap->dc);
                DeleteObject(bitmap->bitmap);
                cache.ids[slot] = 0;
            }
            return;
        }
    }
}
