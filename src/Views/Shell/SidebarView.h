#pragma once

#include "Models/Repository.h"
#include "Views/Shell/SidebarItem.h"

#include <QWidget>

#include <optional>

class GitWorkspaceViewModel;
class ElidedLabel;
class QListView;
class SidebarModel;

// The leading column of a repository window: the destinations together with the
// repository's references and working-copy state, read from the window's workspace view
// model. It keeps no state: the selection belongs to the window.
class SidebarView : public QWidget
{
    Q_OBJECT
public:
    explicit SidebarView(GitWorkspaceViewModel &workspace, QWidget *parent = nullptr);

    // Only the name and current branch are read; the branch of the loaded snapshot of the
    // same repository wins over the record's, so a branch switch shows at once.
    void setCurrentRepository(const std::optional<Repository> &repository);
    // The window's selection: highlights its row when one is shown, else the row of its list
    // ("显示全部") for an item the sidebar does not list, else none.
    void setSelectedItem(const SidebarItem &item);

    QString title() const;
    QString subtitle() const;

    SidebarModel *model() const { return m_model; }
    QListView *listView() const { return m_list; }

signals:
    // A click on a selectable row.
    void itemSelected(const SidebarItem &item);

private:
    void snapshotChanged();
    void rowActivated(const QModelIndex &index);
    void rowDoubleClicked(const QModelIndex &index);
    void highlightSelection();

    GitWorkspaceViewModel &m_workspace;
    SidebarModel *m_model;
    QListView *m_list;
    ElidedLabel *m_title;
    ElidedLabel *m_subtitle;
    std::optional<Repository> m_repository;
    SidebarItem m_selected;
    bool m_highlighting = false;
};
