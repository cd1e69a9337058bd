/*
 * Defines the module instance and forwards the 64-bit Windows check.
 */
#include "os/process.h"

OsModule moduleInstance;

int IsWow64() { return OsIsWow64(); }
