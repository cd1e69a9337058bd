// Shared set-up for the discovery tests: a fresh in-memory machine, an empty
// folder table and the readers' state at program start.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "discovery/diag_log.h"
#include "discovery/folder_table.h"
#include "discovery/registry_readers.h"
#include "os/os_memory.h"

class DiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDiscovery(); }

    static void ResetDiscovery() {
        mem::Reset();
        for (PathEntry& entry : FolderTable) entry = PathEntry();
        use64View = 0;
        valueIndex = 0;
    }

    // Switches the diagnostic log on, as a person does: by creating the file.
    static void LogOn() { mem::PutFile("c:\\inst581.txt", ""); }

    static std::string Log() {
        std::string text;
        mem::GetFile("c:\\inst581.txt", &text);
        return text;
    }

    // The folder lines of the log, without the run headers and line ends.
    static std::vector<std::string> LoggedFolders() {
        std::vector<std::string> lines;
        std::string log = Log();
        size_t start = 0;
        for (size_t end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2) {
            std::string line = log.substr(start, end - start);
            if (line.empty() || line == "Wow64" || line == "x(86)") continue;
            lines.push_back(line);
        }
        return lines;
    }

    static std::vector<std::string> StoredTexts() {
        std::vector<std::string> texts;
        for (const PathEntry& entry : FolderTable)
            if (entry.text[0]) texts.push_back(entry.text);
        return texts;
    }
};
