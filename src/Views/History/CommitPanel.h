#pragma once

#include "Models/GitRecords.h"
#include "Views/History/CommitChangesSplitView.h"

#include <QWidget>

#include <optional>

class EmptyStateView;
class QLabel;
class QStackedWidget;

// The pane under the history table: the selected commit's subject, merge badge, author,
// date, hash and parents above its changed files and diffs; a hint when nothing is
// selected. The split view below is keyed by the commit hash: another commit gets a fresh
// one, the same commit keeps what it loaded.
class CommitPanel : public QWidget
{
    Q_OBJECT

public:
    CommitPanel(CommitChangesSplitView::Loaders loaders, QWidget *parent = nullptr);

    // The selected commit, or none; files and diffs are read from `repositoryPath`.
    void setCommit(const std::optional<Commit> &commit, const QString &repositoryPath);
    const std::optional<Commit> &commit() const { return m_commit; }

    EmptyStateView *emptyState() const { return m_empty; }
    QLabel *titleLabel() const { return m_title; }
    QWidget *mergeBadge() const { return m_mergeBadge; }
    QLabel *authorValue() const { return m_author; }
    QLabel *dateValue() const { return m_date; }
    QLabel *hashValue() const { return m_hash; }
    QLabel *parentsValue() const { return m_parents; }
    // Null while nothing is selected.
    CommitChangesSplitView *splitView() const { return m_split; }

    // The long date with hours, minutes and seconds, in the user's locale.
    static QString longDate(const QDateTime &date);
    // "无（根提交）", or the parents joined by ", ".
    static QString parentsText(const QList<QString> &parents);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateElidedTexts();

    CommitChangesSplitView::Loaders m_loaders;
    std::optional<Commit> m_commit;
    QString m_repositoryPath;
    QStackedWidget *m_pages;
    EmptyStateView *m_empty;
    QWidget *m_content;
    QLabel *m_title;
    QWidget *m_mergeBadge;
    QLabel *m_author;
    QLabel *m_date;
    QLabel *m_hash;
    QLabel *m_parents;
    CommitChangesSplitView *m_split = nullptr;
};
