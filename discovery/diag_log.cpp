#include "discovery/diag_log.h"

#include <string.h>

#include "os/process.h"
#include "common/text.h"
#include "discovery/folder_table.h"
#include "discovery/registry_readers.h"
#include "os/os.h"

const char* const DiagLogPath = "c:\\inst581.txt";

// Registry text is anyone's: a value name holding a line break would forge a
// line of its own. Control characters go out visibly escaped; the
// backslashes of paths stay as they are. Cut, never overrun, when full.
static void AppendEscaped(char* line, size_t size, const char* text) {
    size_t used = strlen(line);
    for (const unsigned char* p = (const unsigned char*)text; *p; p++) {
        char escaped[5] = {(char)*p, 0};
        if (*p == '\r') strcpy(escaped, "\\r");
        else if (*p == '\n') strcpy(escaped, "\\n");
        else if (*p == '\t') strcpy(escaped, "\\t");
        else if (*p < 0x20 || *p == 0x7F) {
            escaped[0] = '\\';
            escaped[1] = 'x';
            escaped[2] = "0123456789ABCDEF"[*p >> 4];
            escaped[3] = "0123456789ABCDEF"[*p & 15];
        }
        size_t length = strlen(escaped);
        if (used + length + 1 > size) break;
        memcpy(line + used, escaped, length + 1);
        used += length;
    }
}

void LogCandidateFolder(const char* description, const char* text) {
    // Header, view marker, then description and text, each at most four
    // times their 400 characters when every one is escaped.
    char line[20 + 4 + 2 * 4 * 400 + 4 + 1];
    line[0] = 0;
    // The first folder to reach the log is always stored, so an empty table
    // means this is the run's first line.
    if (!FolderTable[0].text[0])
        AppendText(line, sizeof(line), IsWow64() ? "\n\nWow64\n" : "\n\nx(86)\n");
    AppendText(line, sizeof(line), use64View ? "x64 " : "x32 ");
    AppendEscaped(line, sizeof(line) - 3, description);
    AppendText(line, sizeof(line), "  ");
    AppendEscaped(line, sizeof(line) - 1, text);
    AppendText(line, sizeof(line), "\n");
    // Fails quietly when the file does not exist, or is no plain file:
    // logging is off.
    OsAppendToExistingFile(DiagLogPath, line);
}
