// The little of the C++ runtime the installer needs. Taking the heap straight
// from Windows keeps libstdc++'s exception machinery (and the thread library
// it drags in) out of the exe: it halves its code.
#include <windows.h>

#include <stddef.h>

void* operator new(size_t size) { return HeapAlloc(GetProcessHeap(), 0, size); }
void* operator new[](size_t size) { return HeapAlloc(GetProcessHeap(), 0, size); }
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
