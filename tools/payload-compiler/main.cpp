// payload-compiler --payload DIR --out FILE.rc [--short-name NAME]
//
// Turns every file of a maker's payload folder into payload resources of the
// installer and writes the resource script that the build links. A refused
// folder exits with 1 and writes nothing.
#include <dirent.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "payload_plan.h"
#include "resource_script.h"

// Prefix used in every message, so that build output shows which tool spoke.
static const char* const kTool = "payload-compiler";

// Exit code 2 marks a usage error, kept apart from 1, which means a refused folder or a failed
// read or write.
static int Usage() {
    fprintf(stderr, "usage: %s --payload DIR --out FILE.rc [--short-name NAME]\n", kTool);
    return 2;
}

// Reads in 64 KiB chunks and appends to *data, so the caller passes an empty vector. Returns 0 if
// the file cannot be opened or a read error occurs.
static int ReadWholeFile(const std::string& path, std::vector<unsigned char>* data) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return 0;
    unsigned char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0) data->insert(data->end(), buffer, buffer + n);
    int ok = !ferror(f);
    fclose(f);
    return ok;
}

// Written beside the destination and renamed over it, so a failed run never
// leaves half a script for the build.
static int WriteWholeFile(const std::string& path, const std::string& text) {
    // The temporary file sits in the same folder, so the rename stays on one filesystem. On any
    // failure the temporary file is removed and an existing script is left untouched.
    std::string temp = path + ".tmp";
    FILE* f = fopen(temp.c_str(), "wb");
    if (!f) return 0;
    int ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose is checked because buffered data is only flushed at close, and a full disk shows up
    // there.
    ok = (fclose(f) == 0) && ok;
    if (ok && rename(temp.c_str(), path.c_str()) == 0) return 1;
    remove(temp.c_str());
    return 0;
}

int main(int argc, char** argv) {
    std::string folder, out, shortName;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        // Every option takes a value, so an option in last place is a usage error; for example,
        // "--out x.rc --payload" returns 2.
        if (i + 1 >= argc) return Usage();
        if (arg == "--payload") folder = argv[++i];
        else if (arg == "--out") out = argv[++i];
        else if (arg == "--short-name") shortName = argv[++i];
        else return Usage();
    }
    if (folder.empty() || out.empty()) return Usage();
    // The script is compiled elsewhere: it names every file by its full path.
    char* full = realpath(folder.c_str(), NULL);
    if (!full) {
        fprintf(stderr, "%s: error: %s: cannot open the payload folder: %s\n", kTool, folder.c_str(),
                strerror(errno));
        return 1;
    }
    // realpath returns memory from malloc, which is freed once it has been copied.
    folder = full;
    free(full);

    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        fprintf(stderr, "%s: error: %s: cannot open the payload folder: %s\n", kTool, folder.c_str(),
                strerror(errno));
        return 1;
    }
    std::vector<std::string> names;
    // Hidden files are kept; only the "." and ".." entries are skipped.
    while (struct dirent* e = readdir(dir)) {
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    }
    closedir(dir);
    // Byte order, whatever the locale: the same folder gives the same script.
    std::sort(names.begin(), names.end());

    std::vector<PayloadInput> inputs;
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        PayloadInput in;
        in.fileName = name;
        in.notAFile = 0;
        std::string path = folder + "/" + name;
        struct stat st;
        // stat follows symbolic links, so a link to a plain file is shipped as that file. A folder
        // or anything else is marked rather than rejected here, so that PlanPayload can report
        // every problem in one run.
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            in.notAFile = 1;
        } else if (!ReadWholeFile(path, &in.data)) {
            fprintf(stderr, "%s: error: %s: cannot be read: %s\n", kTool, path.c_str(), strerror(errno));
            return 1;
        }
        inputs.push_back(in);
        // paths runs parallel to inputs, so an entry's input index selects both its name and its
        // full path.
        paths.push_back(path);
    }

    PayloadPlan plan;
    PlanPayload(inputs, shortName, &plan);
    // Notes are printed before the error check, so warnings also appear on a successful run.
    for (const PayloadNote& note : plan.notes) {
        fprintf(stderr, "%s: %s: %s %s\n", kTool, note.error ? "error" : "warning",
                note.fileName.empty() ? folder.c_str() : note.fileName.c_str(), note.text.c_str());
    }
    if (plan.errors) {
        fprintf(stderr, "%s: %d file%s refused; nothing written\n", kTool, plan.errors, plan.errors == 1 ? "" : "s");
        return 1;
    }
    std::string script, badPath;
    if (!MakeResourceScript(plan, paths, &script, &badPath)) {
        fprintf(stderr, "%s: error: %s: the path holds a control character, which a resource script cannot name\n",
                kTool, badPath.c_str());
        return 1;
    }
    if (!WriteWholeFile(out, script)) {
        fprintf(stderr, "%s: error: %s: cannot be written: %s\n", kTool, out.c_str(), strerror(errno));
        return 1;
    }
    // The summary is printed only after the script has been written, one line per entry, showing
    // the resource types it goes into.
    for (const PayloadEntry& entry : plan.entries) {
        printf("payload: %-40s %s  \"%s\"\n", inputs[entry.input].fileName.c_str(),
               entry.types == PayloadIn32 ? "3000     " : entry.types == PayloadIn64 ? "3001     " : "3000 3001",
               entry.resourceName.c_str());
    }
    return 0;
}
