// Shared pieces of the toolkit tests: 24-bit canvases, the test bitmaps, a
// real window with a panel attached, probe elements and message helpers.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "skin/bitmap_cache.h"
#include "skin/blitters.h"
#include "skin/element.h"
#include "skin/panel.h"
#include "skin/window.h"

enum { FaceId = 203, FaceWidth = 5, FaceHeight = 4, BackgroundId = 222, BackgroundWidth = 7,
       BackgroundHeight = 5 };

// The pixels of the resource bitmaps (see skin_tests.rc).
COLORREF BackgroundPixel(int x, int y);  // of the tiled background at window (x, y)
COLORREF FacePixel(int x, int y);        // white at (1, 1), 0xFFFFFE at (3, 2)
// A pattern never white, for bitmaps made in the tests.
COLORREF Pattern(int x, int y);

// A 24-bit top-down DIB section in its own memory DC; GetPixel reads exact colours.
struct Canvas {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ kept;
    int width, height;
    Canvas(int width, int height, COLORREF fill);
    ~Canvas();
    void fill(COLORREF colour);
    COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }
    JBitmap record() const;  // a JBitmap that reads this canvas
    void paint(COLORREF (*pixel)(int x, int y));
};

// Fills every pixel of a cached bitmap's DC with Pattern (or `pixel`).
void PaintBitmap(const JBitmap* bitmap, COLORREF (*pixel)(int x, int y) = Pattern);

// The pixels of a rectangle of a DC, row by row.
std::vector<COLORREF> Capture(HDC dc, const RECT& rect);

// A probe element: records what it sees and answers as told.
struct ProbeLog {
    std::vector<std::string> events;
};
class ProbeElement : public JElement {
public:
    ProbeElement(const char* name, JPanel* panel, ProbeLog* log, int consume = 0);
    int onMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void draw(HDC dc) override;
    std::string name;
    ProbeLog* log;
    int consume;
    HDC lastDC;       // DC of the last draw or the panel's currentDC at the last message
    int lastDCValid;  // whether that was a live DC
};

// A hidden popup window whose procedure routes mouse messages and runs the
// paint cycle like the installer's dialog. Client area = window area.
enum { WindowX = 300, WindowY = 250, WindowWidth = 700, WindowHeight = 300 };
extern int lastRouted;  // routeMouse's answer to the last message

class SkinWindowTest : public ::testing::Test {
protected:
    JPanel panel{};
    JWindow* skin = nullptr;
    HWND window = nullptr;
    std::vector<JElement*> owned;

    void SetUp() override;
    void TearDown() override;

    // Sends a mouse message through the window procedure; returns routeMouse's answer.
    int mouse(UINT message, int x, int y);
    // The WM_JCOMMAND ids posted to the window since the last call.
    std::vector<int> commands();
    template <class T> T* own(T* element) {
        owned.push_back(element);
        return element;
    }
    // Background pixels of the back buffer over `rect`, as the toolkit tiles them.
    void expectBackground(HDC dc, const RECT& rect);
};
