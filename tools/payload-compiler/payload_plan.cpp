/*
 * Decides, for each file of a payload folder, which payload resource types it goes into and under
 * what resource name, collecting refusals and warnings in a PayloadPlan. PlanPayload checks each
 * input in turn: plain file, Windows file name, case clash, resource name and its length, content,
 * PE machine type, and preset tag. Most refusals skip that file's remaining checks. A file becomes
 * an entry only if it passes them all. Once every file has been checked, the folder as a whole is
 * checked for missing 32-bit or 64-bit builds. Every error note also raises plan->errors, which
 * the caller tests before using the entries.
 */
#include "payload_plan.h"

#include <stdio.h>
#include <string.h>

#include "payload/presets.h"
#include "resource_name.h"

// The installer copies a resource name into a buffer of this size.
enum { InstallerNameSize = 400, WindowsNameMax = 255 };

// 24 bytes hold any 64-bit unsigned value and its terminator.
static std::string Number(unsigned long n) {
    char text[24];
    snprintf(text, sizeof(text), "%lu", n);
    return text;
}

// Lowers ASCII letters only. That is enough, because CheckWindowsFileName has already refused any
// byte at or above 0x80.
static std::string Lower(const std::string& text) {
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = (char)(c + 32);
    return lower;
}

// The name is cut at its first dot, and trailing blanks are dropped. For example, "Com1 .a.b"
// gives "com1", which is reserved; "com10" has five characters and is not.
static int IsReservedDeviceName(const std::string& name) {
    // The device names stay devices whatever extension follows them.
    std::string base = Lower(name.substr(0, name.find('.')));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    static const char* const devices[] = {"con", "prn", "aux", "nul"};
    for (const char* device : devices)
        if (base == device) return 1;
    return base.size() == 4 && (base.compare(0, 3, "com") == 0 || base.compare(0, 3, "lpt") == 0) &&
           base[3] >= '0' && base[3] <= '9';
}

int CheckWindowsFileName(const std::string& name, std::string* reason) {
    for (unsigned char c : name) {
        // The non-ASCII scan covers the whole name before any other check, so that reason wins
        // even when a control character comes first.
        if (c >= 0x80) {
            *reason = "has characters outside ASCII: resource names are stored as UTF-16 and read back "
                      "through the system's ANSI code page, so the file would get another name on a "
                      "system with another code page";
            return 0;
        }
    }
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) {
            *reason = "holds a control character";
            return 0;
        }
        if (strchr("\\/:*?\"<>|", c)) {
            *reason = std::string("holds the character ") + (char)c + ", which Windows does not allow in file names";
            return 0;
        }
    }
    // The installer limit is tested first. Any name this long also exceeds 255, and this message
    // is the one reported; a 300-character name gets the Windows message instead.
    if (name.size() >= InstallerNameSize) {
        *reason = "is " + Number(name.size()) + " characters long; the installer takes names of at most " +
                  Number(InstallerNameSize - 1);
        return 0;
    }
    if (name.size() > WindowsNameMax) {
        *reason = "is " + Number(name.size()) + " characters long; a Windows file name has at most " +
                  Number(WindowsNameMax);
        return 0;
    }
    if (name.back() == '.' || name.back() == ' ') {
        *reason = "ends in a dot or a space, which Windows drops from file names";
        return 0;
    }
    if (IsReservedDeviceName(name)) {
        *reason = "is a reserved device name on Windows";
        return 0;
    }
    return 1;
}

// Little-endian: bytes are folded from the last to the first, so {0x4C, 0x01} gives 0x014C.
static unsigned long ReadLE(const unsigned char* p, int bytes) {
    unsigned long value = 0;
    for (int i = bytes - 1; i >= 0; i--) value = (value << 8) | p[i];
    return value;
}

// The DOS header's offset field at 0x3C needs at least 0x40 bytes. The offset check keeps the
// 4-byte signature and the 2-byte machine field inside the data; for example, with size 0x200, any
// offset up to 0x1FA passes.
unsigned PeMachine(const unsigned char* data, size_t size) {
    if (size < 0x40 || data[0] != 'M' || data[1] != 'Z') return 0;
    unsigned long header = ReadLE(data + 0x3C, 4);
    if (header > size - 6) return 0;
    if (memcmp(data + header, "PE\0\0", 4) != 0) return 0;
    return (unsigned)ReadLE(data + header + 4, 2);
}

const char* PeMachineName(unsigned machine) {
    switch (machine) {
        case PeMachineI386: return "i386";
        case PeMachineAmd64: return "AMD64";
        case 0xAA64: return "ARM64";
        case 0x1C0: case 0x1C2: case 0x1C4: return "ARM";
        case 0x200: return "IA64";
    }
    return "unknown";
}

