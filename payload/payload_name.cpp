#include "payload/payload_name.h"

#include <string.h>

#include "common/text.h"
#include "os/os.h"

static void DeleteChars(char* at, size_t count) { memmove(at, at + count, strlen(at + count) + 1); }

// Whether a character keeps the next one as it is; anything else (a blank, a
// digit other than 8, a bracket, a hyphen) starts a capital after it.
static int KeepsNextCase(char c) { return OsIsCharAlpha(c) || c == '\'' || c == '.' || c == '8'; }

char* MakePayloadFileName(char* name) {
    LowerAscii(name);
    if (!name[0]) return name;
    name[0] = OsCharUpper(name[0]);
    // The length is measured anew each step because deletions shorten the
    // text; the last character is never examined itself.
    for (size_t i = 0; i + 1 < strlen(name); i++) {
        if (name[i] == '_' && name[i + 1] == '_') {
            DeleteChars(name + i, 2);
            if (!name[i]) break;
            name[i] = OsCharUpper(name[i]);
        }
        if (name[i] == '_') {
            name[i] = ' ';
        } else if (name[i] == ':') {
            // The character that moves up is skipped: after a leading colon
            // the first letter stays lower case.
            DeleteChars(name + i, 1);
            continue;
        }
        if (!KeepsNextCase(name[i]) && name[i + 1]) name[i + 1] = OsCharUpper(name[i + 1]);
    }
    return name;
}
