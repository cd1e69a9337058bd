// The little of the C++ runtime the installer needs. Taking the heap straight
// from Windows keeps libstdc++'s exception machinery (and the thread library
// it drags in) out of the exe: it halves its code.
#include <windows.h>

#include <stddef.h>

// The compiler takes operator new never to return null: end the process
// instead, as running out of memory at start-up leaves nothing to show.
static void* Allocate(size_t size) {
    void* p = HeapAlloc(GetProcessHeap(), 0, size);
    if (!p) ExitProcess(3);
    return p;
}

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept {
    if (p) HeapFree(GetProcessHeap(), 0, p);
}
void operator delete[](void* p) noexcept {
    if (p) HeapFree(GetProcessHeap(), 0, p);
}
void operator delete(void* p, size_t) noexcept {
    if (p) HeapFree(GetProcessHeap(), 0, p);
}
void operator delete[](void* p, size_t) noexcept {
    if (p) HeapFree(GetProcessHeap(), 0, p);
}

// Only reachable through a broken object; there is nothing to recover.
extern "C" void __cxa_pure_virtual() { ExitProcess(3); }

// The process entry, in place of the C runtime's start-up code (linked with
// -nostartfiles). The installer reads no argv or environment, formats no
// stdio, keeps no thread-local data and imports no data, so of that code it
// needs only the running of its static constructors; the rest was 11 KB.

// The linker's table of static constructors: -1, the constructors, 0. They
// run last to first, as GCC's own start-up runs them. Their destructors are
// not run: the process ends with ExitProcess, and the system takes back
// what they would free.
typedef void (*Constructor)();
extern "C" Constructor __CTOR_LIST__[];

static void RunConstructors() {
    int count = 0;
    while (__CTOR_LIST__[count + 1]) count++;
    for (int i = count; i >= 1; i--) __CTOR_LIST__[i]();
}

// WinMain's command line as the C runtime hands it over: what follows the
// program's name, quoted or not, and the blanks after it.
static char* CommandTail(char* line) {
    unsigned char* p = (unsigned char*)line;
    if (*p == '"') {
        p++;
        while (*p && *p != '"') p++;
        if (*p) p++;
    } else {
        while (*p > ' ') p++;
    }
    while (*p && *p <= ' ') p++;
    return (char*)p;
}

extern "C" void InstallerEntry() {
    RunConstructors();
    ExitProcess((UINT)WinMain(GetModuleHandleA(NULL), NULL, CommandTail(GetCommandLineA()), SW_SHOWDEFAULT));
}
