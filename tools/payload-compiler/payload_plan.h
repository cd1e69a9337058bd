// Which payload resource each file of a maker's payload folder becomes, and
// why a file is refused.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

enum { PeMachineI386 = 0x14C, PeMachineAmd64 = 0x8664 };
enum { PayloadIn32 = 1, PayloadIn64 = 2 };  // resource types 3000 and 3001

struct PayloadInput {
    std::string fileName;
    std::vector<unsigned char> data;
    int notAFile;  // a folder or another thing that cannot be shipped
};

struct PayloadEntry {
    size_t input;  // index into the inputs
    std::string resourceName;
    int types;     // PayloadIn32 | PayloadIn64
};

struct PayloadNote {
    int error;     // 0: a warning
    std::string fileName;  // empty when it is about the folder
    std::string text;
};

struct PayloadPlan {
    std::vector<PayloadEntry> entries;
    std::vector<PayloadNote> notes;
    int errors;
};

// 1 when name can be a file name on Windows; else 0 and the reason.
int CheckWindowsFileName(const std::string& name, std::string* reason);
// The machine field of a PE file, or 0 when data is no PE file.
unsigned PeMachine(const unsigned char* data, size_t size);
const char* PeMachineName(unsigned machine);
// Checks every file and plans its resource. Entries are only good when
// plan->errors is 0.
void PlanPayload(const std::vector<PayloadInput>& inputs, const std::string& shortName, PayloadPlan* plan);
