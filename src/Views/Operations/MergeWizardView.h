#pragma once

#include "ViewModels/MergeViewModel.h"
#include "Views/Operations/FormSheet.h"

#include <QMessageBox>
#include <QPointer>
#include <QStringList>

#include <optional>

class QComboBox;
class QLabel;
class SpinnerButton;

// The merge wizard: source and target branch, the strategy with its description, the
// protected-branch and permission notices and the run button; a failure is shown in the
// "错误" alert. It merges through a MergeViewModel, its own or its presenter's, and stays
// open after a merge.
class MergeWizardView : public FormSheet
{
    Q_OBJECT

public:
    // With a view model of its own, released with the sheet.
    MergeWizardView(const QString &repositoryPath, std::optional<quint64> repositoryID, std::optional<quint64> teamID,
                    const QStringList &availableBranches, const std::optional<QString> &initialSourceBranch,
                    const std::optional<QString> &initialTargetBranch, QWidget *parent = nullptr);
    // With the presenter's view model, which must outlive the sheet: the presenter sees the
    // merge's result (conflicts to resolve, a list to reload).
    MergeWizardView(MergeViewModel *viewModel, const QString &repositoryPath, std::optional<quint64> repositoryID,
                    std::optional<quint64> teamID, const QStringList &availableBranches,
                    const std::optional<QString> &initialSourceBranch,
                    const std::optional<QString> &initialTargetBranch, QWidget *parent = nullptr);

    MergeViewModel *viewModel() const { return m_viewModel; }

    static QString title(MergeStrategy strategy);
    static QString description(MergeStrategy strategy);
    // The pickers' first row, standing for no branch.
    static QString noChoiceText() { return QStringLiteral("请选择"); }

    // Child widgets that tests drive and read.
    QComboBox *sourcePicker() const { return m_source; }
    QComboBox *targetPicker() const { return m_target; }
    QComboBox *strategyPicker() const { return m_strategy; }
    QLabel *strategyTitle() const { return m_strategyTitle; }
    QLabel *strategyDescription() const { return m_strategyDescription; }
    QWidget *protectedNotice() const { return m_protected; }
    QWidget *permissionNotice() const { return m_permission; }
    SpinnerButton *mergeButton() const { return m_merge; }
    // The "错误" alert while it is open.
    QMessageBox *errorAlert() const { return m_alert; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void appear();
    void update();
    void updateBranchPickers();
    void updateAlert();

    MergeViewModel *m_viewModel;
    QString m_repositoryPath;
    std::optional<quint64> m_repositoryID;
    std::optional<quint64> m_teamID;
    QStringList m_branches;
    std::optional<QString> m_initialSource;
    std::optional<QString> m_initialTarget;

    QComboBox *m_source = nullptr;
    QComboBox *m_target = nullptr;
    QComboBox *m_strategy = nullptr;
    QLabel *m_strategyTitle = nullptr;
    QLabel *m_strategyDescription = nullptr;
    QWidget *m_protected = nullptr;
    QWidget *m_permission = nullptr;
    SpinnerButton *m_merge = nullptr;
    QPointer<QMessageBox> m_alert;
};
