#include "payload/payload_install.h"

#include <string.h>

#include "payload/install_target.h"
#include "common/text.h"
#include "payload/payload_name.h"
#include "payload/presets.h"

PathEntry ExcludeTable[PathEntryCount];

// The ANSI file calls take at most MAX_PATH characters.
enum { PayloadPathSize = 260, PayloadNameSize = 400 };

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

// "~qtsetupNN.tmp": what an install leaves behind only when it is killed
// between writing a file and swapping it in.
enum { TempNameCount = 100 };

static int TempPath(char* temp, size_t size, int n) {
    return CopyText(temp, size, targetFolder) && AppendText(temp, size, "~qtsetup") &&
           AppendNumber(temp, size, (unsigned long)n, 2) && AppendText(temp, size, ".tmp");
}

void RemoveLeftoverTempFiles() {
    char temp[PayloadPathSize];
    for (int n = 0; n < TempNameCount; n++)
        if (TempPath(temp, sizeof(temp), n)) OsDeletePlainFile(temp);
}

// Without a temporary file: only when none could be made because its name
// does not fit or every one is taken. A write that fails then leaves that
// one file damaged, and the install fails naming it.
static int WriteInPlace(const char* path, const unsigned char* data, unsigned long size) {
    OsFile file = OsOverwriteFile(path);
    if (!file) {
        NoteInstallFailure(path, OsLastError());
        return 0;
    }
    int written = OsWriteFile(file, data, size);
    unsigned long error = written ? 0 : OsLastError();
    if (!OsCloseFile(file) && written) error = OsLastError();
    if (!error) return 1;
    NoteInstallFailure(path, error);
    return 0;
}

// Writes the file beside its destination first and then swaps it in, so a
// failed write (disk full, access denied) never destroys a plug-in that is
// already installed there. The temporary file is renamed or deleted through
// its own handle: nobody can slip another file under its name meanwhile.
static int WritePayloadFile(const char* path, const unsigned char* data, unsigned long size) {
    // A link where the file goes would take the plug-in elsewhere.
    if (!OsIsNotLink(path)) {
        NoteInstallFailure(path, OsLastError());
        return 0;
    }
    char temp[PayloadPathSize];
    OsFile file = NULL;
    for (int n = 0; n < TempNameCount && !file; n++) {
        // The temporary name is never what fails an install: one too long
        // for the path limit, or all of them taken, mean writing in place.
        if (!TempPath(temp, sizeof(temp), n)) return WriteInPlace(path, data, size);
        file = OsCreateNewFile(temp);
        unsigned long error = file ? 0 : OsLastError();
        if (!file && error != OsErrFileExists && error != OsErrAlreadyExists && error != OsErrAccessDenied) {
            NoteInstallFailure(path, error);
            return 0;
        }
    }
    if (!file) return WriteInPlace(path, data, size);
    if (OsWriteFile(file, data, size) && OsRenameOpenFile(file, path)) return OsCloseFile(file), 1;
    NoteInstallFailure(path, OsLastError());
    OsDiscardFile(file);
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
    if (const char* tag = FindPresetTag(fileName)) {
        WritePresetBlocks(tag, data, size);
        return 1;
    }
    char path[PayloadPathSize];
    if (!CopyText(path, sizeof(path), targetFolder) || !AppendText(path, sizeof(path), fileName)) {
        char shown[TargetFolderSize + PayloadNameSize];
        // Both parts fit: the buffer is as large as the two together.
        CopyText(shown, sizeof(shown), targetFolder);
        AppendText(shown, sizeof(shown), fileName);
        NoteInstallFailure(shown, OsErrFilenameTooLong);
        return 1;
    }
    if (WritePayloadFile(path, data, size)) ReportFileWritten(path);
    return 1;
}
