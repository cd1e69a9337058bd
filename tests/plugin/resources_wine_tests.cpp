// The installer's resources as a program carries them: the dialog template,
// the skin bitmaps at their sizes and with their key colour, cursor, icon,
// manifest, and the payload entries holding the demo plug-ins byte for byte.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "plugin_paths.h"

namespace {

// Points into the module's loaded resource data and owns nothing; an empty Blob has null data and
// size 0.
struct Blob {
  const uint8_t* data = nullptr;
  DWORD size = 0;
};

// A null module means the test executable itself, which carries the installer's resources; any
// failure returns an empty Blob.
Blob Resource(const char* name, const char* type) {
  Blob blob;
  HRSRC info = FindResourceA(nullptr, name, type);
  if (!info) return blob;
  blob.data = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, info)));
  blob.size = SizeofResource(nullptr, info);
  return blob;
}

// The header a bitmap resource starts with (it has no file header).
bool ResourceHeader(int id, BITMAPINFOHEADER* header) {
  Blob blob = Resource(MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2));  // RT_BITMAP
  // Too short to hold the header gives false and leaves *header untouched.
  if (blob.size < sizeof(BITMAPINFOHEADER)) return false;
  std::memcpy(header, blob.data, sizeof *header);
  return true;
}

// A bitmap as the skin gets it from LoadBitmapA, read back as 24-bit rows,
// top row first, so compressed and plain resources look alike.
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> bgr;
  bool Loaded() const { return !bgr.empty(); }
  // Rows are padded to four bytes: width 58 gives 174 bytes, rounded to 176.
  int Stride() const { return (width * 3 + 3) & ~3; }
  // Rows are stored top row first, so y counts from the top; colours come back as BGR and are
  // reordered into a COLORREF.
  COLORREF At(int x, int y) const {
    const uint8_t* p = bgr.data() + y * Stride() + x * 3;
    return RGB(p[2], p[1], p[0]);
  }
};

// Converts through GetDIBits to 24-bit rows whatever the resource's own format, so an RLE8 picture
// and a plain one are compared alike; any failure leaves bgr empty and Loaded() false.
Pixels LoadPixels(int id) {
  Pixels pixels;
  HBITMAP bitmap = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
  if (!bitmap) return pixels;
  BITMAP info;
  if (GetObjectA(bitmap, sizeof info, &info) == sizeof info) {
    pixels.width = info.bmWidth;
    pixels.height = info.bmHeight;
    BITMAPINFO want;
    std::memset(&want, 0, sizeof want);
    want.bmiHeader.biSize = sizeof want.bmiHeader;
    want.bmiHeader.biWidth = pixels.width;
    // A negative height asks GetDIBits for top-down rows, matching At's indexing.
    want.bmiHeader.biHeight = -pixels.height;  // top-down
    want.bmiHeader.biPlanes = 1;
    want.bmiHeader.biBitCount = 24;
    want.bmiHeader.biCompression = BI_RGB;
    // One padded 24-bit row per line of the picture.
    pixels.bgr.resize(size_t(pixels.Stride()) * pixels.height);
    HDC screen = GetDC(nullptr);
    int rows = GetDIBits(screen, bitmap, 0, pixels.height, pixels.bgr.data(), &want,
                         DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // A short read counts as a failure, so no test looks at partly filled rows.
    if (rows != pixels.height) pixels.bgr.clear();
  }
  DeleteObject(bitmap);
  return pixels;
}

// Pure white is the transparency key used by the skin faces.
constexpr COLORREF kKey = RGB(255, 255, 255);

// One expected bitmap: its size in the resource header, whether it is keyed and whether it is
// stored RLE8.
struct BitmapCase {
  int id;
  int width, height;
  bool keyedFace;  // drawn white-transparent: the corner is the key, the face is not
  bool rle8;       // large pictures: 256 colours, run-length coded
};

const BitmapCase kBitmaps[] = {
    {128, 52, 13, false, false},   // checkbox strip, four frames
    {203, 58, 19, true, false},    // CANCEL
    {213, 600, 298, false, true},  // completion banner
    {219, 60, 19, true, false},    // INSTALL
    {220, 60, 19, true, false},    // FINISH
    {222, 600, 320, false, true},  // background
    {224, 20, 19, true, false},    // 32 badge
    {225, 20, 19, true, false},    // 64 badge
};

TEST(InstallerResources, BitmapsHaveTheirSizesFormatAndKeyColour) {
  for (const BitmapCase& c : kBitmaps) {
    SCOPED_TRACE(c.id);
    BITMAPINFOHEADER header;
    ASSERT_TRUE(ResourceHeader(c.id, &header));
    EXPECT_EQ(c.width, header.biWidth);
    // A positive height in the header means the rows are stored bottom-up.
    EXPECT_EQ(c.height, header.biHeight);
    // Faces stay true colour: their key and edge colours must come out exact.
    EXPECT_EQ(c.rle8 ? 8 : 24, header.biBitCount);
    EXPECT_EQ(DWORD(c.rle8 ? BI_RLE8 : BI_RGB), header.biCompression);

    Pixels pixels = LoadPixels(c.id);
    ASSERT_TRUE(pixels.Loaded());
    EXPECT_EQ(c.width, pixels.width);
    EXPECT_EQ(c.height, pixels.height);
    if (c.keyedFace) {
      // The top-left corner must be the key colour, and more than a fifth of the face must be
      // drawn: for the 58 by 19 CANCEL face, over 220 of its 1102 pixels.
      EXPECT_EQ(kKey, pixels.At(0, 0));
      int drawn = 0;
      for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) drawn += pixels.At(x, y) != kKey;
      EXPECT_GT(drawn * 5, pixels.width * pixels.height) << "too little of the face is drawn";
    }
  }
}

