// The installer's dialog: set-up, the choosing and finished states, commands.
#include "app/main_dialog.h"

#include <shlobj.h>
#include <string.h>

#include "app/folder_items.h"
#include "app/install.h"
#include "app/install_error.h"
#include "app/shell_calls.h"
#include "common/text.h"
#include "discovery/ansi_text.h"
#include "discovery/folder_table.h"
#include "discovery/host_table.h"
#include "payload/payload_install.h"
#include "product.h"
#include "skin/ancor.h"
#include "skin/blitters.h"
#include "skin/button.h"
#include "skin/selector.h"
#include "skin/window.h"

JElement* ElementSlots[ElementSlotCount];

enum {
    SlotCancel = 0,
    SlotInstall = 1,
    SlotFinish = 2,
    SlotLink = 3,
    SlotBanner = 4,
    SlotBadge32 = 5,
    SlotBadge64 = 6,
    SlotFirstSelector = 7,
    SlotLastSelector = 18,
};

enum {
    CommandCancel = 2,
    CommandHelp = 215,
    CommandInstall = 219,
    CommandLink = 1029,
    CommandSelector = 2000,
};

enum { ComboId = 1033, HiddenButtonId = 1034 };
enum { IconInstaller = 1 };
enum { BitmapStrip = 128, BitmapCancel = 203, BitmapBanner = 213, BitmapInstall = 219,
       BitmapFinish = 220, BitmapBackground = 222, BitmapBadge32 = 224, BitmapBadge64 = 225,
       CursorHand = 120 };

static const char browseItem[] = "******** BROWSE ********";
static const char promptText[] = "Select folder where setup will install files:";

// Layout values.
static int margin = 16;
static int promptY = -26;
static POINT linkPosition = {458, 20};
static POINT badgeRow;
static POINT selectorColumn;

static int browseIndex;
static int browseInserted;
static BROWSEINFOA browseInfo;

static int SelectorSum() {
    int sum = 0;
    for (int slot = SlotFirstSelector; slot <= SlotLastSelector; slot++)
        if (ElementSlots[slot]) sum += ((JSelector*)ElementSlots[slot])->value;
    return sum;
}

static void ReadSelectedItem(HWND dialog) {
    HWND combo = GetDlgItem(dialog, ComboId);
    LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    // Items are shorter than the buffer, so CB_GETLBTEXT cannot overrun it.
    targetFolder[0] = 0;
    LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, index, 0);
    if (length >= 0 && length < (LRESULT)sizeof(targetFolder))
        SendMessageA(combo, CB_GETLBTEXT, index, (LPARAM)targetFolder);
}

// The 32 and 64 badges foretell what the install will write into targetFolder,
// by the same rule. On 32-bit Windows the 64 badge is never shown, so it is
// never hidden either.
static void ApplyBadgeRule(int setUp) {
    int types[2];
    int count = PayloadTypesFor(targetFolder, types);
    int shows[2] = {0, 0};  // 32, 64
    for (int i = 0; i < count; i++) shows[types[i] == PayloadType64] = 1;
    JElement* badges[2] = {ElementSlots[SlotBadge32], ElementSlots[SlotBadge64]};
    for (int i = 0; i < 2; i++) {
        if (shows[i]) badges[i]->setShown(1);
        else if (!setUp && badges[i]->visible) badges[i]->setShown(0);
    }
}

static void CreateElements(JPanel* panel, int width, int height) {
    RECT at;
    JButton* button;
    ElementSlots[SlotCancel] = new JButton("", NULL, panel, RectFromSize(&at, width - 63, height - 21, 0, 0),
                                           BitmapCancel, BitmapCancel, CommandCancel, NULL);
    ElementSlots[SlotInstall] = new JButton("", NULL, panel, RectFromSize(&at, width - 125, height - 21, 0, 0),
                                            BitmapInstall, BitmapInstall, CommandInstall, NULL);
    button = new JButton("", NULL, panel, RectFromSize(&at, width - 65, height - 21, 0, 0), BitmapFinish,
                         BitmapFinish, CommandCancel, NULL);
    ElementSlots[SlotFinish] = button;
    button->setShown(0);
    button = new JButton("Install 32-bit version", NULL, panel,
                         RectFromSize(&at, badgeRow.x + 190, badgeRow.y - 2, 0, 0), BitmapBadge32,
                         BitmapBadge32, 0, NULL);
    ElementSlots[SlotBadge32] = button;
    button->setShown(0);
    button = new JButton("Install 64-bit version", NULL, panel,
                         RectFromSize(&at, badgeRow.x + 220, badgeRow.y - 2, 0, 0), BitmapBadge64,
                         BitmapBadge64, 0, NULL);
    ElementSlots[SlotBadge64] = button;
    button->setShown(0);

    RECT linkAt = {linkPosition.x, linkPosition.y, 0, 0};
    ElementSlots[SlotLink] = new JAncor(PRODUCT_SITE_TIP, &linkAt, panel, PRODUCT_SITE_HOST, CommandLink);

    // The banner's face is the size of the window and is only seen once the
    // install is done: it is loaded then (ShowFinished), not at start-up.
    button = new JButton("", NULL, panel, RectFromSize(&at, 0, 0, 0, 0), 0, 0, 1, NULL);
    ElementSlots[SlotBanner] = button;
    button->centerOut = 1;
    button->active = 0;
    button->visible = 0;

    selectorColumn.x = 290;
    selectorColumn.y = 100;
    RECT area = {selectorColumn.x, selectorColumn.y, selectorColumn.x + 20, selectorColumn.y + 12};
    JSelector* selector = new JSelector(PRODUCT_PLUGIN_TIP, &area, panel, BitmapStrip, 0x80148000,
                                        PRODUCT_PLUGIN_CAPTION, 0, -3, CommandSelector, 0,
                                        PRODUCT_PLUGIN_SHORT_NAME);
    ElementSlots[SlotFirstSelector] = selector;
    selector->value = 2;
}

