// The web link. The installer runs elevated, and a browser it starts would run
// elevated too; the shell's own desktop window runs as the signed-in user, so
// the page is handed to it when it can be reached.
#include <exdisp.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

#include "app/shell_calls.h"

// shellapi.h maps the name to ShellExecuteA; here it is the COM method.
#undef ShellExecute

typedef BSTR(WINAPI* SysAllocStringFn)(const OLECHAR*);
typedef void(WINAPI* SysFreeStringFn)(BSTR);
typedef HRESULT(WINAPI* CoCreateInstanceFn)(REFCLSID, IUnknown*, DWORD, REFIID, void**);
typedef HINSTANCE(WINAPI* ShellExecuteAFn)(HWND, const char*, const char*, const char*, const char*, INT);

static HMODULE ole32, oleaut32, shell32;

static void Release(IUnknown* object) {
    if (object) object->Release();
}

// VariantInit without oleaut32: VT_EMPTY is all zero.
static void EmptyVariant(VARIANT* v) { ZeroMemory(v, sizeof(*v)); }

// The desktop's folder view -> its Shell.Application object, which runs in
// the shell's process.
static IShellDispatch2* DesktopShell() {
    CoCreateInstanceFn create = (CoCreateInstanceFn)(void*)SystemProc(&ole32, "ole32.dll", "CoCreateInstance");
    if (!create) return NULL;
    IShellWindows* windows = NULL;
    IDispatch* desktop = NULL;
    IServiceProvider* services = NULL;
    IShellBrowser* browser = NULL;
    IShellView* view = NULL;
    IDispatch* background = NULL;
    IShellFolderViewDual* folderView = NULL;
    IDispatch* application = NULL;
    IShellDispatch2* shell = NULL;
    VARIANT noLocation;
    EmptyVariant(&noLocation);
    long window = 0;
    if (SUCCEEDED(create(CLSID_ShellWindows, NULL, CLSCTX_LOCAL_SERVER, IID_IShellWindows, (void**)&windows)) &&
        windows->FindWindowSW(&noLocation, &noLocation, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH, &desktop) == S_OK &&
        desktop && SUCCEEDED(desktop->QueryInterface(IID_IServiceProvider, (void**)&services)) &&
        SUCCEEDED(services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, (void**)&browser)) &&
        SUCCEEDED(browser->QueryActiveShellView(&view)) &&
        SUCCEEDED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, (void**)&background)) &&
        SUCCEEDED(background->QueryInterface(IID_IShellFolderViewDual, (void**)&folderView)) &&
        SUCCEEDED(folderView->get_Application(&application)) && application)
        application->QueryInterface(IID_IShellDispatch2, (void**)&shell);
    Release(application);
    Release(folderView);
    Release(background);
    Release(view);
    Release(browser);
    Release(services);
    Release(desktop);
    Release(windows);
    return shell;
}

static int OpenAsDesktopUser(const char* url) {
    SysAllocStringFn allocString = (SysAllocStringFn)(void*)SystemProc(&oleaut32, "oleaut32.dll", "SysAllocString");
    SysFreeStringFn freeString = (SysFreeStringFn)(void*)SystemProc(&oleaut32, "oleaut32.dll", "SysFreeString");
    if (!allocString || !freeString || !EnterComApartment()) return 0;
    WCHAR wide[1024];
    if (!MultiByteToWideChar(CP_ACP, 0, url, -1, wide, sizeof(wide) / sizeof(wide[0]))) return 0;
    IShellDispatch2* shell = DesktopShell();
    if (!shell) return 0;
    BSTR file = allocString(wide);
    BSTR verb = allocString(L"open");
    VARIANT none, operation, show;
    EmptyVariant(&none);
    EmptyVariant(&operation);
    EmptyVariant(&show);
    V_VT(&operation) = VT_BSTR;
    V_BSTR(&operation) = verb;
    V_VT(&show) = VT_I4;
    V_I4(&show) = SW_SHOWMAXIMIZED;
    HRESULT result = file && verb ? shell->ShellExecute(file, none, none, operation, show) : E_OUTOFMEMORY;
    freeString(file);
    freeString(verb);
    shell->Release();
    return SUCCEEDED(result);
}

void OpenWebPage(HWND owner, const char* url) {
    if (OpenAsDesktopUser(url)) return;
    // No desktop shell to ask (another shell, a service session, Wine): the
    // page opens from here, as before.
    ShellExecuteAFn shellExecute = (ShellExecuteAFn)(void*)SystemProc(&shell32, "shell32.dll", "ShellExecuteA");
    if (shellExecute) shellExecute(owner, "open", url, NULL, NULL, SW_SHOWMAXIMIZED);
}
