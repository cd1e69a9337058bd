/*
 * Bounded copy and append helpers for NUL-terminated text, plus decimal formatting and ASCII
 * lower-casing.
 */
#include "common/text.h"

#include <string.h>

int CopyText(char* dst, size_t size, const char* src) {
    size_t len = strlen(src);
    // The NUL needs a byte of its own: "abc" needs size 4.
    if (len >= size) {
        if (size) dst[0] = 0;
        return 0;
    }
    memcpy(dst, src, len + 1);
    return 1;
}

int AppendText(char* dst, size_t size, const char* src) {
    size_t used = strlen(dst), len = strlen(src);
    if (used + len >= size) return 0;
    memcpy(dst + used, src, len + 1);
    return 1;
}

int AppendTextCut(char* dst, size_t size, const char* src) {
    // With no room even for the NUL, only an empty src counts as fitted.
    if (!size) return !*src;
    size_t used = strlen(dst);
    for (; *src && used + 1 < size; src++) dst[used++] = *src;
    dst[used] = 0;
    return !*src;
}

int AppendNumber(char* dst, size_t size, unsigned long value, int minDigits) {
    char digits[24];
    int n = sizeof(digits) - 1;
    digits[n] = 0;
    do {
        digits[--n] = (char)('0' + value % 10);
        value /= 10;
    } while (n > 0 && (value || (int)sizeof(digits) - 1 - n < minDigits));
    return AppendText(dst, size, digits + n);
}

void LowerAscii(char* text) {
    for (; *text; text++)
        if (*text >= 'A' && *text <= 'Z') *text = (char)(*text + 32);
}
