// The demo plug-ins that the installer carries: PE type, export, PiPL and
// the placeholder answer, checked the way a host would see them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "plugin_paths.h"

namespace {

// Packs four characters with the first in the top byte, so FourCC("8BIM") equals what ReadU32
// gives for the four bytes "8BIM" stored low byte first; the PiPL keys are compared that way.
constexpr uint32_t FourCC(const char (&s)[5]) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
         (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}

// Selector values passed as the first argument to PluginMain; the x64 test expects each of these
// five to be answered with kPlaceholderResult.
constexpr short kSelectorParameters = 1;
constexpr short kSelectorPrepare = 2;
constexpr short kSelectorStart = 3;
constexpr short kSelectorContinue = 4;
constexpr short kSelectorFinish = 5;
constexpr short kPlaceholderResult = -30100;  // filterBadParameters

using PluginMainFn = void (*)(short, void*, intptr_t*, short*);

// One row per demo build, used as the test parameter; machine is compared with the PE header's
// machine word.
struct Build {
  const char* name;
  const char* path;
  uint16_t machine;
  uint32_t codeKey;       // the entry-point property this build must carry
  uint32_t foreignKey;    // the one it must not carry
};

// Each build must name its entry point under its own key and carry no entry under the other
// build's key.
const Build kBuilds[] = {
    {"x86", QT_PLUGIN_X86_PATH, IMAGE_FILE_MACHINE_I386, FourCC("wx86"), FourCC("8664")},
    {"x64", QT_PLUGIN_X64_PATH, IMAGE_FILE_MACHINE_AMD64, FourCC("8664"), FourCC("wx86")},
};

// Little-endian read of four bytes; the caller must make sure four bytes are there.
uint32_t ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Returns 0 for anything that is not an MZ image with a PE signature, so a bad file fails the
// machine comparison instead of reading out of range.
uint16_t PeMachine(const std::vector<uint8_t>& file) {
  // 0x40 bytes cover the DOS header up to and including the four-byte offset to the PE header at
  // 0x3C.
  if (file.size() < 0x40 || file[0] != 'M' || file[1] != 'Z') return 0;
  uint32_t pe = ReadU32(&file[0x3C]);
  // pe + 6 covers the four-byte signature and the two-byte machine word that follows it.
  if (pe + 6 > file.size() || std::memcmp(&file[pe], "PE\0\0", 4) != 0) return 0;
  return uint16_t(file[pe + 4] | file[pe + 5] << 8);
}

struct Property {
  uint32_t key;
  std::vector<uint8_t> data;
};

// A PiPL: WORD 1, LONG version 0, LONG count, then per property the vendor,
// the key, LONG id, LONG length and the data, padded to four bytes.
bool ParsePipl(const uint8_t* p, size_t size, std::vector<Property>* out) {
  // The 10-byte header is a two-byte 1, a four-byte version that must be 0 and a four-byte
  // property count.
  if (size < 10 || p[0] != 1 || p[1] != 0 || ReadU32(p + 2) != 0) return false;
  uint32_t count = ReadU32(p + 6);
  size_t at = 10;
  for (uint32_t i = 0; i < count; ++i) {
    // Each property starts with a 16-byte header (vendor, key, id, length), and its vendor must be
    // "8BIM".
    if (at + 16 > size || ReadU32(p + at) != FourCC("8BIM")) return false;
    uint32_t length = ReadU32(p + at + 12);
    // Written as a subtraction so it cannot overflow; at + 16 <= size is already known from the
    // check above.
    if (length > size - at - 16) return false;
    out->push_back({ReadU32(p + at + 4), std::vector<uint8_t>(p + at + 16, p + at + 16 + length)});
    // Padding rounds the data up to four bytes: a length of 5 advances at by 16 + 8 = 24.
    at += 16 + ((length + 3) & ~3u);
  }
  // Trailing bytes, or a resource shorter than the last padding, make the parse fail.
  return at == size;
}

// Returns the first property with the key, or nullptr when none has it.
const Property* Find(const std::vector<Property>& props, uint32_t key) {
  for (const Property& prop : props)
    if (prop.key == key) return &prop;
  return nullptr;
}

// The first byte is the text length: data {7,'q','T','e','s','s','e','l'} gives "qTessel"; a
// length byte longer than the data gives "<bad>".
std::string PascalText(const Property& prop) {
  if (prop.data.empty() || prop.data[0] + 1u > prop.data.size()) return "<bad>";
  return std::string(prop.data.begin() + 1, prop.data.begin() + 1 + prop.data[0]);
}

class DemoPlugin : public ::testing::TestWithParam<Build> {};

TEST_P(DemoPlugin, IsAPeOfItsMachineType) {
  std::vector<uint8_t> file = ReadFileBytes(GetParam().path);
  ASSERT_FALSE(file.empty()) << GetParam().path;
  EXPECT_EQ(GetParam().machine, PeMachine(file));
}

// Loaded as a data file only, so the x86 build can be opened by this 64-bit process and none of
// its code runs.
TEST_P(DemoPlugin, CarriesItsPropertyList) {
  HMODULE module = LoadLibraryExA(GetParam().path, nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(nullptr, module) << GetParam().path << " error " << GetLastError();
  HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(16000), "PiPL");
  ASSERT_NE(nullptr, info);
  const uint8_t* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(module, info)));
  ASSERT_NE(nullptr, bytes);
  std::vector<Property> props;
  // SizeofResource gives the exact size, so the parse also rejects extra bytes after the last
  // property.
  ASSERT_TRUE(ParsePipl(bytes, SizeofResource(module, info), &props));

  const Property* kind = Find(props, FourCC("kind"));
  ASSERT_NE(nullptr, kind);
  ASSERT_EQ(4u, kind->data.size());
  EXPECT_EQ(FourCC("8BFM"), ReadU32(kind->data.data()));

  const Property* name = Find(props, FourCC("name"));
  ASSERT_NE(nullptr, name);
  EXPECT_EQ("qTessel", PascalText(*name));
  const Property* category = Find(props, FourCC("catg"));
  ASSERT_NE(nullptr, category);
  EXPECT_EQ("Varnholt", PascalText(*category));

  const Property* code = Find(props, GetParam().codeKey);
  ASSERT_NE(nullptr, code);
  // Compared as a C string, so the entry-point name must end with a zero byte inside the property
  // data.
  EXPECT_STREQ("PluginMain", reinterpret_cast<const char*>(code->data.data()));
  EXPECT_EQ(nullptr, Find(props, GetParam().foreignKey));
  FreeLibrary(module);
}

