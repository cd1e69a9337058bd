/*
 * Implements a bitmap push button that composes in the panel's memory DC and copies the result to
 * the window. The constructor computes the label area and calls setImages, which acquires both
 * faces and sizes rect from the released one. Mouse messages move pressState from idle to pressed
 * to fired. drawPressed repaints the face on each change, and commandId is posted only on a
 * release that follows a press inside.
 */
#include "skin/button.h"

#include "skin/blitters.h"

JButton::JButton(const char* tip, const RECT* placement, JPanel* panel, const RECT* position,
                 unsigned upId, unsigned downId, int commandId, const char* label)
    : JElement(tip, panel) {
    CopyCut(this->label, sizeof(this->label), label);
    if (placement) {
        labelRect.left = position->left + placement->left;
        labelRect.top = position->top + placement->top;
        labelRect.right = labelRect.left + placement->right;
        labelRect.bottom = labelRect.top + placement->bottom;
    } else {
        // No placement, no label: there is nowhere defined to put it.
        SetRectEmpty(&labelRect);
    }
    centerOut = 0;
    setImages(position, upId, downId, commandId);
}

JBitmap* JButton::acquireFace(unsigned id) {
    if (!id) return NULL;
    // Each face gets its own record and its own cache reference, so equal up and down ids take two
    // references. The destructor releases and deletes both.
    JBitmap* face = new JBitmap();
    face->loadResult = AcquireBitmap(id, face, panel->instance, panel->currentDC);
    return face;
}

void JButton::setImages(const RECT* position, unsigned upId, unsigned downId, int commandId) {
    rect = *position;
    upImage = acquireFace(upId);
    downImage = acquireFace(downId);
    imageX = position->left;
    imageY = position->top;
    if (upImage) {
        rect.right = imageX + upImage->width;
        rect.bottom = imageY + upImage->height;
    }
    pressState = 0;
    // A shared face is drawn shifted one pixel right and down when pressed, so rect grows by one
    // each way to cover the shifted copy. Two absent faces (both ids 0) also take this branch.
    if (upId == downId) {
        rect.right++;
        rect.bottom++;
        pressShift = 1;
    } else {
        pressShift = 0;
    }
    this->commandId = commandId;
}

void JButton::drawLabel(HDC dc) {
    if (!label[0] || IsRectEmpty(&labelRect)) return;
    TileBitmap(panel->background, panel->memoryDC, labelRect);
    TextOutA(panel->memoryDC, labelRect.left, labelRect.top, label, lstrlenA(label));
    BlitRect(&labelRect, dc, panel->memoryDC);
}

void JButton::draw(HDC dc) {
    if (!visible) {
        // Hidden: erase the face and the label alike.
        TileBitmap(panel->background, dc, rect);
        if (!IsRectEmpty(&labelRect)) TileBitmap(panel->background, dc, labelRect);
        return;
    }
    if (upImage) {
        TileBitmap(panel->background, panel->memoryDC, rect);
        // With centerOut the face goes straight onto dc pixel by pixel, and rect is not copied out
        // of the memory DC.
        if (centerOut) {
            DrawCentreOutDirect(upImage, dc, imageX, imageY);
        } else {
            DrawCentreOut(upImage, panel->memoryDC, imageX, imageY, 0, 0);
            BlitRect(&rect, dc, panel->memoryDC);
        }
    }
    drawLabel(dc);
}

void JButton::drawPressed(int pressed) {
    // Both faces are required. The result is copied to panel->currentDC, which the caller must
    // have set.
    if (!upImage || !downImage) return;
    TileBitmap(panel->background, panel->memoryDC, rect);
    if (pressed) {
        DrawCentreOut(downImage, panel->memoryDC, imageX, imageY, pressShift, pressShift);
    } else {
        DrawCentreOut(upImage, panel->memoryDC, imageX, imageY, 0, 0);
    }
    BlitRect(&rect, panel->currentDC, panel->memoryDC);
    drawLabel(panel->currentDC);
}

// Strict on all four sides: the left column and top row of rect are outside,
// the right column and bottom row inside.
int JButton::hit(int x, int y) const {
    // Width and height come from rect, so the pixel added for pressShift widens the hit area too.
    // With imageX 10 and width 20, x 11 to 29 hit.
    return imageX < x && x < imageX + (rect.right - rect.left) &&
           imageY < y && y < imageY + (rect.bottom - rect.top);
}

int JButton::onMouse(HWND window, UINT message, WPARAM, LPARAM lParam) {
    const int inside = hit(LOWORD(lParam), HIWORD(lParam));
    switch (message) {
    case WM_MOUSEMOVE:
        if (inside) {
            showTip(1);
        } else {
            // Dragging out of a pressed button restores the released face and resets pressState,
            // so the later button-up posts nothing.
            if (pressState == 1) {
                drawPressed(0);
                pressState = 0;
            }
            showTip(0);
        }
        return 0;
    case WM_LBUTTONDOWN:
        if (inside) {
            drawPressed(1);
            pressState = 1;
        }
        return 0;
    case WM_LBUTTONUP:
        if (pressState == 1) {
            drawPressed(0);
            postCommand(window, commandId);
            // Returns 1 only here, after posting the command.
            pressState = 3;
            return 1;
        }
        pressState = 0;
        return 0;
    default:
        return 0;
    }
}

JButton::~JButton() {
    if (downImage) {
        ReleaseBitmap(downImage);
        delete downImage;
    }
    if (upImage) {
        ReleaseBitmap(upImage);
        delete upImage;
    }
}
