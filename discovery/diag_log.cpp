#include "discovery/diag_log.h"

#include <string.h>

#include "os/process.h"
#include "common/text.h"
#include "discovery/folder_table.h"
#include "discovery/registry_readers.h"
#include "os/os.h"

const char* const DiagLogPath = "c:\\inst581.txt";

void LogCandidateFolder(const char* description, const char* text) {
    // Header, view marker, description and text: 20 + 4 + 2 * 400 + 4 at most.
    char line[1024];
    line[0] = 0;
    // The first folder to reach the log is always stored, so an empty table
    // means this is the run's first line.
    if (!FolderTable[0].text[0])
        AppendText(line, sizeof(line), IsWow64() ? "\n\nWow64\n" : "\n\nx(86)\n");
    AppendText(line, sizeof(line), use64View ? "x64 " : "x32 ");
    AppendText(line, sizeof(line), description);
    AppendText(line, sizeof(line), "  ");
    AppendText(line, sizeof(line), text);
    AppendText(line, sizeof(line), "\n");
    // Fails quietly when the file does not exist: logging is off.
    OsAppendToExistingFile(DiagLogPath, line);
}
