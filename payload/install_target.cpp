/*
 * Keeps the destination folder and the first failure of an install run, passes each written file
 * and each failure to the optional report callback, and picks the payload builds a folder receives
 * from its name and whether Windows is 64-bit.
 */
#include "payload/install_target.h"

#include <string.h>

#include "common/text.h"
#include "os/os.h"
#include "os/process.h"
#include "payload/payload_install.h"

char targetFolder[TargetFolderSize];
InstallFailure installFailure;
InstallReportProc installReport;

void NoteInstallFailure(const char* path, unsigned long error) {
    // A zero code still marks a failure, so it becomes a write fault.
    if (!error) error = OsErrWriteFault;
    if (installReport) installReport(path, error);
    if (installFailure.error) return;
    if (!CopyText(installFailure.path, sizeof(installFailure.path), path)) {
        // Keep the start of an over-long path rather than nothing.
        memcpy(installFailure.path, path, sizeof(installFailure.path) - 1);
        installFailure.path[sizeof(installFailure.path) - 1] = 0;
    }
    installFailure.error = error;
}

void ReportFileWritten(const char* path) {
    if (installReport) installReport(path, 0);
}

void NoteDamagedInstaller(const char* resourceName, unsigned long error) {
    int first = !installFailure.error;
    NoteInstallFailure(resourceName, error);
    // Only a failure this call recorded is marked damaged; an earlier ordinary failure stays as it
    // was.
    if (first) installFailure.damaged = 1;
}

void ClearInstallFailure() {
    installFailure.path[0] = 0;
    installFailure.error = 0;
    installFailure.damaged = 0;
}

int PayloadTypesFor(const char* folder, int types[2]) {
    if (!IsWow64()) {
        types[0] = PayloadType32;
        return 1;
    }
    // A folder such as "Plugins (64-bit)\" gets only the 64-bit build.
    if (strstr(folder, "(64")) {
        types[0] = PayloadType64;
        return 1;
    }
    if (strstr(folder, "86)")) {
        types[0] = PayloadType32;
        return 1;
    }
    // Neither marker: both builds, the 64-bit one first.
    types[0] = PayloadType64;
    types[1] = PayloadType32;
    return 2;
}
