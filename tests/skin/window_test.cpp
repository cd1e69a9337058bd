// The window binding: attach, routing, the paint cycle, show/hide and tips.
#include <algorithm>

#include "skin_fixture.h"

#include "skin/button.h"
#include "skin/selector.h"

namespace {

// Fill colours that no drawing in these tests produces, so a pixel still equal to one of them
// shows that the code under test left that spot alone.
const COLORREF Paper = RGB(90, 91, 92);
const COLORREF Marker = RGB(1, 99, 2);

using WindowTest = SkinWindowTest;

// Checks what the fixture's attach leaves behind: the window recorded, both fonts made, a status
// rectangle, a back buffer as big as the window, a loaded background, and a memory DC holding that
// buffer with the normal font in transparent mode. currentDC stays null outside a dispatch or a
// paint.
TEST_F(WindowTest, AttachMakesFontsBufferAndBackground) {
    EXPECT_EQ(panel.window, window);
    EXPECT_NE(normalFont, nullptr);
    EXPECT_NE(linkFont, nullptr);
    EXPECT_EQ(panel.statusRect.left, 10);
    EXPECT_EQ(panel.statusRect.bottom, 290);
    EXPECT_EQ(skin->bufferRect.left, 0);
    EXPECT_EQ(skin->bufferRect.right, WindowWidth);
    EXPECT_EQ(skin->bufferRect.bottom, WindowHeight);
    ASSERT_NE(panel.background, nullptr);
    EXPECT_EQ(panel.background->width, BackgroundWidth);
    EXPECT_EQ(panel.background->height, BackgroundHeight);
    EXPECT_EQ(panel.background->loadResult, 1);
    EXPECT_EQ(GetCurrentObject(panel.memoryDC, OBJ_BITMAP), skin->backBuffer);
    EXPECT_EQ(GetCurrentObject(panel.memoryDC, OBJ_FONT), normalFont);
    EXPECT_EQ(GetBkMode(panel.memoryDC), TRANSPARENT);
    EXPECT_EQ(panel.currentDC, nullptr);

    // The link font is 13 high and underlined; MakeFont(16, 0) gives height 16 with no underline,
    // and the caller deletes the font it gets back.
    LOGFONTA font = {};
    GetObjectA(linkFont, sizeof(font), &font);
    EXPECT_EQ(font.lfHeight, 13);
    EXPECT_EQ(font.lfUnderline, 1);
    EXPECT_STREQ(font.lfFaceName, "Name");
    HFONT made = MakeFont(16, 0);
    GetObjectA(made, sizeof(font), &font);
    EXPECT_EQ(font.lfHeight, 16);
    EXPECT_EQ(font.lfUnderline, 0);
    DeleteObject(made);

    // A second attach without a status rectangle clears it; fonts are kept.
    HFONT kept = normalFont;
    // The first attach's background, memory DC and buffer are kept so the test can free them
    // itself once the second attach has replaced them.
    JBitmap* first = panel.background;
    HDC firstMemory = panel.memoryDC;
    HBITMAP firstBuffer = skin->backBuffer;
    skin->attach(window, BackgroundId, 120, nullptr);
    EXPECT_TRUE(IsRectEmpty(&panel.statusRect));
    EXPECT_EQ(panel.statusRect.left, 0);
    EXPECT_EQ(normalFont, kept);
    // The background loaded by the second attach reports loadResult 0, where the fixture's
    // reported 1.
    EXPECT_EQ(panel.background->loadResult, 0);
    ReleaseBitmap(first);
    delete first;
    DeleteDC(firstMemory);
    DeleteObject(firstBuffer);
}

TEST_F(WindowTest, RoutesOnlyMouseMessages) {
    ProbeLog log;
    own(new ProbeElement("a", &panel, &log, 1));
    struct Case {
        UINT message;
        int routed;
    };
    // 0x1FF just below the mouse range and 0x20F just above it are not routed, while WM_MOUSEMOVE,
    // WM_LBUTTONDOWN and 0x20E are. WM_SETCURSOR and the non-client messages are not routed.
    // 0x10201, whose low word is WM_LBUTTONDOWN, is routed too.
    const Case cases[] = {{0x1FF, 0}, {WM_MOUSEMOVE, 1}, {WM_LBUTTONDOWN, 1}, {0x20E, 1},
                          {0x20F, 0}, {WM_SETCURSOR, 0}, {WM_NCMOUSEMOVE, 0},
                          {WM_NCLBUTTONDOWN, 0}, {0x10201, 1}};
    for (const Case& c : cases) {
        log.events.clear();
        // The single probe consumes, so routeMouse returns 1 exactly when the message reached it;
        // the logged event count must match.
        EXPECT_EQ(skin->routeMouse(window, c.message, 0, 0), c.routed) << std::hex << c.message;
        EXPECT_EQ(log.events.size(), static_cast<size_t>(c.routed)) << std::hex << c.message;
        EXPECT_EQ(panel.currentDC, nullptr);
    }
}

// With an empty table, routeMouse returns 0 and never leaves a DC in currentDC.
TEST_F(WindowTest, NoElementsNothingRouted) {
    EXPECT_EQ(skin->routeMouse(window, WM_MOUSEMOVE, 0, 0), 0);
    EXPECT_EQ(panel.currentDC, nullptr);
}

// Active elements in registration order until one consumes; a live DC in
// currentDC meanwhile, none after.
TEST_F(WindowTest, OrderConsumptionAndFlags) {
    ProbeLog log;
    ProbeElement* a = own(new ProbeElement("a", &panel, &log, 0));
    ProbeElement* b = own(new ProbeElement("b", &panel, &log, 1));
    own(new ProbeElement("c", &panel, &log, 0));
    struct Case {
        int aActive, bActive, bVisible, bConsumes;
        std::vector<std::string> seen;
        int result;
    };
    // The first case shows that b consuming stops the loop before c. Inactive elements are skipped
    // (cases 2 and 4), but an invisible b still gets the message (case 3). With no consumer, all
    // three see it and the result is 0.
    const Case cases[] = {
        {1, 1, 1, 1, {"a mouse 200", "b mouse 200"}, 1},
        {0, 1, 1, 1, {"b mouse 200"}, 1},
        {1, 1, 0, 1, {"a mouse 200", "b mouse 200"}, 1},
        {1, 0, 1, 1, {"a mouse 200", "c mouse 200"}, 0},
        {1, 1, 1, 0, {"a mouse 200", "b mouse 200", "c mouse 200"}, 0},
    };
    for (const Case& c : cases) {
        a->active = c.aActive;
        b->active = c.bActive;
        b->visible = c.bVisible;
        b->consume = c.bConsumes;
        log.events.clear();
        EXPECT_EQ(mouse(WM_MOUSEMOVE, 5, 5), c.result);
        EXPECT_EQ(log.events, c.seen);
        // Whenever b was active and handled the move, it saw a valid DC through currentDC.
        EXPECT_TRUE(b->lastDCValid || !c.bActive);
        EXPECT_EQ(panel.currentDC, nullptr);
    }
}

// The pass with withBackground at 1 tiles the background into rcPaint; the pass at 0 nulls
// panel.background, so nothing may be tiled.
TEST_F(WindowTest, PaintCycleTilesRcPaintAndDrawsVisibleElements) {
    ProbeLog log;
    own(new ProbeElement("a", &panel, &log));
    ProbeElement* b = own(new ProbeElement("b", &panel, &log));
    ProbeElement* c = own(new ProbeElement("c", &panel, &log));
    b->visible = 0;
    c->active = 0;
    for (int withBackground = 1; withBackground >= 0; withBackground--) {
        log.events.clear();
        JBitmap* background = panel.background;
        if (!withBackground) panel.background = nullptr;
        // beginPaint hands back the paint DC and also stores it in currentDC, already in
        // transparent mode with the normal font.
        HDC real = skin->beginPaint();
        EXPECT_EQ(real, panel.currentDC);
        EXPECT_EQ(GetObjectType(real), static_cast<DWORD>(OBJ_DC));
        EXPECT_EQ(GetBkMode(real), TRANSPARENT);
        EXPECT_EQ(GetCurrentObject(real, OBJ_FONT), normalFont);
        // Draw the cycle into a canvas to read it back.
        Canvas canvas(40, 30, Paper);
        // The canvas stands in only for paintElements; the real DC is put back before endPaint, so
        // the paint ends on the DC that beginPaint began.
        panel.currentDC = canvas.dc;
        // Only rcPaint (3,4)-(20,12) is tiled. For example, (3,4) becomes BackgroundPixel(3,4),
        // while (2,4) and (20,4) stay Paper.
        SetRect(&skin->paintInfo.rcPaint, 3, 4, 20, 12);
        skin->paintElements();
        panel.currentDC = real;
        skin->endPaint();
        panel.background = background;
        EXPECT_EQ(panel.currentDC, nullptr);
        // b is invisible and is not drawn; c is inactive yet still drawn, so drawing goes by
        // visible, not by active.
        EXPECT_EQ(log.events, (std::vector<std::string>{"a draw", "c draw"}));
        EXPECT_EQ(c->lastDC, canvas.dc);
        for (int y = 0; y < 30; y++)
            for (int x = 0; x < 40; x++) {
                const bool inside = withBackground && x >= 3 && x < 20 && y >= 4 && y < 12;
                ASSERT_EQ(canvas.at(x, y), inside ? BackgroundPixel(x, y) : Paper) << x << "," << y;
            }
    }
    // A real WM_PAINT runs the same cycle.
    log.events.clear();
    // WM_PAINT sent straight to the window takes the same path and leaves currentDC null again.
    SendMessageA(window, WM_PAINT, 0, 0);
    EXPECT_EQ(log.events, (std::vector<std::string>{"a draw", "c draw"}));
    EXPECT_TRUE(c->lastDCValid);
    EXPECT_EQ(panel.currentDC, nullptr);
}

TEST_F(WindowTest, DrawTextAtTextXOnlyWithACurrentDC) {
    Canvas canvas(60, 30, Paper);
    SetTextColor(canvas.dc, RGB(0, 0, 0));
    SetBkMode(canvas.dc, TRANSPARENT);
    const int keptX = textX;
    for (int x : {4, 20}) {
        textX = x;
        canvas.fill(Paper);
        panel.currentDC = canvas.dc;
        skin->drawText("MW", 6);
        panel.currentDC = nullptr;
        // Finds the leftmost and topmost non-Paper pixels. The text may start up to 2 pixels right
        // of textX but never left of it, and never above y 6.
        int leftmost = 1000, top = 1000;
        for (int y = 0; y < 30; y++)
            for (int px = 0; px < 60; px++)
                if (canvas.at(px, y) != Paper) {
                    leftmost = std::min(leftmost, px);
                    top = std::min(top, y);
                }
        EXPECT_GE(leftmost, x);
        EXPECT_LE(leftmost, x + 2);
        EXPECT_GE(top, 6);
    }
    textX = keptX;
    canvas.fill(Paper);
    // With no currentDC, drawText draws nothing: a pixel one right of textX at y 10 stays Paper.
    skin->drawText("MW", 6);  // no currentDC: nothing, and no failure
    EXPECT_EQ(canvas.at(textX + 1, 10), Paper);
}

TEST_F(WindowTest, SetShownErasesOnceAndAlwaysDrawsWhenShown) {
    ProbeLog log;
    ProbeElement* e = own(new ProbeElement("e", &panel, &log));
    struct Step {
        int flag;
        int draws;
        int visible, active, erased;
    };
    // Step by step: hiding a fresh element draws once (the erase) and marks it erased. A second
    // hide draws nothing. Each show draws and sets visible and active, clearing erased, even when
    // it is already shown. A later hide erases once more.
    const Step steps[] = {{0, 1, 0, 0, 1}, {0, 0, 0, 0, 1}, {1, 1, 1, 1, 0}, {1, 1, 1, 1, 0},
                          {0, 1, 0, 0, 1}};
    for (const Step& s : steps) {
        log.events.clear();
        e->setShown(s.flag);
        EXPECT_EQ(log.events.size(), static_cast<size_t>(s.draws));
        EXPECT_EQ(e->visible, s.visible);
        EXPECT_EQ(e->active, s.active);
        EXPECT_EQ(e->erased, s.erased);
        if (s.draws) {
            EXPECT_TRUE(e->lastDCValid) << "redraw got a window DC of its own";
        }
    }
    // Inside a dispatch or a set-up, redraw uses currentDC.
    Canvas canvas(4, 4, Paper);
    // With currentDC set, setShown's redraw uses that DC rather than getting one from the window.
    panel.currentDC = canvas.dc;
    e->setShown(1);
    panel.currentDC = nullptr;
    EXPECT_EQ(e->lastDC, canvas.dc);
}

TEST_F(WindowTest, TableOfOneHundredFiftyRefusesTheNext) {
    ProbeLog log;
    std::vector<ProbeElement*> probes;
    for (int i = 0; i < PanelElementSlots + 1; i++)
        probes.push_back(own(new ProbeElement("p", &panel, &log)));
    // The element past the last slot is refused: the count stops at PanelElementSlots, and the
    // final slot holds the last accepted probe.
    EXPECT_EQ(panel.elementCount, PanelElementSlots);
    EXPECT_EQ(panel.elements[PanelElementSlots - 1], probes[PanelElementSlots - 1]);
    // Every accepted probe is made inactive, so any logged event could only come from the refused
    // one.
    for (int i = 0; i < PanelElementSlots; i++) probes[i]->active = 0;
    EXPECT_EQ(skin->routeMouse(window, WM_MOUSEMOVE, 0, 0), 0);
    EXPECT_TRUE(log.events.empty()) << "the refused element is never routed to";
}

TEST_F(WindowTest, LongTipIsCut) {
    ProbeLog log;
    const std::string tip(300, 'x');
    ProbeElement* e = own(new ProbeElement(tip.c_str(), &panel, &log));
    // A 300-character tip is cut to TipTextSize - 1 characters plus its terminator; an empty tip
    // leaves tipText empty.
    EXPECT_EQ(strlen(e->tipText), static_cast<size_t>(TipTextSize - 1));
    ProbeElement* none = own(new ProbeElement("", &panel, &log));
    EXPECT_EQ(none->tipText[0], 0);
}

// The status line over fresh background in statusTextColor: the text up to
// the first '@', at most 200 characters.
TEST_F(WindowTest, ShowTipDrawsTheCutTip) {
    const std::string dots200(200, '.');
    struct Case {
        std::string tip, shown;
    };
    // Cases in order: shown whole; cut at the first '@' to "abc"; 204 characters cut to 200 dots;
    // a leading '@' leaves nothing to show.
    const Case cases[] = {{"Install 32-bit version", "Install 32-bit version"},
                          {"abc@defgh", "abc"},
                          {dots200 + "WWWW", dots200},
                          {"@hidden", ""}};
    HDC memory = panel.memoryDC;
    const RECT status = panel.statusRect;
    SIZE extent;
    const std::string longest = dots200 + "W";
    GetTextExtentPoint32A(memory, longest.c_str(), static_cast<int>(longest.size()), &extent);
    // Because 201 characters fit in the status width, the missing "W" in the third case can only
    // come from the 200-character cut.
    ASSERT_LT(extent.cx, status.right - status.left) << "the 201st character must show if drawn";
    for (const Case& c : cases) {
        ProbeLog log;
        ProbeElement* e = own(new ProbeElement(c.tip.c_str(), &panel, &log));
        // Marker is painted over the status line first, so any part of it that showTip does not
        // repaint shows up in the comparison.
        HBRUSH marker = CreateSolidBrush(Marker);
        FillRect(memory, &status, marker);
        DeleteObject(marker);
        // showTip is given a currentDC from GetDrawingDC, released with ReleaseDC at the end of
        // each case.
        panel.currentDC = GetDrawingDC(window);
        e->showTip(1);
        EXPECT_EQ(e->tipState, 1);
        const std::vector<COLORREF> drawn = Capture(memory, status);

        // The expected picture is built in the same memory DC and rectangle: background tiled,
        // then the text in statusTextColor at the top-left corner. It is then compared pixel for
        // pixel with what showTip drew.
        TileBitmap(panel.background, memory, status);
        SetTextColor(memory, statusTextColor);
        TextOutA(memory, status.left, status.top, c.shown.c_str(), static_cast<int>(c.shown.size()));
        EXPECT_TRUE(drawn == Capture(memory, status)) << c.tip;
        const bool coloured = std::find(drawn.begin(), drawn.end(), statusTextColor) != drawn.end();
        EXPECT_EQ(coloured, !c.shown.empty()) << c.tip;

        // After a black fill, a repeated showTip(1) must not redraw while tipState is already 1;
        // showTip(0) then puts back plain background.
        FillRect(memory, &status, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        e->showTip(1);  // same state: nothing
        EXPECT_EQ(GetPixel(memory, status.left, status.top), RGB(0, 0, 0));
        e->showTip(0);
        EXPECT_EQ(e->tipState, 0);
        expectBackground(memory, status);
        ReleaseDC(window, panel.currentDC);
        panel.currentDC = nullptr;
    }
}

TEST_F(WindowTest, EmptyTipNeverTouchesTheStatusLine) {
    ProbeLog log;
    ProbeElement* e = own(new ProbeElement("", &panel, &log));
    const RECT status = panel.statusRect;
    HBRUSH marker = CreateSolidBrush(Marker);
    FillRect(panel.memoryDC, &status, marker);
    DeleteObject(marker);
    // With an empty tip, showing and hiding never paint the status line, and tipState stays 0.
    e->showTip(1);
    e->showTip(0);
    EXPECT_EQ(e->tipState, 0);
    for (COLORREF pixel : Capture(panel.memoryDC, status)) ASSERT_EQ(pixel, Marker);
}

// Without a cursor set beforehand, attach loads cursor group 120 of the module.
TEST_F(WindowTest, AttachLoadsTheHandCursorWhenNoneIsSet) {
    // handCursor is saved and put back so later tests keep their cursor. The one attach loads must
    // equal cursor 120 of the executable's own module.
    HCURSOR kept = handCursor;
    handCursor = NULL;
    skin->attach(window, BackgroundId, 120, nullptr);
    HCURSOR loaded = handCursor;
    handCursor = kept;
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded, LoadCursorA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(120)));
}

