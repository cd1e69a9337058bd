// Payload resources of the own module, written as files into targetFolder.
#pragma once

#include <stdint.h>

#include "common/path_entry.h"
#include "os/os.h"

enum { PayloadType32 = 3000, PayloadType64 = 3001 };

// Short names of unticked plug-ins, filled from the front.
extern PathEntry ExcludeTable[PathEntryCount];

void AddExclusion(const char* name);

// Deletes temporary files that an earlier, killed install left in
// targetFolder; those that cannot be deleted stay.
void RemoveLeftoverTempFiles();

// Resource-name enumeration callback; param carries the type in its low 16
// bits. Returns 0 to stop the enumeration of that type.
int InstallPayloadResource(OsModule module, int type, const char* name, intptr_t param);
