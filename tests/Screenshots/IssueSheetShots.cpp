/*
 * Screenshot scenarios for the issue sheets and the issue list. Each builds a fresh IssueHosting
 * in which a fake gh answers the version and user queries and, per scenario, gives canned output
 * or failures for issue, label and comment commands. Sheets are opened over the session window,
 * filled with long text, optionally submitted and waited on, then grabbed and closed by
 * saveAndClose. List shots wrap a TaskListView in a ScreenHost sized like the session window and
 * wait for its load to end. Each scenario returns whether the image was saved, and returns false
 * when a wait times out.
 */
#include "IssueSheetShots.h"

#include "App/ProjectWindowFrame.h"
#include "Services/Hosting/CLICommandRunner.h"
#include "Services/Hosting/HostingProviderRegistry.h"
#include "Support/FakeCli.h"
#include "Support/TempUserDefaults.h"
#include "ViewModels/HostingWorkspaceViewModel.h"
#include "ViewModels/WorkItemViewModel.h"
#include "Views/Common/AccentButton.h"
#include "Views/Issues/CreateTaskView.h"
#include "Views/Issues/TaskDetailView.h"
#include "Views/Issues/TaskListView.h"
#include "Support/ScreenHost.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

namespace {

// The same project path feeds the remote URL, the work item id and every URL in the fake gh JSON,
// so they all name one project.
const QString kProject = QStringLiteral("ravidiv-team/一个相当长的项目名称用来检查换行-2024");

// A window's hosting context resolved for a GitHub project whose gh is a fake.
struct IssueHosting
{
    TempUserDefaults defaults;
    // gh must be declared before registry, whose GitHub provider is built from gh's locator;
    // GitLab gets an empty locator.
    FakeCli gh{QStringLiteral("gh")};
    QTemporaryDir folder;
    HostingProviderRegistry registry{GitHubCLIProvider(defaultCommandRunner(), gh.locator()),
                                     GitLabCLIProvider(defaultCommandRunner(), FakeCli::emptyLocator())};
    std::unique_ptr<HostingWorkspaceViewModel> hosting;
    // Shared by the create and detail sheets of one context.
    WorkItemViewModel viewModel;

