#pragma once

#include "Models/WorkingTreeChange.h"

#include <QString>
#include "Views/Common/IconButton.h"
#include "Views/Shell/ScreenPage.h"

#include <QWidget>

#include <optional>

class DiffContentView;
class DiffPane;
class ElidedCheckBox;
class ElidedLabel;
class EmptyStateView;
class GitWorkspaceViewModel;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class SectionHeader;
class Spinner;
class TextEditorField;
class WorkingTreeChangeListModel;
class WorkingTreeChangeListView;

// The commit workbench ("文件状态"): branch header, the staged and unstaged change lists,
// the commit form and the diff of the selected change. It runs no git itself: every
// control calls one operation of the window's view model, whose notice the window shows.
class GitWorkspaceView : public ScreenPage
{
    Q_OBJECT

public:
    explicit GitWorkspaceView(GitWorkspaceViewModel *viewModel, QWidget *parent = nullptr);
    ~GitWorkspaceView() override;

    // Window texts: the repository folder's name ("Ravidiv" without one) and
    // "branch · N 个变更" over all changes; loadingText() until the first list is read.
    QString title() const override;
    QString subtitle() const override;
    static QString loadingText();
    bool wantsSearch() const override { return true; }
    QString searchPlaceholder() const override { return QStringLiteral("过滤变更文件"); }
    QString searchText() const override { return m_searchText; }
    void setSearchText(const QString &text) override;

    // The change the diff pane follows: the first change of all changes with the selected id.
    std::optional<WorkingTreeChange> selectedChange() const;
    // Staged changes, a message that is not blank, no operation running.
    bool canCommit() const;

    // Child widgets that tests drive and read.
    QPushButton *commitButton() const { return m_commitButton; }
    QToolButton *aiButton() const { return m_aiButton; }
    QToolButton *refreshButton() const { return m_refreshButton; }
    ElidedCheckBox *pushCheckBox() const { return m_pushCheckBox; }
    QPlainTextEdit *messageEditor() const { return m_editor; }
    ElidedLabel *branchLabel() const { return m_branchText; }
    QLabel *aheadLabel() const { return m_aheadLabel; }
    QLabel *behindLabel() const { return m_behindLabel; }
    ElidedLabel *upstreamLabel() const { return m_upstreamText; }
    QLabel *stagedEmptyLabel() const { return m_staged.emptyText; }
    QLabel *unstagedEmptyLabel() const { return m_unstaged.emptyText; }
    QLabel *stagedCountLabel() const;
    QLabel *unstagedCountLabel() const;
    QPushButton *stageAllButton() const { return m_unstaged.action; }
    QPushButton *unstageAllButton() const { return m_staged.action; }
    WorkingTreeChangeListView *stagedList() const { return m_staged.list; }
    WorkingTreeChangeListView *unstagedList() const { return m_unstaged.list; }
    EmptyStateView *noSelectionMessage() const { return m_noSelection; }
    DiffPane *diffPane() const { return m_diffPane; }
    DiffContentView *diffView() const;
    QLabel *diffPathLabel() const;
    QLabel *diffAreaLabel() const { return m_footerArea; }
    // What the diff pane shows: 0 no selection, 1 the selected change.
    int diffPage() const;
    // What the diff body shows: 0 the diff (or its empty state), 1 loading.
    int diffBodyPage() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Section
    {
        WorkingTreeArea area = WorkingTreeArea::unstaged;
        SectionHeader *header = nullptr;
        QPushButton *action = nullptr;
        QStackedWidget *body = nullptr;
        QLabel *emptyText = nullptr;
        WorkingTreeChangeListModel *model = nullptr;
        WorkingTreeChangeListView *list = nullptr;
    };

    QWidget *buildHeaderBar();
    QWidget *buildSection(Section &section, const QString &title);
    QWidget *buildCommitForm();
    QWidget *buildDiffPane();

    void onSnapshotChanged();
    void onRepositoryChanged();
    void updateHeader();
    void updateSections();
    void updateSection(Section &section, const QList<WorkingTreeChange> &changes);
    void updateCommitForm();
    void updateDiffPane();
    void syncDiff();
    void commitIfEnabled();

    GitWorkspaceViewModel *m_viewModel;
    QString m_searchText;
    // The key the diff synchronisation last ran for ("" = none yet, "-" = no selection).
    QString m_syncedKey;

    ElidedLabel *m_branchText = nullptr;
    QLabel *m_aheadLabel = nullptr;
    QLabel *m_behindLabel = nullptr;
    QWidget *m_aheadBox = nullptr;
    QWidget *m_behindBox = nullptr;
    QWidget *m_upstreamBox = nullptr;
    ElidedLabel *m_upstreamText = nullptr;
    IconButton *m_refreshButton = nullptr;

    Section m_staged;
    Section m_unstaged;

    TextEditorField *m_editorField = nullptr;
    QPlainTextEdit *m_editor = nullptr;
    IconButton *m_aiButton = nullptr;
    Spinner *m_aiSpinner = nullptr;
    ElidedCheckBox *m_pushCheckBox = nullptr;
    QPushButton *m_commitButton = nullptr;
    Spinner *m_commitSpinner = nullptr;

    QStackedWidget *m_diffPages = nullptr;
    EmptyStateView *m_noSelection = nullptr;
    DiffPane *m_diffPane = nullptr;
    QLabel *m_diffStatusIcon = nullptr;
    QLabel *m_footerArea = nullptr;
};
