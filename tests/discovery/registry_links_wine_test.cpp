// The key-tree scan against real registry links under Wine: three links from
// a key back to itself make 3^18 paths within the depth limit, which Wine
// walks at about 4 ms a key. The scan opens each link as itself and does not
// walk into it; ctest's time limit on this program fails the test if the
// scan follows the links instead.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which defines what it needs.
#include <sddl.h>

#include <string>

#include "discovery/folder_table.h"
#include "discovery/key_scan.h"
#include "discovery/registry_readers.h"

namespace {

const char* const Loop = "Software\\Varnholt\\Loop";

// The native name of HKEY_CURRENT_USER\Software\Varnholt\Loop, which a link
// holds.
std::wstring NativeLoopPath() {
    HANDLE token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return L"";
    BYTE buffer[256];
    DWORD length;
    char* sid = nullptr;
    if (GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &length))
        ConvertSidToStringSidA(((TOKEN_USER*)buffer)->User.Sid, &sid);
    CloseHandle(token);
    if (!sid) return L"";
    std::string path = std::string("\\Registry\\User\\") + sid + "\\" + Loop;
    LocalFree(sid);
    return std::wstring(path.begin(), path.end());
}

long MakeLink(const char* name, const std::wstring& target) {
    HKEY link;
    std::string key = std::string(Loop) + "\\" + name;
    long rc = RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, NULL,
                              REG_OPTION_VOLATILE | REG_OPTION_CREATE_LINK,
                              KEY_ALL_ACCESS | KEY_CREATE_LINK, NULL, &link, NULL);
    if (rc) return rc;
    // The target is stored as UTF-16 without a terminating NUL.
    rc = RegSetValueExA(link, "SymbolicLinkValue", 0, REG_LINK, (const BYTE*)target.data(),
                        (DWORD)(target.size() * sizeof(wchar_t)));
    RegCloseKey(link);
    return rc;
}

TEST(RegistryLinksWineTest, LinksBackToTheirParentAreNotWalkedInto) {
    const std::wstring target = NativeLoopPath();
    ASSERT_FALSE(target.empty());
    CreateDirectoryA("C:\\LinkHost", NULL);
    HKEY loop;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, Loop, 0, NULL, 0, KEY_ALL_ACCESS,
                                             NULL, &loop, NULL));
    RegCloseKey(loop);
    HKEY vendor;
    ASSERT_EQ(ERROR_SUCCESS,
              RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Varnholt", 0, KEY_ALL_ACCESS, &vendor));
    const char folder[] = "C:\\LinkHost";
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(vendor, "PluginsDir", 0, REG_SZ, (const BYTE*)folder,
                                            sizeof(folder)));
    RegCloseKey(vendor);
    for (const char* name : {"a", "b", "c"}) ASSERT_EQ(ERROR_SUCCESS, MakeLink(name, target)) << name;

    // The links are real: a path through them names the loop key again.
    HKEY through;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Varnholt\\Loop\\a\\b\\c",
                                           0, KEY_READ, &through));
    char name[16];
    DWORD size = sizeof(name);
    EXPECT_EQ(ERROR_SUCCESS, RegEnumKeyExA(through, 2, name, &size, NULL, NULL, NULL, NULL));
    EXPECT_STREQ("c", name);
    RegCloseKey(through);

    DWORD started = GetTickCount();
    int visited = ScanHostKeys("software", "varnholt", "", nullptr, nullptr);
    printf("scan through registry links: %d keys in %lu ms\n", visited, GetTickCount() - started);
    // Varnholt, Loop, the three links and the machine hive's start key.
    EXPECT_EQ(6, visited);
    EXPECT_STREQ("C:\\Linkhost\\", FolderTable[0].text);
    EXPECT_STREQ("", FolderTable[1].text);
    EXPECT_EQ(0, valueIndex);
}

}  // namespace
