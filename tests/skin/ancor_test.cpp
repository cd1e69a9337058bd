// JAncor in a real window: inclusive hit test, colours, cursor, command.
#include "skin_fixture.h"

#include "skin/ancor.h"

namespace {

// A grey that is neither the link colour nor the visited colour, so Has finds either one only
// where the link drew it.
const COLORREF Paper = RGB(90, 91, 92);

// Each test adds its links to the fixture's panel through own. The tests read mouse's result as 1
// when the link consumed the message and 0 when it passed it on, and commands as the ids posted so
// far.
class AncorTest : public SkinWindowTest {
protected:
    // The rectangle has right and bottom 0, so until a draw measures the text the link knows
    // nothing but its corner (100, 40). The text drawn is "example.org" and the command id is the
    // caller's.
    JAncor* make(int commandId) {
        RECT position = {100, 40, 0, 0};
        return own(new JAncor("Visit the site", &position, &panel, "example.org", commandId));
    }
    // Scans every pixel and stops at the first match, so it answers only whether the colour
    // appears, not where.
    static bool Has(const Canvas& canvas, COLORREF colour) {
        for (int y = 0; y < canvas.height; y++)
            for (int x = 0; x < canvas.width; x++)
                if (canvas.at(x, y) == colour) return true;
        return false;
    }
};

// With no extent yet, the hit test is inclusive on a single point: (100, 40) hits, and one pixel
// right, below or left of it misses.
TEST_F(AncorTest, BeforeTheFirstDrawOnlyTheCornerHits) {
    make(1029);
    struct Case {
        int x, y, consumed;
    };
    for (const Case c : {Case{100, 40, 1}, Case{101, 40, 0}, Case{100, 41, 0}, Case{99, 40, 0}})
        EXPECT_EQ(mouse(WM_MOUSEMOVE, c.x, c.y), c.consumed) << c.x << "," << c.y;
}

// After a draw the extent is known and all four edges count as inside.
TEST_F(AncorTest, DrawMeasuresAndEdgesAreInside) {
    JAncor* link = make(1029);
    Canvas canvas(300, 100, Paper);
    SetBkMode(canvas.dc, TRANSPARENT);
    link->draw(canvas.dc);
    // Measuring with linkFont gives the extent the draw should have stored. The DC's own font is
    // put back afterwards so the canvas is left as the link left it.
    HGDIOBJ kept = SelectObject(canvas.dc, linkFont);
    SIZE extent;
    GetTextExtentPoint32A(canvas.dc, "example.org", 11, &extent);
    SelectObject(canvas.dc, kept);
    const RECT& r = link->linkRect;
    EXPECT_EQ(r.right, 100 + extent.cx);
    EXPECT_EQ(r.bottom, 40 + extent.cy);
    struct Case {
        int x, y, consumed;
    };
    // Both corners are inside and one pixel past any edge is outside, so right and bottom are
    // inclusive, unlike the usual RECT rule.
    const Case cases[] = {{r.right, r.bottom, 1}, {r.left, r.top, 1},    {r.right + 1, r.top, 0},
                          {r.left - 1, r.top, 0}, {r.left, r.bottom + 1, 0}, {r.left, r.top - 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(mouse(WM_MOUSEMOVE, c.x, c.y), c.consumed) << c.x << "," << c.y;
}

TEST_F(AncorTest, BlueUntilClickedThenPurpleAtTheNextDraw) {
    JAncor* link = make(1029);
    Canvas canvas(300, 100, Paper);
    SetBkMode(canvas.dc, TRANSPARENT);
    // With red text and a font of its own selected, the link colour appearing proves the draw sets
    // its own colour instead of using the DC's.
    SetTextColor(canvas.dc, RGB(200, 0, 0));
    HFONT own = MakeFont(20, 0);
    SelectObject(canvas.dc, own);
    link->draw(canvas.dc);
    EXPECT_TRUE(Has(canvas, linkColour));
    EXPECT_FALSE(Has(canvas, visitedLinkColour));
    // The draw leaves the text colour black, not the red it found, while the font is restored.
    EXPECT_EQ(GetTextColor(canvas.dc), RGB(0, 0, 0)) << "black after a link draw";
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_FONT), own) << "the font is put back";

    // This click falls inside the extent measured by the draw above. It is consumed, marks the
    // link visited and posts command 1029.
    EXPECT_EQ(mouse(WM_LBUTTONDOWN, 105, 45), 1);
    EXPECT_EQ(link->visited, 1);
    EXPECT_EQ(commands(), std::vector<int>{1029});
    // Repainting the paper first means no blue pixel can be left from the first draw, so the
    // second draw alone is tested.
    canvas.fill(Paper);
    link->draw(canvas.dc);
    EXPECT_TRUE(Has(canvas, visitedLinkColour));
    EXPECT_FALSE(Has(canvas, linkColour));
    // Selecting the stock font hands back the test's own font, which is then deleted.
    DeleteObject(SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT)));
}

