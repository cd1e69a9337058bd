// JSelector in a real window: geometry, the checkbox table, step mode, flags.
#include "skin_fixture.h"

#include "skin/selector.h"

namespace {

// Canvas fill. Its blue of 92 differs from the pattern's 120 and the background's 200.
const COLORREF Paper = RGB(90, 91, 92);
// Per the comments here, height sits in the high 16 bits and width in the low: Strip13 is 13 high
// and 52 wide, and Grid is 78 high and 104 wide.
const unsigned Strip13 = (13u << 16) | 52u;   // four 13 x 13 frames, made blank
// 13 high and 104 wide: four double-width frames of 26 x 13, or eight plain 13-wide ones.
const unsigned Strip13Wide = (13u << 16) | 104u;
const unsigned Grid = (78u << 16) | 104u;     // 4 x 3 tiles of 26 x 26

// Every position where 3x + y is a multiple of 7 is keyColour, for example (0, 0) and (2, 1), so
// each frame has key pixels. Every other pixel is Pattern.
COLORREF StripPixel(int x, int y) {
    if ((x * 3 + y) % 7 == 0) return keyColour;
    return Pattern(x, y);
}

class SelectorTest : public SkinWindowTest {
protected:
    // A negative maxOrToggle selects toggle mode with its magnitude as the maximum, and minValue
    // is the starting value. textOffset packs two offsets, each 16-bit half biased by 0x8000:
    // 0x80148000 gives textDX 20 and textDY 0.
    JSelector* make(RECT area, unsigned stripId, int minValue, int maxOrToggle, int commandId,
                    unsigned flags, unsigned textOffset = 0x80148000) {
        JSelector* selector = own(new JSelector("Select to install qTessel filter", &area, &panel,
                                                stripId, textOffset, "qTessel plug-in", minValue,
                                                maxOrToggle, commandId, flags, "qTessel"));
        // Blank strips are painted with StripPixel so their frames can be told apart. An inert
        // selector has no strip and is skipped.
        if (selector->strip) PaintBitmap(selector->strip, StripPixel);
        return selector;
    }
    // area is left, top, width and height, so boundsRect becomes (290, 100, 600, 212), and the 13
    // x 13 frame sits at its corner.
    JSelector* checkbox() { return make({290, 100, 310, 112}, Strip13, 0, -3, 2000, 0); }

