// Reads the installer's dialog from another process, for the end-to-end driver.
// Prints plain "key value..." lines on stdout. Texts cross the process
// boundary as UTF-16 (the W messages are marshalled), printed as UTF-8.
//
//   e2e_probe state                 the main dialog (window 0 when there is none)
//   e2e_probe wait-open MS          polls until the main dialog is shown, then state
//   e2e_probe wait-closed MS        polls until no main dialog is left
//   e2e_probe boxes                 every other dialog window: title, child controls
//                                   with their screen rectangles
//   e2e_probe wait-box MS           polls until some other dialog window is shown
//   e2e_probe wait-no-box MS        polls until no other dialog window is left
//   e2e_probe select N              selects combo item N as a user would (posted)
//   e2e_probe pixel X Y             a client pixel of the main dialog, as RRGGBB
//   e2e_probe windows               every top-level window (for diagnosis)
//   e2e_probe hold PATH MS          keeps a file open without sharing for MS ms,
//                                   as a host that has loaded the plug-in would
//   e2e_probe run MS                runs the command line in $E2E_COMMAND_LINE exactly
//                                   as given, waits up to MS ms, prints its whole
//                                   exit code (a Unix exit status keeps 8 bits)
// Exit code 0 on success, 1 when a wait timed out or a window was missing.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

const int ComboId = 1033;

// One line per text: a line break inside it becomes a tab (no path holds one).
void PrintUtf8(const char* key, const wchar_t* text) {
    char utf8[4096];
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    if (n <= 0) utf8[0] = 0;
    char* out = utf8;
    for (const char* in = utf8; *in; ++in) {
        if (*in == '\r') continue;
        *out++ = *in == '\n' ? '\t' : *in;
    }
    *out = 0;
    printf("%s %s\n", key, utf8);
}

bool IsDialogClass(HWND hwnd) {
    char cls[64];
    if (!GetClassNameA(hwnd, cls, sizeof cls)) return false;
    return strcmp(cls, "#32770") == 0;
}

bool IsMainDialog(HWND hwnd) {
    if (!IsDialogClass(hwnd)) return false;
    HWND combo = GetDlgItem(hwnd, ComboId);
    if (!combo) return false;
    char cls[64];
    return GetClassNameA(combo, cls, sizeof cls) && lstrcmpiA(cls, "ComboBox") == 0;
}

struct Found {
    HWND main;
    int mainCount;
    HWND others[16];
    int otherCount;
};

BOOL CALLBACK CollectTopLevel(HWND hwnd, LPARAM param) {
    Found* found = reinterpret_cast<Found*>(param);
    if (!IsDialogClass(hwnd) || !IsWindowVisible(hwnd)) return TRUE;
    if (IsMainDialog(hwnd)) {
        if (!found->main) found->main = hwnd;
        found->mainCount++;
    } else if (found->otherCount < 16) {
        found->others[found->otherCount++] = hwnd;
    }
    return TRUE;
}

Found FindDialogs() {
    Found found = {};
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&found));
    return found;
}

