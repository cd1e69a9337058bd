// The folders the dialog lists, in the form it lists them.
#pragma once

#include <stddef.h>

// The drop-down text of FolderTable entry `index`: the folder, with the
// maker's subfolder "Varnholt\" when the entry asks for it. Returns 0 (out
// empty) when the entry is free or its text does not fit in out[size]; such
// an entry is left out of the list, never cut.
int FolderItemText(int index, char* out, size_t size);
