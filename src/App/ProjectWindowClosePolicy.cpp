/*
 * Picks the close action: nothing for a picker window or while quitting, else reveal a visible
 * picker or open one.
 */
#include "App/ProjectWindowClosePolicy.h"

ProjectWindowCloseAction ProjectWindowClosePolicy::action(bool isProjectOpen, bool isTerminating, bool hasVisiblePicker)
{
    if (!isProjectOpen || isTerminating)
        return ProjectWindowCloseAction::none;
    return hasVisiblePicker ? ProjectWindowCloseAction::revealExistingPicker : ProjectWindowCloseAction::openNewPicker;
}
