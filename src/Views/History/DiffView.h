#pragma once

#include "Models/GitRecords.h"
#include "Views/History/CommitChangesSplitView.h"

#include <QWidget>

// A commit's changed files and their diffs as a screen of its own, titled "代码差异": the
// whole content is the split view. Only the commit detail opens it.
class DiffView : public QWidget
{
    Q_OBJECT

public:
    DiffView(const Commit &commit, const QString &repositoryPath, QWidget *parent = nullptr);
    DiffView(const Commit &commit, const QString &repositoryPath, CommitChangesSplitView::Loaders loaders,
             QWidget *parent = nullptr);

    static QString title() { return QStringLiteral("代码差异"); }
    // The same view takes another commit: its list loads again and its cache empties.
    void setCommit(const Commit &commit);
    CommitChangesSplitView *splitView() const { return m_split; }

private:
    CommitChangesSplitView *m_split;
};