// Every pixel of a run-length coded picture is one of its palette's colours:
// pixels a broken run leaves unwritten come out black, which neither holds.
TEST(InstallerResources, CodedPicturesDecodeToTheirPalette) {
  // The two RLE8 pictures of the table above.
  for (int id : {213, 222}) {
    SCOPED_TRACE(id);
    Blob blob = Resource(MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2));
    ASSERT_GE(blob.size, sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER header;
    std::memcpy(&header, blob.data, sizeof header);
    // A biClrUsed of 0 means the full 256-entry palette of an 8-bit picture.
    DWORD colours = header.biClrUsed ? header.biClrUsed : 256;
    ASSERT_LE(colours, 256u);
    // The blob must hold the header, one four-byte palette entry per colour and the coded image.
    ASSERT_GE(blob.size, header.biSize + colours * 4 + header.biSizeImage);
    std::vector<COLORREF> palette;
    for (DWORD i = 0; i < colours; ++i) {
      // Palette entries are stored blue, green, red, reserved.
      const uint8_t* q = blob.data + header.biSize + i * 4;
      palette.push_back(RGB(q[2], q[1], q[0]));
    }
    Pixels pixels = LoadPixels(id);
    ASSERT_TRUE(pixels.Loaded());
    for (int y = 0; y < pixels.height; ++y)
      for (int x = 0; x < pixels.width; ++x)
        ASSERT_NE(palette.end(), std::find(palette.begin(), palette.end(), pixels.At(x, y)))
            << x << "," << y;
  }
}

// The banner must contain no pure-white pixel at all, so no part of it is dropped when drawn.
TEST(InstallerResources, BannerHasNoKeyColourSoItDrawsWhole) {
  Pixels pixels = LoadPixels(213);
  ASSERT_TRUE(pixels.Loaded());
  int keyed = 0;
  for (int y = 0; y < pixels.height; ++y)
    for (int x = 0; x < pixels.width; ++x) keyed += pixels.At(x, y) == kKey;
  EXPECT_EQ(0, keyed);
}

