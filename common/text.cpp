#include "common/text.h"

#include <string.h>

int CopyText(char* dst, size_t size, const char* src) {
    size_t len = strlen(src);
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

void LowerAscii(char* text) {
    for (; *text; text++)
        if (*text >= 'A' && *text <= 'Z') *text = (char)(*text + 32);
}
