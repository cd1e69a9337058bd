/*
 * Shows one message box for installFailure, worded by FormatFailureMessage from the system's text
 * for its error.
 */
#include "app/install_error.h"

#include "app/failure_message.h"
#include "os/os.h"
#include "payload/install_target.h"
#include "product.h"

void ShowInstallFailure(HWND dialog) {
    char reason[512];
    OsErrorText(installFailure.error, reason, sizeof(reason));
    // Room for the whole path, the whole reason and the fixed wording.
    char text[sizeof(installFailure.path) + sizeof(reason) + 200];
    FormatFailureMessage(text, sizeof(text), reason);
    MessageBoxA(dialog, text, PRODUCT_NAME, MB_OK | MB_ICONEXCLAMATION);
}
