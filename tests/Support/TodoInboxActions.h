#pragma once

#include "Models/Repository.h"
#include "Models/TodoInbox.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

// A review request of `repository` as the inbox service makes one: id, repository, lane,
// title, reason and update time set, the rest plain; tests change what they look at.
inline TodoInboxAction todoAction(const QString &id, const Repository &repository,
                                  TodoInboxLane lane = TodoInboxLane::review,
                                  const QDateTime &updatedAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC))
{
    TodoInboxAction action;
    action.id = id;
    action.repositoryID = repository.id;
    action.repositoryName = repository.name;
    action.repositoryPath = "octo/" + repository.name;
    action.host = QStringLiteral("github.com");
    action.kind = TodoInboxActionKind::changeRequest;
    action.lane = lane;
    action.title = "Title of " + id;
    action.number = 12;
    action.reason = QStringLiteral("等待你审查");
    action.webURL = QUrl("https://github.com/octo/" + repository.name + "/pull/12");
    action.updatedAt = updatedAt;
    action.sources = {TodoInboxActionSource::reviewRequest};
    return action;
}
