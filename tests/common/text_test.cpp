// The bounded text helpers: every result fits its buffer or nothing changes.
#include <gtest/gtest.h>

#include <string.h>

#include "common/text.h"

namespace {

// before is the buffer's starting text; size is the buffer size passed in; ok and after are the
// expected return value and the expected resulting text.
struct NumberCase {
    const char* before;
    size_t size;
    unsigned long value;
    int minDigits;
    int ok;
    const char* after;
};

TEST(Text, AppendNumber) {
    // Worked bound: "abcdefghi" plus "42" is 11 characters, and with the NUL it fills 12 exactly.
    // At size 11 the call fails and leaves the text as it was.
    const NumberCase cases[] = {
        {"Portrait", 20, 1, 2, 1, "Portrait01"},
        {"Portrait", 20, 12, 2, 1, "Portrait12"},
        {"x", 20, 123, 2, 1, "x123"},
        {"~qtsetup", 20, 0, 2, 1, "~qtsetup00"},
        {"", 20, 0, 1, 1, "0"},
        {"Windows error ", 40, 4294967295UL, 1, 1, "Windows error 4294967295"},
        {"", 20, 7, 5, 1, "00007"},
        // Exactly full (11 characters and the NUL), then one too many.
        {"abcdefghi", 12, 42, 2, 1, "abcdefghi42"},
        {"abcdefghi", 11, 42, 2, 0, "abcdefghi"},
        // More leading zeros than any number has: bounded, never overruns.
        {"", 40, 5, 100, 1, "00000000000000000000005"},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.after);
        char buf[64];
        // The '#' fill sits past the terminator, so any byte written beyond the given size shows
        // up in the check at buf[c.size].
        memset(buf, '#', sizeof(buf));
        strcpy(buf, c.before);
        EXPECT_EQ(c.ok, AppendNumber(buf, c.size, c.value, c.minDigits));
        EXPECT_STREQ(c.after, buf);
        EXPECT_EQ('#', buf[c.size]);  // nothing written past the buffer
    }
}

// "1234567" and its NUL fill all 8 bytes. Appending "8" is refused with the text kept, while a
// failed CopyText leaves an empty string.
TEST(Text, CopyAndAppendAreAllOrNothing) {
    char buf[8];
    EXPECT_EQ(1, CopyText(buf, sizeof(buf), "1234567"));
    EXPECT_STREQ("1234567", buf);
    EXPECT_EQ(0, AppendText(buf, sizeof(buf), "8"));
    EXPECT_STREQ("1234567", buf);
    EXPECT_EQ(0, CopyText(buf, sizeof(buf), "12345678"));
    EXPECT_STREQ("", buf);
    EXPECT_EQ(1, AppendText(buf, sizeof(buf), "ab"));
    EXPECT_STREQ("ab", buf);
}

// With "ab" in 5 bytes there is room for two more characters and the NUL, so "cde" is cut to
// "abcd" and the call returns 0.
TEST(Text, AppendTextCutKeepsTheStartThatFits) {
    struct {
        const char* before;
        size_t size;
        const char* src;
        int whole;
        const char* after;
    } cases[] = {
        {"ab", 8, "cde", 1, "abcde"},
        {"ab", 6, "cde", 1, "abcde"},    // exactly full
        {"ab", 5, "cde", 0, "abcd"},     // cut, still terminated
        {"abcd", 5, "e", 0, "abcd"},     // already full
        {"", 1, "x", 0, ""},
        {"", 8, "", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        char buf[16];
        memset(buf, '#', sizeof(buf));
        strcpy(buf, c.before);
        EXPECT_EQ(c.whole, AppendTextCut(buf, c.size, c.src));
        EXPECT_STREQ(c.after, buf);
        EXPECT_EQ('#', buf[c.size]);
    }
    // A size of 0 leaves no room even for the NUL, so the byte must stay '#'.
    char none[1] = {'#'};
    EXPECT_EQ(0, AppendTextCut(none, 0, "x"));
    EXPECT_EQ('#', none[0]);
}

}  // namespace