// The status line is one rectangle: moving from a later element straight onto
// an earlier one, the earlier draws its tip and the later's clearing wipes it
// in the same dispatch; the tip returns only when the pointer re-enters.
TEST_F(WindowTest, TheLaterElementsClearingWipesTheEarlierOnesTip) {
    RECT at;
    JButton* earlier = own(new JButton("Earlier", nullptr, &panel, RectFromSize(&at, 40, 30, 0, 0),
                                       FaceId, FaceId, 0, nullptr));
    JButton* later = own(new JButton("Later", nullptr, &panel, RectFromSize(&at, 60, 30, 0, 0),
                                     FaceId, FaceId, 0, nullptr));
    const RECT status = panel.statusRect;
    auto tipShown = [&] {
        const std::vector<COLORREF> line = Capture(panel.memoryDC, status);
        return std::find(line.begin(), line.end(), statusTextColor) != line.end();
    };
    // At (62,32) only the later button's tip shows. At (42,32) the earlier button enters and draws
    // its tip, then the later one, handled after it, leaves and clears the whole line, so tipState
    // is 1 yet the line is background.
    mouse(WM_MOUSEMOVE, 62, 32);
    EXPECT_TRUE(tipShown());
    mouse(WM_MOUSEMOVE, 42, 32);
    EXPECT_EQ(earlier->tipState, 1);
    EXPECT_EQ(later->tipState, 0);
    expectBackground(panel.memoryDC, status);
    // A move within the earlier button does not change its tipState, so nothing redraws the tip;
    // only leaving to (200,200) and coming back does.
    mouse(WM_MOUSEMOVE, 43, 32);
    expectBackground(panel.memoryDC, status);
    mouse(WM_MOUSEMOVE, 200, 200);
    mouse(WM_MOUSEMOVE, 42, 32);
    EXPECT_TRUE(tipShown());
}

