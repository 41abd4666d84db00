/*
 * Fills the whole page with a CommitHistoryView and no margins. The header overrides read straight
 * from it, and its headerChanged is forwarded so the window refreshes the title, search and
 * toolbar it shows.
 */
#include "Views/References/BranchGraphView.h"

#include <QVBoxLayout>

BranchGraphView::BranchGraphView(GitWorkspaceViewModel *workspace, QWidget *parent)
    : BranchGraphView(workspace, CommitHistoryView::Dependencies{}, parent)
{
}

BranchGraphView::BranchGraphView(GitWorkspaceViewModel *workspace, CommitHistoryView::Dependencies dependencies,
                                 QWidget *parent)
    : ScreenPage(parent)
    , m_history(new CommitHistoryView(workspace, std::move(dependencies), this))
{
    setObjectName(QStringLiteral("branchGraphView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_history);
    // Signal-to-signal: each header change of the history view is re-emitted as this page's own.
    connect(m_history, &ScreenPage::headerChanged, this, &ScreenPage::headerChanged);
}
