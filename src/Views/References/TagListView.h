#pragma once

#include "Models/GitWorkspaceSnapshot.h"
#include "Views/References/ReferenceScreen.h"
#include "Views/References/WorkspaceCreateTagSheet.h"

#include <QMessageBox>
#include <QPointer>

#include <optional>

class AccentButton;
class ElidedLabel;
class GitWorkspaceViewModel;
class QLabel;
class QMenu;
class QPushButton;

// The local tags: the list beside the selected tag's commit, note and date, with create,
// push one tag and delete the local tag (after a confirmation). The selection is a tag name
// (ListDetailFrame).
class TagListView : public ReferenceScreen<GitTagInfo>
{
    Q_OBJECT

public:
    TagListView(GitWorkspaceViewModel *viewModel, const std::optional<QString> &initialTagName,
                QWidget *parent = nullptr);

    QString title() const override { return QStringLiteral("标签"); }
    // "N 个标签".
    QString subtitle() const override;

    static ReferenceRow row(const GitTagInfo &tag);

    void requestCreateTag();
    void requestDelete(const QString &name);
    // "推送到 " and the default remote, or "远端" without one.
    QString pushMenuText() const;
    // The context menu of a tag row; the caller owns it.
    QMenu *tagMenu(const QString &name);

    // Child widgets that tests drive and read; the placeholder says "还没有标签" or "选择一个标签".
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
    QList<GitTagInfo> items() const override;
    QString keyOf(const GitTagInfo &tag) const override { return tag.name; }
    bool fillDetail() override;

private:
    QWidget *buildDetail();
    void onSnapshotChanged();

    GitWorkspaceViewModel *m_viewModel;
    std::optional<QString> m_pendingDeleteTag;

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
