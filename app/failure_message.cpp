#include "app/failure_message.h"

#include <stdio.h>

#include "os/os.h"
#include "payload/install_target.h"

void FormatFailureMessage(char* out, size_t size, const char* systemReason) {
    // A resource name means nothing to the user, and no other folder helps.
    if (installFailure.damaged) {
        snprintf(out, size,
                 "This installer is damaged: part of the plug-in it carries cannot be read.\n\n"
                 "Please download the installer again.");
        return;
    }
    char reason[512];
    // The system's own words for this one ("Cannot create a file when that
    // file already exists") hide that a file stands where the folder goes.
    if (installFailure.error == OsErrAlreadyExists)
        snprintf(reason, sizeof(reason), "A file of that name is in the way, so the folder cannot be made.");
    else if (installFailure.error == OsErrLinkInTheWay)
        snprintf(reason, sizeof(reason),
                 "It is a link to another place (a junction, mount point or symbolic link). "
                 "Setup does not write through links.");
    else if (systemReason[0])
        snprintf(reason, sizeof(reason), "%s", systemReason);
    else
        snprintf(reason, sizeof(reason), "Windows error %lu.", installFailure.error);
    snprintf(out, size,
             "Setup could not write to:\n%s\n\n%s\n\nChoose another folder, or close any program "
             "that is using the plug-in, and press INSTALL again.",
             installFailure.path, reason);
}
