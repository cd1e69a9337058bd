#include "app/install_error.h"

#include <string.h>

#include "app/install.h"
#include "common/text.h"
#include "product.h"

void ShowInstallFailure(HWND dialog) {
    char reason[512];
    DWORD length = 0;
    // The system's own words for this one ("Cannot create a file when that
    // file already exists") hide that a file stands where the folder goes.
    if (installFailure.error == ERROR_ALREADY_EXISTS)
        length = CopyText(reason, sizeof(reason), "A file of that name is in the way, so the folder cannot be made.")
                     ? (DWORD)strlen(reason)
                     : 0;
    else
        length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL,
                                  installFailure.error, 0, reason, sizeof(reason), NULL);
    // Drop the line break the system's texts end with.
    while (length && (reason[length - 1] == '\n' || reason[length - 1] == '\r' || reason[length - 1] == ' '))
        reason[--length] = 0;
    if (!length) {
        CopyText(reason, sizeof(reason), "Windows error ");
        AppendNumber(reason, sizeof(reason), installFailure.error, 1);
        AppendText(reason, sizeof(reason), ".");
    }

    char text[sizeof(installFailure.path) + sizeof(reason) + 200];
    // Every part fits: the buffer holds the path, the reason and the words.
    CopyText(text, sizeof(text), "Setup could not write to:\n");
    AppendText(text, sizeof(text), installFailure.path);
    AppendText(text, sizeof(text), "\n\n");
    AppendText(text, sizeof(text), reason);
    AppendText(text, sizeof(text),
               "\n\nChoose another folder, or close any program that is using the plug-in, and press "
               "INSTALL again.");
    MessageBoxA(dialog, text, PRODUCT_NAME, MB_OK | MB_ICONEXCLAMATION);
}
