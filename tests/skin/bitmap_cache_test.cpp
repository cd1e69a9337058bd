// The 50-slot cache: shared loads, counts, release to free, overflow.
#include "skin_fixture.h"

namespace {

// Only slots with a positive count are searched, so a freed slot that still holds an id is not
// found. The result is -1 when the id is not cached.
int SlotOf(unsigned id) {
    for (int slot = 0; slot < BitmapCacheSlots; slot++)
        if (bitmapCache.refCounts[slot] > 0 && bitmapCache.ids[slot] == id) return slot;
    return -1;
}

// The screen DC is the reference DC for every acquire and is released after each test. The test
// program's own module is the module passed to AcquireBitmap.
class BitmapCacheTest : public ::testing::Test {
protected:
    HDC screen = nullptr;
    void SetUp() override { screen = GetDC(NULL); }
    void TearDown() override { ReleaseDC(NULL, screen); }
    int acquire(unsigned id, JBitmap* bitmap) {
        return AcquireBitmap(id, bitmap, GetModuleHandleA(NULL), screen);
    }
};

TEST_F(BitmapCacheTest, SharesOneLoadAndFreesAtTheLastRelease) {
    JBitmap first = {}, second = {};
    // Preset bounds show that a shared acquire leaves them alone, while the first acquire sets
    // them to the bitmap's full size.
    SetRect(&second.bounds, 7, 7, 7, 7);
    // The return value is 1 when this call made the bitmap and 0 when it shared a cached one.
    ASSERT_EQ(acquire(FaceId, &first), 1);
    EXPECT_EQ(acquire(FaceId, &second), 0);
    EXPECT_EQ(first.width, FaceWidth);
    EXPECT_EQ(first.height, FaceHeight);
    EXPECT_EQ(first.bounds.right, FaceWidth);
    EXPECT_EQ(first.bounds.bottom, FaceHeight);
    EXPECT_EQ(second.bounds.left, 7) << "a shared record keeps its bounds";
    EXPECT_EQ(second.dc, first.dc);
    EXPECT_EQ(second.bitmap, first.bitmap);
    EXPECT_EQ(second.width, FaceWidth);
    const int slot = SlotOf(FaceId);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(bitmapCache.refCounts[slot], 2);
    // Each pixel of the loaded face must match FacePixel exactly.
    for (int y = 0; y < FaceHeight; y++)
        for (int x = 0; x < FaceWidth; x++) ASSERT_EQ(GetPixel(first.dc, x, y), FacePixel(x, y));

    ReleaseBitmap(&second);
    EXPECT_EQ(bitmapCache.refCounts[slot], 1);
    // One reference remains, so the shared DC must still exist.
    EXPECT_NE(GetObjectType(first.dc), 0u);
    ReleaseBitmap(&first);
    EXPECT_EQ(bitmapCache.refCounts[slot], 0);
    EXPECT_EQ(bitmapCache.ids[slot], 0u);
    EXPECT_EQ(GetObjectType(first.dc), 0u) << "the DC is deleted";
    EXPECT_EQ(GetObjectType(first.bitmap), 0u) << "the bitmap is deleted";
    // The slot's count is already 0, so SlotOf-style matching finds nothing and the count stays at
    // 0.
    ReleaseBitmap(&first);  // no slot any more: nothing happens
    EXPECT_EQ(bitmapCache.refCounts[slot], 0);
}

TEST_F(BitmapCacheTest, BlankBitmapsFromTheIdsBits) {
    struct Case {
        unsigned id;
        int width, height;
    };
    // An id with a non-zero high word makes a blank bitmap, with the low word as width and the
    // high word as height. For example, (20 << 16) | 30 gives 30 x 20. The table expects 0x0C07 to
    // give width 7 and 0x7C05 height 5. Plain 77 has a zero high word and gives 77 x 0.
    for (const Case c : {Case{(20u << 16) | 30u, 30, 20}, Case{(1u << 16) | 1u, 1, 1},
                         Case{(0x7C05u << 16) | 0x0C07u, 7, 5}, Case{77, 77, 0}}) {
        JBitmap bitmap = {}, again = {};
        EXPECT_EQ(acquire(c.id, &bitmap), 1);
        EXPECT_EQ(bitmap.width, c.width) << c.id;
        EXPECT_EQ(bitmap.height, c.height) << c.id;
        EXPECT_EQ(acquire(c.id, &again), 0) << c.id;
        EXPECT_EQ(again.dc, bitmap.dc);
        // A pixel written through one record reads back through the other, so both records share
        // one surface.
        if (c.height > 0) {
            // A working surface: pixels written read back.
            SetPixelV(bitmap.dc, c.width - 1, c.height - 1, RGB(1, 2, 3));
            EXPECT_EQ(GetPixel(again.dc, c.width - 1, c.height - 1), RGB(1, 2, 3));
        } else {
            // A zero-height bitmap tiles nothing, and the target keeps its colour.
            Canvas target(4, 4, RGB(5, 5, 5));
            TileBitmap(&bitmap, target.dc, 0, 0, 4, 4);
            EXPECT_EQ(target.at(0, 0), RGB(5, 5, 5));
        }
        ReleaseBitmap(&again);
        ReleaseBitmap(&bitmap);
        // Two acquires need two releases before the slot is free.
        EXPECT_EQ(SlotOf(c.id), -1);
    }
}

// Elements made outside the dialog's set-up have no reference DC: their blank
// bitmaps still hold colours.
TEST_F(BitmapCacheTest, BlankBitmapWithoutReferenceDCHoldsColours) {
    JBitmap bitmap = {};
    // A null reference DC still gives a surface that holds an exact colour, such as RGB(10, 200,
    // 30).
    ASSERT_EQ(AcquireBitmap((2u << 16) | 2u, &bitmap, GetModuleHandleA(NULL), NULL), 1);
    SetPixelV(bitmap.dc, 1, 1, RGB(10, 200, 30));
    EXPECT_EQ(GetPixel(bitmap.dc, 1, 1), RGB(10, 200, 30));
    ReleaseBitmap(&bitmap);
}

TEST_F(BitmapCacheTest, FreedSlotIsTakenByTheNextNewId) {
    JBitmap a = {}, b = {}, c = {};
    acquire((2u << 16) | 2u, &a);
    acquire((2u << 16) | 3u, &b);
    const int slotA = SlotOf((2u << 16) | 2u);
    ReleaseBitmap(&a);
    // The slot freed by a is reused by the next new id rather than a later empty slot.
    acquire((2u << 16) | 4u, &c);
    EXPECT_EQ(SlotOf((2u << 16) | 4u), slotA);
    ReleaseBitmap(&b);
    ReleaseBitmap(&c);
}

// With all 50 slots in use a new id still yields a working bitmap, but it is
// not cached: a second acquire makes another copy and its release frees nothing.
TEST_F(BitmapCacheTest, FiftyFirstIdIsNotCached) {
    // Earlier tests or the fixture may still hold slots, so only the free ones are counted and
    // filled. Ids already cached are skipped so each acquire takes a new slot.
    int freeSlots = 0;
    for (int slot = 0; slot < BitmapCacheSlots; slot++) freeSlots += bitmapCache.refCounts[slot] == 0;
    std::vector<JBitmap> filling;
    for (unsigned n = 0; static_cast<int>(filling.size()) < freeSlots; n++) {
        const unsigned id = (3u << 16) | (100u + n);
        if (SlotOf(id) != -1) continue;
        JBitmap bitmap = {};
        ASSERT_EQ(acquire(id, &bitmap), 1);
        filling.push_back(bitmap);
    }
    for (int slot = 0; slot < BitmapCacheSlots; slot++) ASSERT_GT(bitmapCache.refCounts[slot], 0);

    const unsigned extra = (4u << 16) | 9u;
    JBitmap first = {}, second = {};
    // Both acquires report 1, because the id finds no slot to share and each call makes its own
    // copy.
    EXPECT_EQ(acquire(extra, &first), 1);
    EXPECT_EQ(acquire(extra, &second), 1);
    EXPECT_NE(first.dc, second.dc);
    EXPECT_EQ(SlotOf(extra), -1);
    SetPixelV(first.dc, 8, 3, RGB(9, 8, 7));
    EXPECT_EQ(GetPixel(first.dc, 8, 3), RGB(9, 8, 7));
    ReleaseBitmap(&first);
    EXPECT_NE(GetObjectType(first.dc), 0u) << "an uncached record frees nothing";

    for (JBitmap& bitmap : filling) ReleaseBitmap(&bitmap);
    // Releasing an uncached record deletes nothing, so the test deletes both copies' DCs and
    // bitmaps itself.
    DeleteDC(first.dc);
    DeleteObject(first.bitmap);
    DeleteDC(second.dc);
    DeleteObject(second.bitmap);
}

}  // namespace
