/*
 * Gives the skin tests known pixels for the resource bitmaps, a 24-bit canvas whose GetPixel reads
 * exact colours, and a probe element that logs what reaches it. It also provides a window whose
 * procedure offers each message to the active JWindow's routeMouse and runs its paint cycle. SetUp
 * makes the JWindow, sets it active, creates the window and attaches the background. mouse then
 * sends messages synchronously and reads the answer from lastRouted, while commands drains the
 * posted WM_JCOMMANDs. TearDown deletes owned elements and the panel's GDI objects, destroys the
 * window and empties the queue.
 */
#include "skin_fixture.h"

#include "os/process.h"

// The pattern repeats every 7 x 5 pixels: (8, 6) equals (1, 1), which is RGB(48, 80, 200).
COLORREF BackgroundPixel(int x, int y) {
    return RGB(16 + 32 * (x % BackgroundWidth), 40 + 40 * (y % BackgroundHeight), 200);
}

// (1, 1) is exactly white and (3, 2) differs only by a red of 254. Everywhere else blue is 30, and
// red and green are at most 200.
COLORREF FacePixel(int x, int y) {
    if (x == 1 && y == 1) return RGB(255, 255, 255);
    if (x == 3 && y == 2) return RGB(254, 255, 255);
    return RGB(40 + 40 * x, 50 + 50 * y, 30);
}

// Blue is 120 and red and green stay below 250, so the result is never white.
COLORREF Pattern(int x, int y) { return RGB((7 + 9 * x) % 250, (11 + 13 * y) % 250, 120); }

Canvas::Canvas(int width, int height, COLORREF colour) : width(width), height(height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 is at the top and matches GetPixel's y.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    dc = CreateCompatibleDC(NULL);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    // kept is the DC's original bitmap, put back in the destructor.
    kept = SelectObject(dc, bitmap);
    fill(colour);
}

Canvas::~Canvas() {
    // The bitmap is deselected first, because GDI will not delete a bitmap that is still selected
    // into a DC.
    SelectObject(dc, kept);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

void Canvas::fill(COLORREF colour) {
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) SetPixelV(dc, x, y, colour);
}

// The JBitmap borrows this canvas's DC and bitmap, so it is only good while the canvas lives.
JBitmap Canvas::record() const {
    JBitmap bitmap = {};
    bitmap.width = width;
    bitmap.height = height;
    bitmap.dc = dc;
    bitmap.bitmap = this->bitmap;
    return bitmap;
}

void Canvas::paint(COLORREF (*pixel)(int x, int y)) {
    const JBitmap bitmap = record();
    PaintBitmap(&bitmap, pixel);
}

void PaintBitmap(const JBitmap* bitmap, COLORREF (*pixel)(int x, int y)) {
    for (int y = 0; y < bitmap->height; y++)
        for (int x = 0; x < bitmap->width; x++) SetPixelV(bitmap->dc, x, y, pixel(x, y));
}

std::vector<COLORREF> Capture(HDC dc, const RECT& rect) {
    std::vector<COLORREF> pixels;
    for (int y = rect.top; y < rect.bottom; y++)
        for (int x = rect.left; x < rect.right; x++) pixels.push_back(GetPixel(dc, x, y));
    return pixels;
}

ProbeElement::ProbeElement(const char* name, JPanel* panel, ProbeLog* log, int consume)
    : JElement(name, panel), name(name), log(log), consume(consume), lastDC(NULL),
      lastDCValid(0) {}

int ProbeElement::onMouse(HWND, UINT message, WPARAM, LPARAM) {
    char text[64];
    wsprintfA(text, "%s mouse %x", name.c_str(), message);
    log->events.push_back(text);
    // Records the panel's currentDC at the time of the message. GetObjectType gives OBJ_DC only
    // for a live DC.
    lastDC = panel->currentDC;
    lastDCValid = GetObjectType(lastDC) == OBJ_DC;
    return consume;
}

void ProbeElement::draw(HDC dc) {
    log->events.push_back(name + " draw");
    lastDC = dc;
    lastDCValid = GetObjectType(dc) == OBJ_DC;
}

// mouse sets this to -1 before sending, so -1 afterwards means no routing took place.
int lastRouted;

static LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (activeWindow) {
        // Every message, not only mouse messages, goes to routeMouse first. A nonzero answer ends
        // handling with 0.
        lastRouted = activeWindow->routeMouse(window, LOWORD(message), wParam, lParam);
        if (lastRouted) return 0;
    }
    if (message == WM_PAINT && activeWindow) {
        activeWindow->beginPaint();
        activeWindow->paintElements();
        activeWindow->endPaint();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

static const char windowClass[] = "SkinTestWindow";

void SkinWindowTest::SetUp() {
    skin = new JWindow(&panel, GetModuleHandleA(NULL));
    activeWindow = skin;
    window = CreateWindowExA(0, windowClass, "", WS_POPUP, WindowX, WindowY, WindowWidth,
                             WindowHeight, NULL, NULL, GetModuleHandleA(NULL), NULL);
    ASSERT_NE(window, nullptr);
    RECT status = {10, 270, 690, 290};
    skin->attach(window, BackgroundId, 120, &status);
    statusTextColor = RGB(0, 255, 0);
    // Drains any WM_JCOMMAND left in the queue, so each test sees only the commands it caused.
    commands();
}

void SkinWindowTest::TearDown() {
    for (JElement* element : owned) delete element;
    if (panel.background) {
        ReleaseBitmap(panel.background);
        delete panel.background;
    }
    DeleteDC(panel.memoryDC);
    DeleteObject(skin->backBuffer);
    DestroyWindow(window);
    // Cleared before the JWindow is deleted, so the procedure no longer routes to it.
    activeWindow = nullptr;
    delete skin;
    MSG message;
    // Empties the thread's queue so nothing left over reaches the next test.
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
    }
}

int SkinWindowTest::mouse(UINT message, int x, int y) {
    lastRouted = -1;
    // SendMessage runs the procedure synchronously. lParam packs x and y, and wParam carries no
    // key flags.
    SendMessageA(window, message, 0, MAKELPARAM(x, y));
    return lastRouted;
}

std::vector<int> SkinWindowTest::commands() {
    std::vector<int> ids;
    MSG message;
    // Takes only WM_JCOMMAND posted to this window. wParam is the command id, and lParam must be
    // 0.
    while (PeekMessageA(&message, window, WM_JCOMMAND, WM_JCOMMAND, PM_REMOVE)) {
        EXPECT_EQ(message.lParam, 0);
        ids.push_back(static_cast<int>(message.wParam));
    }
    return ids;
}

void SkinWindowTest::expectBackground(HDC dc, const RECT& rect) {
    for (int y = rect.top; y < rect.bottom; y++)
        for (int x = rect.left; x < rect.right; x++)
            ASSERT_EQ(GetPixel(dc, x, y), BackgroundPixel(x, y)) << "at " << x << "," << y;
}

int main(int argc, char** argv) {
    moduleInstance = GetModuleHandleA(NULL);
    // Links show this cursor; set before any attach so none is loaded.
    handCursor = LoadCursorA(NULL, MAKEINTRESOURCEA(32515));  // IDC_CROSS
    // The class is registered once, before any SetUp creates a window of it.
    WNDCLASSA type = {};
    type.lpfnWndProc = TestWindowProc;
    type.hInstance = GetModuleHandleA(NULL);
    type.lpszClassName = windowClass;
    RegisterClassA(&type);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
