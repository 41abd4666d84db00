#pragma once

#include "ViewModels/RevertViewModel.h"
#include "Views/Operations/FormSheet.h"

#include <optional>

class QLabel;
class SpinnerButton;

// The revert wizard: the commit's short hash and message, what a revert is and how it
// differs from a reset, the error row and the run button. It reverts through a view model
// of its own and stays open; after a success it says so with the new commit's short hash.
class RevertWizardView : public FormSheet
{
    Q_OBJECT

public:
    RevertWizardView(const QString &commitHash, const QString &commitMessage, const QString &repositoryPath,
                     std::optional<quint64> repositoryID, std::optional<quint64> teamID, QWidget *parent = nullptr);
    RevertWizardView(const QString &commitHash, const QString &commitMessage, const QString &repositoryPath,
                     std::optional<quint64> repositoryID, std::optional<quint64> teamID,
                     RevertViewModel::Dependencies dependencies, QWidget *parent = nullptr);

    RevertViewModel *viewModel() const { return m_viewModel; }
    QLabel *hashValue() const { return m_hash; }
    QWidget *errorSection() const { return m_error; }
    QLabel *errorText() const { return m_errorText; }
    QWidget *successSection() const { return m_success; }
    QLabel *successText() const { return m_successText; }
    SpinnerButton *revertButton() const { return m_revert; }

    // The first 7 characters of the hash, or all of it when shorter.
    static QString shortHash(const QString &hash) { return hash.left(7); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void update();

    QString m_commitHash;
    QString m_repositoryPath;
    std::optional<quint64> m_repositoryID;
    std::optional<quint64> m_teamID;
    RevertViewModel *m_viewModel;
    QLabel *m_hash;
    QWidget *m_error;
    QLabel *m_errorText;
    QWidget *m_success;
    QLabel *m_successText;
    SpinnerButton *m_revert;
    bool m_appeared = false;
};
