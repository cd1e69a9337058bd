#include "app/failure_message.h"

#include "common/text.h"
#include "os/os.h"
#include "payload/install_target.h"

void FormatFailureMessage(char* out, size_t size, const char* systemReason) {
    if (!size) return;
    out[0] = 0;
    // A resource name means nothing to the user, and no other folder helps.
    if (installFailure.damaged) {
        AppendTextCut(out, size,
                      "This installer is damaged: part of the plug-in it carries cannot be read.\n\n"
                      "Please download the installer again.");
        return;
    }
    char reason[512];
    reason[0] = 0;
    // The system's own words for this one ("Cannot create a file when that
    // file already exists") hide that a file stands where the folder goes.
    if (installFailure.error == OsErrAlreadyExists) {
        AppendTextCut(reason, sizeof(reason), "A file of that name is in the way, so the folder cannot be made.");
    } else if (installFailure.error == OsErrLinkInTheWay) {
        AppendTextCut(reason, sizeof(reason),
                      "It is a link to another place (a junction, mount point or symbolic link). "
                      "Setup does not write through links.");
    } else if (systemReason[0]) {
        AppendTextCut(reason, sizeof(reason), systemReason);
    } else {
        AppendTextCut(reason, sizeof(reason), "Windows error ");
        AppendNumber(reason, sizeof(reason), installFailure.error, 1);
        AppendTextCut(reason, sizeof(reason), ".");
    }
    AppendTextCut(out, size, "Setup could not write to:\n");
    AppendTextCut(out, size, installFailure.path);
    AppendTextCut(out, size, "\n\n");
    AppendTextCut(out, size, reason);
    AppendTextCut(out, size,
                  "\n\nChoose another folder, or close any program that is using the plug-in, and press "
                  "INSTALL again.");
}
