#include "resource_name.h"

#include <string.h>

#include <vector>

#include "os/os.h"
#include "payload/payload_name.h"

static int IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
static int IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
static char Capital(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 32) : c; }

// The transform walks the name once, left to right. Before each character it
// is either "raised" (the first character, and the one after a blank, an
// underscore or any other character that is not a letter, an apostrophe, a
// full stop or an 8) or not. A plain letter keeps the case it is raised to;
// "__" before a letter raises it, ":" before a letter keeps it lower case
// (the colon goes, and the letter after it is taken as it is). Every other
// character stands for itself, except the underscore, which becomes a blank
// unless it comes right after a colon or is the last character.
int MakeResourceName(const std::string& fileName, std::string* resourceName, std::string* reason) {
    std::string name;
    int raised = 1;
    int blankUnderscore = 0;  // the last character written is an underscore that becomes a blank
    for (size_t k = 0; k < fileName.size(); k++) {
        char c = fileName[k];
        int last = k + 1 == fileName.size();
        int wasBlankUnderscore = blankUnderscore;
        blankUnderscore = 0;
        if (IsLetter(c)) {
            if (IsCapital(c) && !raised) name += "__";
            else if (!IsCapital(c) && raised) name += ':';
            name += Capital(c);
            raised = 0;
        } else if (c == ' ') {
            // A second underscore would make a pair, which the transform
            // deletes; the last character is never turned into a blank.
            if (wasBlankUnderscore || last) {
                name += ' ';
            } else {
                name += '_';
                blankUnderscore = 1;
            }
            raised = 1;
        } else if (c == '_' || c == ':') {
            name += ':';
            name += c;
            raised = 0;
        } else if ((unsigned char)c >= 0x80 && OsIsCharAlpha(c)) {
            // An accented letter: the transform's first step leaves its case
            // alone, and a raise would make a small one a capital, unless a
            // colon keeps it as it is.
            if (raised && OsCharUpper(c) != c) name += ':';
            name += c;
            raised = 0;
        } else if (c == '#' && k == 0) {
            // FindResource reads a name that starts with "#" as a number.
            name += ":#";
            raised = 0;
        } else {
            name += c;
            raised = !(c == '\'' || c == '.' || c == '8');
        }
    }
    std::vector<char> check(name.begin(), name.end());
    check.push_back(0);
    MakePayloadFileName(check.data());
    if (strcmp(check.data(), fileName.c_str()) != 0) {
        *reason = "no resource name turns into this file name (\"" + name + "\" gives \"" +
                  check.data() + "\")";
        return 0;
    }
    *resourceName = name;
    return 1;
}
