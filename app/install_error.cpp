#include "app/install_error.h"

#include "app/failure_message.h"
#include "payload/install_target.h"
#include "product.h"

void ShowInstallFailure(HWND dialog) {
    char reason[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL,
                                  installFailure.error, 0, reason, sizeof(reason), NULL);
    // Drop the line break the system's texts end with.
    while (length && (reason[length - 1] == '\n' || reason[length - 1] == '\r' || reason[length - 1] == ' '))
        length--;
    reason[length] = 0;
    char text[sizeof(installFailure.path) + sizeof(reason) + 200];
    FormatFailureMessage(text, sizeof(text), reason);
    MessageBoxA(dialog, text, PRODUCT_NAME, MB_OK | MB_ICONEXCLAMATION);
}
