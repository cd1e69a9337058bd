/*
 * Acts on the parsed switches. RunCommandLine opens the /LOG= file first, then reports a bad
 * switch, lists the switches, runs the unattended install or hands back to the dialog, and writes
 * message-box text into box unless /S is given. RunSilentInstall puts each chosen folder into
 * targetFolder and calls RunInstall with no exclusions. Once the log is open, it is closed before
 * an exit code is returned and left open when the dialog is to run.
 */
#include "app/silent_install.h"

#include "app/folder_items.h"
#include "app/install.h"
#include "app/install_log.h"
#include "common/text.h"
#include "discovery/host_table.h"
#include "os/os.h"

static const char usage[] =
    "Switches:\n"
    "/S - install with no window, into the first folder\n"
    "/S /ALL - into every plug-in folder found\n"
    "/S /D=folder - into that folder (last on the line)\n"
    "/LOG=file - lists each file written or failed\n"
    "/? - this list\n\n"
    "Exit codes: 0 installed, 1 no plug-in folder, 2 a file could not be written, "
    "87 a bad switch, 1618 another installer is running.";

int RunSilentInstall(const CommandLine& options) {
    // A /D= folder skips discovery entirely, so /ALL has no effect alongside it.
    if (options.folder[0]) {
        // The same size as targetFolder: it always fits.
        CopyText(targetFolder, sizeof(targetFolder), options.folder);
        return RunInstall(NULL, 0) ? ExitOk : ExitWriteFailed;
    }
    FindHostFolders();
    int found = 0, failed = 0;
    for (int i = 0; i < PathEntryCount; i++) {
        // Entries for which FolderItemText gives no text are skipped and not counted in found.
        if (!FolderItemText(i, targetFolder, sizeof(targetFolder))) continue;
        found++;
        // No choices: nothing is excluded, every plug-in is ticked.
        if (!RunInstall(NULL, 0)) failed = 1;
        // Without /ALL the loop stops after the first folder that gave text, whether or not its
        // install failed.
        if (!options.all) break;
    }
    if (!found) {
        LogInstallLine("no folder", "no plug-in folder was found", "");
        return ExitNoFolder;
    }
    // failed never resets, so with /ALL a single failing folder makes the whole run
    // ExitWriteFailed even though others were installed.
    return failed ? ExitWriteFailed : ExitOk;
}

int RunCommandLine(const CommandLine& options, int parsed, char* box, size_t size) {
    box[0] = 0;
    // Opened first, so that it can name a bad switch.
    if (options.logPath[0] && !OpenInstallLog(options.logPath)) {
        char reason[400];
        OsErrorText(OsLastError(), reason, sizeof(reason));
        if (!options.silent) {
            AppendTextCut(box, size, "The log file cannot be opened:\n");
            AppendTextCut(box, size, options.logPath);
            AppendTextCut(box, size, "\n\n");
            AppendTextCut(box, size, reason);
        }
        // This return comes before the parsed check, so a bad switch with an unopenable log
        // reports only the log.
        return ExitBadCommandLine;
    }
    int code = ExitOk;
    if (!parsed) {
        LogInstallLine("bad switch", options.badSwitch, options.problem);
        if (!options.silent) {
            AppendTextCut(box, size, "The switch ");
            AppendTextCut(box, size, options.badSwitch);
            AppendTextCut(box, size, " ");
            AppendTextCut(box, size, options.problem);
            AppendTextCut(box, size, ".\n\n");
            AppendTextCut(box, size, usage);
        }
        code = ExitBadCommandLine;
    } else if (options.help) {
        // help is tested before silent, so /? fills box and ends with ExitOk.
        AppendTextCut(box, size, usage);
    } else if (options.silent) {
        code = RunSilentInstall(options);
    } else {
        // Returns before CloseInstallLog, which keeps a /LOG= file open for the dialog.
        return RunTheDialog;
    }
    CloseInstallLog();
    return code;
}
