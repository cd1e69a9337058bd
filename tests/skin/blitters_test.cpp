// Tiling, block copies and the per-pixel family on 24-bit memory DCs.
#include "skin_fixture.h"

namespace {

// A background colour that no Pattern pixel is expected to match, so any stray write shows up.
const COLORREF Paper = RGB(90, 91, 92);

// Records the pixel writes and block copies a drawing call makes, in order.
struct Recording {
    // Coordinates of every EMR_SETPIXELV, in call order.
    std::vector<POINT> pixels;
    // Full EMR_BITBLT records, kept for destination, size, source corner and raster operation.
    std::vector<EMRBITBLT> blits;
};

// Draws into an enhanced metafile DC instead of a bitmap, so the result is the sequence of GDI
// calls rather than pixels. The first GetEnhMetaFileBits call with no buffer returns the size. The
// record stream is then walked by each record's nSize, and all other record types are skipped.
template <class Draw> Recording Record(Draw draw) {
    HDC dc = CreateEnhMetaFileA(NULL, NULL, NULL, NULL);
    draw(dc);
    HENHMETAFILE file = CloseEnhMetaFile(dc);
    std::vector<BYTE> bytes(GetEnhMetaFileBits(file, 0, NULL));
    GetEnhMetaFileBits(file, static_cast<UINT>(bytes.size()), bytes.data());
    DeleteEnhMetaFile(file);
    Recording recording;
    for (size_t at = 0; at < bytes.size();) {
        const ENHMETARECORD* record = reinterpret_cast<const ENHMETARECORD*>(&bytes[at]);
        if (record->iType == EMR_SETPIXELV) {
            const EMRSETPIXELV* pixel = reinterpret_cast<const EMRSETPIXELV*>(record);
            recording.pixels.push_back({pixel->ptlPixel.x, pixel->ptlPixel.y});
        } else if (record->iType == EMR_BITBLT) {
            recording.blits.push_back(*reinterpret_cast<const EMRBITBLT*>(record));
        }
        at += record->nSize;
    }
    return recording;
}

struct TileCase {
    int tileWidth, tileHeight;
    RECT rect;
};

class TileBitmapTest : public ::testing::TestWithParam<TileCase> {};

// Every pixel inside the rectangle (and right of and below the origin) takes
// the bitmap's pixel (x mod width, y mod height); nothing else changes.
TEST_P(TileBitmapTest, GridAnchoredAtTheOrigin) {
    // The grid is anchored at the target's origin, not at the rectangle. With left 20 and a
    // 13-wide tile, column 20 takes tile column 20 % 13 = 7.
    const TileCase c = GetParam();
    Canvas tile(c.tileWidth, c.tileHeight, 0);
    tile.paint(Pattern);
    Canvas target(64, 48, Paper);
    const JBitmap bitmap = tile.record();
    TileBitmap(&bitmap, target.dc, c.rect);
    for (int y = 0; y < target.height; y++) {
        for (int x = 0; x < target.width; x++) {
            const bool inside = x >= c.rect.left && x < c.rect.right && y >= c.rect.top &&
                                y < c.rect.bottom;
            const COLORREF expected = inside ? Pattern(x % c.tileWidth, y % c.tileHeight) : Paper;
            ASSERT_EQ(target.at(x, y), expected) << "at " << x << "," << y;
        }
    }
}

// The cases include a rectangle starting left of and above the origin (only x and y of 0 or more
// exist on the target), a tile larger than the rectangle, a single pixel, and a zero-width
// rectangle that must draw nothing.
INSTANTIATE_TEST_SUITE_P(Rects, TileBitmapTest,
                         ::testing::Values(TileCase{13, 13, {0, 0, 30, 20}},
                                           TileCase{13, 13, {20, 3, 45, 30}},
                                           TileCase{13, 11, {-5, -4, 17, 15}},
                                           TileCase{60, 40, {10, 10, 50, 30}},
                                           TileCase{7, 5, {3, 2, 4, 3}},
                                           TileCase{7, 5, {10, 10, 10, 20}}));

// 13 x 13 into (0, 0, 30, 20): tiles 13, 13 and 4 wide at x = 0, 13, 26, in
// rows 13 and 7 high; with left = 20 the first tile of a row starts at
// column 7; a background the size of the rectangle's surroundings is one copy.
TEST(TileBitmap, CellsAndTheirSourceCorners) {
    Canvas tile(13, 13, 0);
    const JBitmap bitmap = tile.record();
    struct Blit {
        int x, y, cx, cy, sx, sy;
    };
    const std::vector<Blit> grid = {{0, 0, 13, 13, 0, 0}, {13, 0, 13, 13, 0, 0},
                                    {26, 0, 4, 13, 0, 0}, {0, 13, 13, 7, 0, 0},
                                    {13, 13, 13, 7, 0, 0}, {26, 13, 4, 7, 0, 0}};
    // For rectangle (20, 0, 30, 5), the first cell runs from 20 to the next grid line at 26, so it
    // is 6 wide and starts at source column 7. The second runs from 26 to 30 and starts at source
    // column 0. Both are 5 high because the bottom is 5.
    const std::vector<Blit> shifted = {{20, 0, 6, 5, 7, 0}, {26, 0, 4, 5, 0, 0}};
    struct Case {
        RECT rect;
        std::vector<Blit> blits;
    };
    for (const Case& c : {Case{{0, 0, 30, 20}, grid}, Case{{20, 0, 30, 5}, shifted}}) {
        const Recording r = Record([&](HDC dc) { TileBitmap(&bitmap, dc, c.rect); });
        ASSERT_EQ(r.blits.size(), c.blits.size());
        for (size_t i = 0; i < c.blits.size(); i++) {
            const EMRBITBLT& b = r.blits[i];
            EXPECT_EQ(b.xDest, c.blits[i].x) << i;
            EXPECT_EQ(b.yDest, c.blits[i].y) << i;
            EXPECT_EQ(b.cxDest, c.blits[i].cx) << i;
            EXPECT_EQ(b.cyDest, c.blits[i].cy) << i;
            EXPECT_EQ(b.xSrc, c.blits[i].sx) << i;
            EXPECT_EQ(b.ySrc, c.blits[i].sy) << i;
            EXPECT_EQ(b.dwRop, static_cast<DWORD>(SRCCOPY));
        }
    }
    Canvas background(600, 320, 0);
    const JBitmap large = background.record();
    // The last four arguments are left, top, right and bottom. So (10, 10, 50, 30) gives one 40 x
    // 20 copy whose source corner equals its destination corner, (10, 10).
    const Recording one = Record([&](HDC dc) { TileBitmap(&large, dc, 10, 10, 50, 30); });
    ASSERT_EQ(one.blits.size(), 1u);
    EXPECT_EQ(one.blits[0].xSrc, 10);
    EXPECT_EQ(one.blits[0].ySrc, 10);
    EXPECT_EQ(one.blits[0].cxDest, 40);
    EXPECT_EQ(one.blits[0].cyDest, 20);
}

TEST(TileBitmap, NothingWithoutDCOrSize) {
    Canvas tile(4, 4, RGB(1, 2, 3));
    Canvas target(8, 8, Paper);
    JBitmap noDC = tile.record();
    noDC.dc = NULL;
    JBitmap flat = tile.record();
    flat.height = 0;
    // A missing DC, a zero height and a null record must all return without drawing.
    TileBitmap(&noDC, target.dc, 0, 0, 8, 8);
    TileBitmap(&flat, target.dc, 0, 0, 8, 8);
    TileBitmap(nullptr, target.dc, 0, 0, 8, 8);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) ASSERT_EQ(target.at(x, y), Paper);
}

