/*
 * Keeps picker windows as QPointers in registration order. Every read prunes entries whose window
 * was destroyed, which is why the list is mutable and prune is const.
 */
#include "App/ProjectWindowRegistry.h"

ProjectWindowRegistry &ProjectWindowRegistry::shared()
{
    static ProjectWindowRegistry registry;
    return registry;
}

void ProjectWindowRegistry::prune() const
{
    m_pickerWindows.removeIf([](const QPointer<QWidget> &window) { return window.isNull(); });
}

void ProjectWindowRegistry::addPicker(QWidget *window)
{
    // Null and already-listed windows are ignored, so each window appears once.
    if (!window || contains(window))
        return;
    m_pickerWindows.append(window);
}

void ProjectWindowRegistry::removePicker(QWidget *window)
{
    // Also drops destroyed entries while removing the given window.
    m_pickerWindows.removeIf(
        [window](const QPointer<QWidget> &member) { return member.isNull() || member.data() == window; });
}

bool ProjectWindowRegistry::contains(const QWidget *window) const
{
    prune();
    for (const QPointer<QWidget> &member : m_pickerWindows) {
        if (member.data() == window)
            return true;
    }
    return false;
}

QList<QWidget *> ProjectWindowRegistry::pickerWindows() const
{
    prune();
    QList<QWidget *> windows;
    for (const QPointer<QWidget> &member : m_pickerWindows)
        windows.append(member.data());
    return windows;
}

QWidget *ProjectWindowRegistry::firstVisiblePicker(const QWidget *closing) const
{
    for (QWidget *window : pickerWindows()) {
        // The closing window is skipped even while still visible.
        if (window != closing && window->isVisible())
            return window;
    }
    return nullptr;
}
