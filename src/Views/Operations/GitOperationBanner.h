#pragma once

#include "Views/Common/ElidedLabel.h"

#include <QPointer>
#include <QWidget>

class AccentButton;
class GitConflictResolverSheet;
class GitWorkspaceViewModel;
class QLabel;
class QPushButton;
class SymbolLabel;

// The strip above a window's screens while a merge, rebase, cherry-pick or revert is in
// progress: what runs, how many files are still in conflict, and the ways out. With
// conflicts its main button opens the conflict resolver; without, it continues. "跳过"
// shows for every kind but a merge; "中止" aborts at once. Hidden while nothing is in
// progress; the resolver closes with it.
class GitOperationBanner : public QWidget
{
    Q_OBJECT

public:
    explicit GitOperationBanner(GitWorkspaceViewModel *viewModel, QWidget *parent = nullptr);
    ~GitOperationBanner() override;

    ElidedLabel *titleLabel() const { return m_title; }
    ElidedLabel *stateLabel() const { return m_state; }
    AccentButton *mainButton() const { return m_main; }
    QPushButton *skipButton() const { return m_skip; }
    QPushButton *abortButton() const { return m_abort; }
    SymbolLabel *icon() const { return m_icon; }
    // The open resolver, or null.
    GitConflictResolverSheet *resolver() const;

    // "解决冲突": opens the resolver (window-modal, over the banner's window).
    void showResolver();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateContent();
    void closeResolver();

    GitWorkspaceViewModel *m_viewModel;
    SymbolLabel *m_icon;
    ElidedLabel *m_title;
    ElidedLabel *m_state;
    AccentButton *m_main;
    QPushButton *m_skip;
    QPushButton *m_abort;
    QPointer<GitConflictResolverSheet> m_resolver;
};