TEST(BlitRect, CopiesTheRectangleInPlace) {
    Canvas source(10, 10, 0);
    source.paint(Pattern);
    Canvas target(10, 10, Paper);
    const RECT rect = {2, 3, 6, 5};
    // Source and destination use the same coordinates, so only (2, 3) to (5, 4) is copied.
    BlitRect(&rect, target.dc, source.dc);
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 10; x++) {
            const bool inside = x >= 2 && x < 6 && y >= 3 && y < 5;
            ASSERT_EQ(target.at(x, y), inside ? Pattern(x, y) : Paper) << x << "," << y;
        }
}

TEST(RectFromSize, SignedSixteenBitInputs) {
    struct Case {
        int x, y, width, height;
        RECT expected;
    };
    // Each input is cut to a signed 16-bit value before adding. So 65535 becomes -1, and right =
    // -1 + 0 = -1. In the third case top is -1 and bottom is -1 + 2 = 1. 0x12345 becomes 0x2345
    // and 0x10004 becomes 4, so right is 0x2348 and bottom 2 + 4 = 6.
    const Case cases[] = {
        {10, 20, 30, 40, {10, 20, 40, 60}},
        {65535, 0, 0, 0, {-1, 0, -1, 0}},
        {0, 65535, 65535, 2, {0, -1, -1, 1}},
        {0x12345, 0x10002, 3, 0x10004, {0x2345, 2, 0x2348, 6}},
    };
    for (const Case& c : cases) {
        RECT rect;
        EXPECT_EQ(RectFromSize(&rect, c.x, c.y, c.width, c.height), &rect);
        EXPECT_EQ(rect.left, c.expected.left);
        EXPECT_EQ(rect.top, c.expected.top);
        EXPECT_EQ(rect.right, c.expected.right);
        EXPECT_EQ(rect.bottom, c.expected.bottom);
    }
}

