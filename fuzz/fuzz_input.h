// Reading a fuzzer's bytes as the pieces a target needs; never past the end.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>

struct FuzzInput {
    const uint8_t* at;
    size_t left;

    int Byte() {
        if (!left) return 0;
        left--;
        return *at++;
    }
    // Up to `most` bytes as a text: stops at a NUL (taken) or the end.
    std::string Text(size_t most) {
        std::string text;
        while (left && text.size() < most) {
            char c = (char)Byte();
            if (!c) break;
            text += c;
        }
        return text;
    }
    std::string Rest() {
        std::string rest((const char*)at, left);
        left = 0;
        return rest;
    }
};

// A broken rule is a finding: libFuzzer keeps the input that broke it.
#define FUZZ_CHECK(cond) \
    do {                 \
        if (!(cond)) abort(); \
    } while (0)
