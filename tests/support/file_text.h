// A whole file as one string, for tests that check what landed on disk.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

// "<missing>" when the file cannot be opened, which no test writes.
inline std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
