// JButton in a real window: geometry, strict hit test, press states, faces.
#include "skin_fixture.h"

#include "skin/button.h"

namespace {

// Fill colour for canvases. Its blue of 92 differs from the background's 200 and the face's 30, so
// a pixel the button left untouched is never mistaken for one it drew.
const COLORREF Paper = RGB(90, 91, 92);

class ButtonTest : public SkinWindowTest {
protected:
    // Builds a button at (40, 30) from a zero-size rectangle, so its size comes from the faces.
    // Placement and label stay null. own hands the button to the fixture, which deletes it in
    // TearDown.
    JButton* make(unsigned upId, unsigned downId, int commandId, const char* tip = nullptr) {
        RECT position;
        return own(new JButton(tip, nullptr, &panel, RectFromSize(&position, 40, 30, 0, 0), upId,
                               downId, commandId, nullptr));
    }
    // The back buffer over the button: background with the face at
    // (40 + shift, 30 + shift), white left out.
    void expectFace(const JButton* button, int shift) {
        // Walks every pixel of rect, including the extra row and column that a shifted button
        // adds, and checks the back buffer in window coordinates.
        for (int y = button->rect.top; y < button->rect.bottom; y++)
            for (int x = button->rect.left; x < button->rect.right; x++) {
                // Face coordinates of the pixel. With shift 1, window (41, 31) maps to face (0,
                // 0), and window (40, 30) falls outside the face, so it must show background.
                const int fx = x - 40 - shift, fy = y - 30 - shift;
                // The background is tiled from the window origin, so it is indexed by window x and
                // y, not by the button's offset.
                COLORREF expected = BackgroundPixel(x, y);
                if (fx >= 0 && fx < FaceWidth && fy >= 0 && fy < FaceHeight &&
                    FacePixel(fx, fy) != keyColour)
                    expected = FacePixel(fx, fy);
                // ASSERT stops at the first wrong pixel but returns only from this helper, so the
                // calling test goes on to its next check.
                ASSERT_EQ(GetPixel(panel.memoryDC, x, y), expected) << x << "," << y;
            }
    }
};

// Identical up and down ids give a shift of 1, which makes rect one pixel wider and taller than
// the 5 x 4 face: (40, 30, 46, 35). With down id 0 there is no pressed face and no shift, and rect
// is exactly the face: (40, 30, 45, 34).
TEST_F(ButtonTest, SameFaceTwiceIsOneLargerAndShifted) {
    JButton* same = make(FaceId, FaceId, 2);
    EXPECT_EQ(same->pressShift, 1);
    EXPECT_EQ(same->rect.left, 40);
    EXPECT_EQ(same->rect.top, 30);
    EXPECT_EQ(same->rect.right, 40 + FaceWidth + 1);
    EXPECT_EQ(same->rect.bottom, 30 + FaceHeight + 1);
    EXPECT_EQ(same->upImage->dc, same->downImage->dc) << "one cached bitmap";
    EXPECT_EQ(same->commandId, 2);
    EXPECT_EQ(same->pressState, 0);
    EXPECT_EQ(same->centerOut, 0);
    JButton* single = make(FaceId, 0, 0);
    EXPECT_EQ(single->pressShift, 0);
    EXPECT_EQ(single->downImage, nullptr);
    EXPECT_EQ(single->rect.right, 40 + FaceWidth);
    EXPECT_EQ(single->rect.bottom, 30 + FaceHeight);
}

// Strict on every side: the left column and top row of rect are outside, the
// right column and bottom row inside.
TEST_F(ButtonTest, PressHitTest) {
    JButton* button = make(FaceId, FaceId, 2);  // rect (40, 30, 46, 35)
    struct Case {
        int x, y, inside;
    };
    // With rect (40, 30, 46, 35) a point hits only when 40 < x < 46 and 30 < y < 35: (40, 32) and
    // (42, 30) lie on the left and top edges and miss, while (45, 34) is the last pixel that hits.
    const Case cases[] = {{40, 32, 0}, {42, 30, 0}, {41, 31, 1}, {45, 34, 1},
                          {46, 32, 0}, {42, 35, 0}, {45, 31, 1}, {39, 29, 0}};
    for (const Case& c : cases) {
        // Reset so each case starts unpressed, whatever the previous case left behind.
        button->pressState = 0;
        // Every press here, hit or miss, is answered 0, so the press is left for later elements.
        EXPECT_EQ(mouse(WM_LBUTTONDOWN, c.x, c.y), 0);
        EXPECT_EQ(button->pressState, c.inside) << c.x << "," << c.y;
    }
    // A released face without a resource is empty: never pressed.
    JButton* empty = make(1000, 1000, 2);
    EXPECT_EQ(empty->rect.bottom - empty->rect.top, 1);
    for (int y = 29; y < 33; y++) {
        mouse(WM_LBUTTONDOWN, 45, y);
        EXPECT_NE(empty->pressState, 1);
    }
}

TEST_F(ButtonTest, PressReleaseSequences) {
    // One message, followed by routeMouse's answer, the pressState it leaves and the WM_JCOMMAND
    // ids it posts.
    struct Step {
        UINT message;
        int x, y;
        int result, state;
        std::vector<int> posted;
    };
    struct Case {
        const char* name;
        int commandId;
        std::vector<Step> steps;
    };
    // The cases show the states. State 1 means held. State 3 means a release fired, and the next
    // left release clears it to 0. Moving off while held drops straight to 0, and moving back does
    // not restore it. A release anywhere after a press counts and is consumed. With commandId 0
    // the click still completes but posts nothing. The right button and a double-click are
    // ignored.
    const Case cases[] = {
        {"click", 219,
         {{WM_LBUTTONDOWN, 42, 32, 0, 1, {}}, {WM_LBUTTONUP, 42, 32, 1, 3, {219}},
          {WM_MOUSEMOVE, 200, 200, 0, 3, {}}, {WM_LBUTTONUP, 42, 32, 0, 0, {}}}},
        {"out and back", 219,
         {{WM_LBUTTONDOWN, 42, 32, 0, 1, {}}, {WM_MOUSEMOVE, 200, 200, 0, 0, {}},
          {WM_MOUSEMOVE, 42, 32, 0, 0, {}}, {WM_LBUTTONUP, 42, 32, 0, 0, {}}}},
        {"release elsewhere", 7,
         {{WM_LBUTTONDOWN, 44, 33, 0, 1, {}}, {WM_LBUTTONUP, 600, 250, 1, 3, {7}},
          {WM_LBUTTONDOWN, 44, 33, 0, 1, {}}}},
        {"no command", 0,
         {{WM_LBUTTONDOWN, 42, 32, 0, 1, {}}, {WM_LBUTTONUP, 42, 32, 1, 3, {}}}},
        {"other buttons", 5,
         {{WM_RBUTTONDOWN, 42, 32, 0, 0, {}}, {WM_RBUTTONUP, 42, 32, 0, 0, {}},
          {WM_LBUTTONDBLCLK, 42, 32, 0, 0, {}}}},
    };
    for (const Case& c : cases) {
        JButton* button = make(FaceId, FaceId, c.commandId);
        for (const Step& s : c.steps) {
            EXPECT_EQ(mouse(s.message, s.x, s.y), s.result) << c.name << " " << std::hex << s.message;
            EXPECT_EQ(button->pressState, s.state) << c.name << " " << std::hex << s.message;
            EXPECT_EQ(commands(), s.posted) << c.name << " " << std::hex << s.message;
        }
        // Deactivated so that the next case's button, built over the same spot, is the only one
        // that reacts.
        button->active = 0;
    }
}

// Pressing draws the face shifted by one. Moving the pointer away cancels the press and redraws
// the face in place, and a full click also ends unshifted.
TEST_F(ButtonTest, PressedFaceShiftsAndReleasedFaceReturns) {
    JButton* button = make(FaceId, FaceId, 2);
    mouse(WM_LBUTTONDOWN, 42, 32);
    expectFace(button, 1);
    mouse(WM_MOUSEMOVE, 300, 100);
    expectFace(button, 0);
    mouse(WM_LBUTTONDOWN, 42, 32);
    mouse(WM_LBUTTONUP, 42, 32);
    expectFace(button, 0);
}

// The background bitmap serves as a pressed face unlike the released one: it
// shows, unshifted, while the button is held.
TEST_F(ButtonTest, ADifferentPressedFaceShowsWhileHeld) {
    // The ids differ, so there is no shift and rect keeps the face size.
    JButton* button = make(FaceId, BackgroundId, 2);
    EXPECT_EQ(button->pressShift, 0);
    mouse(WM_LBUTTONDOWN, 42, 32);
    // The pressed bitmap is drawn from its own origin at the button's corner, hence
    // BackgroundPixel(x - 40, y - 30) rather than the window-tiled background.
    for (int y = button->rect.top; y < button->rect.bottom; y++)
        for (int x = button->rect.left; x < button->rect.right; x++)
            ASSERT_EQ(GetPixel(panel.memoryDC, x, y), BackgroundPixel(x - 40, y - 30))
                << x << "," << y;
    mouse(WM_LBUTTONUP, 42, 32);
    expectFace(button, 0);
}

TEST_F(ButtonTest, WithoutPressedFaceNoLookButTheCommand) {
    // The marker painted over rect in the back buffer must survive the press, which shows that
    // nothing was redrawn. The release still fires command 9.
    JButton* button = make(FaceId, 0, 9);
    HBRUSH marker = CreateSolidBrush(RGB(3, 4, 5));
    FillRect(panel.memoryDC, &button->rect, marker);
    DeleteObject(marker);
    mouse(WM_LBUTTONDOWN, 42, 32);
    EXPECT_EQ(button->pressState, 1);
    EXPECT_EQ(GetPixel(panel.memoryDC, 42, 32), RGB(3, 4, 5));
    EXPECT_EQ(mouse(WM_LBUTTONUP, 42, 32), 1);
    EXPECT_EQ(commands(), std::vector<int>{9});
}

TEST_F(ButtonTest, MovesAreNeverConsumed) {
    // The probe is added after the button. Its single logged event proves the move went on past a
    // button that was under the pointer.
    make(FaceId, FaceId, 2, "Install 32-bit version");
    ProbeLog log;
    own(new ProbeElement("after", &panel, &log));
    EXPECT_EQ(mouse(WM_MOUSEMOVE, 42, 32), 0);
    EXPECT_EQ(log.events.size(), 1u);
}

TEST_F(ButtonTest, TipFollowsThePointer) {
    JButton* button = make(FaceId, FaceId, 0, "Install 64-bit version");
    // (42, 32) is inside. (40, 32) lies on the left edge, which the strict hit test treats as
    // outside for the tip as well.
    mouse(WM_MOUSEMOVE, 42, 32);
    EXPECT_EQ(button->tipState, 1);
    mouse(WM_MOUSEMOVE, 40, 32);
    EXPECT_EQ(button->tipState, 0);
}

// Drawn on a DC: normal composes in the back buffer and copies rect; the
// centre-out face goes straight onto the DC; hidden erases.
TEST_F(ButtonTest, DrawNormalCentreOutAndHidden) {
    JButton* button = make(FaceId, FaceId, 0);
    Canvas canvas(80, 60, Paper);
    struct Case {
        int centerOut, visible;
    };
    // The three cases are normal and visible, centre-out and visible, and normal and hidden.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{0, 0}}) {
        button->centerOut = c.centerOut;
        button->visible = c.visible;
        canvas.fill(Paper);
        button->draw(canvas.dc);
        for (int y = 0; y < 60; y++)
            for (int x = 0; x < 80; x++) {
                const int fx = x - 40, fy = y - 30;
                // rect includes the shift column and row, 40 to 45 by 30 to 34. Pixels there that
                // are off the face still get background in the normal and hidden cases.
                const bool inRect = x >= 40 && x < 46 && y >= 30 && y < 35;
                const bool onFace = fx >= 0 && fx < FaceWidth && fy >= 0 && fy < FaceHeight &&
                                    FacePixel(fx, fy) != keyColour;
                COLORREF expected = Paper;
                // The face is expected at the unshifted origin. Centre-out leaves the rest of rect
                // as Paper, since it never copies from the back buffer.
                if (c.visible && onFace) expected = FacePixel(fx, fy);
                else if (inRect && !c.centerOut) expected = BackgroundPixel(x, y);
                ASSERT_EQ(canvas.at(x, y), expected) << c.centerOut << c.visible << " " << x << "," << y;
            }
    }
}