// What elements draw while handling a mouse message goes to the window
// itself, not only to the back buffer: a tip, a pressed face, a new frame.
TEST_F(WindowTest, DrawingDuringAMouseMessageReachesTheWindow) {
    // The window is shown and painted so that its screen DC has real pixels to compare with the
    // back buffer.
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    RECT at;
    JButton* button = own(new JButton("Press me", nullptr, &panel, RectFromSize(&at, 40, 30, 0, 0),
                                      FaceId, BackgroundId, 0, nullptr));
    RECT area = {100, 30, 20, 12};
    // Pressing at (105,35), inside this selector's area at (100,30), moves its value from 0 to 1.
    // The window must then show frame 1, whose top-left pixel is Pattern(13, 0) of the painted
    // strip.
    JSelector* box = own(new JSelector(nullptr, &area, &panel, (13u << 16) | 52u, 0x80148000, "box",
                                       0, -3, 0, 0, nullptr));
    PaintBitmap(box->strip);
    HDC screen = GetDC(window);
    auto onWindow = [&](const RECT& rect, const char* what) {
        EXPECT_TRUE(Capture(screen, rect) == Capture(panel.memoryDC, rect)) << what;
    };
    const RECT status = panel.statusRect;
    mouse(WM_MOUSEMOVE, 42, 32);
    const std::vector<COLORREF> line = Capture(screen, status);
    EXPECT_NE(std::find(line.begin(), line.end(), statusTextColor), line.end()) << "tip";
    onWindow(status, "tip");
    mouse(WM_LBUTTONDOWN, 42, 32);
    // The button's pressed face is the background bitmap. At (41,31), one pixel into the button at
    // (40,30), the window therefore shows BackgroundPixel(1, 1).
    EXPECT_EQ(GetPixel(screen, 41, 31), BackgroundPixel(1, 1)) << "pressed face";
    onWindow(button->rect, "pressed face");
    mouse(WM_LBUTTONUP, 42, 32);
    mouse(WM_LBUTTONDOWN, 105, 35);
    EXPECT_EQ(box->value, 1);
    EXPECT_EQ(GetPixel(screen, 100, 30), Pattern(13, 0)) << "frame 1";
    onWindow(box->frameRect, "frame 1");
    ReleaseDC(window, screen);
}

}  // namespace
