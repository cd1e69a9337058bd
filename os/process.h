// What the process knows about itself: the module whose resources it carries,
// and whether it runs on 64-bit Windows.
#pragma once

#include "os/os.h"

// The installer's own module: its payload, bitmaps and cursor come from here.
// The entry point sets it before anything else runs.
extern OsModule moduleInstance;

// Nonzero on 64-bit Windows.
int IsWow64();
