// Bounded text helpers: every copy states the size of its destination.
#pragma once

#include <stddef.h>

// Copies src into dst[size]; returns 0 (and leaves dst empty) when it does not fit.
int CopyText(char* dst, size_t size, const char* src);
// Appends src to the text in dst[size]; returns 0 (dst unchanged) when it does not fit.
int AppendText(char* dst, size_t size, const char* src);
// Appends as much of src as fits and keeps dst NUL-terminated; returns 1 when
// all of it fitted. For messages, where the start of a text beats none.
int AppendTextCut(char* dst, size_t size, const char* src);
// Appends the decimal digits of value, at least minDigits of them (leading
// zeros); returns 0 (dst unchanged) when they do not fit.
int AppendNumber(char* dst, size_t size, unsigned long value, int minDigits);
// Lower-cases the ASCII capitals A to Z only.
void LowerAscii(char* text);
