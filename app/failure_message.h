// The words that tell the user why the install failed, composed without
// touching a window so they can be tested natively.
#pragma once

#include <stddef.h>

// Writes the message for installFailure into out[size]. systemReason: the
// system's own text for installFailure.error, "" when it has none.
void FormatFailureMessage(char* out, size_t size, const char* systemReason);
