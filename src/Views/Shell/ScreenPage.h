#pragma once

#include "Views/Shell/SidebarItem.h"

#include <QAction>
#include <QList>
#include <QString>
#include <QWidget>

// What every destination screen hands to its window: the title and subtitle shown in the
// toolbar, whether it wants the toolbar's search field, and its own toolbar actions.
// A screen that changes any of these emits headerChanged(); the window reads them again.
class ScreenPage : public QWidget
{
    Q_OBJECT
public:
    explicit ScreenPage(QWidget *parent = nullptr)
        : QWidget(parent)
    {
    }

    virtual QString title() const = 0;
    virtual QString subtitle() const { return {}; }

    // The search field: shown while wantsSearch(); its text goes to setSearchText().
    virtual bool wantsSearch() const { return false; }
    virtual QString searchPlaceholder() const { return QStringLiteral("搜索"); }
    virtual QString searchText() const { return {}; }
    virtual void setSearchText(const QString &text) { Q_UNUSED(text); }

    // Shown in the toolbar while the screen is; owned by the screen.
    virtual QList<QAction *> toolbarActions() { return {}; }

    // Another value of the screen's own destination (two local branches, two stashes...):
    // the screen stays and opens at the new entry.
    virtual void showItem(const SidebarItem &item) { Q_UNUSED(item); }

signals:
    void headerChanged();
    // The screen moved to another item of its own destination by itself (a row chosen in its
    // list, the selection following a rename or a deletion): the window's sidebar shows it.
    void itemChosen(const SidebarItem &item);
};
