// The candidate folder list: every folder text that discovery finds is tested,
// normalised and kept here, at most 20, in the order found.
#pragma once

#include "common/path_entry.h"

// Folder texts handed to AddCandidateFolder, and composed by the host table,
// live in buffers of at least this many characters.
enum { FolderTextSize = 400 };

extern PathEntry FolderTable[PathEntryCount];

// Keeps `text` when it (or its parent) exists: logs it, cuts a vendor folder,
// adds the trailing backslash, title-cases it and stores it unless already
// there. Changes `text` in place; `description` only goes to the log.
void AddCandidateFolder(char* text, const char* description);

// 1 when `text`, or `text` shortened from its end down to its last backslash,
// can be made the current directory; `text` keeps the form that passed.
int TestFolder(char* text);

// Lower-cases, then raises the first character and every ASCII letter that
// follows a non-letter.
void TitleCasePath(char* text);

// Appends "\" when the text does not end with one and the result fits in
// FolderTextSize characters. Returns `text`.
char* EnsureTrailingBackslash(char* text);
