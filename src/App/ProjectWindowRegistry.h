#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// The project windows that currently show the project picker. Held weakly: a destroyed
// window drops out by itself. GUI thread only.
class ProjectWindowRegistry
{
public:
    static ProjectWindowRegistry &shared();

    void addPicker(QWidget *window);
    void removePicker(QWidget *window);
    bool contains(const QWidget *window) const;
    QList<QWidget *> pickerWindows() const;

    // The first picker window, in registration order, that is not `closing` and is visible.
    QWidget *firstVisiblePicker(const QWidget *closing) const;

private:
    void prune() const;
    mutable QList<QPointer<QWidget>> m_pickerWindows;
};