    // The back buffer over frameRect holds frame `value` as `flags` draw it.
    void expectFrame(const JSelector* s, int value) {
        // The frame width is the strip height, doubled under JS_DOUBLEWIDTH. Frame value starts at
        // x = value * w in the strip.
        const int h = s->strip->height;
        const int w = (s->flags & JS_DOUBLEWIDTH) ? 2 * h : h;
        const RECT& f = s->frameRect;
        for (int dy = 0; dy < h; dy++)
            for (int dx = 0; dx < w; dx++) {
                // Transposed frames swap the axes: back-buffer (dx, dy) reads strip (value * w +
                // dy, dx).
                COLORREF expected = (s->flags & JS_TRANSPOSED) ? StripPixel(value * w + dy, dx)
                                                               : StripPixel(value * w + dx, dy);
                // Only untransposed transparent frames let key pixels show the window background.
                // Transposed frames keep keyColour as drawn.
                if ((s->flags & JS_TRANSPARENT) && !(s->flags & JS_TRANSPOSED) && expected == keyColour)
                    expected = BackgroundPixel(f.left + dx, f.top + dy);
                ASSERT_EQ(GetPixel(panel.memoryDC, f.left + dx, f.top + dy), expected)
                    << "frame " << value << " at " << dx << "," << dy;
            }
    }
};

// frameRect's right and bottom are left + 13 and top + 13. 0x7FFF8001 decodes to textDX -1 and
// textDY 1. A positive maximum of 4 means step mode starting at the minimum, 1. A grid frame is
// one 26 x 26 tile, and a double-width frame is 26 x 13.
TEST_F(SelectorTest, GeometryOfTheInstallersCheckbox) {
    JSelector* s = checkbox();
    const RECT f = s->frameRect, b = s->boundsRect;
    EXPECT_EQ(f.left, 290);
    EXPECT_EQ(f.top, 100);
    EXPECT_EQ(f.right, 303);
    EXPECT_EQ(f.bottom, 113);
    EXPECT_EQ(b.left, 290);
    EXPECT_EQ(b.top, 100);
    EXPECT_EQ(b.right, 600);
    EXPECT_EQ(b.bottom, 212);
    EXPECT_EQ(s->textDX, 20);
    EXPECT_EQ(s->textDY, 0);
    EXPECT_EQ(s->toggleMode, 1);
    EXPECT_EQ(s->maxValue, 3);
    EXPECT_EQ(s->value, 0);
    EXPECT_EQ(s->commandId, 2000);
    EXPECT_STREQ(s->shortName, "qTessel");
    EXPECT_STREQ(s->caption, "qTessel plug-in");

    JSelector* offset = make({10, 20, 5, 5}, Strip13, 1, 4, 0, 0, 0x7FFF8001);
    EXPECT_EQ(offset->textDX, -1);
    EXPECT_EQ(offset->textDY, 1);
    EXPECT_EQ(offset->toggleMode, 0);
    EXPECT_EQ(offset->value, 1);
    JSelector* grid = make({10, 20, 5, 5}, Grid, 0, 11, 0, JS_TILEGRID);
    EXPECT_EQ(grid->frameRect.right, 36);
    EXPECT_EQ(grid->frameRect.bottom, 46);
    JSelector* wide = make({10, 20, 5, 5}, Strip13Wide, 0, 3, 0, JS_DOUBLEWIDTH);
    EXPECT_EQ(wide->frameRect.right, 36);
    EXPECT_EQ(wide->frameRect.bottom, 33);
}

// Frame into the back buffer and out to the DC, caption straight on the DC at
// (left + textDX, top - textDY) in its font and colour.
TEST_F(SelectorTest, CaptionBesideTheFrame) {
    // With the two encodings the caption lands at (40, 30) and at (19, 29), because textDY is
    // subtracted from top.
    for (unsigned offset : {0x80148000u, 0x7FFF8001u}) {
        JSelector* s = make({20, 30, 100, 20}, Strip13, 0, -3, 0, 0, offset);
        s->value = 2;
        Canvas drawn(200, 80, Paper), expected(200, 80, Paper);
        // Both canvases draw text with a transparent background, so only glyph pixels differ from
        // Paper.
        SetBkMode(drawn.dc, TRANSPARENT);
        SetBkMode(expected.dc, TRANSPARENT);
        s->draw(drawn.dc);
        expectFrame(s, 2);
        // The reference copies frameRect from the back buffer, then writes the caption straight
        // onto the DC.
        BlitRect(&s->frameRect, expected.dc, panel.memoryDC);
        TextOutA(expected.dc, 20 + s->textDX, 30 - s->textDY, "qTessel plug-in", 15);
        const RECT all = {0, 0, 200, 80};
        EXPECT_TRUE(Capture(drawn.dc, all) == Capture(expected.dc, all)) << std::hex << offset;
        // Deactivated before the next iteration builds another selector over the same area.
        s->active = 0;
    }
}

// The checkbox (toggle 0 to 3), row by row.
TEST_F(SelectorTest, CheckboxStateTable) {
    JSelector* s = checkbox();
    struct Row {
        int from;
        UINT message;
        int inside;
        int to;
        int command;
        int consumed;
    };
    // Inside, a left press or release adds one and a right one subtracts one, wrapping within 0 to
    // 3. Presses act from even values and releases from odd ones, and only a release posts.
    // Outside, a move, press or release takes an odd value down to the even one below it,
    // unconsumed and without posting. The middle button, double-clicks and moves inside change
    // nothing.
    const Row rows[] = {
        {0, WM_LBUTTONDOWN, 1, 1, 0, 1}, {2, WM_LBUTTONDOWN, 1, 3, 0, 1},
        {1, WM_LBUTTONUP, 1, 2, 1, 1},   {3, WM_LBUTTONUP, 1, 0, 1, 1},
        {0, WM_RBUTTONDOWN, 1, 3, 0, 1}, {2, WM_RBUTTONDOWN, 1, 1, 0, 1},
        {3, WM_RBUTTONUP, 1, 2, 1, 1},   {1, WM_RBUTTONUP, 1, 0, 1, 1},
        {1, WM_MOUSEMOVE, 0, 0, 0, 0},   {3, WM_LBUTTONUP, 0, 2, 0, 0},
        {3, WM_LBUTTONDOWN, 0, 2, 0, 0}, {1, WM_RBUTTONUP, 0, 0, 0, 0},
        {0, WM_LBUTTONUP, 1, 0, 0, 0},   {2, WM_RBUTTONUP, 1, 2, 0, 0},
        {2, WM_MOUSEMOVE, 1, 2, 0, 0},   {0, WM_MBUTTONDOWN, 1, 0, 0, 0},
        {1, WM_LBUTTONDBLCLK, 1, 1, 0, 0},
    };
    for (const Row& r : rows) {
        s->value = r.from;
        // The marker in the back buffer over the frame must be overwritten when the value changes
        // and must stay when it does not.
        HBRUSH marker = CreateSolidBrush(RGB(5, 6, 7));
        FillRect(panel.memoryDC, &s->frameRect, marker);
        DeleteObject(marker);
        // (296, 106) is the frame centre, and (20, 20) is far outside.
        const int x = r.inside ? 296 : 20, y = r.inside ? 106 : 20;
        EXPECT_EQ(mouse(r.message, x, y), r.consumed) << r.from << " " << std::hex << r.message;
        EXPECT_EQ(s->value, r.to) << r.from << " " << std::hex << r.message;
        EXPECT_EQ(commands(), r.command ? std::vector<int>{2000} : std::vector<int>{})
            << r.from << " " << std::hex << r.message;
        if (r.to != r.from) {
            expectFrame(s, r.to);
        } else {
            EXPECT_EQ(GetPixel(panel.memoryDC, 296, 106), RGB(5, 6, 7)) << "not drawn";
        }
    }
}

TEST_F(SelectorTest, FrameEdgesAreInside) {
    // Unlike the button, the selector counts both edges: x from 290 to 303 and y from 100 to 113,
    // both inclusive, a 14 x 14 area for a 13 x 13 frame.
    JSelector* s = checkbox();  // frame (290, 100, 303, 113)
    struct Case {
        int x, y, inside;
    };
    for (const Case c : {Case{290, 100, 1}, Case{303, 113, 1}, Case{304, 113, 0},
                         Case{289, 100, 0}, Case{296, 99, 0}, Case{296, 114, 0}}) {
        s->value = 0;
        mouse(WM_LBUTTONDOWN, c.x, c.y);
        EXPECT_EQ(s->value, c.inside) << c.x << "," << c.y;
    }
}

// Minimum 2, maximum 5: up 2, 3, 4, 5, 2; down from 2: 1, 0, 5 (the lower
// wrap tests against 0, not the minimum). Every press posts, releases do nothing.
TEST_F(SelectorTest, StepModeWraps) {
    // A positive maximum of 5 gives step mode, starting at the minimum, 2. Strip13Wide has room
    // for frame 5 at x 65 without JS_DOUBLEWIDTH.
    JSelector* s = make({50, 60, 20, 20}, Strip13Wide, 2, 5, 31, 0);
    EXPECT_EQ(s->value, 2);
    for (int expected : {3, 4, 5, 2}) {
        EXPECT_EQ(mouse(WM_LBUTTONDOWN, 55, 65), 1);
        EXPECT_EQ(s->value, expected);
        EXPECT_EQ(commands(), std::vector<int>{31});
        EXPECT_EQ(mouse(WM_LBUTTONUP, 55, 65), 0);
        EXPECT_TRUE(commands().empty());
    }
    for (int expected : {1, 0, 5}) {
        EXPECT_EQ(mouse(WM_RBUTTONDOWN, 55, 65), 1);
        EXPECT_EQ(s->value, expected);
        EXPECT_EQ(commands(), std::vector<int>{31});
        EXPECT_EQ(mouse(WM_RBUTTONUP, 55, 65), 0);
    }
    expectFrame(s, 5);
}

TEST_F(SelectorTest, FrameFlags) {
    struct Case {
        unsigned flags;
        unsigned stripId;
        int value;
    };
    // Double width uses the wide strip, so frame 3, at x 78 to 104, still fits.
    for (const Case c : {Case{0, Strip13, 1}, Case{JS_TRANSPARENT, Strip13, 3},
                         Case{JS_TRANSPOSED, Strip13, 2}, Case{JS_DOUBLEWIDTH, Strip13Wide, 3},
                         Case{JS_TRANSPOSED | JS_TRANSPARENT, Strip13, 1}}) {
        JSelector* s = make({30, 40, 10, 10}, c.stripId, 0, 3, 0, c.flags);
        s->value = c.value;
        Canvas canvas(100, 80, Paper);
        s->draw(canvas.dc);
        expectFrame(s, c.value);
        s->active = 0;
    }
}

// A value whose frame lies beyond the strip draws nothing, caption included.
TEST_F(SelectorTest, FrameBeyondTheStripDrawsNothing) {
    // Frame 4 would start at x 52, the strip's whole width, so no part of it is in the strip.
    JSelector* s = make({30, 40, 10, 10}, Strip13, 0, 9, 0, 0);
    s->value = 4;
    HBRUSH marker = CreateSolidBrush(RGB(5, 6, 7));
    FillRect(panel.memoryDC, &s->frameRect, marker);
    DeleteObject(marker);
    Canvas canvas(200, 80, Paper);
    s->draw(canvas.dc);
    // The back-buffer marker survives and the canvas stays Paper, so neither the frame nor the
    // caption was drawn.
    EXPECT_EQ(GetPixel(panel.memoryDC, 31, 41), RGB(5, 6, 7));
    const RECT all = {0, 0, 200, 80};
    for (COLORREF pixel : Capture(canvas.dc, all)) ASSERT_EQ(pixel, Paper);
}

TEST_F(SelectorTest, HiddenErasesItsBounds) {
    // The bounds are 50 x 20 from (30, 40), ending at (80, 60). Hidden, the selector fills exactly
    // that area with the window-tiled background.
    JSelector* s = make({30, 40, 50, 20}, Strip13, 0, -3, 0, 0);
    s->visible = 0;
    Canvas canvas(120, 80, Paper);
    s->draw(canvas.dc);
    for (int y = 0; y < 80; y++)
        for (int x = 0; x < 120; x++) {
            const bool inside = x >= 30 && x < 80 && y >= 40 && y < 60;
            ASSERT_EQ(canvas.at(x, y), inside ? BackgroundPixel(x, y) : Paper) << x << "," << y;
        }
}

TEST_F(SelectorTest, GridTileAndRightPress) {
    struct Case {
        unsigned flags;
        int value;
    };
    for (const Case c : {Case{JS_TILEGRID, 5}, Case{JS_TILEGRID | JS_TRANSPOSED, 6},
                         Case{JS_TILEGRID, 11}}) {
        JSelector* s = make({20, 20, 30, 30}, Grid, 0, 11, 500, c.flags);
        s->value = c.value;
        Canvas canvas(100, 80, Paper);
        s->draw(canvas.dc);
        // Tile source: value 5 reads from (26, 26), 6 from (52, 26), and 11, the last tile, from
        // (78, 52).
        const int sx = (c.value % 4) * 26, sy = (c.value / 4) * 26;
        for (int dy = 0; dy < 26; dy++)
            for (int dx = 0; dx < 26; dx++) {
                const COLORREF expected = (c.flags & JS_TRANSPOSED) ? StripPixel(sx + dy, sy + dx)
                                                                    : StripPixel(sx + dx, sy + dy);
                ASSERT_EQ(canvas.at(20 + dx, 20 + dy), expected) << c.value << " " << dx << "," << dy;
            }
        // (47, 30) lies just right of the 26-wide tile at 20, where a caption would start.
        EXPECT_EQ(canvas.at(47, 30), Paper) << "no caption on a grid";
        // A right press on a grid is not consumed and leaves value unchanged, but it posts
        // commandId + 1: 501 for 500.
        EXPECT_EQ(mouse(WM_RBUTTONDOWN, 30, 30), 0);
        EXPECT_EQ(commands(), std::vector<int>{501});
        EXPECT_EQ(s->value, c.value);
        s->commandId = 0;
        // With commandId 0 nothing is posted, not even id 1.
        EXPECT_EQ(mouse(WM_RBUTTONDOWN, 30, 30), 0);
        EXPECT_TRUE(commands().empty());
        s->active = 0;
    }
}

TEST_F(SelectorTest, ValueAccessAndInert) {
    JSelector* box = make({0, 0, 1, 1}, Strip13, 0, -3, 0, 0);
    // The toggle box clamps to its maximum, 3. getValue returns the value as is, since the minimum
    // is 0.
    box->setValue(10);
    EXPECT_EQ(box->value, 3);
    EXPECT_EQ(box->getValue(), 3);
    JSelector* step = make({0, 0, 1, 1}, Strip13, 2, 5, 0, 0);
    struct Case {
        int set, value;
    };
    // For a step selector from 2 to 5, setValue adds the minimum and clamps, and getValue
    // subtracts it again. So 1 sets 3, -5 clamps to 2, 3 sets 5, and 9 clamps to 5.
    for (const Case c : {Case{1, 3}, Case{-5, 2}, Case{3, 5}, Case{9, 5}}) {
        step->setValue(c.set);
        EXPECT_EQ(step->value, c.value);
        EXPECT_EQ(step->getValue(), c.value - 2);
    }

    RECT area = {40, 40, 10, 10};
    // JS_INERT: there is no strip, and with a null short name shortName is empty. The value is
    // stored unclamped and returned without the minimum taken off. The selector draws nothing and
    // ignores presses.
    JSelector* inert = own(new JSelector(nullptr, &area, &panel, Strip13, 0x80008000, "x", 2, 5,
                                         7, JS_INERT, nullptr));
    EXPECT_EQ(inert->strip, nullptr);
    EXPECT_EQ(inert->shortName[0], 0);
    inert->setValue(-7);
    EXPECT_EQ(inert->value, -7);
    EXPECT_EQ(inert->getValue(), -7);
    Canvas canvas(60, 60, Paper);
    inert->draw(canvas.dc);
    EXPECT_EQ(canvas.at(41, 41), Paper);
    box->active = 0;
    step->active = 0;
    EXPECT_EQ(mouse(WM_LBUTTONDOWN, 40, 40), 0);
    EXPECT_EQ(inert->value, -7);
    EXPECT_TRUE(commands().empty());
}

TEST_F(SelectorTest, LongTextsAreCut) {
    // All three texts are 70 characters. The caption and the short name are cut to
    // SelectorTextSize - 1.
    const std::string text(70, 'c');
    RECT area = {0, 0, 1, 1};
    JSelector* s = own(new JSelector(text.c_str(), &area, &panel, Strip13, 0x80008000,
                                     text.c_str(), 0, -3, 0, 0, text.c_str()));
    EXPECT_EQ(strlen(s->caption), static_cast<size_t>(SelectorTextSize - 1));
    EXPECT_EQ(strlen(s->shortName), static_cast<size_t>(SelectorTextSize - 1));
}

}  // namespace
