/*
 * Produces notification-center screenshots by feeding a fake gh a notification list and saving the
 * window. notificationThread turns one thread into a compact JSON object, and manyNotifications
 * joins ten of them into an array. saveNotificationCenter answers one gh api call with that array,
 * or with an empty or failing reply. It then loads a hosting context, builds the view with a fixed
 * clock, waits for the loading pane to end, optionally clicks a filter, and saves the window. The
 * four public entry points differ only in the reply, the file name and the filter.
 */
#include "NotificationShots.h"

#include "Support/FakeCli.h"
#include "Support/ScreenHost.h"
#include "ViewModels/HostingWorkspaceFixture.h"
#include "ViewModels/NotificationManager.h"
#include "Views/Issues/NotificationCenterView.h"
#include "App/ProjectWindowFrame.h"

#include <QAbstractButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

namespace {

// A GitHub notification thread of ravidiv/app as gh api prints it.
QByteArray notificationThread(int id, const char *reason, const char *type, const QString &title, bool unread,
                              const char *updatedAt, const char *repository = "ravidiv/app")
{
    // The url field is added in a second step because its value depends on the subject type.
    QJsonObject subject{{QStringLiteral("title"), title}, {QStringLiteral("type"), QLatin1String(type)}};
    // CheckSuite subjects get a JSON null url. Every other type gets an API url built from the
    // repository and the id, so id 101 on the default repository ends in /issues/101.
    subject.insert(
        QStringLiteral("url"),
        QString::fromLatin1(type) == QLatin1String("CheckSuite")
            ? QJsonValue()
            : QJsonValue(
                QStringLiteral("https://api.github.com/repos/%1/issues/%2").arg(QLatin1String(repository)).arg(id)));
    // The id is written as a string while unread stays a JSON bool. The repository object carries
    // the full name and a web url derived from it.
    const QJsonObject thread{
        {QStringLiteral("id"), QString::number(id)},
        {QStringLiteral("unread"), unread},
        {QStringLiteral("reason"), QLatin1String(reason)},
        {QStringLiteral("updated_at"), QLatin1String(updatedAt)},
        {QStringLiteral("subject"), subject},
        {QStringLiteral("repository"),
         QJsonObject{{QStringLiteral("full_name"), QLatin1String(repository)},
                     {QStringLiteral("html_url"), QStringLiteral("https://github.com/") + QLatin1String(repository)}}}};
    // Compact output keeps each thread to one line with no trailing newline, so manyNotifications
    // can join the threads with commas into a valid array.
    return QJsonDocument(thread).toJson(QJsonDocument::Compact);
}

// The notification center of a window on github.com/ravidiv/app whose gh answers the
// notification list with `reply`, seen at noon on 1 May 2024.
bool saveNotificationCenter(ScreenshotSession &session, const FakeCli::Reply &reply, const QString &name,
                            std::optional<NotificationFilter> filter = std::nullopt)
{
    // Each call builds its own fixture, so the fake gh rules and the hosting model last for this
    // one picture only.
    HostingWorkspaceFixture hosting;
    hosting.githubReady(QStringLiteral("github.com"), QStringLiteral("monalisa"));
    // The rule is given the whole argument list of the notification query, including page size and
    // host flag, rather than a prefix. A query sent with other arguments is not answered by
    // `reply`.
    hosting.gh.on({QStringLiteral("api"), QStringLiteral("notifications?all=false&participating=false&per_page=100"),
                   QStringLiteral("--hostname"), QStringLiteral("github.com")},
                  reply);
    // The fixture builds the repository record from this SSH remote, and the view is created only
    // after the load has finished.
    const QFuture<void> loaded =
        hosting.model->load(hosting.repository(QStringLiteral("git@github.com:ravidiv/app.git")));
    ScreenshotSession::waitFor([&] { return loaded.isFinished(); });
    // Declared before `window`, so the window and the view inside it are destroyed first; the view
    // keeps a reference to this manager.
    NotificationManager manager{NotificationManager::Dependencies()};
    auto *view = new NotificationCenterView(manager, *hosting.model);
    // The clock is pinned to a fixed instant so relative times come out the same on every run: the
    // 11:58 thread is always two minutes old.
    view->setClock([] { return QDateTime(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc()); });
    ScreenHost window(view);
    window.resize(session.window()->size());
    window.show();
    // If the view is still on the loading pane when waitFor gives up, the shot fails instead of
    // saving a spinner.
    if (!ScreenshotSession::waitFor([&] { return view->pane() != NotificationCenterView::Pane::loading; }))
        return false;
    // The filter button is clicked only after the list has loaded, so the filter applies to rows
    // that are already shown.
    if (filter)
        view->filterButton(*filter)->click();
    session.settle();
    return session.save(&window, name);
}

QByteArray manyNotifications()
{
    // There are ten threads across reasons, subject types, read states and ages from minutes to
    // months. Titles include long CJK text, an emoji and markup tags, which exercise truncation
    // and show that titles appear as plain text.
    const QList<QByteArray> threads = {
        notificationThread(
            101, "review_requested", "PullRequest",
            QStringLiteral(
                "登录流程拆成两步，加入一次性验证码并记住受信任的设备三十天，同时修正窄窗口下输入框被截断的问题"),
            true, "2024-05-01T11:58:00Z"),
        notificationThread(102, "mention", "Issue", QStringLiteral("@monalisa 能帮忙看一下启动时崩溃的堆栈吗？"), true,
                           "2024-05-01T11:20:00Z"),
        notificationThread(103, "assign", "Issue", QStringLiteral("设置页的主题切换在深色模式下不生效"), true,
                           "2024-05-01T09:05:00Z"),
        notificationThread(104, "ci_activity", "CheckSuite",
                           QStringLiteral("CI 失败：linux-release / test (ubuntu-22.04)"), false,
                           "2024-04-30T22:40:00Z"),
        notificationThread(
            105, "subscribed", "Issue",
            QStringLiteral("Crash when opening a repository whose path contains very long Unicode folder "
                           "names and an emoji 📁 in the middle of it"),
            false, "2024-04-30T08:00:00Z"),
        notificationThread(106, "subscribed", "Release", QStringLiteral("Release v1.2.0"), false,
                           "2024-04-27T10:00:00Z"),
        notificationThread(107, "author", "PullRequest", QStringLiteral("<b>不是粗体</b>：标题按原文显示"), false,
                           "2024-04-20T10:00:00Z"),
        notificationThread(108, "comment", "Issue", QStringLiteral("历史视图滚动到底部时再加载更多提交"), false,
                           "2024-04-02T10:00:00Z"),
        notificationThread(109, "state_change", "PullRequest", QStringLiteral("文件历史支持按作者筛选"), false,
                           "2024-03-12T10:00:00Z"),
        notificationThread(110, "subscribed", "Discussion", QStringLiteral("路线图讨论：2024 年下半年"), false,
                           "2023-11-01T10:00:00Z"),
    };
    // The array is assembled by hand from the compact objects. This works because each element is
    // a complete JSON object.
    return "[" + threads.join(',') + "]";
}

} // namespace

