#include "discovery/ansi_text.h"

#include <string.h>

#include "os/os.h"

size_t AnsiCharSize(const char* at) {
    if (!at[0]) return 0;
    // A lead byte right before the end is a broken character: one byte.
    return OsIsLeadByte(at[0]) && at[1] ? 2 : 1;
}

size_t AnsiPrevChar(const char* text, size_t end) {
    size_t at = 0, prev = end;
    while (at < end) {
        prev = at;
        at += AnsiCharSize(text + at);
    }
    return prev;
}

int AnsiEndsWithBackslash(const char* text) {
    size_t length = strlen(text);
    if (!length) return 0;
    size_t last = AnsiPrevChar(text, length);
    return last == length - 1 && text[last] == '\\';
}

void AnsiLower(char* text) {
    for (size_t size; (size = AnsiCharSize(text)) != 0; text += size)
        if (size == 1 && *text >= 'A' && *text <= 'Z') *text = (char)(*text + 32);
}

const char* AnsiFind(const char* text, const char* part) {
    size_t length = strlen(part);
    for (;; text += AnsiCharSize(text)) {
        if (strncmp(text, part, length) == 0) return text;
        if (!*text) return nullptr;
    }
}

char* AnsiFind(char* text, const char* part) {
    return (char*)AnsiFind((const char*)text, part);
}
