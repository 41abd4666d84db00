/*
 * Wraps a CommitChangesSplitView as its only content, filling it edge to edge with no margins; the
 * short constructor passes the git-manager loaders, and setCommit hands the new commit straight to
 * the split view.
 */
#include "Views/History/DiffView.h"

#include <QVBoxLayout>

DiffView::DiffView(const Commit &commit, const QString &repositoryPath, QWidget *parent)
    : DiffView(commit, repositoryPath, CommitChangesSplitView::gitManagerLoaders(), parent)
{
}

DiffView::DiffView(const Commit &commit, const QString &repositoryPath, CommitChangesSplitView::Loaders loaders,
                   QWidget *parent)
    : QWidget(parent)
    , m_split(new CommitChangesSplitView(commit, repositoryPath, std::move(loaders), this))
{
    setObjectName(QStringLiteral("diffView"));
    setWindowTitle(title());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_split);
}

void DiffView::setCommit(const Commit &commit)
{
    m_split->setCommit(commit);
}