// The repository argument is unused, because the shot builds its own hosting context.
bool NotificationShots::list(ScreenshotSession &session, const QString &)
{
    return saveNotificationCenter(session, FakeCli::output(manyNotifications()), QStringLiteral("notifications"));
}

// Uses the same ten threads as list, with the unread filter clicked. Threads 101, 102 and 103 are
// the only unread ones, so three rows should remain.
bool NotificationShots::unreadFilter(ScreenshotSession &session, const QString &)
{
    return saveNotificationCenter(session, FakeCli::output(manyNotifications()), QStringLiteral("notifications-unread"),
                                  NotificationFilter::unread);
}

// An empty JSON array, so the view settles on a pane with no rows.
bool NotificationShots::empty(ScreenshotSession &session, const QString &)
{
    return saveNotificationCenter(session, FakeCli::output("[]"), QStringLiteral("notifications-empty"));
}

// gh fails with an HTTP 401 message followed by the API's JSON error body, which leads to the
// error pane.
bool NotificationShots::error(ScreenshotSession &session, const QString &)
{
    return saveNotificationCenter(session,
                                  FakeCli::failure("gh: Requires authentication (HTTP 401)\n"
                                                   "{\"message\":\"Requires authentication\",\"documentation_url\":"
                                                   "\"https://docs.github.com/rest/activity/notifications\"}\n"),
                                  QStringLiteral("notifications-error"));
}
