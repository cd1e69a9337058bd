#include "app/install_log.h"

#include <stdio.h>
#include <string.h>

#include "os/os.h"
#include "payload/install_target.h"

static OsFile logFile;

void LogInstallLine(const char* what, const char* subject, const char* detail) {
    if (!logFile) return;
    char line[1200];
    int length = snprintf(line, sizeof(line), "%s\t%s%s%s\r\n", what, subject, detail[0] ? "\t" : "", detail);
    // A line that does not fit keeps its start and still ends the line.
    if (length < 0) return;
    if ((size_t)length >= sizeof(line)) {
        length = (int)sizeof(line) - 1;
        line[length - 2] = '\r';
        line[length - 1] = '\n';
    }
    // A log that cannot be written must not stop the install it records.
    OsWriteFile(logFile, line, (unsigned long)length);
}

static void LogInstallStep(const char* path, unsigned long error) {
    if (!error) {
        LogInstallLine("written", path, "");
        return;
    }
    char reason[512];
    if (!OsErrorText(error, reason, sizeof(reason))) snprintf(reason, sizeof(reason), "no text for it");
    char detail[600];
    snprintf(detail, sizeof(detail), "error %lu: %s", error, reason);
    LogInstallLine("failed", path, detail);
}

int OpenInstallLog(const char* path) {
    CloseInstallLog();
    logFile = OsOpenForAppend(path);
    if (!logFile) return 0;
    installReport = LogInstallStep;
    return 1;
}

void CloseInstallLog() {
    if (!logFile) return;
    installReport = NULL;
    OsCloseFile(logFile);
    logFile = NULL;
}