// Text the dialog draws: black on light ground, the status line in white on
// the dark strip.
TEST(InstallerResources, BackgroundIsLightUnderTextAndDarkUnderStatus) {
  Pixels pixels = LoadPixels(222);
  ASSERT_TRUE(pixels.Loaded());
  // Integer luma with weights 299, 587 and 114 summing to 1000, giving 0 to 255.
  auto luma = [&](int x, int y) {
    COLORREF c = pixels.At(x, y);
    return (GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114) / 1000;
  };
  // Rectangles are left, top, right, bottom with right and bottom excluded; every pixel inside
  // must have luma above 200.
  const RECT light[] = {{310, 100, 420, 113}, {20, 238, 260, 251}, {458, 20, 590, 33}};
  for (const RECT& r : light)
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) ASSERT_GT(luma(x, y), 200) << x << "," << y;
  // Rows 301 to 319 reach the bottom edge of the 320-row background; x runs from 20 to 450.
  for (int y = 301; y < 320; ++y)
    for (int x = 20; x < 451; ++x) ASSERT_LT(luma(x, y), 70) << x << "," << y;
}

// Little-endian reads from the template bytes, which need no alignment.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return U16(p) | uint32_t(U16(p + 2)) << 16; }

// sz_Or_Ord of a dialog template: 0xFFFF and an ordinal, or a UTF-16 text.
const uint8_t* SkipText(const uint8_t* p, std::string* text) {
  // An ordinal comes back as "#" and its number; a text is narrowed by keeping the low byte of
  // each UTF-16 unit. Either way the pointer returned is just past the field.
  if (U16(p) == 0xFFFF) {
    *text = "#" + std::to_string(U16(p + 2));
    return p + 4;
  }
  text->clear();
  for (; U16(p) != 0; p += 2) text->push_back(char(U16(p)));
  return p + 2;
}

TEST(InstallerResources, DialogTemplateMain) {
  Blob blob = Resource("MAIN", MAKEINTRESOURCEA(5));  // RT_DIALOG
  ASSERT_NE(nullptr, blob.data);
  const uint8_t* p = blob.data;
  // WS_POPUP, DS_CENTER and DS_SETFONT; DS_SETFONT is why a point size and face name follow the
  // title.
  EXPECT_EQ(0x80000840u, U32(p));
  EXPECT_EQ(0u, U32(p + 4));
  // Two controls follow; the loop below reads exactly that many.
  ASSERT_EQ(2, U16(p + 8));
  EXPECT_EQ(0, int16_t(U16(p + 10)));
  EXPECT_EQ(0, int16_t(U16(p + 12)));
  EXPECT_EQ(400, int16_t(U16(p + 14)));
  EXPECT_EQ(300, int16_t(U16(p + 16)));
  std::string menu, cls, title, face;
  // Menu, class and title follow the fixed header in that order, each an ordinal or a
  // zero-terminated text.
  p = SkipText(SkipText(SkipText(p + 18, &menu), &cls), &title);
  EXPECT_EQ("", menu);
  EXPECT_EQ("", cls);
  EXPECT_EQ("", title);
  EXPECT_EQ(8, U16(p));
  p = SkipText(p + 2, &face);
  EXPECT_EQ("MS Sans Serif", face);

  struct Item { uint16_t id; uint32_t style; int16_t x, y, cx, cy; const char* cls; };
  const Item expected[] = {
      {1033, 0x50010003, 35, 72, 204, 214, "COMBOBOX"},
      {1034, 0x40000000, 0, 0, 6, 6, "BUTTON"},
  };
  for (const Item& e : expected) {
    SCOPED_TRACE(e.id);
    // Each item starts on a four-byte boundary counted from the start of the template: an offset
    // of 45 moves to 48.
    p = blob.data + ((p - blob.data + 3) & ~3);
    // 0x50010003 is a visible tab-stop child drop-down list; 0x40000000 is a child that is not
    // visible.
    EXPECT_EQ(e.style, U32(p));
    EXPECT_EQ(0u, U32(p + 4));
    EXPECT_EQ(e.x, int16_t(U16(p + 8)));
    EXPECT_EQ(e.y, int16_t(U16(p + 10)));
    EXPECT_EQ(e.cx, int16_t(U16(p + 12)));
    EXPECT_EQ(e.cy, int16_t(U16(p + 14)));
    EXPECT_EQ(e.id, U16(p + 16));
    std::string itemClass, text;
    p = SkipText(SkipText(p + 18, &itemClass), &text);
    // A class may be stored by name or as the predefined ordinal: 0x0085 (133) for a combo box,
    // 0x0080 (128) for a button.
    EXPECT_TRUE(itemClass == e.cls || (e.id == 1033 ? itemClass == "#133" : itemClass == "#128"))
        << itemClass;
    EXPECT_EQ("", text);
    // Creation data is a word giving its byte count followed by that many bytes; an empty block
    // just skips the word.
    p += 2 + U16(p);
  }
}

