#include "app/install_error.h"

#include <stdio.h>
#include <string.h>

#include "app/install.h"
#include "product.h"

void ShowInstallFailure(HWND dialog) {
    char reason[512];
    DWORD length = 0;
    // The system's own words for this one ("Cannot create a file when that
    // file already exists") hide that a file stands where the folder goes.
    if (installFailure.error == ERROR_ALREADY_EXISTS)
        length = (DWORD)snprintf(reason, sizeof(reason), "A file of that name is in the way, so the folder cannot be made.");
    else if (installFailure.error == OsErrLinkInTheWay)
        length = (DWORD)snprintf(reason, sizeof(reason),
                                 "It is a link to another place (a junction, mount point or symbolic link). "
                                 "Setup does not write through links.");
    else
        length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL,
                                  installFailure.error, 0, reason, sizeof(reason), NULL);
    // Drop the line break the system's texts end with.
    while (length && (reason[length - 1] == '\n' || reason[length - 1] == '\r' || reason[length - 1] == ' '))
        reason[--length] = 0;
    if (!length) snprintf(reason, sizeof(reason), "Windows error %lu.", installFailure.error);

    char text[sizeof(installFailure.path) + sizeof(reason) + 200];
    snprintf(text, sizeof(text),
             "Setup could not write to:\n%s\n\n%s\n\nChoose another folder, or close any program "
             "that is using the plug-in, and press INSTALL again.",
             installFailure.path, reason);
    MessageBoxA(dialog, text, PRODUCT_NAME, MB_OK | MB_ICONEXCLAMATION);
}
