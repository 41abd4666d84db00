/*
 * Builds, once per process, a fixed to-do inbox of 5,000 change-request actions over 50
 * repositories, plus a service whose load answers with it at once. Every field of an action is
 * derived from its index, so the repository, platform, lane, time and urgency spread evenly and
 * repeat the same way each run.
 */
#pragma once

// A large to-do inbox for the inbox benchmarks: 5,000 distinct actions from 50 repositories
// over the four lanes and both platforms, in service order, with long Chinese titles.

#include "Models/Repository.h"
#include "Models/TodoInbox.h"
#include "Platform/UserDefaults.h"
#include "Services/TodoInbox/TodoInboxService.h"
#include "Utilities/HostingPreferenceStore.h"

#include <QDateTime>
#include <QList>
#include <QUrl>

namespace BenchTodoInbox {

constexpr int kRepositories = 50;
constexpr int kActions = 5000;

inline const QList<Repository> &repositories()
{
    // Built on the first call only; actions() refers back to these same repositories.
    static const QList<Repository> list = [] {
        QList<Repository> result;
        for (int r = 0; r < kRepositories; ++r)
            result.append(Repository{.path = QStringLiteral("/work/project-%1").arg(r),
                                     .name = QStringLiteral("project-%1").arg(r)});
        return result;
    }();
    return list;
}

inline const QList<TodoInboxAction> &actions()
{
    static const QList<TodoInboxAction> list = [] {
        QList<TodoInboxAction> result;
        const QDateTime start(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
        const QList<TodoInboxLane> lanes = todoInboxBoardOrder();
        for (int i = 0; i < kActions; ++i) {
            // i % 50 picks the repository, so each repository receives 100 actions.
            const Repository &repository = repositories().at(i % kRepositories);
            // Every fourth block of 50 actions is GitLab: i = 170 gives 170 / 50 = 3, while 0..149
            // stay GitHub. A quarter of the actions are GitLab.
            const bool gitlab = (i / kRepositories) % 4 == 3;
            const QString path = "team/" + repository.name;
            TodoInboxAction action;
            // The index makes every id distinct, e.g. "github:team/project-7:pr:7" for i = 7.
            action.id = QStringLiteral("%1:%2:pr:%3").arg(gitlab ? "gitlab" : "github", path).arg(i);
            action.repositoryID = repository.id;
            action.repositoryName = repository.name;
            action.repositoryPath = path;
            action.platform = gitlab ? HostingPlatform::gitlab : HostingPlatform::github;
            action.host = gitlab ? QStringLiteral("gitlab.com") : QStringLiteral("github.com");
            action.kind = TodoInboxActionKind::changeRequest;
            // Lanes repeat in board order, one lane after another.
            action.lane = lanes.at(i % lanes.size());
            action.title = QStringLiteral("修复登录后窗口在切换分支时无响应的问题（第 %1 项）").arg(i);
            action.number = i + 1;
            action.reason = QStringLiteral("等待你审查");
            action.body = QStringLiteral("复现步骤：打开仓库，然后切换分支。");
            action.author = PlatformUser{QStringLiteral("user-%1").arg(i % 97)};
            action.labels = {{QStringLiteral("bug"), QStringLiteral("d73a4a")}};
            action.checks = {{QStringLiteral("build"), CheckConclusion::failure, std::nullopt}};
            action.sourceBranch = QStringLiteral("fix/login-%1").arg(i);
            action.targetBranch = QStringLiteral("main");
            action.webURL = QUrl(QStringLiteral("https://%1/%2/pull/%3").arg(action.host, path).arg(i + 1));
            // Each action is a minute older than the one before, so i = 0 is the newest.
            action.updatedAt = start.addSecs(-i * 60);
            // Integer division splits the actions into three urgency bands: 0 up to i = 1666, 1
            // from 1667 to 3333, 2 from 3334.
            action.urgency = TodoInboxUrgency(i * 3 / kActions);
            action.sources = {TodoInboxActionSource::reviewRequest};
            result.append(action);
        }
        return result;
    }();
    return list;
}

inline TodoInboxSnapshot snapshot()
{
    // Stamped refreshed one day after the newest action.
    return TodoInboxSnapshot{actions(), QDateTime(QDate(2026, 1, 2), QTime(9, 0), Qt::UTC), {}};
}

// Answers every load at once with the large inbox.
class ReadyService : public TodoInboxService
{
public:
    explicit ReadyService(UserDefaults &defaults)
        : TodoInboxService({.preferences = HostingPreferenceStore(defaults)})
    {
    }
    QFuture<TodoInboxSnapshot> load(const QList<Repository> &, const Async::CancellationToken &) const override
    {
        // Both arguments are ignored: every call gets the same snapshot as an already finished
        // future.
        return QtFuture::makeReadyFuture(snapshot());
    }
};

} // namespace BenchTodoInbox
