/*
 * Writes the /LOG= file. OpenInstallLog opens it for appending and points installReport at
 * LogInstallStep, so each payload step becomes a written or failed line. LogInstallLine builds the
 * tab-separated lines and drops them while no file is open. CloseInstallLog unhooks installReport
 * before the file is closed.
 */
#include "app/install_log.h"

#include <string.h>

#include "common/text.h"
#include "os/os.h"
#include "payload/install_target.h"

static OsFile logFile;

void LogInstallLine(const char* what, const char* subject, const char* detail) {
    if (!logFile) return;
    char line[1200];
    line[0] = 0;
    int whole = AppendTextCut(line, sizeof(line), what);
    whole &= AppendTextCut(line, sizeof(line), "\t");
    whole &= AppendTextCut(line, sizeof(line), subject);
    if (detail[0]) {
        whole &= AppendTextCut(line, sizeof(line), "\t");
        whole &= AppendTextCut(line, sizeof(line), detail);
    }
    whole &= AppendTextCut(line, sizeof(line), "\r\n");
    int length = (int)strlen(line);
    // A line that does not fit keeps its start and still ends the line.
    if (!whole) {
        // A cut line keeps its start; overwriting its last two bytes restores the CRLF ending.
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
    // Without system text the line still carries the error number and says so.
    if (!OsErrorText(error, reason, sizeof(reason))) CopyText(reason, sizeof(reason), "no text for it");
    char detail[600];
    CopyText(detail, sizeof(detail), "error ");
    AppendNumber(detail, sizeof(detail), error, 1);
    AppendText(detail, sizeof(detail), ": ");
    AppendTextCut(detail, sizeof(detail), reason);
    LogInstallLine("failed", path, detail);
}

int OpenInstallLog(const char* path) {
    // Reopening closes any earlier log first, so one file is held at a time.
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
