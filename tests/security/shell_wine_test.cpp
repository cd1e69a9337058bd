// The start-up DLL search and the shell calls, for real under Wine. Its own
// program: restricting the DLL search holds for the whole process.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>

#include "app/shell_calls.h"

namespace {

std::string OwnFolder() {
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, MAX_PATH);
    std::string s = path;
    return s.substr(0, s.rfind('\\') + 1);
}

const char plantedLog[] = "C:\\planted-dlls.txt";

// First: the later tests run with the search restricted, as the installer does.
TEST(DllSearch, PlantedDllBesideTheExeIsNeverLoadedByName) {
    const std::string planted = OwnFolder() + "qtplanted.dll";
    ASSERT_TRUE(CopyFileA((OwnFolder() + "planted.dll").c_str(), planted.c_str(), FALSE));
    DeleteFileA(plantedLog);
    EXPECT_EQ(1, RestrictDllSearch());
    HMODULE loaded = LoadLibraryA("qtplanted.dll");
    EXPECT_EQ(NULL, loaded);
    if (loaded) FreeLibrary(loaded);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(plantedLog)) << "the planted DLL ran";
    // By its full path it loads, so the fixture itself works.
    loaded = LoadLibraryA(planted.c_str());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(plantedLog));
    if (loaded) FreeLibrary(loaded);
    DeleteFileA(plantedLog);
    DeleteFileA(planted.c_str());
}

TEST(DllSearch, SystemLibrariesComeFromTheSystemFolder) {
    char system[MAX_PATH], path[MAX_PATH];
    GetSystemDirectoryA(system, MAX_PATH);
    for (const char* name : {"shell32.dll", "ole32.dll", "oleaut32.dll"}) {
        HMODULE module = LoadSystemLibrary(name);
        ASSERT_NE(nullptr, module) << name;
        GetModuleFileNameA(module, path, MAX_PATH);
        EXPECT_EQ(0, lstrcmpiA(path, (std::string(system) + "\\" + name).c_str())) << path;
    }
    EXPECT_EQ(nullptr, LoadSystemLibrary("qt-no-such.dll"));
}

// How the apartment of the calling thread is seen from inside the picker.
HRESULT pickerSawMta = S_OK;

int CALLBACK CancelAtOnce(HWND picker, UINT message, LPARAM, LPARAM) {
    if (message == BFFM_INITIALIZED) {
        pickerSawMta = CoInitializeEx(NULL, COINIT_MULTITHREADED);
        if (SUCCEEDED(pickerSawMta)) CoUninitialize();
        PostMessageA(picker, WM_COMMAND, IDCANCEL, 0);
    }
    return 0;
}

TEST(FolderPicker, RunsInASingleThreadedApartment) {
    char path[MAX_PATH] = "unchanged";
    char display[MAX_PATH];
    BROWSEINFOA info = {};
    info.pszDisplayName = display;
    info.lpszTitle = "test";
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lpfn = CancelAtOnce;
    EXPECT_EQ(0, PickFolder(&info, path));
    // RPC_E_CHANGED_MODE: the thread was already a single-threaded apartment.
    EXPECT_EQ(RPC_E_CHANGED_MODE, pickerSawMta);
    // ...and stays one after the picker, for the rest of the dialog.
    HRESULT after = CoInitializeEx(NULL, COINIT_MULTITHREADED);
    EXPECT_EQ(RPC_E_CHANGED_MODE, after);
    if (SUCCEEDED(after)) CoUninitialize();
}

}  // namespace
