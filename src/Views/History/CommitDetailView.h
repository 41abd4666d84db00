#pragma once

#include "Models/GitRecords.h"
#include "ViewModels/RevertViewModel.h"
#include "Views/History/CommitChangesSplitView.h"

#include <QPointer>
#include <QScrollArea>

class AccentButton;
class ChangedFileListModel;
class QDialog;
class QGridLayout;
class QLabel;
class QListView;
class QPushButton;
class RevertWizardView;

// One commit on a scrolling page: its message, its details (hash, author, date and, with
// parents, the parents), its changed files when it carries any, and two actions: the
// commit's diff in a sheet and the revert wizard. It shows what it is given and loads
// nothing itself. No window presents it.
class CommitDetailView : public QScrollArea
{
    Q_OBJECT

public:
    struct Dependencies
    {
        // Default: the shared git facade.
        std::optional<CommitChangesSplitView::Loaders> changes;
        RevertViewModel::Dependencies revert;
    };

    // `repositoryPath` is the window's repository; without one, Revert is disabled.
    CommitDetailView(const Commit &commit, const QString &repositoryPath, QWidget *parent = nullptr);
    CommitDetailView(const Commit &commit, const QString &repositoryPath, Dependencies dependencies,
                     QWidget *parent = nullptr);

    static QString title() { return QStringLiteral("提交详情"); }

    // The label and value texts of the detail rows, in order.
    QList<std::pair<QString, QString>> infoRows() const;
    QLabel *filesHeading() const { return m_filesHeading; }
    QListView *fileList() const { return m_fileList; }
    AccentButton *diffButton() const { return m_diffButton; }
    QPushButton *revertButton() const { return m_revertButton; }

    // The sheets the two actions open (null while closed).
    QDialog *diffSheet() const;
    RevertWizardView *revertWizard() const;
    void showDiff();
    void showRevertWizard();

private:
    // A label and value row of the details: the label in an 80-point column, the value wrapping.
    void addInfoRow(QGridLayout *grid, const QString &label, const QString &value, bool monospaced);

    Commit m_commit;
    QString m_repositoryPath;
    Dependencies m_dependencies;
    QList<std::pair<QString, QString>> m_infoRows;
    QLabel *m_filesHeading = nullptr;
    ChangedFileListModel *m_files = nullptr;
    QListView *m_fileList = nullptr;
    AccentButton *m_diffButton;
    QPushButton *m_revertButton;
    QPointer<QDialog> m_diffSheet;
    QPointer<RevertWizardView> m_revertWizard;
};