// A face with one pure white pixel and one a step off white.
COLORREF KeyedFace(int x, int y) {
    // Only the exact key colour is skipped. The two pixels one step off it must still be drawn.
    if (x == 1 && y == 1) return keyColour;
    if (x == 3 && y == 2) return RGB(255, 254, 255);
    if (x == 0 && y == 3) return RGB(255, 255, 254);
    return Pattern(x, y);
}

TEST(DrawCentreOut, WhiteTransparentAtTheOffsets) {
    Canvas face(5, 4, 0);
    face.paint(KeyedFace);
    const JBitmap bitmap = face.record();
    struct Case {
        int offsetX, offsetY, direct;
    };
    // The offsets move the face from (4, 5), for example to (5, 6) for offset (1, 1). The direct
    // form takes no offset and is tested at (4, 5).
    for (const Case c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{3, 0, 0}, Case{0, 0, 1}}) {
        Canvas target(16, 12, Paper);
        if (c.direct) {
            DrawCentreOutDirect(&bitmap, target.dc, 4, 5);
        } else {
            DrawCentreOut(&bitmap, target.dc, 4, 5, c.offsetX, c.offsetY);
        }
        const int left = 4 + c.offsetX, top = 5 + c.offsetY;
        for (int y = 0; y < 12; y++)
            for (int x = 0; x < 16; x++) {
                const bool inside = x >= left && x < left + 5 && y >= top && y < top + 4;
                COLORREF expected = Paper;
                if (inside && KeyedFace(x - left, y - top) != keyColour)
                    expected = KeyedFace(x - left, y - top);
                ASSERT_EQ(target.at(x, y), expected) << x << "," << y << " offset " << c.offsetX;
            }
    }
}

