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
