// The tile picker: picked-tile arithmetic, and the popup's size and place,
// driven through its modal loop by a message hook (no timing, no input).
#include "skin_fixture.h"

#include "skin/selector.h"
#include "skin/tile_picker.h"

namespace {

const unsigned Grid = (78u << 16) | 104u;

TEST(PickedTile, Arithmetic) {
    struct Case {
        int x, y, maxValue, tile;
    };
    const Case cases[] = {
        {9, 5, 15, 0},    {52, 5, 15, 0},  {53, 5, 15, 1},   {8, 4, 15, 0},  {1, 1, 15, 0},
        {9, 40, 15, 0},   {9, 41, 15, 4},  {53, 41, 15, 5},  {53, 41, 3, 3}, {184, 5, 15, 3},
        {185, 5, 15, 4},  {185, 5, 3, 3},  {185, 113, 15, 16 > 15 ? 15 : 16},
        {141, 113, 15, 15}, {141, 113, 11, 11},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PickedTile(MAKELONG(c.x, c.y), c.maxValue), c.tile) << c.x << "," << c.y;
}

// A selector that notes whether each draw got a live DC.
class DrawProbeSelector : public JSelector {
public:
    using JSelector::JSelector;
    void draw(HDC dc) override {
        draws++;
        liveDC = GetObjectType(dc) == OBJ_DC;
        JSelector::draw(dc);
    }
    int draws = 0;
    int liveDC = 0;
};

// What the hook does once the picker's loop fetches the cue posted before
// the picker opened.
struct PickerScript {
    HWND owner;
    UINT message;      // posted to the picker: a release, a right press, or WM_NULL to cancel
    LPARAM point;
    int paintOwner;    // run a paint of the dialog meanwhile
    RECT seen;         // the picker's window rectangle
    HWND picker;
    int capture;       // show and paint the picker, then keep its client pixels
    std::vector<COLORREF> pixels;
    RECT client;
};
PickerScript* script;
const UINT Cue = WM_APP + 7;

BOOL CALLBACK FindPicker(HWND candidate, LPARAM) {
    char name[16] = "";
    GetClassNameA(candidate, name, sizeof(name));
    if (GetWindow(candidate, GW_OWNER) == script->owner && lstrcmpA(name, "#32770") == 0) {
        script->picker = candidate;
        return FALSE;
    }
    return TRUE;
}

LRESULT CALLBACK CueHook(int code, WPARAM removed, LPARAM lParam) {
    MSG* message = reinterpret_cast<MSG*>(lParam);
    if (code == HC_ACTION && removed == PM_REMOVE && message->hwnd == NULL &&
        message->message == Cue && script) {
        script->picker = NULL;
        EnumThreadWindows(GetCurrentThreadId(), FindPicker, 0);
        if (script->picker) {
            GetWindowRect(script->picker, &script->seen);
            if (script->capture) {
                ShowWindow(script->picker, SW_SHOWNOACTIVATE);
                UpdateWindow(script->picker);
                GetClientRect(script->picker, &script->client);
                HDC dc = GetDC(script->picker);
                script->pixels = Capture(dc, script->client);
                ReleaseDC(script->picker, dc);
            }
            if (script->paintOwner) SendMessageA(script->owner, WM_PAINT, 0, 0);
            if (script->message == WM_NULL) {
                PostMessageA(script->picker, WM_COMMAND, IDCANCEL, 0);
            } else {
                PostMessageA(script->picker, script->message, 0, script->point);
            }
        }
    }
    return CallNextHookEx(NULL, code, removed, lParam);
}

class TilePickerTest : public SkinWindowTest {
protected:
    HHOOK hook = nullptr;
    void SetUp() override {
        SkinWindowTest::SetUp();
        hook = SetWindowsHookExA(WH_GETMESSAGE, CueHook, NULL, GetCurrentThreadId());
        ASSERT_NE(hook, nullptr);
    }
    void TearDown() override {
        UnhookWindowsHookEx(hook);
        script = nullptr;
        SkinWindowTest::TearDown();
    }
};

// Above the frame when the client area has room, else below; in both cases
// the popup ends one pixel left of the frame. A release picks a tile; a
// release at (0, 0), a right press or Escape picks nothing.
TEST_F(TilePickerTest, PlaceSizeAndPick) {
    struct Case {
        const char* name;
        int top, maxValue;
        UINT message;
        int x, y;
        RECT window;  // screen rectangle; the dialog's client origin is (WindowX, WindowY)
        int value;    // -1: unchanged
    };
    const int right = WindowX + 250 - 1, left = right - 198;
    const Case cases[] = {
        {"above, one row", 200, 3, WM_LBUTTONUP, 53, 41, {left, 399, right, 449}, 3},
        {"below, four rows", 10, 15, WM_LBUTTONUP, 53, 41, {left, 286, right, 444}, 5},
        {"just room above", 158, 15, WM_LBUTTONUP, 185, 5, {left, 249, right, 407}, 4},
        {"just no room above", 157, 15, WM_LBUTTONUP, 141, 113, {left, 433, right, 591}, 15},
        {"release at the corner", 200, 3, WM_LBUTTONUP, 0, 0, {left, 399, right, 449}, -1},
        {"right press", 200, 3, WM_RBUTTONDOWN, 60, 20, {left, 399, right, 449}, -1},
        {"escape", 200, 3, WM_NULL, 0, 0, {left, 399, right, 449}, -1},
    };
    for (const Case& c : cases) {
        RECT area = {250, c.top, 10, 10};
        DrawProbeSelector* s = own(new DrawProbeSelector(nullptr, &area, &panel, Grid, 0x80008000,
                                                         "grid", 0, c.maxValue, 600, JS_TILEGRID,
                                                         nullptr));
        s->value = 2;
        PickerScript run = {window, c.message, MAKELPARAM(c.x, c.y), 0, {}, NULL, 0, {}, {}};
        script = &run;
        PostThreadMessageA(GetCurrentThreadId(), Cue, 0, 0);
        const int consumed = mouse(WM_LBUTTONDOWN, 255, c.top + 5);
        script = nullptr;
        ASSERT_NE(run.picker, nullptr) << c.name;
        EXPECT_FALSE(IsWindow(run.picker)) << c.name;
        EXPECT_EQ(run.seen.left, c.window.left) << c.name;
        EXPECT_EQ(run.seen.top, c.window.top) << c.name;
        EXPECT_EQ(run.seen.right, c.window.right) << c.name;
        EXPECT_EQ(run.seen.bottom, c.window.bottom) << c.name;
        EXPECT_EQ(pickerHeight, (c.maxValue / 4) * 36 + 50);
        if (c.value >= 0) {
            EXPECT_EQ(consumed, 1) << c.name;
            EXPECT_EQ(s->value, c.value) << c.name;
            EXPECT_EQ(commands(), std::vector<int>{600}) << c.name;
            EXPECT_EQ(s->draws, 1);
        } else {
            EXPECT_EQ(consumed, 0) << c.name;
            EXPECT_EQ(s->value, 2) << c.name;
            EXPECT_TRUE(commands().empty()) << c.name;
            EXPECT_EQ(s->draws, 0);
            EXPECT_EQ(pickedPoint, 0u);
        }
        EXPECT_TRUE(IsWindowEnabled(window)) << "the dialog is enabled again";
        s->active = 0;
    }
}

// A paint of the dialog inside the picker's loop takes and clears currentDC;
// the selector still draws its pick with the dispatch's live DC, and later
// elements of the same dispatch see it too.
TEST_F(TilePickerTest, PaintDuringThePickerKeepsTheDispatchDC) {
    RECT area = {250, 200, 10, 10};
    DrawProbeSelector* s = own(new DrawProbeSelector(nullptr, &area, &panel, Grid, 0x80008000,
                                                     "grid", 0, 7, 600, JS_TILEGRID, nullptr));
    ProbeLog log;
    ProbeElement* after = own(new ProbeElement("after", &panel, &log));
    for (int pick = 1; pick >= 0; pick--) {
        s->draws = 0;
        log.events.clear();
        PickerScript run = {window, WM_LBUTTONUP, pick ? MAKELPARAM(97, 41) : 0, 1, {}, NULL, 0, {}, {}};
        script = &run;
        PostThreadMessageA(GetCurrentThreadId(), Cue, 0, 0);
        EXPECT_EQ(mouse(WM_LBUTTONDOWN, 255, 205), pick);
        script = nullptr;
        ASSERT_NE(run.picker, nullptr);
        // One draw from the paint; one more after a pick.
        EXPECT_EQ(s->draws, 1 + pick);
        EXPECT_TRUE(s->liveDC);
        if (pick) {
            EXPECT_EQ(s->value, 6);
        } else {
            ASSERT_EQ(log.events.size(), 2u);  // the paint's draw and the press
            EXPECT_TRUE(after->lastDCValid);
        }
        EXPECT_EQ(panel.currentDC, nullptr);
        commands();
    }
}

// A pick leaves nothing behind: a later picker closed with Escape keeps the value.
TEST_F(TilePickerTest, EscapeAfterAPickKeepsTheValue) {
    RECT area = {250, 200, 10, 10};
    JSelector* s = own(new JSelector(nullptr, &area, &panel, Grid, 0x80008000, "grid", 0, 15, 600,
                                     JS_TILEGRID, nullptr));
    PickerScript pick = {window, WM_LBUTTONUP, MAKELPARAM(53, 41), 0, {}, NULL, 0, {}, {}};
    script = &pick;
    PostThreadMessageA(GetCurrentThreadId(), Cue, 0, 0);
    EXPECT_EQ(mouse(WM_LBUTTONDOWN, 255, 205), 1);
    EXPECT_EQ(s->value, 5);
    EXPECT_EQ(commands(), std::vector<int>{600});
    s->value = 2;
    PickerScript escape = {window, WM_NULL, 0, 0, {}, NULL, 0, {}, {}};
    script = &escape;
    PostThreadMessageA(GetCurrentThreadId(), Cue, 0, 0);
    EXPECT_EQ(mouse(WM_LBUTTONDOWN, 255, 205), 0);
    script = nullptr;
    ASSERT_NE(escape.picker, nullptr);
    EXPECT_EQ(s->value, 2);
    EXPECT_TRUE(commands().empty());
}

// Tile i at (column x 44 + 18, row x 36 + 10), 26 x 26, and its number from
// "01" at (column x 44 + 4, row x 36 + 12), over the background tiled from
// the picker's client origin.
TEST_F(TilePickerTest, ThePickerDrawsTheTilesAndTheirNumbers) {
    RECT area = {250, 200, 10, 10};
    JSelector* s = own(new JSelector(nullptr, &area, &panel, Grid, 0x80008000, "grid", 0, 7, 600,
                                     JS_TILEGRID, nullptr));
    PaintBitmap(s->strip);
    PickerScript run = {window, WM_NULL, 0, 0, {}, NULL, 1, {}, {}};
    script = &run;
    PostThreadMessageA(GetCurrentThreadId(), Cue, 0, 0);
    mouse(WM_LBUTTONDOWN, 255, 205);
    script = nullptr;
    ASSERT_NE(run.picker, nullptr);
    const int width = run.client.right, height = run.client.bottom;
    ASSERT_GE(width, 4 * 44);
    ASSERT_GE(height, 2 * 36);
    ASSERT_EQ(run.pixels.size(), static_cast<size_t>(width * height));
    auto seen = [&](int x, int y) { return run.pixels[y * width + x]; };

    Canvas numbers(width, height, 0);
    const RECT all = {0, 0, width, height};
    TileBitmap(panel.background, numbers.dc, all);
    SelectObject(numbers.dc, normalFont);
    SetBkMode(numbers.dc, TRANSPARENT);
    for (int i = 0; i <= 7; i++) {
        const int column = i % 4, row = i / 4;
        char number[4];
        wsprintfA(number, "%02d", i + 1);
        TextOutA(numbers.dc, column * 44 + 4, row * 36 + 12, number, 2);
        for (int dy = 0; dy < 26; dy++)
            for (int dx = 0; dx < 26; dx++)
                ASSERT_EQ(seen(column * 44 + 18 + dx, row * 36 + 10 + dy),
                          Pattern(column * 26 + dx, row * 26 + dy))
                    << "tile " << i << " at " << dx << "," << dy;
    }
    // Everything left of the tiles and below the last row: numbers and background.
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const int column = x / 44, row = y / 36;
            const bool onTile = column < 4 && row < 2 && x % 44 >= 18 && y % 36 >= 10 &&
                                y % 36 < 36 && column + 4 * row <= 7;
            if (!onTile) {
                ASSERT_EQ(seen(x, y), numbers.at(x, y)) << x << "," << y;
            }
        }
}

}  // namespace