// The generator names each instance by its build, giving test names ending in /x86 and /x64.
INSTANTIATE_TEST_SUITE_P(Builds, DemoPlugin, ::testing::ValuesIn(kBuilds),
                         [](const ::testing::TestParamInfo<Build>& info) {
                           return std::string(info.param.name);
                         });

// Only the 64-bit build can run in this 64-bit process. The About call is
// left out: it opens a message box and waits for a person.
TEST(DemoPluginX64, LoadsAndRefusesEveryFilterCall) {
  // A full load, unlike the data-file loads above, so the plug-in's code is mapped and can be
  // called.
  HMODULE module = LoadLibraryA(QT_PLUGIN_X64_PATH);
  ASSERT_NE(nullptr, module) << "error " << GetLastError();
  auto entry = reinterpret_cast<PluginMainFn>(
      reinterpret_cast<void*>(GetProcAddress(module, "PluginMain")));
  ASSERT_NE(nullptr, entry);
  for (short selector : {kSelectorParameters, kSelectorPrepare, kSelectorStart,
                         kSelectorContinue, kSelectorFinish}) {
    // data starts at 0 and result at 12345, so the test sees both that result was written and that
    // data was left alone; no parameter block is passed.
    intptr_t data = 0;
    short result = 12345;
    entry(selector, nullptr, &data, &result);
    EXPECT_EQ(kPlaceholderResult, result) << "selector " << selector;
    EXPECT_EQ(0, data) << "selector " << selector;
  }
  FreeLibrary(module);
}

}  // namespace
