#include "payload/payload_install.h"

#include <stdio.h>
#include <string.h>

#include "payload/install_target.h"
#include "common/text.h"
#include "payload/payload_name.h"
#include "payload/presets.h"

PathEntry ExcludeTable[PathEntryCount];

// The ANSI file calls take at most MAX_PATH characters.
enum { PayloadPathSize = 260, PayloadNameSize = 400 };

static const char* const presetTags[] = {"PresetsSketchesbin", "PresetsBouquetsbin",
                                         "PresetsPatternsbin"};

void AddExclusion(const char* name) {
    for (PathEntry& entry : ExcludeTable) {
        if (!entry.text[0]) {
            CopyText(entry.text, sizeof(entry.text), name);
            return;
        }
    }
}

static int IsExcluded(const char* fileName) {
    for (const PathEntry& entry : ExcludeTable) {
        if (!entry.text[0]) return 0;
        if (strstr(fileName, entry.text)) return 1;
    }
    return 0;
}

// Writes the file beside its destination first and then swaps it in, so a
// failed write (disk full, access denied) never destroys a plug-in that is
// already installed there.
static int WritePayloadFile(const char* path, const unsigned char* data, unsigned long size) {
    char temp[PayloadPathSize];
    OsFile file = NULL;
    for (int n = 0; n < 100 && !file; n++) {
        char tempName[32];
        snprintf(tempName, sizeof(tempName), "~qtsetup%02d.tmp", n);
        if (!CopyText(temp, sizeof(temp), targetFolder) || !AppendText(temp, sizeof(temp), tempName)) {
            NoteInstallFailure(path, OsErrFilenameTooLong);
            return 0;
        }
        file = OsCreateNewFile(temp);
        if (!file && OsLastError() != 80 && OsLastError() != 183) break;  // not "already exists"
    }
    if (!file) {
        NoteInstallFailure(path, OsLastError());
        return 0;
    }
    int written = OsWriteFile(file, data, size);
    unsigned long error = written ? 0 : OsLastError();
    int closed = OsCloseFile(file);
    if (written && !closed) error = OsLastError();
    if (written && closed && OsReplaceFile(temp, path)) return 1;
    if (!error) error = OsLastError();
    OsDeleteFile(temp);
    NoteInstallFailure(path, error);
    return 0;
}

int InstallPayloadResource(OsModule module, int, const char* name, intptr_t param) {
    // Numeric ids fall outside the naming convention: they are not payload.
    if (!name) return 1;
    int type = (int)(param & 0xFFFF);
    unsigned long size;
    const unsigned char* data = (const unsigned char*)OsLoadResource(module, type, name, &size);
    if (!data) {
        // Missing, empty or unloadable: the installer itself is damaged.
        unsigned long error = OsLastError();
        NoteDamagedInstaller(name, error ? error : OsErrInvalidData);
        return 0;
    }
    char fileName[PayloadNameSize];
    if (!CopyText(fileName, sizeof(fileName), name)) {
        NoteInstallFailure(name, OsErrFilenameTooLong);
        return 1;
    }
    MakePayloadFileName(fileName);

    if (IsExcluded(fileName)) return 1;
    for (const char* tag : presetTags) {
        if (strstr(fileName, tag)) {
            WritePresetBlocks(tag, data, size);
            return 1;
        }
    }
    char path[PayloadPathSize];
    if (!CopyText(path, sizeof(path), targetFolder) || !AppendText(path, sizeof(path), fileName)) {
        char shown[TargetFolderSize + PayloadNameSize];
        snprintf(shown, sizeof(shown), "%s%s", targetFolder, fileName);
        NoteInstallFailure(shown, OsErrFilenameTooLong);
        return 1;
    }
    if (WritePayloadFile(path, data, size)) ReportFileWritten(path);
    return 1;
}