void PrintState(HWND dialog) {
    if (!dialog) {
        printf("window 0\n");
        return;
    }
    printf("window 1\n");
    printf("hwnd %p\n", static_cast<void*>(dialog));
    // What the taskbar and Alt+Tab name the window by.
    wchar_t title[512];
    title[0] = 0;
    GetWindowTextW(dialog, title, 512);
    PrintUtf8("window_text", title);
    RECT client;
    GetClientRect(dialog, &client);
    printf("client %ld %ld\n", client.right - client.left, client.bottom - client.top);
    POINT origin = {0, 0};
    ClientToScreen(dialog, &origin);
    printf("origin %ld %ld\n", origin.x, origin.y);
    HWND combo = GetDlgItem(dialog, ComboId);
    RECT cr;
    GetWindowRect(combo, &cr);
    MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&cr), 2);
    printf("combo %ld %ld %ld %ld\n", cr.left, cr.top, cr.right, cr.bottom);
    printf("combo_visible %d\n", IsWindowVisible(combo) ? 1 : 0);
    printf("foreground %d\n", GetForegroundWindow() == dialog ? 1 : 0);
    // The control holding the keyboard focus: -1 for none of the dialog's.
    GUITHREADINFO gui;
    gui.cbSize = sizeof(gui);
    int focus = -1;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(dialog, NULL), &gui) && gui.hwndFocus &&
        IsChild(dialog, gui.hwndFocus))
        focus = GetDlgCtrlID(gui.hwndFocus);
    printf("focus %d\n", focus);
    LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    printf("count %ld\n", static_cast<long>(count));
    printf("sel %ld\n", static_cast<long>(SendMessageW(combo, CB_GETCURSEL, 0, 0)));
    printf("dropped %d\n", SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) ? 1 : 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[1024];
        text[0] = 0;
        LRESULT len = SendMessageW(combo, CB_GETLBTEXTLEN, i, 0);
        if (len >= 0 && len < 1024) SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        char key[32];
        snprintf(key, sizeof key, "item %ld", static_cast<long>(i));
        PrintUtf8(key, text);
    }
}

BOOL CALLBACK PrintChild(HWND hwnd, LPARAM) {
    char cls[64];
    GetClassNameA(hwnd, cls, sizeof cls);
    wchar_t text[1024];
    text[0] = 0;
    GetWindowTextW(hwnd, text, 1024);
    RECT r;
    GetWindowRect(hwnd, &r);
    char key[192];
    snprintf(key, sizeof key, "child %s %d %d %ld %ld %ld %ld", cls, GetDlgCtrlID(hwnd), IsWindowVisible(hwnd) ? 1 : 0,
             r.left, r.top, r.right, r.bottom);
    PrintUtf8(key, text);
    return TRUE;
}