// Matches by substring of the tag; any tag naming neither Sketches nor Bouquets is labelled
// Patterns.
static const char* PresetLabel(const char* tag) {
    if (strstr(tag, "Sketches")) return "Sketches";
    if (strstr(tag, "Bouquets")) return "Bouquets";
    return "Patterns";
}

// Every error note also counts toward plan->errors; warnings are only listed.
static void Note(PayloadPlan* plan, int error, const std::string& fileName, const std::string& text) {
    plan->notes.push_back(PayloadNote{error, fileName, text});
    if (error) plan->errors++;
}

void PlanPayload(const std::vector<PayloadInput>& inputs, const std::string& shortName, PayloadPlan* plan) {
    plan->entries.clear();
    plan->notes.clear();
    plan->errors = 0;
    int builds = 0, builds32 = 0, builds64 = 0;
    for (size_t i = 0; i < inputs.size(); i++) {
        const PayloadInput& in = inputs[i];
        std::string reason;
        if (in.notAFile) {
            Note(plan, 1, in.fileName, "is not a plain file: the installer writes files into one folder only");
            continue;
        }
        if (!CheckWindowsFileName(in.fileName, &reason)) {
            Note(plan, 1, in.fileName, reason);
            continue;
        }
        // A case clash is noted but does not skip the file. Each earlier input is compared,
        // refused ones included, so one file can collect several notes.
        for (size_t j = 0; j < i; j++) {
            if (Lower(inputs[j].fileName) == Lower(in.fileName))
                Note(plan, 1, in.fileName,
                     "differs from " + inputs[j].fileName + " only in case: on Windows both are one file");
        }
        PayloadEntry entry;
        entry.input = i;
        if (!MakeResourceName(in.fileName, &entry.resourceName, &reason)) {
            Note(plan, 1, in.fileName, reason);
            continue;
        }
        // A resource name can be longer than its file name, because capitals and raised letters
        // gain markers; for example, "qTesselDemo.8bf" (15 characters) needs
        // ":Q__TESSEL__DEMO.8BF" (20).
        if (entry.resourceName.size() >= InstallerNameSize) {
            Note(plan, 1, in.fileName,
                 "needs the resource name " + entry.resourceName + ", " + Number(entry.resourceName.size()) +
                     " characters long; the installer takes names of at most " + Number(InstallerNameSize - 1));
            continue;
        }
        if (in.data.empty()) {
            Note(plan, 1, in.fileName, "is empty: an empty resource stops the installer before the files after it");
            continue;
        }
        unsigned machine = PeMachine(in.data.data(), in.data.size());
        if (machine == PeMachineI386) {
            entry.types = PayloadIn32;
            builds32++;
        } else if (machine == PeMachineAmd64) {
            entry.types = PayloadIn64;
            builds64++;
        } else if (machine) {
            char text[160];
            snprintf(text, sizeof(text),
                     "is a Windows program for %s (machine 0x%04X); the installer carries builds for "
                     "i386 (32-bit hosts) and AMD64 (64-bit hosts) only",
                     PeMachineName(machine), machine);
            Note(plan, 1, in.fileName, text);
            continue;
        } else {
            // Data files go beside whichever build is installed.
            entry.types = PayloadIn32 | PayloadIn64;
        }
        // Only PE builds count; data files do not keep the folder from being reported as holding
        // no build.
        builds += machine != 0;
        const char* tag = FindPresetTag(in.fileName.c_str());
        if (tag && machine) {
            Note(plan, 1, in.fileName,
                 std::string("is a plug-in build whose name holds the preset tag ") + tag +
                     ": the installer would store it as presets, not as a file");
            continue;
        }
        // The file must hold at least as many bytes as its tag's records use; a longer file is
        // accepted.
        if (tag && in.data.size() < PresetBytesUsed(tag)) {
            Note(plan, 1, in.fileName,
                 std::string("is a ") + PresetLabel(tag) + " preset file of " + Number(in.data.size()) +
                     " bytes; its records take " + Number(PresetBytesUsed(tag)) + " bytes");
            continue;
        }
        // The missing short name is only a warning: the file is still planned, but unticking the
        // plug-in will not skip it.
        if (!shortName.empty() && in.fileName.find(shortName) == std::string::npos)
            Note(plan, 0, in.fileName,
                 "does not contain the plug-in's short name \"" + shortName +
                     "\": unticking the plug-in will not skip it");
        plan->entries.push_back(entry);
    }
    // "No build" is reported only when nothing else was refused, so that refused builds do not
    // also raise this note. Otherwise a missing 32-bit or 64-bit build is only a warning.
    if (!builds && !plan->errors)
        Note(plan, 1, "", "holds no plug-in build: no 32-bit (i386) or 64-bit (AMD64) Windows DLL");
    else if (builds && !builds32)
        Note(plan, 0, "", "holds no 32-bit build: folders of 32-bit hosts get no plug-in");
    else if (builds && !builds64)
        Note(plan, 0, "", "holds no 64-bit build: folders of 64-bit hosts get no plug-in");
}
