// The payload compiler's inverse of the file-name transform, with any file
// name: a resource name it finds must turn back into the file name and be
// written in capitals, and every file name that the transform makes of some
// resource name must have one.
#include <string.h>

#include <string>
#include <vector>

#include "fuzz_input.h"
#include "os/os_memory.h"
#include "payload/payload_name.h"
#include "resource_name.h"

static std::string Transform(const std::string& name) {
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back(0);
    return MakePayloadFileName(buffer.data());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in = {data, size};
    mem::Reset();
    std::string text = in.Text(199);

    std::string resource, reason;
    if (MakeResourceName(text, &resource, &reason)) {
        FUZZ_CHECK(Transform(resource) == text);
        for (char c : resource) FUZZ_CHECK(!(c >= 'a' && c <= 'z'));
    } else {
        FUZZ_CHECK(!reason.empty());
    }

    // The same bytes read as a resource name in capitals.
    std::string capitals = text;
    for (char& c : capitals)
        if (c >= 'a' && c <= 'z') c = (char)(c - 32);
    std::string fileName = Transform(capitals);
    if (fileName.empty()) return 0;
    FUZZ_CHECK(MakeResourceName(fileName, &resource, &reason));
    FUZZ_CHECK(Transform(resource) == fileName);
    return 0;
}