void PrintBoxes(const Found& found) {
    printf("box_count %d\n", found.otherCount);
    for (int i = 0; i < found.otherCount; ++i) {
        HWND box = found.others[i];
        wchar_t title[512];
        title[0] = 0;
        GetWindowTextW(box, title, 512);
        printf("box %p\n", static_cast<void*>(box));
        PrintUtf8("title", title);
        RECT r;
        GetWindowRect(box, &r);
        printf("rect %ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
        printf("owner_is_main %d\n", found.main && GetWindow(box, GW_OWNER) == found.main ? 1 : 0);
        EnumChildWindows(box, PrintChild, 0);
    }
}

BOOL CALLBACK PrintTopLevel(HWND hwnd, LPARAM) {
    char cls[128];
    GetClassNameA(hwnd, cls, sizeof cls);
    wchar_t title[512];
    title[0] = 0;
    GetWindowTextW(hwnd, title, 512);
    RECT r;
    GetWindowRect(hwnd, &r);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    char key[256];
    snprintf(key, sizeof key, "top %p %s pid=%lu visible=%d rect=%ld,%ld,%ld,%ld", static_cast<void*>(hwnd), cls,
             pid, IsWindowVisible(hwnd) ? 1 : 0, r.left, r.top, r.right, r.bottom);
    PrintUtf8(key, title);
    return TRUE;
}

// Polls every 100 ms until done() holds or the limit (ms) has passed.
template <typename Done>
bool WaitFor(long limitMs, Done done) {
    DWORD start = GetTickCount();
    for (;;) {
        if (done()) return true;
        if (static_cast<long>(GetTickCount() - start) > limitMs) return false;
        Sleep(100);
    }
}

int Usage() {
    fprintf(stderr, "usage: e2e_probe state|wait-open MS|wait-closed MS|boxes|wait-box MS|"
                    "wait-no-box MS|select N|pixel X Y|windows|hold PATH MS|run MS\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const char* cmd = argv[1];
    long arg1 = argc > 2 ? strtol(argv[2], nullptr, 10) : 0;
    long arg2 = argc > 3 ? strtol(argv[3], nullptr, 10) : 0;
    int rc = 0;
    if (!strcmp(cmd, "state")) {
        Found f = FindDialogs();
        PrintState(f.main);
        printf("dialogs %d\n", f.mainCount);
        rc = f.main ? 0 : 1;
    } else if (!strcmp(cmd, "wait-open")) {
        bool ok = WaitFor(arg1, [] { return FindDialogs().main != nullptr; });
        if (ok) Sleep(300);  // let the first paint finish
        PrintState(FindDialogs().main);
        rc = ok ? 0 : 1;
    } else if (!strcmp(cmd, "wait-closed")) {
        bool ok = WaitFor(arg1, [] { return FindDialogs().main == nullptr; });
        printf("window %d\n", ok ? 0 : 1);
        rc = ok ? 0 : 1;
    } else if (!strcmp(cmd, "boxes")) {
        PrintBoxes(FindDialogs());
    } else if (!strcmp(cmd, "wait-box")) {
        bool ok = WaitFor(arg1, [] { return FindDialogs().otherCount > 0; });
        if (ok) Sleep(300);
        PrintBoxes(FindDialogs());
        rc = ok ? 0 : 1;
    } else if (!strcmp(cmd, "wait-no-box")) {
        bool ok = WaitFor(arg1, [] { return FindDialogs().otherCount == 0; });
        PrintBoxes(FindDialogs());
        rc = ok ? 0 : 1;
    } else if (!strcmp(cmd, "select")) {
        HWND dialog = FindDialogs().main;
        if (!dialog) {
            printf("window 0\n");
            return 1;
        }
        HWND combo = GetDlgItem(dialog, ComboId);
        SendMessageW(combo, CB_SETCURSEL, arg1, 0);
        // Posted: choosing BROWSE opens a modal picker inside the handler.
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(ComboId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        printf("selected %ld\n", arg1);
    } else if (!strcmp(cmd, "pixel")) {
        HWND dialog = FindDialogs().main;
        if (!dialog) {
            printf("window 0\n");
            return 1;
        }
        HDC dc = GetDC(dialog);
        COLORREF c = GetPixel(dc, arg1, arg2);
        ReleaseDC(dialog, dc);
        printf("pixel %02X%02X%02X\n", GetRValue(c), GetGValue(c), GetBValue(c));
    } else if (!strcmp(cmd, "hold") && argc > 3) {
        HANDLE file = CreateFileA(argv[2], GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        printf("held %d\n", file != INVALID_HANDLE_VALUE ? 1 : 0);
        fflush(stdout);
        if (file == INVALID_HANDLE_VALUE) return 1;
        Sleep(static_cast<DWORD>(arg2));
        CloseHandle(file);
    } else if (!strcmp(cmd, "run")) {
        // From the environment: no quoting on the way can change the line.
        static char line[32768];
        DWORD length = GetEnvironmentVariableA("E2E_COMMAND_LINE", line, sizeof line);
        if (!length || length >= sizeof line) return Usage();
        STARTUPINFOA start = {};
        start.cb = sizeof start;
        PROCESS_INFORMATION process = {};
        if (!CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process)) {
            printf("started 0 %lu\n", GetLastError());
            return 1;
        }
        if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(arg1)) != WAIT_OBJECT_0) {
            // Still running: it waits for something, which an unattended run never may.
            TerminateProcess(process.hProcess, 999);
            printf("timeout 1\n");
            rc = 1;
        } else {
            DWORD code = 0;
            GetExitCodeProcess(process.hProcess, &code);
            printf("exit %lu\n", code);
        }
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    } else if (!strcmp(cmd, "windows")) {
        EnumWindows(PrintTopLevel, 0);
    } else {
        return Usage();
    }
    fflush(stdout);
    return rc;
}