static void FillFolderList(HWND dialog) {
    HWND combo = GetDlgItem(dialog, ComboId);
    int items = 0;
    for (int i = 0; i < PathEntryCount && FolderTable[i].text[0]; i++) {
        if (!FolderItemText(i, scratchPath, sizeof(scratchPath))) continue;
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)scratchPath);
        items++;
    }
    SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)browseItem);
    browseIndex = items;
    browseInserted = 0;
}

// The dialog has no caption, yet the taskbar and Alt+Tab show its text and
// icons; without them the entry is a nameless button with a generic icon.
static void NameWindow(HWND dialog) {
    SetWindowTextA(dialog, PRODUCT_NAME);
    // The small icon first: given only a big one, the window makes itself a
    // shrunken copy for the small icon, to throw away a moment later.
    const int sizes[2][2] = {{SM_CXSMICON, SM_CYSMICON}, {SM_CXICON, SM_CYICON}};
    const WPARAM kinds[2] = {ICON_SMALL, ICON_BIG};
    for (int i = 0; i < 2; i++) {
        HANDLE icon = LoadImageA((HINSTANCE)moduleInstance, MAKEINTRESOURCEA(IconInstaller), IMAGE_ICON,
                                 GetSystemMetrics(sizes[i][0]), GetSystemMetrics(sizes[i][1]), 0);
        if (icon) SendMessageA(dialog, WM_SETICON, kinds[i], (LPARAM)icon);
    }
}

static void SetUp(HWND dialog) {
    JPanel* panel = activeWindow->panel;
    installDone = 0;
    NameWindow(dialog);
    // Kept until the end of set-up: elements load and draw against it.
    panel->currentDC = GetDC(dialog);
    RECT status = {0, 0, 100, 20};
    activeWindow->attach(dialog, BitmapBackground, CursorHand, &status);
    statusTextColor = 0xFFFFFF;

    int width = panel->background->width, height = panel->background->height;
    int comboWidth = width - 2 * margin - 3, comboY = height - 60;
    textX += margin;
    promptY += comboY;
    SetRect(&panel->statusRect, textX, height - 19, margin + comboWidth - 130, height + 1);

    badgeRow.x = 290;
    badgeRow.y = 238;
    memset(ElementSlots, 0, sizeof(ElementSlots));
    CreateElements(panel, width, height);

    browseInfo.hwndOwner = dialog;
    browseInfo.pszDisplayName = scratchPath;
    browseInfo.lpszTitle = "Please Select Your Plug-Ins Folder";
    browseInfo.ulFlags = BIF_RETURNONLYFSDIRS;

    FindHostFolders();
    FillFolderList(dialog);
    HWND combo = GetDlgItem(dialog, ComboId);
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    // The hidden button takes the focus, so the drop-down does not show it.
    // A click (BM_CLICK) would move it as well, but also takes the mouse
    // capture and makes up mouse input, which costs the start measurably.
    SetFocus(GetDlgItem(dialog, HiddenButtonId));
    ReadSelectedItem(dialog);
    ApplyBadgeRule(1);

    ReleaseDC(dialog, panel->currentDC);
    panel->currentDC = NULL;
    // The window is not shown yet: moves need no repainting, the first
    // WM_PAINT draws it all.
    MoveWindow(combo, margin, comboY, comboWidth, 10, FALSE);

    // Fit the client area to the background and keep the window's centre.
    RECT window, client;
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    int frameW = (window.right - window.left) - client.right;
    int frameH = (window.bottom - window.top) - client.bottom;
    MoveWindow(dialog, (window.left + window.right - width - frameW) / 2,
               (window.top + window.bottom - height - frameH) / 2, width + frameW, height + frameH, FALSE);
}

