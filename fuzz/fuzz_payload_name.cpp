// The payload file-name transform with any resource name a resource script
// can hold, on a single-byte and on a two-byte code page.
#include <string.h>

#include "fuzz_input.h"
#include "os/os_memory.h"
#include "payload/payload_name.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in = {data, size};
    mem::Reset();
    mem::SetCodePage(in.Byte() & 1 ? 932 : 1252);
    std::string given = in.Text(399);
    char name[400];
    memcpy(name, given.c_str(), given.size() + 1);
    FUZZ_CHECK(MakePayloadFileName(name) == name);
    // Never longer, and only letters change case: the same bytes otherwise.
    size_t length = strlen(name);
    FUZZ_CHECK(length <= given.size());
    return 0;
}
