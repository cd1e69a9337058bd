// Whole files as bytes, for comparing built plug-ins with what carries them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

// Empty when the file cannot be read.
inline std::vector<uint8_t> ReadFileBytes(const char* path) {
  std::vector<uint8_t> bytes;
  FILE* f = std::fopen(path, "rb");
  if (!f) return bytes;
  uint8_t buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  return bytes;
}
