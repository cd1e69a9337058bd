// Which access mask opens a registry key for reading in the view asked for.
// Pure, so the shipped 32-bit build's choice is tested natively: no 32-bit
// code runs on the test machine.
#pragma once

// The Win32 values, spelled out so this compiles anywhere.
enum : unsigned long {
    RegKeyRead = 0x20019,      // KEY_READ
    RegWow64Key64 = 0x0100,    // KEY_WOW64_64KEY
    RegWow64Key32 = 0x0200,    // KEY_WOW64_32KEY
};

// process64: the process is 64-bit. wow64: IsWow64Process said yes (0 when
// the function is missing). view64: the 64-bit view is asked for; otherwise
// the view of the 32-bit installer, which the 64-bit twin asks for by name.
// 32-bit Windows has one view, so it gets no view flag at all.
unsigned long RegistryReadAccess(int process64, int wow64, int view64);