    // The version and user answers must be registered before load runs. The user answer gives the
    // login alice for github.com.
    IssueHosting()
    {
        gh.on({QStringLiteral("--version")}, FakeCli::output("gh version 2.23.0\n"));
        gh.on(
            {QStringLiteral("api"), QStringLiteral("user"), QStringLiteral("--hostname"), QStringLiteral("github.com")},
            FakeCli::output(R"({"login":"alice"})"));
        HostingWorkspaceViewModel::Dependencies dependencies;
        dependencies.defaults = &defaults.defaults();
        dependencies.registry = &registry;
        hosting = std::make_unique<HostingWorkspaceViewModel>(dependencies);
        Repository repository;
        repository.path = folder.path();
        repository.name = QStringLiteral("app");
        repository.remotes = {GitRemote(QStringLiteral("origin"),
                                        QStringLiteral("https://github.com/") + kProject + QStringLiteral(".git"))};
        // The origin remote points at kProject on github.com, so the GitHub provider is the one
        // resolved.
        hosting->load(repository);
        // Blocks until the identity is resolved from the fake user answer, or until 10000 ms pass.
        ScreenshotSession::waitFor([this] { return hosting->identity().has_value(); }, 10000);
    }
};

QString longTitle()
{
    return QStringLiteral("登录页面在切换到深色外观后验证码输入框看不清，并且在窄窗口里按钮会被挤到第二行，"
                          "需要一起检查 Issue 标题很长时的换行效果");
}

// The sheet is parented to the session window and shown with open(), so this returns at once; the
// caller deletes it through saveAndClose.
CreateTaskView *filledCreateSheet(ScreenshotSession &session, IssueHosting &context)
{
    auto *sheet = new CreateTaskView(context.viewModel, *context.hosting, session.window());
    sheet->titleField()->setText(longTitle());
    sheet->bodyEditor()->setPlainText(QStringLiteral("复现步骤：\n1. 打开设置，切换到深色外观\n2. 退出登录后重新登录\n"
                                                     "3. 观察验证码输入框 <input> 的边框"));
    sheet->assigneesField()->setText(QStringLiteral("alice, bob-the-reviewer-with-a-long-name"));
    sheet->labelsField()->setText(QStringLiteral("ui, 深色外观, login, accessibility, needs-design-review"));
    sheet->milestoneField()->setText(QStringLiteral("v2.4 登录改版"));
    sheet->open();
    return sheet;
}

// Number 12345 matches the failure text in detailSheetError. The item has eleven labels without
// colours, two assignees, and a due date nine days ahead.
WorkItem detailIssue()
{
    WorkItem item;
    item.id = {HostingPlatform::github, QStringLiteral("github.com"), kProject, 12345};
    item.title = longTitle();
    item.body = QStringLiteral("复现步骤：\n1. 打开设置，切换到深色外观\n2. 退出登录后重新登录\n"
                               "3. 观察验证码输入框 <img src=x> 的边框\n\n期望：边框在两种外观下都清楚可见。");
    for (const QString &name : {QStringLiteral("status:in-progress"), QStringLiteral("priority:p1"),
                                QStringLiteral("ui"), QStringLiteral("深色外观"), QStringLiteral("login"),
                                QStringLiteral("accessibility"), QStringLiteral("needs-design-review"),
                                QStringLiteral("regression-from-2.3"), QStringLiteral("good first issue"),
                                QStringLiteral("platform:linux"), QStringLiteral("一个相当长的标签名称用来检查换行")})
        item.labels.append(PlatformLabel{name, std::nullopt});
    item.workflowStatus = WorkItemWorkflowStatus{
        QStringLiteral("status:in-progress"), QStringLiteral("status:in-progress"), WorkItemStatusCategory::inProgress};
    item.priority = WorkItemPriorityValue{QStringLiteral("priority:p1"), QStringLiteral("priority:p1"),
                                          WorkItemPriorityCategory::p1};
    item.assignees = {PlatformUser{QStringLiteral("alice")},
                      PlatformUser{QStringLiteral("bob-the-reviewer-with-a-long-name")}};
    item.milestone = QStringLiteral("v2.4 登录改版");
    item.dueDate = QDateTime::currentDateTimeUtc().addDays(9);
    item.webURL = QUrl(QStringLiteral("https://github.com/") + kProject + QStringLiteral("/issues/12345"));
    item.updatedAt = QDateTime::currentDateTimeUtc().addSecs(-3 * 3600);
    return item;
}

// Settles so the sheet is laid out before the grab, rejects it to close it, settles again so the
// close is processed, then deletes it; deleting a null QPointer does nothing. The result is the
// save's.
bool saveAndClose(ScreenshotSession &session, QDialog *shown, const QString &name)
{
    const QPointer<QDialog> sheet(shown);
    session.settle();
    const bool saved = session.save(sheet, name);
    sheet->reject();
    session.settle();
    delete sheet;
    return saved;
}

// Issues as gh prints them: every status and priority, long titles and logins, some closed.
QByteArray manyIssues()
{
    // Twenty-four issues are numbered 1200, 1237, and so on up to 2051. Titles and label sets each
    // cycle every 8 issues and assignees every 3 issues.
    const QStringList titles{
        QStringLiteral("登录页面在切换到深色外观后验证码输入框看不清，并且在窄窗口里按钮会被挤到第二行"),
        QStringLiteral("Crash on start when the repository path contains a newline"),
        QStringLiteral("提交历史在一万条以上时滚动卡顿"),
        QStringLiteral("Support GitLab merge request approvals with <b>rules</b>"),
        QStringLiteral("搜索框"),
        QStringLiteral("Stash 列表的相对时间不会自动刷新"),
        QStringLiteral("Make the diff view remember the scroll position per file, even across repository switches"),
        QStringLiteral("冲突解决界面缺少“全部接受我方”按钮"),
    };
    const QList<QStringList> labels{
        {QStringLiteral("status:in-progress"), QStringLiteral("priority:p0")},
        {QStringLiteral("bug"), QStringLiteral("priority:p1")},
        {QStringLiteral("status:todo"), QStringLiteral("priority:p2")},
        {},
        {QStringLiteral("status:todo"), QStringLiteral("priority:p3")},
        {QStringLiteral("status:triage")},
        {QStringLiteral("status:in-progress"), QStringLiteral("priority:p1")},
        {QStringLiteral("canceled")},
    };
    // The empty third entry leaves every third issue unassigned.
    const QStringList people{QStringLiteral("alice"), QStringLiteral("bob-the-reviewer-with-a-long-name"), QString()};
    QJsonArray issues;
    for (int i = 0; i < 24; ++i) {
        const int number = 1200 + i * 37;
        QJsonArray labelList;
        for (const QString &name : labels.at(i % labels.size()))
            labelList.append(
                QJsonObject{{"id", "LA_" + name}, {"name", name}, {"description", ""}, {"color", "ededed"}});
        QJsonArray assignees;
        if (!people.at(i % people.size()).isEmpty())
            assignees.append(QJsonObject{{"id", "U_1"}, {"login", people.at(i % people.size())}, {"name", ""}});
        // i = 4, 9, 14 and 19 give four closed issues, each with a closedAt.
        const bool closed = i % 5 == 4;
        issues.append(QJsonObject{
            {"assignees", assignees},
            {"author", QJsonObject{{"id", "U_9"}, {"is_bot", false}, {"login", "octocat"}, {"name", "The Octocat"}}},
            {"body", ""},
            {"closedAt", closed ? QJsonValue(QStringLiteral("2024-05-03T10:00:00Z")) : QJsonValue()},
            {"createdAt", "2024-05-01T08:30:00Z"},
            {"labels", labelList},
            {"milestone", QJsonValue()},
            {"number", number},
            {"state", closed ? "CLOSED" : "OPEN"},
            {"title", titles.at(i % titles.size())},
            {"updatedAt", QDateTime::currentDateTimeUtc().addSecs(-3600 * (i * i + 1)).toString(Qt::ISODate)},
            {"url",
             QStringLiteral("https://github.com/") + kProject + QStringLiteral("/issues/") + QString::number(number)},
        });
    }
    // The JSON is returned as gh's stdout for commands beginning "issue list".
    return QJsonDocument(issues).toJson(QJsonDocument::Compact);
}

// The issue screen in a plain window once its first load has ended.
bool saveList(ScreenshotSession &session, IssueHosting &context, TaskListView::ViewMode mode, const QString &name)
{
    // The view is not parented; it is handed to the ScreenHost, which is shown at the session
    // window's size.
    auto *view = new TaskListView(*context.hosting);
    view->setViewMode(mode);
    ScreenHost window(view);
    window.resize(session.window()->size());
    window.show();
    // Waits up to 10000 ms for the view model to stop loading; a timeout ends the shot with false
    // and no image.
    if (!ScreenshotSession::waitFor([&] { return !view->viewModel().isLoading(); }, 10000))
        return false;
    session.settle();
    return session.save(&window, name);
}

} // namespace

