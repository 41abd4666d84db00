#pragma once

#include "Models/GitWorkspaceSnapshot.h"
#include "Views/References/ReferenceListModel.h"
#include "Views/References/WorkspaceCreateTagSheet.h"
#include "Views/Shell/ScreenPage.h"

#include <QMessageBox>
#include <QPointer>

#include <optional>

class AccentButton;
class ElidedLabel;
class EmptyStateView;
class GitWorkspaceViewModel;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class ReferenceListPane;

// The local tags: the list beside the selected tag's commit, note and date, with create,
// push one tag and delete the local tag (after a confirmation). The selection is a tag
// name, set anew each time the screen comes on screen.
class TagListView : public ScreenPage
{
    Q_OBJECT

public:
    TagListView(GitWorkspaceViewModel *viewModel, const std::optional<QString> &initialTagName,
                QWidget *parent = nullptr);

    QString title() const override { return QStringLiteral("标签"); }
    // "N 个标签".
    QString subtitle() const override;
    // Another tag chosen in the sidebar while the screen is shown selects it.
    void showItem(const SidebarItem &item) override;

    static ReferenceRow row(const GitTagInfo &tag);

    const std::optional<QString> &selectedTagName() const { return m_selectedTagName; }
    void setSelectedTagName(const std::optional<QString> &name);
    std::optional<GitTagInfo> selectedTag() const;

    void requestCreateTag();
    void requestDelete(const QString &name);
    // "推送到 " and the default remote, or "远端" without one.
    QString pushMenuText() const;
    // The context menu of a tag row; the caller owns it.
    QMenu *tagMenu(const QString &name);

    // Child widgets that tests drive and read.
    ReferenceListPane *listPane() const { return m_listPane; }
    ReferenceListModel *tagModel() const;
    // 0 the message ("还没有标签" or "选择一个标签"), 1 the selected tag.
    int detailPage() const;
    EmptyStateView *placeholder() const { return m_placeholder; }
    ElidedLabel *nameLabel() const { return m_name; }
    QLabel *subjectLabel() const { return m_subject; }
    QLabel *hashLabel() const { return m_hash; }
    QLabel *commitSubjectLabel() const { return m_commitSubject; }
    QLabel *commitDateLabel() const { return m_commitDate; }
    QLabel *dateLabel() const { return m_date; }
    QPushButton *createButton() const { return m_createButton; }
    QPushButton *pushButton() const;
    QPushButton *deleteButton() const { return m_deleteButton; }
    WorkspaceCreateTagSheet *createSheet() const { return m_createSheet; }
    QMessageBox *deleteConfirmation() const { return m_deleteConfirmation; }
    const std::optional<QString> &pendingDeleteTag() const { return m_pendingDeleteTag; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildDetail();
    void applyInitialSelection();
    void onSnapshotChanged();
    void updateDetail();

    GitWorkspaceViewModel *m_viewModel;
    std::optional<QString> m_initialTagName;
    std::optional<QString> m_selectedTagName;
    std::optional<QString> m_pendingDeleteTag;

    ReferenceListPane *m_listPane = nullptr;
    QStackedWidget *m_detailPages = nullptr;
    EmptyStateView *m_placeholder = nullptr;
    ElidedLabel *m_name = nullptr;
    QLabel *m_subject = nullptr;
    QLabel *m_hash = nullptr;
    QLabel *m_commitSubject = nullptr;
    QLabel *m_commitDate = nullptr;
    QLabel *m_date = nullptr;
    QPushButton *m_createButton = nullptr;
    AccentButton *m_pushButton = nullptr;
    QPushButton *m_deleteButton = nullptr;

    QPointer<WorkspaceCreateTagSheet> m_createSheet;
    QPointer<QMessageBox> m_deleteConfirmation;
};
