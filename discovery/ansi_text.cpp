/*
 * Character-aware walks over ANSI text, each built on CharSizeAt so that both bytes of a two-byte
 * character are stepped over together.
 */
#include "discovery/ansi_text.h"

#include <string.h>

#include "os/os.h"

size_t CharSizeAt(const char* at) {
    if (!at[0]) return 0;
    // A lead byte right before the end is a broken character: one byte.
    return OsIsLeadByte(at[0]) && at[1] ? 2 : 1;
}

// Walks forward from the start, because a trail byte cannot be told from a lead byte when reading
// backwards. For a one-byte 'a' followed by a two-byte character, with end 3, at takes 0, 1, then
// 3, and prev ends at 1.
size_t PrevCharStart(const char* text, size_t end) {
    size_t at = 0, prev = end;
    while (at < end) {
        prev = at;
        at += CharSizeAt(text + at);
    }
    return prev;
}

int EndsWithBackslash(const char* text) {
    size_t length = strlen(text);
    if (!length) return 0;
    size_t last = PrevCharStart(text, length);
    return last == length - 1 && text[last] == '\\';
}

void LowerLetters(char* text) {
    for (size_t size; (size = CharSizeAt(text)) != 0; text += size)
        if (size == 1 && *text >= 'A' && *text <= 'Z') *text = (char)(*text + 32);
}

const char* FindOnChar(const char* text, const char* part) {
    size_t length = strlen(part);
    for (;; text += CharSizeAt(text)) {
        // Compared before the end test, so an empty part matches even an empty text.
        if (strncmp(text, part, length) == 0) return text;
        if (!*text) return nullptr;
    }
}

char* FindOnChar(char* text, const char* part) {
    return (char*)FindOnChar((const char*)text, part);
}
