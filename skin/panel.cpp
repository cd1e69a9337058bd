/*
 * Appends elements to a fixed table, refusing once it is full.
 */
#include "skin/panel.h"

int JPanel::add(JElement* element) {
    if (elementCount < 0 || elementCount >= PanelElementSlots) return 0;
    elements[elementCount++] = element;
    return 1;
}
