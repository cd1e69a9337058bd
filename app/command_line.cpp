#include "app/command_line.h"

#include <string.h>

#include "common/text.h"
#include "discovery/ansi_text.h"

static int IsBlank(char c) { return c == ' ' || c == '\t'; }

static char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? (char)(c + 32) : c; }

// Whether text starts with the switch name (written in capitals), any case.
static int StartsWithSwitch(const char* text, const char* name) {
    for (; *name; text++, name++)
        if (LowerChar(*text) != LowerChar(*name)) return 0;
    return 1;
}

static int IsSwitch(const char* text, const char* name) {
    return StartsWithSwitch(text, name) && strlen(text) == strlen(name);
}

// Keeps the first bad switch. Reading goes on after it, so that a /S or
// /LOG= further on is still known: a bad switch must not bring up a window
// that /S forbids.
static int Bad(CommandLine* out, const char* name, const char* problem) {
    if (out->badSwitch[0]) return 0;
    // Named as given, cut to fit: the name only has to be recognisable.
    size_t length = strlen(name);
    if (length >= sizeof(out->badSwitch)) length = sizeof(out->badSwitch) - 1;
    memcpy(out->badSwitch, name, length);
    out->badSwitch[length] = 0;
    out->problem = problem;
    return 0;
}

// A folder as BROWSE yields one: a full path, which gets a backslash
// appended. A relative one would land wherever the current folder is.
static int TakeFolder(CommandLine* out, const char* value, size_t length) {
    while (length && IsBlank(value[length - 1])) length--;
    // Deployment tools quote paths with blanks; no folder name holds a quote.
    if (length >= 2 && value[0] == '"' && value[length - 1] == '"') {
        value++;
        length -= 2;
    }
    // A program that quotes "C:\a b\" for CommandLineToArgvW doubles the
    // backslash before the closing quote; no folder path ends in two.
    while (length >= 2 && value[length - 1] == '\\' && value[length - 2] == '\\') length--;
    if (memchr(value, '"', length)) return Bad(out, "/D=", "holds a stray quote");
    if (!length) return Bad(out, "/D=", "needs a folder");
    char letter = LowerChar(value[0]);
    int drive = length >= 3 && letter >= 'a' && letter <= 'z' && value[1] == ':' && value[2] == '\\';
    int share = length >= 3 && value[0] == '\\' && value[1] == '\\' && value[2] != '\\';
    if (!drive && !share) return Bad(out, "/D=", "needs a full path, such as C:\\Plug-ins");
    if (length >= sizeof(out->folder)) return Bad(out, "/D=", "is too long");
    memcpy(out->folder, value, length);
    out->folder[length] = 0;
    // Whole characters: on a two-byte code page a last byte 0x5C may end a
    // character rather than be a backslash.
    if (!EndsWithBackslash(out->folder) && !AppendText(out->folder, sizeof(out->folder), "\\")) {
        out->folder[0] = 0;
        return Bad(out, "/D=", "is too long");
    }
    return 1;
}

int ParseCommandLine(const char* text, CommandLine* out) {
    out->silent = out->all = out->help = 0;
    out->folder[0] = out->logPath[0] = out->badSwitch[0] = 0;
    out->problem = "";
    const char* p = text ? text : "";
    for (;;) {
        while (IsBlank(*p)) p++;
        if (!*p) break;
        // As in NSIS: /D= is last and takes the rest of the line, blanks
        // and all, so a path needs no quotes.
        if (StartsWithSwitch(p, "/D=")) {
            TakeFolder(out, p + 3, strlen(p + 3));
            break;
        }
        // One switch; a pair of quotes groups blanks into it and is dropped.
        char token[TargetFolderSize + 8];
        size_t length = 0;
        int quoted = 0, cut = 0;
        const char* start = p;
        for (; *p && (quoted || !IsBlank(*p)); p++) {
            if (*p == '"') quoted = !quoted;
            else if (length + 1 < sizeof(token)) token[length++] = *p;
            else cut = 1;
        }
        token[length] = 0;
        if (quoted) {
            Bad(out, start, "has a quote that is never closed");
        } else if (StartsWithSwitch(token, "/D=")) {
            // The whole switch quoted, as tools do with a path with blanks.
            while (IsBlank(*p)) p++;
            if (*p) Bad(out, "/D=", "must come last");
            else if (cut) Bad(out, "/D=", "is too long");
            else TakeFolder(out, token + 3, strlen(token + 3));
        } else if (IsSwitch(token, "/S")) {
            out->silent = 1;
        } else if (IsSwitch(token, "/ALL")) {
            out->all = 1;
        } else if (IsSwitch(token, "/?")) {
            out->help = 1;
        } else if (StartsWithSwitch(token, "/LOG=")) {
            if (!token[5]) Bad(out, "/LOG=", "needs a file name");
            else if (cut || !CopyText(out->logPath, sizeof(out->logPath), token + 5))
                Bad(out, "/LOG=", "is too long");
        } else {
            Bad(out, token, "is not a switch of this installer");
        }
    }
    if (out->badSwitch[0]) return 0;
    // Only /LOG= goes with the dialog; the rest describe an unattended run.
    if (out->folder[0] && !out->silent) return Bad(out, "/D=", "needs /S, and must come last");
    if (out->all && !out->silent) return Bad(out, "/ALL", "needs /S");
    if (out->all && out->folder[0]) return Bad(out, "/ALL", "cannot go with /D=");
    if (out->help && out->silent) return Bad(out, "/?", "shows a window, so it cannot go with /S");
    return 1;
}
