#pragma once

#include <QDialog>

class AccentButton;
class ConflictListModel;
class ConflictRowDelegate;
class MergeViewModel;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;

// The conflicts of a merge held in the presenter's MergeViewModel: one section per
// conflicted file with its blocks (ours above theirs) and the two whole-file choices, or
// "所有冲突已解决" and, once the merge can be committed, "完成合并". "中止合并" aborts.
// The view model's error is shown; abort and completion close the sheet only when they
// worked. Window-modal; open it with open(); it deletes itself when closed.
class ConflictResolutionView : public QDialog
{
    Q_OBJECT

public:
    // `viewModel` must outlive the sheet.
    explicit ConflictResolutionView(MergeViewModel *viewModel, QWidget *parent = nullptr);

    MergeViewModel *viewModel() const { return m_viewModel; }

    static QString oursButtonText() { return QStringLiteral("采用 Ours（放弃对方改动）"); }
    static QString theirsButtonText() { return QStringLiteral("采用 Theirs（放弃我方改动）"); }

    // Child widgets that tests drive and read.
    QPushButton *abortButton() const { return m_abort; }
    QListView *conflictList() const { return m_list; }
    ConflictListModel *conflictModel() const { return m_model; }
    // 0 the conflicted files, 1 "所有冲突已解决".
    int page() const;
    QLabel *resolvedLabel() const { return m_resolved; }
    AccentButton *completeButton() const { return m_complete; }
    QWidget *errorRow() const { return m_errorRow; }
    QLabel *errorText() const { return m_errorText; }
    // The whole-file button of a listed path (ours or theirs), or null.
    QPushButton *resolveButton(const QString &path, bool ours) const;

private:
    void update();
    void updateList();
    void syncActionWidgets();
    void resolve(const QString &path, bool ours);
    // Runs abort or completion; closes the sheet when it ended without an error.
    void finishWith(bool complete);
    bool hasRepository() const;

    MergeViewModel *m_viewModel;
    QPushButton *m_abort;
    QWidget *m_errorRow;
    QLabel *m_errorText;
    QStackedWidget *m_pages;
    ConflictListModel *m_model;
    ConflictRowDelegate *m_delegate;
    QListView *m_list;
    QLabel *m_resolved;
    AccentButton *m_complete;
};