// Columns from the centre outwards, each top to bottom.
TEST(DrawCentreOut, ColumnOrder) {
    struct Case {
        int width;
        std::vector<int> columns;
    };
    // The first column is width / 2, then the order alternates one left and one right. Width 4
    // gives 2, 1, 3, 0, and width 6 gives 3, 2, 4, 1, 5, 0. An odd width ends on the last right
    // column.
    for (const Case& c : {Case{4, {2, 1, 3, 0}}, Case{5, {2, 1, 3, 0, 4}},
                          Case{6, {3, 2, 4, 1, 5, 0}}, Case{1, {0}}}) {
        Canvas face(c.width, 2, 0);
        const JBitmap bitmap = face.record();
        for (int direct = 0; direct < 2; direct++) {
            const Recording r = Record([&](HDC dc) {
                if (direct) DrawCentreOutDirect(&bitmap, dc, 10, 20);
                else DrawCentreOut(&bitmap, dc, 10, 20, 0, 0);
            });
            // The face is all black with no key pixels, so every pixel is one SetPixelV: two per
            // column, and the same order for both forms.
            ASSERT_EQ(r.pixels.size(), c.columns.size() * 2) << c.width;
            for (size_t i = 0; i < c.columns.size(); i++) {
                for (int j = 0; j < 2; j++) {
                    EXPECT_EQ(r.pixels[i * 2 + j].x, 10 + c.columns[i]) << c.width << " " << i;
                    EXPECT_EQ(r.pixels[i * 2 + j].y, 20 + j);
                }
            }
        }
    }
}

enum StripKind { Plain, Keyed, Transposed };

COLORREF StripPixel(int x, int y) {
    // Key pixels fall on every diagonal where x + y is a multiple of 5, so every frame and block
    // holds some.
    if ((x + y) % 5 == 0) return keyColour;
    return Pattern(x, y);
}

// Frame columns 3 to 5 of a 12 x 3 strip at (10, 7).
TEST(DrawStripFrame, PlainKeyedTransposed) {
    Canvas strip(12, 3, 0);
    strip.paint(StripPixel);
    const JBitmap bitmap = strip.record();
    for (StripKind kind : {Plain, Keyed, Transposed}) {
        Canvas target(20, 12, Paper);
        // The arguments are first source column, destination x, end column and destination y. So
        // columns 3, 4 and 5 land at x 10 to 12 and y 7 to 9.
        if (kind == Plain) DrawStripFrame(&bitmap, target.dc, 3, 10, 6, 7);
        if (kind == Keyed) DrawStripFrameKeyed(&bitmap, target.dc, 3, 10, 6, 7);
        if (kind == Transposed) DrawStripFrameTransposed(&bitmap, target.dc, 3, 10, 6, 7);
        for (int y = 0; y < 12; y++)
            for (int x = 0; x < 20; x++) {
                COLORREF expected = Paper;
                const int dx = x - 10, dy = y - 7;
                if (dx >= 0 && dx < 3 && dy >= 0 && dy < 3) {
                    // Transposed, destination (dx, dy) takes source column 3 + dy and row dx. The
                    // keyed form leaves the paper wherever the source is the key colour.
                    expected = kind == Transposed ? StripPixel(3 + dy, dx) : StripPixel(3 + dx, dy);
                    if (kind == Keyed && expected == keyColour) expected = Paper;
                }
                ASSERT_EQ(target.at(x, y), expected) << "kind " << kind << " at " << x << "," << y;
            }
    }
}

// A 3 x 2 block from (2, 1) of the source into (5, 4, 8, 6); transposed it
// covers 2 x 3 pixels from (5, 4).
TEST(DrawBlock, PlainAndTransposed) {
    Canvas source(8, 6, 0);
    source.paint(StripPixel);
    const JBitmap bitmap = source.record();
    for (int transposed = 0; transposed < 2; transposed++) {
        Canvas target(12, 10, Paper);
        // The arguments are the destination rectangle (5, 4, 8, 6) and then the source corner (2,
        // 1). Transposed, the block is as wide as the rectangle is high, and destination (dx, dy)
        // takes source (2 + dy, 1 + dx).
        if (transposed) DrawBlockTransposed(&bitmap, target.dc, 5, 4, 8, 6, 2, 1);
        else DrawBlock(&bitmap, target.dc, 5, 4, 8, 6, 2, 1);
        for (int y = 0; y < 10; y++)
            for (int x = 0; x < 12; x++) {
                const int dx = x - 5, dy = y - 4;
                COLORREF expected = Paper;
                if (!transposed && dx >= 0 && dx < 3 && dy >= 0 && dy < 2)
                    expected = StripPixel(2 + dx, 1 + dy);
                if (transposed && dx >= 0 && dx < 2 && dy >= 0 && dy < 3)
                    expected = StripPixel(2 + dy, 1 + dx);
                ASSERT_EQ(target.at(x, y), expected) << transposed << " at " << x << "," << y;
            }
    }
}

