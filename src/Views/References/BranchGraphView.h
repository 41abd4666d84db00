#pragma once

#include "Views/History/CommitHistoryView.h"
#include "Views/Shell/ScreenPage.h"

class GitWorkspaceViewModel;

// The branch graph: the history screen as its whole content, nothing added around it. It
// hands the window what the history screen shows there (title, search, toolbar).
// No window presents it.
class BranchGraphView : public ScreenPage
{
    Q_OBJECT

public:
    explicit BranchGraphView(GitWorkspaceViewModel *workspace, QWidget *parent = nullptr);
    BranchGraphView(GitWorkspaceViewModel *workspace, CommitHistoryView::Dependencies dependencies,
                    QWidget *parent = nullptr);

    CommitHistoryView *history() const { return m_history; }

    QString title() const override { return m_history->title(); }
    QString subtitle() const override { return m_history->subtitle(); }
    bool wantsSearch() const override { return m_history->wantsSearch(); }
    QString searchPlaceholder() const override { return m_history->searchPlaceholder(); }
    QString searchText() const override { return m_history->searchText(); }
    void setSearchText(const QString &text) override { m_history->setSearchText(text); }
    QList<QAction *> toolbarActions() override { return m_history->toolbarActions(); }

private:
    CommitHistoryView *m_history;
};