static void ShowFinished(HWND dialog) {
    for (int slot = 0; slot <= SlotLastSelector; slot++) {
        if (ElementSlots[slot]) {
            ElementSlots[slot]->active = 0;
            ElementSlots[slot]->visible = 0;
        }
    }
    ElementSlots[SlotLink]->active = ElementSlots[SlotLink]->visible = 1;
    ElementSlots[SlotFinish]->active = ElementSlots[SlotFinish]->visible = 1;
    JButton* banner = (JButton*)ElementSlots[SlotBanner];
    if (!banner->upImage) {
        RECT at;
        banner->setImages(RectFromSize(&at, 0, 0, 0, 0), BitmapBanner, BitmapBanner, 1);
    }
    banner->visible = 1;
    MoveWindow(GetDlgItem(dialog, ComboId), margin, 1000, 50, 10, TRUE);
    if (normalFont) DeleteObject(normalFont);
    normalFont = MakeFont(16, 0);
    InvalidateRect(dialog, NULL, TRUE);
}

static INT_PTR OnOk(HWND dialog) {
    if (installDone) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    if (!ElementSlots[SlotInstall]->visible) return FALSE;
    if (!SelectorSum()) return FALSE;
    ReadSelectedItem(dialog);

    PluginChoice choices[SlotLastSelector - SlotFirstSelector + 1];
    int count = 0;
    for (int slot = SlotFirstSelector; slot <= SlotLastSelector; slot++) {
        JSelector* selector = (JSelector*)ElementSlots[slot];
        if (!selector) continue;
        choices[count].value = selector->value;
        CopyText(choices[count].shortName, sizeof(choices[count].shortName), selector->shortName);
        count++;
    }
    if (!RunInstall(choices, count)) {
        // The BROWSE item is not a folder; picking it and pressing INSTALL
        // quietly does nothing, as choosing a missing host folder did before.
        if (strcmp(targetFolder, browseItem) != 0) ShowInstallFailure(dialog);
        return FALSE;
    }
    ShowFinished(dialog);
    return FALSE;
}

static void BrowseForFolder(HWND combo) {
    // scratchPath is larger than MAX_PATH, all the picker writes.
    int gotPath = PickFolder(&browseInfo, scratchPath);
    size_t length = gotPath ? strlen(scratchPath) : 0;
    if (gotPath && scratchPath[length - 1] != '\\')
        gotPath = AppendText(scratchPath, sizeof(scratchPath), "\\");
    // An empty path would become "\", the current drive's root: refuse it.
    if (gotPath && SetCurrentDirectoryA(scratchPath)) {
        if (browseInserted) SendMessageA(combo, CB_DELETESTRING, browseIndex, 0);
        SendMessageA(combo, CB_INSERTSTRING, browseIndex, (LPARAM)scratchPath);
        SendMessageA(combo, CB_SETCURSEL, browseIndex, 0);
        browseInserted = 1;
    } else {
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
    }
}

static INT_PTR OnCombo(HWND dialog, int code) {
    if (code != CBN_SELCHANGE && code != CBN_SELENDCANCEL) return FALSE;
    SendMessageA(GetDlgItem(dialog, HiddenButtonId), BM_CLICK, 0, 0);
    if (code != CBN_SELCHANGE) return FALSE;
    HWND combo = GetDlgItem(dialog, ComboId);
    if (SendMessageA(combo, CB_GETCURSEL, 0, 0) == browseIndex + browseInserted) BrowseForFolder(combo);
    ReadSelectedItem(dialog);
    ApplyBadgeRule(0);
    return FALSE;
}

// Shows INSTALL only while some plug-in is ticked.
static void ApplyInstallRule(HWND dialog) {
    JElement* install = ElementSlots[SlotInstall];
    if (SelectorSum()) {
        if (!install->visible) install->setShown(1);
        return;
    }
    if (install->visible) install->setShown(0);
    InvalidateRect(dialog, &((JButton*)install)->rect, TRUE);
}

static void OnElementCommand(HWND dialog, WPARAM command) {
    switch (command) {
        case CommandCancel: SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); break;
        case CommandInstall: SendMessageA(dialog, WM_COMMAND, IDOK, 0); break;
        case CommandLink: OpenWebPage(dialog, PRODUCT_HELP_URL); break;
        case CommandSelector: ApplyInstallRule(dialog); break;
    }
}

static void Paint() {
    activeWindow->beginPaint();
    activeWindow->paintElements();
    if (!installDone) activeWindow->drawText(promptText, promptY + 4);
    activeWindow->endPaint();
}

INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (activeWindow->routeMouse(dialog, message, wParam, lParam) == 1) return FALSE;
    switch (LOWORD(message)) {
        case WM_INITDIALOG:
            SetUp(dialog);
            return FALSE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK: return OnOk(dialog);
                case IDCANCEL: EndDialog(dialog, 0); return TRUE;
                case ComboId: return OnCombo(dialog, HIWORD(wParam));
            }
            return FALSE;
        case WM_JCOMMAND:
            OnElementCommand(dialog, wParam);
            return FALSE;
        case WM_PAINT:
            Paint();
            return FALSE;
        case WM_HELP:
            SendMessageA(dialog, WM_JCOMMAND, CommandHelp, 0);
            return FALSE;
    }
    return FALSE;
}
