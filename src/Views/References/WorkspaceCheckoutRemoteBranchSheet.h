#pragma once

#include "Models/GitRecords.h"
#include "Views/Common/SheetFrame.h"

#include <optional>

class GitWorkspaceViewModel;
class QLabel;
class QLineEdit;
class SymbolLabel;

// Turns one remote branch into a local branch and switches to it. Before anything runs the
// sheet says what will happen to the typed name (trimmed for every test and the command): a
// new tracking branch, a switch to a local branch that already tracks this one, or a
// refusal because a local branch of that name tracks something else.
class WorkspaceCheckoutRemoteBranchSheet : public SheetFrame
{
    Q_OBJECT

public:
    enum class Status { createsBranch, switchesToTracking, nameTaken };

    WorkspaceCheckoutRemoteBranchSheet(GitWorkspaceViewModel *viewModel, const Branch &remoteBranch,
                                       const QString &remoteName, const QString &localBranchName,
                                       QWidget *parent = nullptr);

    const Branch &remoteBranch() const { return m_remoteBranch; }
    const QString &remoteName() const { return m_remoteName; }
    QLineEdit *localNameField() const { return m_localName; }
    QLabel *remoteBranchLabel() const { return m_remoteLabel; }
    QLabel *statusLabel() const { return m_statusText; }

    QString trimmedName() const;
    // The local branch of the trimmed name, if one exists.
    std::optional<Branch> existingLocalBranch() const;
    bool existingBranchTracksRemote() const;
    Status status() const;

protected:
    bool primaryAllowed() const override;
    void runPrimary(std::function<void()> finished) override;

private:
    void updateStatus();

    GitWorkspaceViewModel *m_viewModel;
    Branch m_remoteBranch;
    QString m_remoteName;
    QLineEdit *m_localName;
    QLabel *m_remoteLabel;
    SymbolLabel *m_statusSymbol;
    QLabel *m_statusText;
};
