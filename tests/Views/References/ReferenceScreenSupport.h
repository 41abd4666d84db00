#pragma once

#include "Views/References/ReferenceListModel.h"
#include "Views/Workspace/WorkspaceScreenFixture.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

// What the reference screens' tests share: waiting for a notice, reading the prepared rows
// and finding menu items by their text.
class ReferenceScreenFixture : public WorkspaceScreenFixture
{
protected:
    static bool noticeIs(const GitWorkspaceViewModel &model, const QString &text)
    {
        return waitUntil([&] { return model.noticeMessage() == text; });
    }
    // The notice once one is shown.
    static QString awaitNotice(const GitWorkspaceViewModel &model)
    {
        waitUntil([&] { return model.noticeMessage().has_value() && !model.isRunningOperation(); });
        return notice(model);
    }
    static QStringList rowKeys(const ReferenceListModel *model)
    {
        QStringList keys;
        for (const ReferenceRow &row : model->rows())
            keys << row.id;
        return keys;
    }
    static const ReferenceRow *rowOf(const ReferenceListModel *model, const QString &key)
    {
        const QModelIndex index = model->indexOfKey(key);
        return model->rowAt(index);
    }
    static QAction *actionWithText(QMenu *menu, const QString &text)
    {
        if (!menu)
            return nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }
    static QStringList actionTexts(QMenu *menu)
    {
        QStringList texts;
        for (QAction *action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("—") : action->text());
        return texts;
    }
    // The refs under `prefix` with the commits they point at.
    static QString refs(const TestRepo &repo, const QString &prefix)
    {
        return repo.git({"for-each-ref", "--format=%(refname) %(objectname)", prefix});
    }
};