// A record without a DC reads as black everywhere, the keyed copies included.
TEST(PixelFamily, RecordWithoutDCWritesBlack) {
    JBitmap none = {};
    none.width = 3;
    none.height = 2;
    struct Case {
        const char* name;
        void (*draw)(const JBitmap*, HDC);
        RECT written;
    };
    // Each rectangle is where the call writes, worked from its arguments. Centre out at (1, 1)
    // with offset (1, 0) covers 3 x 2 from (2, 1). The transposed block into (4, 4, 6, 7) covers 3
    // x 2 from (4, 4). Black is not the key colour, so the keyed copy writes it too.
    const Case cases[] = {
        {"centre out", [](const JBitmap* b, HDC dc) { DrawCentreOut(b, dc, 1, 1, 1, 0); }, {2, 1, 5, 3}},
        {"direct", [](const JBitmap* b, HDC dc) { DrawCentreOutDirect(b, dc, 1, 1); }, {1, 1, 4, 3}},
        {"strip", [](const JBitmap* b, HDC dc) { DrawStripFrame(b, dc, 0, 2, 2, 3); }, {2, 3, 4, 5}},
        {"keyed", [](const JBitmap* b, HDC dc) { DrawStripFrameKeyed(b, dc, 0, 2, 2, 3); }, {2, 3, 4, 5}},
        {"transposed", [](const JBitmap* b, HDC dc) { DrawStripFrameTransposed(b, dc, 1, 0, 3, 0); }, {0, 0, 2, 2}},
        {"block", [](const JBitmap* b, HDC dc) { DrawBlock(b, dc, 4, 4, 6, 7, 0, 0); }, {4, 4, 6, 7}},
        {"block transposed", [](const JBitmap* b, HDC dc) { DrawBlockTransposed(b, dc, 4, 4, 6, 7, 0, 0); }, {4, 4, 7, 6}},
    };
    for (const Case& c : cases) {
        Canvas target(8, 8, Paper);
        c.draw(&none, target.dc);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                const bool inside = x >= c.written.left && x < c.written.right &&
                                    y >= c.written.top && y < c.written.bottom;
                ASSERT_EQ(target.at(x, y), inside ? RGB(0, 0, 0) : Paper) << c.name << " " << x << "," << y;
            }
    }
    Canvas target(8, 8, Paper);
    // Tiling skips a record with no DC instead of writing black.
    TileBitmap(&none, target.dc, 0, 0, 8, 8);
    EXPECT_EQ(target.at(0, 0), Paper);
}

// Source pixels outside the bitmap are not written.
TEST(PixelFamily, OutsideTheSourceLeavesTheDestination) {
    Canvas strip(4, 2, 0);
    strip.paint(Pattern);
    const JBitmap bitmap = strip.record();
    Canvas target(8, 4, Paper);
    // Columns 2 to 5 are asked for on a 4-wide strip. Destination x 1 takes column 3, while x 2
    // and x 3 would take columns 4 and 5, which do not exist, so they stay paper.
    DrawStripFrame(&bitmap, target.dc, 2, 0, 6, 0);
    EXPECT_EQ(target.at(1, 1), Pattern(3, 1));
    EXPECT_EQ(target.at(2, 0), Paper);
    EXPECT_EQ(target.at(3, 1), Paper);
}

}  // namespace
