#pragma once

enum class ProjectWindowCloseAction { none, revealExistingPicker, openNewPicker };

// What closing a project window leads to: a window that had a repository open leaves a
// picker at hand (an existing visible one, else a new window); a picker window, or any
// window while the application quits, leads to nothing.
struct ProjectWindowClosePolicy
{
    static ProjectWindowCloseAction action(bool isProjectOpen, bool isTerminating, bool hasVisiblePicker);
};