TEST_F(ButtonTest, LabelAtItsPlacement) {
    // placement holds offsets and a size. The label's left and top are the position plus 10 and 2,
    // and its right and bottom add 40 and 16 more, giving (50, 32, 90, 48).
    RECT position, placement = {10, 2, 40, 16};
    RectFromSize(&position, 40, 30, 0, 0);
    JButton* button = own(new JButton(nullptr, &placement, &panel, &position, FaceId, FaceId, 0, "OK"));
    EXPECT_EQ(button->labelRect.left, 50);
    EXPECT_EQ(button->labelRect.top, 32);
    EXPECT_EQ(button->labelRect.right, 90);
    EXPECT_EQ(button->labelRect.bottom, 48);
    Canvas canvas(100, 60, Paper);
    button->draw(canvas.dc);
    // The reference repeats the same steps in the back buffer: tile the background over labelRect,
    // write OK at its corner with that DC's current font and colours, then compare pixel for
    // pixel.
    const std::vector<COLORREF> drawn = Capture(canvas.dc, button->labelRect);
    TileBitmap(panel.background, panel.memoryDC, button->labelRect);
    TextOutA(panel.memoryDC, 50, 32, "OK", 2);
    EXPECT_TRUE(drawn == Capture(panel.memoryDC, button->labelRect));
    button->visible = 0;
    button->draw(canvas.dc);
    expectBackground(canvas.dc, button->labelRect);

    // 80 characters overflow the label buffer, so the label is cut to ButtonLabelSize - 1. With no
    // placement, labelRect stays empty.
    const std::string longLabel(80, 'L');
    JButton* unplaced = own(new JButton(nullptr, nullptr, &panel, &position, FaceId, FaceId, 0,
                                        longLabel.c_str()));
    EXPECT_EQ(strlen(unplaced->label), static_cast<size_t>(ButtonLabelSize - 1));
    EXPECT_TRUE(IsRectEmpty(&unplaced->labelRect));
}

TEST_F(ButtonTest, DestructorReleasesBothFaces) {
    RECT position;
    // Not owned: the test deletes it itself so it can watch the cache counts.
    JButton* button = new JButton(nullptr, nullptr, &panel, RectFromSize(&position, 0, 0, 0, 0),
                                  FaceId, FaceId, 0, nullptr);
    int slot = -1;
    // Finds the live cache slot that holds FaceId. ASSERT_GE stops the test if none holds it.
    for (int n = 0; n < BitmapCacheSlots; n++)
        if (bitmapCache.refCounts[n] > 0 && bitmapCache.ids[n] == FaceId) slot = n;
    ASSERT_GE(slot, 0);
    const int before = bitmapCache.refCounts[slot];
    button->active = 0;
    delete button;
    // The up and down faces each took a reference to the same slot, so the destructor drops the
    // count by two.
    EXPECT_EQ(bitmapCache.refCounts[slot], before - 2);
    panel.elementCount = 0;  // the table still points at it
}

}  // namespace