namespace IssueSheetShots {

// The repository argument is not used: each shot builds its own hosting context.
bool createSheet(ScreenshotSession &session, const QString &)
{
    IssueHosting context;
    return saveAndClose(session, filledCreateSheet(session, context), QStringLiteral("issue-create-sheet"));
}

bool createSheetError(ScreenshotSession &session, const QString &)
{
    IssueHosting context;
    // Label creation succeeds with empty output while issue creation fails with a two-line
    // message, so the submit ends in an error.
    context.gh.onPrefix({QStringLiteral("label"), QStringLiteral("create")}, FakeCli::output(""));
    context.gh.onPrefix({QStringLiteral("issue"), QStringLiteral("create")},
                        FakeCli::failure("could not add label: '深色外观' not found\n"
                                         "GraphQL: Could not resolve to a Milestone with the title of 'v2.4 登录改版'. "
                                         "(repository.milestone)\n"));
    QPointer<CreateTaskView> sheet = filledCreateSheet(session, context);
    sheet->primaryButton()->click();
    // The QPointer check keeps the wait from reading a sheet that has been deleted.
    if (!ScreenshotSession::waitFor([&] { return sheet && !sheet->isCreating(); }, 10000))
        return false;
    return saveAndClose(session, sheet, QStringLiteral("issue-create-sheet-error"));
}

bool detailSheet(ScreenshotSession &session, const QString &)
{
    IssueHosting context;
    auto *sheet = new TaskDetailView(detailIssue(), context.viewModel, *context.hosting, session.window());
    sheet->open();
    return saveAndClose(session, sheet, QStringLiteral("issue-detail-sheet"));
}

bool detailSheetError(ScreenshotSession &session, const QString &)
{
    IssueHosting context;
    // The comment command fails with a message naming 12345, the detail issue's number.
    context.gh.onPrefix({QStringLiteral("issue"), QStringLiteral("comment")},
                        FakeCli::failure("GraphQL: Could not resolve to an issue or pull request with the number of "
                                         "12345. (repository.issue)\n"));
    auto *sheet = new TaskDetailView(detailIssue(), context.viewModel, *context.hosting, session.window());
    sheet->open();
    sheet->commentEditor()->setPlainText(QStringLiteral("已在 main 上修复，请复查。"));
    sheet->sendButton()->click();
    // Waits until the send has finished and no operation is still running.
    if (!ScreenshotSession::waitFor([&] { return sheet->operationsInFlight() == 0; }, 10000))
        return false;
    // Down to the comment and the error line below it, where the user is after sending.
    if (auto *scroll = sheet->findChild<QScrollArea *>())
        scroll->ensureWidgetVisible(sheet->errorRow());
    return saveAndClose(session, sheet, QStringLiteral("issue-detail-sheet-error"));
}

bool listBoard(ScreenshotSession &session, const QString &)
{
    IssueHosting context;
    context.gh.onPrefix({QStringLiteral("issue"), QStringLiteral("list")}, FakeCli::output(manyIssues()));
    return saveList(session, context, TaskListView::ViewMode::kanban, QStringLiteral("issue-list-board"));
}

bool listRows(ScreenshotSession &session, const QString &)
{
    IssueHosting context;
    context.gh.onPrefix({QStringLiteral("issue"), QStringLiteral("list")}, FakeCli::output(manyIssues()));
    return saveList(session, context, TaskListView::ViewMode::list, QStringLiteral("issue-list-rows"));
}

bool listEmpty(ScreenshotSession &session, const QString &)
{
    IssueHosting context;
    // An empty JSON array, so the load succeeds with no issues.
    context.gh.onPrefix({QStringLiteral("issue"), QStringLiteral("list")}, FakeCli::output("[]"));
    return saveList(session, context, TaskListView::ViewMode::kanban, QStringLiteral("issue-list-empty"));
}

bool listError(ScreenshotSession &session, const QString &)
{
    IssueHosting context;
    // The project path is converted to UTF-8 because it is joined to byte strings in the failure
    // text.
    context.gh.onPrefix(
        {QStringLiteral("issue"), QStringLiteral("list")},
        FakeCli::failure("HTTP 404: Not Found (https://api.github.com/repos/" + kProject.toUtf8() + "/issues)\n"));
    return saveList(session, context, TaskListView::ViewMode::kanban, QStringLiteral("issue-list-error"));
}

} // namespace IssueSheetShots
