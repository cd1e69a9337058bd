/*
 * Chooses the registry read mask; a 32-bit process's own view needs no flag.
 */
#include "os/registry_access.h"

unsigned long RegistryReadAccess(int process64, int wow64, int view64) {
    if (!process64 && !wow64) return RegKeyRead;
    if (view64) return RegKeyRead | RegWow64Key64;
    return process64 ? RegKeyRead | RegWow64Key32 : RegKeyRead;
}
