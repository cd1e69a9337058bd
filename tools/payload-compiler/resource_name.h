// File name to resource name: the inverse of MakePayloadFileName.
#pragma once

#include <string>

// Finds a resource name, in capitals, that MakePayloadFileName turns into
// fileName byte for byte, and checks it by running the transform. Returns 1
// and sets *resourceName, or 0 and sets *reason.
int MakeResourceName(const std::string& fileName, std::string* resourceName, std::string* reason);
