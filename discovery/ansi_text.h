// Walks over texts in the ANSI code page. On Japanese, Chinese and Korean
// Windows a character can take two bytes, and its second byte may be 0x5C
// (a backslash) or fall among the ASCII letters; these walks step over whole
// characters so that neither is taken for what it looks like. On single-byte
// code pages such as 1252 every character is one byte and they work as the
// plain byte walks do.
#pragma once

#include <stddef.h>

// 2 when `at` starts a two-byte character, else 1 (0 at the end of the text).
size_t CharSizeAt(const char* at);

// The start of the last character of text[0..end); `end` itself when end is 0.
size_t PrevCharStart(const char* text, size_t end);

// Nonzero when the last character of `text` is a backslash.
int EndsWithBackslash(const char* text);

// Lower-cases the one-byte capitals A to Z only.
void LowerLetters(char* text);

// The first occurrence of `part` that begins on a character of `text`; null
// when there is none. An empty part is found at the start.
char* FindOnChar(char* text, const char* part);
const char* FindOnChar(const char* text, const char* part);