TEST_F(AncorTest, MessagesInsideAndOutside) {
    JAncor* link = make(0);
    Canvas canvas(300, 100, Paper);
    link->draw(canvas.dc);
    ProbeLog log;
    // A probe after the link on the same panel logs every message the link lets through. An empty
    // log means the link consumed it.
    own(new ProbeElement("after", &panel, &log));
    struct Case {
        UINT message;
        int x, y, consumed, seenAfter, visited;
    };
    // Only a move and a left press inside are consumed. A left release and a right press inside go
    // on, as does anything at (5, 5). Visited becomes 1 only with the final left press.
    const Case cases[] = {
        {WM_MOUSEMOVE, 105, 45, 1, 0, 0},   {WM_LBUTTONUP, 105, 45, 0, 1, 0},
        {WM_RBUTTONDOWN, 105, 45, 0, 1, 0}, {WM_LBUTTONDOWN, 5, 5, 0, 1, 0},
        {WM_MOUSEMOVE, 5, 5, 0, 1, 0},      {WM_LBUTTONDOWN, 105, 45, 1, 0, 1},
    };
    for (const Case& c : cases) {
        log.events.clear();
        // The arrow is set before each case, so finding the hand afterwards shows the move itself
        // changed the cursor.
        SetCursor(LoadCursorA(NULL, MAKEINTRESOURCEA(32512)));  // IDC_ARROW
        EXPECT_EQ(mouse(c.message, c.x, c.y), c.consumed) << std::hex << c.message;
        EXPECT_EQ(static_cast<int>(log.events.size()), c.seenAfter) << std::hex << c.message;
        EXPECT_EQ(link->visited, c.visited);
        if (c.message == WM_MOUSEMOVE && c.consumed) {
            EXPECT_EQ(GetCursor(), handCursor);
        }
    }
    EXPECT_TRUE(commands().empty()) << "command 0 posts nothing";
}

// Moving onto the corner sets tipState to 1, and moving well outside sets it back to 0.
TEST_F(AncorTest, TipOnTheWayInAndOut) {
    JAncor* link = make(1029);
    mouse(WM_MOUSEMOVE, 100, 40);
    EXPECT_EQ(link->tipState, 1);
    mouse(WM_MOUSEMOVE, 300, 40);
    EXPECT_EQ(link->tipState, 0);
}

// Hidden, a link wipes its text instead of drawing it again.
TEST_F(AncorTest, HiddenLinkErasesItsText) {
    JAncor* link = make(1029);
    Canvas canvas(300, 100, Paper);
    link->draw(canvas.dc);
    // Both the shown flag and visible are cleared before the second draw.
    link->setShown(0);
    link->visible = 0;
    link->draw(canvas.dc);
    expectBackground(canvas.dc, link->linkRect);
    EXPECT_FALSE(Has(canvas, linkColour));
}

TEST_F(AncorTest, LongTextIsCut) {
    const std::string text(90, 'a');
    RECT position = {0, 0, 0, 0};
    // A null tip leaves tipText empty, and 90 characters are cut to LinkTextSize - 1 so the
    // terminator still fits.
    JAncor* link = own(new JAncor(nullptr, &position, &panel, text.c_str(), 0));
    EXPECT_EQ(strlen(link->linkText), static_cast<size_t>(LinkTextSize - 1));
    EXPECT_EQ(link->tipText[0], 0);
}

}  // namespace