TEST(InstallerResources, HandCursorIconAndManifest) {
  HINSTANCE self = GetModuleHandleA(nullptr);
  HCURSOR hand = LoadCursorA(self, MAKEINTRESOURCEA(120));
  ASSERT_NE(nullptr, hand);
  ICONINFO info;
  ASSERT_TRUE(GetIconInfo(hand, &info));
  EXPECT_EQ(10u, info.xHotspot);  // the tip of the index finger
  EXPECT_EQ(1u, info.yHotspot);
  // GetIconInfo creates both bitmaps for the caller, who must delete them.
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  EXPECT_NE(nullptr, LoadIconA(self, MAKEINTRESOURCEA(1)));

  Blob manifest = Resource(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
  ASSERT_NE(nullptr, manifest.data);
  std::string text(reinterpret_cast<const char*>(manifest.data), manifest.size);
  EXPECT_NE(std::string::npos, text.find("level=\"requireAdministrator\""));
  EXPECT_NE(std::string::npos, text.find("uiAccess=\"false\""));
  EXPECT_NE(std::string::npos, text.find("8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"));  // Windows 10/11
}

// Collects every name of one resource type, integer names as "#n"; returning TRUE keeps the
// enumeration going.
BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR param) {
  auto* names = reinterpret_cast<std::vector<std::string>*>(param);
  names->push_back(IS_INTRESOURCE(name) ? "#" + std::to_string(uintptr_t(name)) : name);
  return TRUE;
}

struct PayloadCase {
  int type;
  const char* name;
  const char* file;
};

// Payload types and the resource names expected for the two demo files, in the form the first
// table in the resource-name test gives.
const PayloadCase kPayload[] = {
    {3000, ":Q__TESSEL__DEMO.8BF", QT_PLUGIN_X86_PATH},
    {3001, ":Q__TESSEL__DEMO(X64).8BF", QT_PLUGIN_X64_PATH},
};

// Each payload type must hold exactly one entry, of the expected name, whose bytes match the built
// plug-in in size and content.
TEST(InstallerResources, PayloadCarriesEachPluginByteForByte) {
  for (const PayloadCase& c : kPayload) {
    SCOPED_TRACE(c.type);
    std::vector<std::string> names;
    EnumResourceNamesA(nullptr, MAKEINTRESOURCEA(c.type), CollectName,
                       reinterpret_cast<LONG_PTR>(&names));
    ASSERT_EQ(1u, names.size());
    EXPECT_EQ(c.name, names[0]);
    Blob blob = Resource(c.name, MAKEINTRESOURCEA(c.type));
    std::vector<uint8_t> file = ReadFileBytes(c.file);
    ASSERT_FALSE(file.empty()) << c.file;
    ASSERT_EQ(file.size(), blob.size);
    EXPECT_EQ(0, std::memcmp(file.data(), blob.data, blob.size));
  }
}

}  // namespace
