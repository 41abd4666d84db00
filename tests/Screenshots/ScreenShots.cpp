// The pictures scripts/screenshots.sh takes, in order. A new screen adds a row here: open
// its destination (or sheet) on the generated repository, wait for it, save it.
#include "ScreenshotSession.h"

#include "App/RavidivAboutWindowOpener.h"
#include "Support/LoopbackAIService.h"
#include "ViewModels/RepositoryViewModel.h"
#include "IssueSheetShots.h"
#include "NotificationShots.h"
#include "Views/AI/AIAssistantView.h"
#include "Services/Hosting/CLICommandRunner.h"
#include "Support/FakeCli.h"
#include "ViewModels/HostingWorkspaceViewModel.h"
#include "ViewModels/AIServiceSettingsViewModel.h"
#include "ViewModels/StatisticsViewModel.h"
#include "Views/Settings/SettingsView.h"
#include "Views/Settings/SourceControlSettingsTab.h"
#include "Views/Settings/StatisticsView.h"
#include "Views/Shell/WindowHost.h"
#include "Services/Git/GitManager.h"
#include "DashboardGallery.h"
#include "HomeGallery.h"
#include "Views/Dashboard/CloneRepositorySheet.h"
#include "Views/Dashboard/RepositoryListView.h"
#include "Support/ScreenHost.h"
#include "Support/ScriptedTodoInboxService.h"
#include "Support/TempUserDefaults.h"
#include "Support/TodoInboxActions.h"
#include "ViewModels/TodoInboxViewModel.h"
#include "Views/TodoInbox/TodoInboxBoardView.h"
#include "Support/TestRepo.h"
#include "ViewModels/MergeViewModel.h"
#include "ViewModels/GitWorkspaceViewModel.h"
#include "Services/Git/CommitService.h"
#include "Services/Git/HistoryStore.h"
#include "Views/History/CommitChangesSplitView.h"
#include "Views/History/CommitDetailView.h"
#include "Views/History/DiffView.h"
#include "Views/History/CommitHistoryView.h"
#include "Views/History/CommitPanel.h"
#include "Views/History/GitHistoryTable.h"
#include "Support/FileTransport.h"
#include "Views/Operations/ConflictResolutionView.h"
#include "Views/Operations/ForcePushView.h"
#include "Views/Operations/GitConflictResolverSheet.h"
#include "Views/Operations/GitFlowWorkspaceView.h"
#include "Views/Operations/GitOperationBanner.h"
#include "Views/Operations/GitPullSheet.h"
#include "Views/Operations/GitRemoteProgressBanner.h"
#include "Views/Operations/GitSubmoduleWorkspaceView.h"
#include "Views/Operations/SubmoduleListModel.h"
#include "Views/Operations/MergeWizardView.h"
#include "Views/Operations/RevertWizardView.h"
#include "Views/Operations/SpinnerButton.h"
#include "Views/References/BranchGraphView.h"
#include "Views/Hosting/HostingRepositoryBanner.h"
#include "Views/Reviews/ChangeRequestBodyView.h"
#include "Views/Reviews/CreateReviewView.h"
#include "Views/Reviews/RequestChangesSheet.h"
#include "Views/Reviews/ReviewDetailView.h"
#include "Views/Reviews/ReviewDiffView.h"
#include "Views/Reviews/ReviewListView.h"
#include "Views/Reviews/ChangeRequestListModel.h"
#include "Services/Hosting/GitHubProviderFixture.h"
#include "Views/Hosting/ProviderStatusBadge.h"
#include "Support/FakeChangeRequestProvider.h"
#include "ViewModels/ChangeRequestViewModel.h"
#include "ViewModels/HostingWorkspaceFixture.h"
#include "Views/References/BranchListView.h"
#include "Views/References/BranchOverviewView.h"
#include "Views/References/RemoteOverviewView.h"
#include "Views/References/TagListView.h"
#include "Views/References/WorktreeListView.h"
#include "Views/References/WorktreeParentControls.h"
#include "Views/Shell/ContentView.h"
#include "App/ProjectWindowFrame.h"
#include "Views/Workspace/GitStashView.h"
#include "Views/Workspace/GitWorkspaceView.h"
#include "Views/Workspace/WorkspaceCreateStashSheet.h"
#include "Views/Workspace/WorkspaceRestoreStashSheet.h"
#include "Views/Workspace/WorkspaceStashBranchSheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <QJsonObject>
#include <QJsonDocument>
#include <QJsonArray>
#include <QProcess>

#include <algorithm>
#include <list>
#include <cstdio>
#include <QTimer>
#include <QElapsedTimer>

namespace {

// Opens `repository` only when the session has nothing open, so later shots reuse whatever is
// already open. It then switches the sidebar to `item` and returns the current screen cast to
// Screen. The result is null if opening failed or the screen is of another type.
template<typename Screen>
Screen *showDestination(ScreenshotSession &session, const QString &repository, const SidebarItem &item)
{
    // A shot that left another repository open is not reopened here. onRepository is the helper
    // that returns to the demo repository.
    if (!session.workspace().repositoryPath() && !session.open(repository))
        return nullptr;
    session.content()->setSelectedView(item);
    // Settling lets the newly selected screen be built and shown before it is fetched and cast.
    session.settle();
    // qobject_cast returns null when the current screen is not a Screen, and every caller turns
    // that into a failed shot.
    return qobject_cast<Screen *>(session.content()->currentScreen());
}

// Saves the sheet the screen just opened, then closes it.
bool saveSheet(ScreenshotSession &session, QDialog *sheet, const QString &name)
{
    // A null sheet means the screen did not open one, so the shot fails without saving anything.
    if (!sheet)
        return false;
    session.settle();
    // The picture is taken before reject so the sheet is still open. The settle after reject lets
    // the window redraw before the next shot.
    const bool saved = session.save(sheet, name);
    sheet->reject();
    session.settle();
    return saved;
}

// Runs `shoot` with `preset` added as the active worktree parent folder, then puts the list
// back as it was for the shots after it.
bool withWorktreeParent(ScreenshotSession &session, WorktreeParentPreset preset, const std::function<bool()> &shoot)
{
    GitWorkspaceViewModel &model = session.workspace();
    // The active parent is recorded so it can be reselected once the added preset is gone.
    const QString before = model.activeWorktreeParentID();
    // The removal below takes whatever parent is active, so this relies on addWorktreeParent
    // making the new preset the active one.
    model.addWorktreeParent(preset);
    const bool saved = shoot();
    // The added preset is removed whatever `shoot` returned, so later shots see the list as it was
    // before.
    model.removeWorktreeParent(model.activeWorktreeParentID());
    model.selectWorktreeParent(before);
    return saved;
}

// The newest merge commit of the repository, with the files it changed.
Commit mergeCommit(const QString &repository)
{
    // Only the current branch's history is loaded. Rows are scanned in store order, and the first
    // row with more than one parent is taken.
    const HistoryStore store = CommitService::loadHistory(repository, std::nullopt, GitHistoryScope::currentBranch);
    for (int row = 0; row < store.size(); ++row) {
        if (store.parentCount(row) > 1) {
            Commit commit = store.commit(row);
            // Changed files are fetched with a separate call, and only for the chosen commit.
            commit.changedFiles = CommitService::getChangedFiles(commit.hash, repository);
            return commit;
        }
    }
    // Without a merge commit, the first row's commit is returned instead. An empty history gives a
    // default-constructed Commit.
    return store.isEmpty() ? Commit{} : store.commit(0);
}

// Opens a repository the shot made, runs `take` on it, then goes back to the demo repository.
bool onRepository(ScreenshotSession &session, const TestRepo &made, const QString &demo,
                  const std::function<bool()> &take)
{
    const bool opened = session.open(made.path());
    // `take` runs only when the made repository opened. Because of the short-circuit it runs
    // before the demo repository is reopened.
    const bool taken = opened && take();
    // The demo repository is reopened in every case. The result is true only when the open, `take`
    // and the reopen all succeeded.
    return session.open(demo) && taken;
}

// A merge that stopped on three files: two edited on both sides (one with a long path), one
// deleted by the incoming branch.
void conflictedMerge(TestRepo &repo)
{
    const QString longPath =
        QStringLiteral("Sources/Networking/一个相当长的目录名称/RequestRetryPolicyConfiguration.swift");
    // The base commit holds three files, and the feature branch starts from it.
    repo.write(QStringLiteral("README.md"), "# 演示\n\n基础说明。\n")
        .write(longPath, "let retries = 3\nlet delay = 1.0\n")
        .write(QStringLiteral("docs/旧说明.md"), "旧的说明\n")
        .commitAll(QStringLiteral("基础"))
        .checkoutNew(QStringLiteral("feature/登录页面"));
    // The feature branch edits README and the long-path file and deletes the doc.
    repo.write(QStringLiteral("README.md"), "# 演示\n\n登录页面的说明。\n")
        .write(longPath, "let retries = 5\nlet delay = 0.5\n")
        .remove(QStringLiteral("docs/旧说明.md"))
        .commitAll(QStringLiteral("登录页面"))
        .checkout(QStringLiteral("main"));
    // main edits the same two files differently and also edits the doc the feature deleted. The
    // merge therefore stops with two content conflicts and one modify/delete conflict.
    repo.write(QStringLiteral("README.md"), "# 演示\n\n主分支上的说明。\n")
        .write(longPath, "let retries = 2\nlet delay = 2.0\n")
        .write(QStringLiteral("docs/旧说明.md"), "旧的说明，已更新\n")
        .commitAll(QStringLiteral("主分支修改"))
        .merge(QStringLiteral("feature/登录页面"));
}

GitStashInfo stashAt(ScreenshotSession &session, int index)
{
    // QList::value returns a default GitStashInfo for an index out of range, so a repository with
    // fewer stashes does not assert here.
    return session.workspace().snapshot().stashes.value(index);
}

// A repository whose "feature/搜索改进" conflicts with main in three files: two blocks in
// one, a long path, a file whose name begins another's.
std::unique_ptr<TestRepo> conflictRepository()
{
    auto repo = std::make_unique<TestRepo>();
    QByteArray body;
    // Twelve unchanged step lines sit between the include block and the end of main(). The edits
    // both sides make at the top and at the bottom therefore conflict as two separate blocks.
    for (int i = 1; i <= 12; ++i)
        body += "    step(" + QByteArray::number(i) + ");\n";
    const QString longDoc = QStringLiteral("docs/一个相当长的文件名用来检查冲突列表的表头在窄窗口里如何截断-说明.md");
    repo->write("Sources/App/main.c", "#include <stdio.h>\n\nint main(void)\n{\n" + body + "    return 0;\n}\n")
        .write(longDoc, "说明\n")
        .write("Sources/App/main.c.orig", "old\n")
        .commitAll(QStringLiteral("初始提交"));
    // These two branches point at the base commit and only fill the branch list.
    for (const char *name : {"fix/crash-on-open", "release/1.2"})
        repo->branch(QString::fromUtf8(name));
    repo->checkoutNew(QStringLiteral("feature/搜索改进"));
    // The feature side adds a second include and a call before return.
    repo->write("Sources/App/main.c",
                "#include <stdio.h>\n#include \"search.h\"\n\nint main(void)\n{\n" + body
                    + "    search_all(\"关键字\");\n    return 0;\n}\n")
        .write(longDoc, "说明：搜索支持关键字\n")
        .write("Sources/App/main.c.orig", "theirs\n")
        .commitAll(QStringLiteral("搜索：支持关键字"));
    repo->checkout(QStringLiteral("main"));
    // main changes the same two spots differently, with another include and a new ending.
    repo->write("Sources/App/main.c",
                "#include <stdio.h>\n#include <stdlib.h>\n\nint main(void)\n{\n" + body
                    + "    puts(\"done\");\n    return EXIT_SUCCESS;\n}\n")
        .write(longDoc, "说明：入口整理\n")
        .write("Sources/App/main.c.orig", "ours\n")
        .commitAll(QStringLiteral("主干：整理入口"));
    // Returned as a unique_ptr so the caller decides how long the repository lives.
    return repo;
}

// The branch list in a plain window of the project window's size (no window presents it).
struct BranchListWindow
{
    // Members are built in declaration order, so manager exists before the view that receives it.
    // It is also destroyed after host.
    GitManager manager;
    // The view pointer is kept after being handed to host, so shots can drive the view directly.
    BranchListView *view;
    ScreenHost host;
    BranchListWindow(ScreenshotSession &session, const QString &repository)
        : view(new BranchListView(manager, repository))
        , host(view)
    {
        host.resize(session.window()->size());
        host.show();
    }
    bool loaded() const
    {
        // True once the view stops loading within waitFor's limit. False lets the shot give up
        // before saving.
        return ScreenshotSession::waitFor([this] { return !view->isLoading(); });
    }
};

// A request's description page in a plain window of the project window's size, in a group
// as the review detail holds it.
bool saveRequestPage(ScreenshotSession &session, const std::optional<QString> &rendered, const QString &body,
                     const QString &name)
{
    QWidget window;
    window.resize(session.window()->size());
    // Every widget is parented into `window`, so the whole tree is deleted with this stack widget
    // when the function returns.
    auto *scroll = new QScrollArea(&window);
    // A resizable scroll widget makes the column follow the scroll area's width, so the page wraps
    // to the window's width.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *column = new QWidget(scroll);
    auto *columnLayout = new QVBoxLayout(column);
    // The 18-pixel margins sit around the group inside the scroll area, while the window's own
    // layout has none.
    columnLayout->setContentsMargins(18, 18, 18, 18);
    auto *group = new QGroupBox(QStringLiteral("评审概况"), column);
    auto *groupLayout = new QVBoxLayout(group);
    auto *page = new ChangeRequestBodyView(group);
    page->setContent(rendered, body, QUrl(QStringLiteral("https://github.com/ravidiv/app/pull/42")));
    groupLayout->addWidget(page);
    columnLayout->addWidget(group);
    // The stretch keeps the group at its natural height at the top instead of spreading it down
    // the window.
    columnLayout->addStretch(1);
    scroll->setWidget(column);
    (new QVBoxLayout(&window))->addWidget(scroll);
    window.layout()->setContentsMargins(0, 0, 0, 0);
    window.show();
    // Waits up to 5000 ms for contentHeight to move away from 96. The result is not checked, so
    // the page is saved either way.
    ScreenshotSession::waitFor([page] { return page->contentHeight() != 96; }, 5000);
    session.settle();
    return session.save(&window, name);
}

// A long answer, as a chat service writes one: paragraphs, a list, and markup that stays text.
QString aiAnswer()
{
    return QStringLiteral(
        "可以合并，但建议先处理两件事：\n\n"
        "1. 这个分支比 main 多 3 个提交，其中“搜索：基础实现”改动了 Sources/App/search.c，main 上同一文件也有修改，"
        "合并时可能出现冲突。\n"
        "2. 工作区还有未提交的改动（README.md、Sources/App/main.c），合并前请先提交或贮藏。\n\n"
        "<b>注意</b>：上下文里没有 CI 结果，无法确认测试是否通过，请在合并前本地运行一次。");
}

// The new request sheet over the demo repository, filled in, for a project on github.com
// whose gh is a fake; `failing`: sent once, and refused by the host.
bool saveCreateReviewSheet(ScreenshotSession &session, const QString &repository, bool failing, const QString &name)
{
    // Opens the demo repository only if nothing is open, the same way showDestination does.
    if (!session.workspace().repositoryPath() && !session.open(repository))
        return false;
    HostingWorkspaceFixture hosting;
    // The record comes from the fixture for a github.com remote with a long project name. Its path
    // and branch are then replaced so the sheet works on the demo folder but shows a long branch
    // name.
    Repository record =
        hosting.repository(QStringLiteral("git@github.com:ravidiv/ravidiv-desktop-client-with-a-rather-long-name.git"));
    record.path = repository;
    record.currentBranch = QStringLiteral("feature/一个相当长的分支名称用来检查列表和详情在窄窗口里如何截断-2024");
    // Any gh call that starts with pr create fails with this reviewer error. Only the `failing`
    // shot clicks create, so the filled-in shot never reaches it.
    hosting.gh.onPrefix({QStringLiteral("pr"), QStringLiteral("create")},
                        FakeCli::failure("pull request create failed: GraphQL: Could not resolve to a User with the "
                                         "login of 'ghost-reviewer'. (requestReviewsByLogin)\n"));
    // Waits for the hosting load so the sheet opens over a resolved context.
    const QFuture<void> loaded = hosting.model->load(record);
    ScreenshotSession::waitFor([&] { return loaded.isFinished(); });
    ChangeRequestViewModel viewModel;
    // A QPointer becomes null if the sheet is destroyed while creating. The wait, the save and the
    // cleanup below all check for that.
    QPointer<CreateReviewView> sheet =
        new CreateReviewView(viewModel, *hosting.model, session.workspace(), session.window());
    sheet->open();
    session.settle();
    // The fields are filled after the sheet has opened and settled, so the texts land in widgets
    // that are already laid out.
    sheet->titleField()->setText(
        QStringLiteral("登录页面：支持一次性验证码与记住设备，一个相当长的标题用来检查输入框"));
    sheet->bodyEditor()->setPlainText(QStringLiteral(
        "把登录流程拆成两步，并加入一次性验证码。\n\n- 新增验证码输入框\n- 记住设备 30 天\n\nCloses #128"));
    sheet->reviewersField()->setText(QStringLiteral("monalisa, hubot, ghost-reviewer"));
    sheet->draftToggle()->setChecked(true);
    if (failing) {
        sheet->createButton()->click();
        // Waits up to 20 seconds until the sheet is gone or no longer creating, so the refusal is
        // on screen when the picture is taken.
        ScreenshotSession::waitFor([&] { return !sheet || !sheet->isCreating(); }, 20000);
    }
    session.settle();
    // When the sheet no longer exists nothing is saved and the shot fails.
    const bool saved = sheet && session.save(sheet, name);
    if (sheet) {
        // reject closes the sheet and the explicit delete frees it at once instead of leaving it
        // among the window's children.
        sheet->reject();
        delete sheet;
    }
    session.settle();
    return saved;
}

// A request with long names, checks of every kind and a description with a list and a link.
ChangeRequest screenshotRequest(HostingPlatform platform)
{
    ChangeRequest request;
    // One flag decides the host, the depth of the project path, the review decision and the form
    // of the web url.
    const bool github = platform == HostingPlatform::github;
    const QString path = github ? QStringLiteral("ravidiv/ravidiv-desktop-client-with-a-rather-long-name")
                                : QStringLiteral("ravidiv/desktop/ravidiv-desktop-client-with-a-rather-long-name");
    // The id holds the platform, host, project path and number 1284. The web url below reuses the
    // host and path.
    request.id = {platform, github ? QStringLiteral("github.com") : QStringLiteral("gitlab.com"), path, 1284};
    request.title = QStringLiteral("登录页面：支持一次性验证码与记住设备，并把会话续期挪到后台线程以免界面卡顿");
    request.body = QStringLiteral("把登录流程拆成两步，并加入一次性验证码。\n\n- 新增验证码输入框\n- 记住设备 30 天\n\n"
                                  "Closes #128");
    request.sourceBranch = QStringLiteral("feature/一个相当长的分支名称用来检查列表和详情在窄窗口里如何截断-2024");
    request.targetBranch = QStringLiteral("main");
    // GitHub gets reviewRequired and GitLab gets approved, so the two detail shots show different
    // decisions.
    request.reviewDecision = github ? ReviewDecision::reviewRequired : ReviewDecision::approved;
    request.mergeability = Mergeability::mergeable;
    request.author = PlatformUser{QStringLiteral("monalisa-octocat-with-a-long-login")};
    request.reviewers = {PlatformUser{QStringLiteral("hubot")}, PlatformUser{QStringLiteral("ghost-reviewer")},
                         PlatformUser{QStringLiteral("一位评审人")}};
    request.additions = 1280;
    request.deletions = 347;
    request.changedFiles = 23;
    // For GitHub this is the host, a slash, the two-part path and /pull/1284. For GitLab it is the
    // three-part path followed by /-/merge_requests/1284.
    request.webURL = QUrl(QStringLiteral("https://") + request.id.host + u'/' + path
                          + (github ? QStringLiteral("/pull/1284") : QStringLiteral("/-/merge_requests/1284")));
    const QUrl runs(QStringLiteral("https://ci.example/runs/1284"));
    // There are seven checks, each with a different conclusion. Some carry a run link and others
    // have none, so both kinds of row appear.
    request.checks = {
        {QStringLiteral("build (ubuntu-latest, RelWithDebInfo, with a long matrix name)"), CheckConclusion::success,
         runs},
        {QStringLiteral("unit tests"), CheckConclusion::failure, runs},
        {QStringLiteral("screenshots"), CheckConclusion::running, runs},
        {QStringLiteral("deploy preview"), CheckConclusion::pending, std::nullopt},
        {QStringLiteral("docs"), CheckConclusion::skipped, std::nullopt},
        {QStringLiteral("nightly"), CheckConclusion::cancelled, runs},
        {QStringLiteral("licence scan"), CheckConclusion::unknown, std::nullopt},
    };
    return request;
}

QString screenshotDiff()
{
    // A git diff header with one hunk header; the lines added below follow it.
    QStringList lines{QStringLiteral("diff --git a/src/Login/LoginView.cpp b/src/Login/LoginView.cpp"),
                      QStringLiteral("index 3f2a1c0..9b8e7d1 100644"), QStringLiteral("--- a/src/Login/LoginView.cpp"),
                      QStringLiteral("+++ b/src/Login/LoginView.cpp"),
                      QStringLiteral("@@ -12,9 +12,14 @@ LoginView::LoginView(QWidget *parent)")};
    // There are forty context lines. Indexes 1, 6, 11 and so on add a removed line, and indexes 2,
    // 7, 12 and so on add a long added line, eight of each. Indexes 3, 10, 17, 24, 31 and 38 add
    // an empty line. So i = 1 is followed by a removal, i = 2 by an addition and i = 3 by a blank.
    for (int i = 0; i < 40; ++i) {
        lines << QStringLiteral("     m_field%1 = new QLineEdit(this);").arg(i);
        if (i % 5 == 1)
            lines << QStringLiteral("-    m_remember->setChecked(false); // 旧的默认值");
        if (i % 5 == 2)
            lines << QStringLiteral(
                "+    m_code->setPlaceholderText(QStringLiteral(\"六位验证码\")); // 一行相当长的代码，"
                "用来检查横向滚动条是否出现以及行号是否对齐");
        if (i % 7 == 3)
            lines << QString();
    }
    // The extra newline terminates the last line the way git's own output does.
    return lines.join(u'\n') + u'\n';
}

// The detail of the request above over a fake provider, on a window whose hosting tool is
// signed in; `stage` brings it to the state to show and saves it.
bool saveReviewDetail(ScreenshotSession &session, HostingPlatform platform,
                      const std::function<bool(ReviewDetailView &, FakeChangeRequestProvider &)> &stage)
{
    HostingWorkspaceFixture hosting;
    const ChangeRequest request = screenshotRequest(platform);
    QString remote;
    // The hosting tool for the request's platform is set up, and the remote uses the same project
    // path as the request id. The loaded context therefore matches the request shown.
    if (platform == HostingPlatform::github) {
        hosting.githubReady(QStringLiteral("github.com"), QStringLiteral("monalisa"));
        remote = QStringLiteral("git@github.com:") + request.id.repositoryPath + QStringLiteral(".git");
    } else {
        hosting.gitlabReady(QStringLiteral("gitlab.com"), QStringLiteral("monalisa"));
        remote = QStringLiteral("git@gitlab.com:") + request.id.repositoryPath + QStringLiteral(".git");
    }
    const QFuture<void> loaded = hosting.model->load(hosting.repository(remote));
    ScreenshotSession::waitFor([&] { return loaded.isFinished(); });
    // A shared_ptr, because the provider factory below captures it and hands the same fake out for
    // every context.
    auto fake = std::make_shared<FakeChangeRequestProvider>();
    // Only changeRequest, renderMarkdown, listChangeRequests and changeRequestDiff get answers
    // here, and each one ignores its arguments.
    fake->answerAtOnce(QStringLiteral("changeRequest"), [request](const auto &) { return request; });
    fake->answerAtOnce(QStringLiteral("renderMarkdown"), [](const auto &) {
        return QStringLiteral("<p>把登录流程拆成两步，并加入一次性验证码。</p><ul><li>新增验证码输入框</li>"
                              "<li>记住设备 30 天</li></ul><p>Closes <a href=\"https://github.com/ravidiv/issues/128\">"
                              "#128</a></p>");
    });
    fake->answerAtOnce(QStringLiteral("listChangeRequests"),
                       [request](const auto &) { return QList<ChangeRequest>{request}; });
    fake->answerAtOnce(QStringLiteral("changeRequestDiff"), [](const auto &) { return screenshotDiff(); });
    // The factory ignores the context, so every call the view model makes goes to this one fake.
    ChangeRequestViewModel viewModel{{[fake](const HostingRepositoryContext &) { return fake; }}};
    ReviewDetailView view(request, viewModel, *hosting.model);
    view.resize(session.window()->size());
    view.show();
    // Waits for the detail to load so `stage` starts from a filled view. A timeout is not treated
    // as a failure.
    ScreenshotSession::waitFor([&] { return !viewModel.isLoadingDetail(); });
    session.settle();
    const bool saved = stage(view, *fake);
    // cancelWaiting runs on the fake after `stage`, before the view, view model and fake go out of
    // scope.
    fake->cancelWaiting();
    return saved;
}

// The hosting banner in each state it can show, one above the other at the window's width:
// signed in on GitHub and on GitLab (long names), not signed in, a failed check, no tool,
// a host of neither platform, and a repository still being resolved.
bool saveHostingBanners(ScreenshotSession &session)
{
    const QString longPath = QStringLiteral("ravidiv/desktop/ravidiv-desktop-client-with-a-rather-long-name");
    // A remote, a setup step for the fake tools, and whether the tools can be found at all.
    struct Banner
    {
        QString remote;
        std::function<void(HostingWorkspaceFixture &)> tools;
        bool toolsFound = true;
    };
    // The user query for github.com is computed once and captured by the two rows that answer it
    // differently.
    const QStringList githubUser = HostingWorkspaceFixture::userQuery(QStringLiteral("github.com"));
    // The seven rows are these. GitHub signed in. Self-hosted GitLab signed in with a long user
    // name. gh present but the user query fails. gh answering the user query with output that is
    // not JSON. No tools found. A host of neither platform. An empty remote that is never loaded.
    const QList<Banner> banners = {
        {QStringLiteral("git@github.com:") + longPath + QStringLiteral(".git"),
         [](HostingWorkspaceFixture &h) { h.githubReady(QStringLiteral("github.com"), QStringLiteral("monalisa")); }},
        {QStringLiteral("https://gitlab.example.com/") + longPath + QStringLiteral(".git"),
         [](HostingWorkspaceFixture &h) {
             h.gitlabReady(QStringLiteral("gitlab.example.com"), QStringLiteral("一位很长的用户名-monalisa"));
         }},
        {QStringLiteral("git@github.com:octo/app.git"),
         [githubUser](HostingWorkspaceFixture &h) {
             // gh answers --version so it counts as installed. The failing user query then leaves
             // it signed out.
             h.gh.on({QStringLiteral("--version")}, FakeCli::output("gh version 2.23.0\n"));
             h.gh.on(githubUser, FakeCli::failure("please run: gh auth login"));
         }},
        {QStringLiteral("git@github.com:octo/app.git"),
         [githubUser](HostingWorkspaceFixture &h) {
             h.gh.on({QStringLiteral("--version")}, FakeCli::output("gh version 2.23.0\n"));
             // The output is not valid JSON, for the failed-check banner.
             h.gh.on(githubUser, FakeCli::output("{not json"));
         }},
        {QStringLiteral("git@github.com:octo/app.git"), [](HostingWorkspaceFixture &) {}, false},
        {QStringLiteral("https://git.example.org/team/app.git"), [](HostingWorkspaceFixture &) {}},
        {QString(), [](HostingWorkspaceFixture &) {}},
    };
    // A std::list never moves existing elements when one is added, so each fixture stays at its
    // address while the banner built from it is alive.
    std::list<HostingWorkspaceFixture> fixtures;
    // Both providers get an empty locator, so neither gh nor glab is found. Only the row with
    // toolsFound false uses this registry.
    const HostingProviderRegistry missing{GitHubCLIProvider(defaultCommandRunner(), FakeCli::emptyLocator()),
                                          GitLabCLIProvider(defaultCommandRunner(), FakeCli::emptyLocator())};
    QWidget window;
    window.resize(session.window()->size());
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    for (const Banner &banner : banners) {
        // emplace_back returns a reference to the new fixture, so it is set up in place.
        HostingWorkspaceFixture &hosting = fixtures.emplace_back();
        banner.tools(hosting);
        // The model is replaced before the banner is created, so the banner is given the model
        // built on the missing tools.
        if (!banner.toolsFound)
            hosting.model = hosting.makeModel(missing);
        column->addWidget(new HostingRepositoryBanner(*hosting.model, &window));
        // The last one is left unresolved: no identity, no reason yet.
        if (!banner.remote.isEmpty()) {
            const QFuture<void> loaded = hosting.model->load(hosting.repository(banner.remote));
            ScreenshotSession::waitFor([&] { return loaded.isFinished(); });
        }
    }
    // The stretch keeps the banners packed at the top at their natural heights.
    column->addStretch(1);
    window.show();
    session.settle();
    return session.save(&window, QStringLiteral("hosting-banner"));
}

// Requests as gh prints them, for the request list: long and short titles, every state and
// decision, drafts, times from minutes to months ago.
QByteArray screenshotPullRequests(int count, const QString &web)
{
    const QStringList titles = {
        QStringLiteral(
            "登录页面：支持一次性验证码与记住设备，并把会话续期挪到后台线程以免界面卡顿，另外整理了错误提示"),
        QStringLiteral("Fix crash when a submodule path contains spaces"),
        QStringLiteral("历史：按作者筛选"),
        QStringLiteral("Bump the Qt minimum to 6.4 and drop the compatibility shims that the old LTS needed for years"),
        QStringLiteral("Diff：超过两万行时按需加载"),
        QStringLiteral("Docs: 快速上手"),
    };
    // The decision, state and age tables have six entries each and are indexed by i % 6, as are
    // the six titles.
    const char *decisions[] = {"REVIEW_REQUIRED", "APPROVED", "CHANGES_REQUESTED", "", "APPROVED", "REVIEW_REQUIRED"};
    const char *states[] = {"OPEN", "OPEN", "OPEN", "MERGED", "OPEN", "CLOSED"};
    // Ages in seconds: 40 seconds, 3 hours, 26 hours, 4 days, 9 days and 75 days.
    const qint64 ages[] = {40, 3 * 3600, 26 * 3600, 4 * 86400, 9 * 86400, 75 * 86400};
    // Times are taken relative to the real current time, so the relative labels stay the same
    // whatever day the script runs.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        // Each request starts from pullRequestJSON's object for number 1284 − i under `web`, and
        // the fields below overwrite it. Numbers count down from 1284.
        QJsonObject request = QJsonDocument::fromJson(pullRequestJSON(1284 - i, web)).object();
        request[QStringLiteral("title")] = titles.at(i % titles.size());
        request[QStringLiteral("reviewDecision")] = QString::fromLatin1(decisions[i % 6]);
        request[QStringLiteral("state")] = QString::fromLatin1(states[i % 6]);
        // A request is a draft when i % 4 == 2. For 24 requests that is i = 2, 6, 10, 14, 18 and
        // 22.
        request[QStringLiteral("isDraft")] = i % 4 == 2;
        // Every third request (i = 0, 3, 6 and so on) gets the long branch name. The others get
        // fix/ followed by 100 + i, so i = 1 gives fix/101.
        request[QStringLiteral("headRefName")] = i % 3 == 0
            ? QStringLiteral("feature/一个相当长的分支名称用来检查列表和详情在窄窗口里如何截断-2024")
            : QStringLiteral("fix/%1").arg(100 + i);
        // The age is the table entry plus ten minutes for each full round of six, so repeated
        // titles get different times. For example, i = 7 is 3 hours 10 minutes old.
        request[QStringLiteral("updatedAt")] = now.addSecs(-ages[i % 6] - 600 * (i / 6)).toString(Qt::ISODate);
        list.append(request);
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

// The Code Review destination of the project window over a clone of the demo repository
// whose origin is the project `project` on github.com or gitlab.com; `tools` gives the fake
// gh or glab its answers (the window's tools keep the rules of earlier shots: a rule names
// the project), `stage` brings the screen to the state to show and saves it.
bool saveReviewList(ScreenshotSession &session, const QString &repository, HostingPlatform platform,
                    const QString &project, const std::function<void(FakeCli &tool)> &tools,
                    const std::function<bool(ReviewListView &)> &stage)
{
    // The temporary folder and the clone inside it are removed on return, after the demo
    // repository has been reopened below.
    QTemporaryDir folder;
    const QString clone = folder.filePath(QStringLiteral("ravidiv-desktop-client-with-a-rather-long-name"));
    const bool github = platform == HostingPlatform::github;
    const QString remote = (github ? QStringLiteral("git@github.com:") : QStringLiteral("git@gitlab.com:")) + project
        + QStringLiteral(".git");
    // The demo repository is cloned and its origin is rewritten to the hosting remote. If either
    // git command exits non-zero or cannot start, the shot fails before any rule is added.
    if (QProcess::execute(QStringLiteral("git"), {QStringLiteral("clone"), QStringLiteral("-q"), repository, clone})
            != 0
        || QProcess::execute(QStringLiteral("git"),
                             {QStringLiteral("-C"), clone, QStringLiteral("remote"), QStringLiteral("set-url"),
                              QStringLiteral("origin"), remote})
            != 0)
        return false;
    // gh or glab is picked from the session's environment, so the rules added here stay in the
    // window's tool after the shot.
    FakeCli &tool = github ? session.environment().gh : session.environment().glab;
    const QString host = github ? QStringLiteral("github.com") : QStringLiteral("gitlab.com");
    // The user query for the host is answered as signed in before `tools` adds the shot's own
    // rules. The two tools expect differently shaped JSON.
    tool.on(HostingWorkspaceFixture::userQuery(host),
            FakeCli::output(github ? R"({"login":"monalisa"})" : R"({"id":7,"username":"monalisa"})"));
    tools(tool);
    if (!session.open(clone))
        return false;
    session.content()->setSelectedView(SidebarItem::Kind::reviews);
    // A null cast means the reviews destination did not show a ReviewListView, and the shot fails.
    auto *screen = qobject_cast<ReviewListView *>(session.content()->currentScreen());
    if (!screen)
        return false;
    // Waits up to 10 seconds for the banner's badge to exist and stop waiting. The result is not
    // checked, so `stage` runs either way.
    ScreenshotSession::waitFor(
        [screen] { return screen->banner()->badge() && !screen->banner()->badge()->isWaiting(); }, 10000);
    const bool saved = stage(*screen);
    // The next shot starts from the demo repository again.
    session.content()->setSelectedView(SidebarItem::Kind::fileStatus);
    // The result of reopening does not affect the return value, which reports the picture only.
    session.open(repository);
    return saved;
}

bool saveLoadedReviewList(ScreenshotSession &session, const QString &repository, const QString &name, int count,
                          bool select)
{
    // The shot name goes into the project path, so rules left in the shared tool by one shot never
    // match another shot's calls.
    const QString project = QStringLiteral("ravidiv/") + name + QStringLiteral("-desktop-client-with-a-long-name");
    const QByteArray requests = screenshotPullRequests(count, QStringLiteral("https://github.com/") + project);
    return saveReviewList(
        session, repository, HostingPlatform::github, project,
        [&](FakeCli &gh) {
            // One rule answers the list call for this project with the whole generated array.
            gh.onPrefix({QStringLiteral("pr"), QStringLiteral("list"), QStringLiteral("--repo"), project},
                        FakeCli::output(requests));
            // Each request gets a pr view rule keyed by its own number that returns its own JSON,
            // so selecting any row finds its detail.
            const QJsonArray list = QJsonDocument::fromJson(requests).array();
            for (const QJsonValue &request : list)
                gh.onPrefix({QStringLiteral("pr"), QStringLiteral("view"),
                             QString::number(request[QStringLiteral("number")].toInteger()), QStringLiteral("--repo"),
                             project},
                            FakeCli::output(QJsonDocument(request.toObject()).toJson(QJsonDocument::Compact)));
            // Any markdown rendering call gets the same short HTML.
            gh.onPrefix({QStringLiteral("api"), QStringLiteral("markdown")},
                        FakeCli::output("<p>把登录流程拆成两步，并加入一次性验证码。</p>"));
        },
        [&](ReviewListView &screen) {
            // Fails if the list pane never reaches the list state, for example when the fake list
            // call went unanswered.
            if (!ScreenshotSession::waitFor([&] { return screen.listState() == ReviewListView::ListState::list; }))
                return false;
            if (select) {
                // rows().value(0) returns a default row for an empty list instead of asserting.
                // The detail load is then awaited and its result ignored.
                screen.viewModel().setSelectedRequest(screen.listModel()->rows().value(0).request);
                ScreenshotSession::waitFor([&] { return !screen.viewModel().isLoadingDetail(); });
            }
            session.settle();
            return session.save(&screen, name);
        });
}

// Waits until the list pane shows `state`, then saves.
std::function<bool(ReviewListView &)> saveReviewListIn(ScreenshotSession &session, ReviewListView::ListState state,
                                                       const QString &name)
{
    // The returned function holds `session` by reference, so it must run while that session is
    // still alive.
    return [&session, state, name](ReviewListView &screen) {
        if (!ScreenshotSession::waitFor([&] { return screen.listState() == state; }))
            return false;
        session.settle();
        return session.save(&screen, name);
    };
}

// A hosting context of its own for a settings shot: fake gh and glab (gh missing when asked).
struct SettingsHosting
{
    // The tools are declared before providers, so they exist when the providers' initializer asks
    // them for their locators.
    FakeCli gh{QStringLiteral("gh")};
    FakeCli glab{QStringLiteral("glab")};
    HostingProviderRegistry providers;
    // Built in the constructor body because it needs the session's defaults and the address of
    // providers.
    std::unique_ptr<HostingWorkspaceViewModel> model;
    // Holds the long-named repository folder that load creates, and is removed with the struct.
    QTemporaryDir folder;

    // `ghDelay`: seconds gh takes to answer its version (a check still running).
    SettingsHosting(ScreenshotSession &session, bool ghInstalled = true, double ghDelay = 0)
        : providers(GitHubCLIProvider(CLICommandRunner::shared(), ghInstalled ? gh.locator() : FakeCli::emptyLocator()),
                    GitLabCLIProvider(CLICommandRunner::shared(), glab.locator()))
    {
        // delaySeconds makes the version answer take that long. A delay of 30 keeps the check
        // running while the picture is taken.
        FakeCli::Reply version = FakeCli::output("gh version 2.23.0 (2023-02-08)\n");
        version.delaySeconds = ghDelay;
        gh.on({QStringLiteral("--version")}, version);
        glab.on({QStringLiteral("--version")}, FakeCli::output("glab 1.36.0 (2023-12-12)\n"));
        model = std::make_unique<HostingWorkspaceViewModel>(
            HostingWorkspaceViewModel::Dependencies{&session.content()->host().defaults(), &providers});
    }

    // Loads a repository in a long-named folder whose one remote has `url`; waits for its
    // check unless told not to.
    bool load(const QString &url, bool wait = true)
    {
        // The folder is created but never made a git repository. The model gets only the record
        // with its single remote.
        const QString path =
            folder.filePath(QStringLiteral("一个名字相当长的仓库目录用来检查路径在设置里如何从中间截断/project-2024"));
        QDir().mkpath(path);
        Repository repository;
        repository.path = path;
        repository.name = QStringLiteral("project-2024");
        repository.remotes = {GitRemote(QStringLiteral("origin"), url)};
        const QFuture<void> loaded = model->load(repository);
        // With `wait` false this returns true immediately and leaves the check running.
        return !wait || ScreenshotSession::waitFor([loaded] { return loaded.isFinished(); });
    }
};

// The settings screen over `hosting` in a plain window, on `tab`; `prepare` runs once it shows.
bool saveSettings(ScreenshotSession &session, HostingWorkspaceViewModel &hosting, SettingsView::Tab tab,
                  const QString &name, const std::function<bool(SettingsView &)> &prepare = {})
{
    WindowHost &host = session.content()->host();
    // The view reads the given hosting model and the window host's store, keychain and theme. It
    // is shown in its own ScreenHost window, not in the project window.
    auto *view = new SettingsView({&hosting, &host.store(), &host.keychain(), &host.theme()});
    view->setCurrentTab(tab);
    ScreenHost window(view);
    window.resize(session.window()->size());
    window.show();
    // `prepare` runs after the window shows. If it returns false the shot fails before saving.
    if (prepare && !prepare(*view))
        return false;
    session.settle();
    return session.save(&window, name);
}

// The to-do board in a plain window of the project window's size, over an inbox whose service
// the shot answers: long names, Chinese and English titles, every lane but one filled.
struct TodoInboxWindow
{
    // Declared first because the service's initializer below takes it, and members are built in
    // declaration order.
    TempUserDefaults defaults;
    // The same service object goes to the view model, so the shot can see its recorded loads and
    // answer them.
    std::shared_ptr<ScriptedTodoInboxService> service = std::make_shared<ScriptedTodoInboxService>(defaults);
    std::unique_ptr<TodoInboxViewModel> viewModel;
    std::unique_ptr<TodoInboxBoardView> board;
    Repository app{.path = QStringLiteral("/work/ravidiv-desktop-client-with-a-long-name"),
                   .name = QStringLiteral("ravidiv-desktop-client-with-a-long-name")};
    Repository lib{.path = QStringLiteral("/work/解析器"), .name = QStringLiteral("解析器")};

    explicit TodoInboxWindow(ScreenshotSession &session)
    {
        TodoInboxViewModel::Dependencies dependencies;
        dependencies.defaults = &defaults.defaults();
        dependencies.service = service;
        viewModel = std::make_unique<TodoInboxViewModel>(std::move(dependencies));
        // The board covers the two repositories, and the empty string is passed as its third
        // argument.
        board = std::make_unique<TodoInboxBoardView>(*viewModel, QList<Repository>{app, lib}, QString(),
                                                     TodoInboxBoardView::OpenInRavidiv());
        // The board's clock is frozen at construction so ages do not drift while the shot runs.
        // actions() reads its own current time separately.
        const QDateTime now = QDateTime::currentDateTime();
        board->setClock([now] { return now; });
        board->resize(session.window()->size());
        board->show();
    }

    QFuture<void> refresh() { return viewModel->refresh({app, lib}); }

    // Starts a refresh and waits until the scripted service has recorded a load. It then answers
    // that load with `snapshot` and waits for the refresh to finish.
    bool load(const TodoInboxSnapshot &snapshot)
    {
        QFuture<void> refreshed = refresh();
        if (!ScreenshotSession::waitFor([&] { return !service->loads.isEmpty(); }))
            return false;
        // Answers the newest recorded load, at index size − 1.
        service->finishLoad(service->loads.size() - 1, snapshot);
        return ScreenshotSession::waitFor([&] { return refreshed.isFinished(); });
    }

    QList<TodoInboxAction> actions() const
    {
        const QDateTime now = QDateTime::currentDateTime();
        QList<TodoInboxAction> list;
        // Each action gets the id "a" plus its index and the number 100 plus its index. It gets
        // the short author login at indexes 0, 3, 6 and so on, and the long one otherwise.
        auto add = [&](const Repository &repository, TodoInboxLane lane, const QString &title, const QString &reason,
                       int hoursAgo, TodoInboxUrgency urgency) -> TodoInboxAction & {
            TodoInboxAction action =
                todoAction(QStringLiteral("a%1").arg(list.size()), repository, lane, now.addSecs(-3600 * hoursAgo));
            action.title = title;
            action.reason = reason;
            action.urgency = urgency;
            action.number = 100 + list.size();
            action.author = PlatformUser{list.size() % 3 ? QStringLiteral("monalisa-octocat-with-a-long-login")
                                                         : QStringLiteral("hubot")};
            action.repositoryPath = "ravidiv/" + repository.name;
            list.append(action);
            // The returned reference points into `list` and is valid only until the next add,
            // since appending may reallocate. Each caller finishes editing its action before
            // adding again.
            return list.last();
        };
        // The first action fills the detail pane: a body, branches, and five checks with different
        // conclusions.
        TodoInboxAction &first =
            add(app, TodoInboxLane::review,
                QStringLiteral("登录流程拆成两步，并加入一次性验证码；窄窗口下验证码输入框不再被截断"),
                QStringLiteral("等待你审查"), 2, TodoInboxUrgency::high);
        first.body = QStringLiteral("把登录流程拆成两步，并加入一次性验证码。\n记住设备 30 天，过期后提示重新验证。");
        first.sourceBranch = QStringLiteral("feature/two-step-login-with-one-time-codes");
        first.targetBranch = QStringLiteral("main");
        first.checks = {{QStringLiteral("build (ubuntu-latest, RelWithDebInfo, with a long matrix name)"),
                         CheckConclusion::success, std::nullopt},
                        {QStringLiteral("unit tests"), CheckConclusion::failure, std::nullopt},
                        {QStringLiteral("screenshots"), CheckConclusion::running, std::nullopt},
                        {QStringLiteral("deploy preview"), CheckConclusion::pending, std::nullopt},
                        {QStringLiteral("docs"), CheckConclusion::skipped, std::nullopt}};
        add(lib, TodoInboxLane::review, QStringLiteral("Speed up tokenizer for large files"),
            QStringLiteral("等待你审查"), 30, TodoInboxUrgency::medium);
        add(app, TodoInboxLane::review, QStringLiteral("修复深色模式下的对比度"), QStringLiteral("等待你审查"), 200,
            TodoInboxUrgency::normal);
        // This one becomes a GitLab issue rather than a review.
        TodoInboxAction &issue = add(app, TodoInboxLane::assigned, QStringLiteral("启动时崩溃：窗口打开后 5 秒无响应"),
                                     QStringLiteral("分配给你"), 5, TodoInboxUrgency::high);
        issue.kind = TodoInboxActionKind::issue;
        issue.platform = HostingPlatform::gitlab;
        add(lib, TodoInboxLane::assigned, QStringLiteral("Support <b>markup</b> in titles without rendering it"),
            QStringLiteral("分配给你"), 50, TodoInboxUrgency::normal);
        // A notification with no number and no author, so its row shows neither.
        TodoInboxAction &mention = add(app, TodoInboxLane::mentioned, QStringLiteral("讨论：是否保留旧的快捷键"),
                                       QStringLiteral("提及你"), 1, TodoInboxUrgency::normal);
        mention.kind = TodoInboxActionKind::notification;
        mention.number.reset();
        mention.author.reset();
        // Eight more review items alternate repositories, with the library at even i. Each is 300
        // + 24·i hours old, so i = 7 is 468 hours old.
        for (int i = 0; i < 8; ++i)
            add(i % 2 ? app : lib, TodoInboxLane::review,
                QStringLiteral("Review request %1 with a title long enough to wrap onto a second line").arg(i),
                QStringLiteral("等待你审查"), 300 + 24 * i, TodoInboxUrgency::normal);
        return list;
    }
};
// The home screen in one of its states at the window's size; an alert it raised is what shows.
std::function<bool(ScreenshotSession &, const QString &)> homeShot(HomeShot shot, const QString &name)
{
    return [shot, name](ScreenshotSession &session, const QString &) {
        // The home screen is owned by a unique_ptr and deleted when the shot returns.
        const std::unique_ptr<QWidget> home = makeHomeScreen(shot, session.window()->size());
        home->show();
        session.settle();
        // An extra 300 ms of waiting after settle, before the modal check below.
        QTest::qWait(300);
        QWidget *shown = home.get();
        // If a modal widget other than the home screen itself is active, that widget is saved
        // instead.
        if (QWidget *alert = QApplication::activeModalWidget(); alert && alert != home.get())
            shown = alert;
        return session.save(shown, name);
    };
}

} // namespace

// Each entry pairs a shot name with a function that takes the session and the demo repository
// path. Shots that ignore the path build their own windows or repositories.
QList<ScreenShot> screenShots()
{
    return {
        {QStringLiteral("home"),
         [](ScreenshotSession &session, const QString &) {
             session.settle();
             // Saves the whole project window.
             return session.save(session.window(), QStringLiteral("home"));
         }},
        {QStringLiteral("folder-chooser"),
         [](ScreenshotSession &session, const QString &) {
             // Qt's own dialog, in the language of the locale the script sets.
             auto *home = qobject_cast<RepositoryListView *>(session.content()->homeStage());
             // The home stage must be a RepositoryListView; otherwise the shot fails.
             if (!home)
                 return false;
             // The empty-state add button is what opens the folder chooser.
             home->emptyStateAddButton()->click();
             QFileDialog *chooser = nullptr;
             // Polls the window's children for up to 5 seconds. The assignment inside the lambda
             // keeps the dialog pointer for the save and reject below.
             if (!ScreenshotSession::waitFor(
                     [&] { return (chooser = session.window()->findChild<QFileDialog *>()) != nullptr; }, 5000))
                 return false;
             session.settle();
             const bool saved = session.save(chooser, QStringLiteral("folder-chooser"));
             // Rejecting the dialog lets later shots start without it.
             chooser->reject();
             session.settle();
             return saved;
         }},
        {QStringLiteral("clone-sheet"),
         [](ScreenshotSession &session, const QString &) {
             auto *home = qobject_cast<RepositoryListView *>(session.content()->homeStage());
             if (!home)
                 return false;
             home->emptyStateCloneButton()->click();
             // The sheet pointer is read from the view after the click. If no sheet was opened the
             // shot fails.
             CloneRepositorySheet *sheet = home->cloneSheet();
             if (!sheet)
                 return false;
             // Long URL and path texts, to check how the fields truncate them.
             sheet->urlField()->setText(QStringLiteral("https://github.com/an-organisation-with-a-long-name/"
                                                       "一个名字非常非常长的内部工具仓库-with-an-english-tail.git"));
             sheet->pathField()->setText(
                 QStringLiteral("~/Projects/一个名字非常非常长的内部工具仓库-with-an-english-tail"));
             return saveSheet(session, sheet, QStringLiteral("clone-sheet"));
         }},
        {QStringLiteral("home-header"),
         [](ScreenshotSession &session, const QString &) {
             // false and true choose the header without and with the inbox. The gallery is sized
             // to the project window and freed on return.
             const std::unique_ptr<QWidget> gallery = makeHomeHeaders(false, session.window()->size());
             gallery->show();
             session.settle();
             return session.save(gallery.get(), QStringLiteral("home-header"));
         }},
        {QStringLiteral("home-header-inbox"),
         [](ScreenshotSession &session, const QString &) {
             const std::unique_ptr<QWidget> gallery = makeHomeHeaders(true, session.window()->size());
             gallery->show();
             session.settle();
             return session.save(gallery.get(), QStringLiteral("home-header-inbox"));
         }},
        {QStringLiteral("home-board"), homeShot(HomeShot::board, QStringLiteral("home-board"))},
        {QStringLiteral("home-first-load"), homeShot(HomeShot::firstLoad, QStringLiteral("home-first-load"))},
        {QStringLiteral("home-overlay"), homeShot(HomeShot::overlay, QStringLiteral("home-overlay"))},
        {QStringLiteral("home-alert"), homeShot(HomeShot::alert, QStringLiteral("home-alert"))},
        {QStringLiteral("home-no-results"), homeShot(HomeShot::noResults, QStringLiteral("home-no-results"))},
        {QStringLiteral("home-inbox"), homeShot(HomeShot::inbox, QStringLiteral("home-inbox"))},
        {QStringLiteral("dashboard-lanes"),
         [](ScreenshotSession &session, const QString &) {
             // false and true choose the filled lanes and the first-load lanes.
             const std::unique_ptr<QWidget> gallery = makeDashboardGallery(false, session.window()->size());
             gallery->show();
             session.settle();
             return session.save(gallery.get(), QStringLiteral("dashboard-lanes"));
         }},
        {QStringLiteral("dashboard-lanes-first-load"),
         [](ScreenshotSession &session, const QString &) {
             const std::unique_ptr<QWidget> gallery = makeDashboardGallery(true, session.window()->size());
             gallery->show();
             session.settle();
             return session.save(gallery.get(), QStringLiteral("dashboard-lanes-first-load"));
         }},
        {QStringLiteral("about"),
         [](ScreenshotSession &session, const QString &) {
             // The about window is closed only if one exists. saved is false when none was found.
             RavidivAboutWindowOpener::open();
             QWidget *about = RavidivAboutWindowOpener::window();
             session.settle();
             const bool saved = about && session.save(about, QStringLiteral("about"));
             if (about)
                 about->close();
             return saved;
         }},
        {QStringLiteral("workbench"),
         [](ScreenshotSession &session, const QString &repository) {
             // Opens the demo repository if needed and shows the file status screen.
             auto *view = showDestination<GitWorkspaceView>(session, repository, SidebarItem::Kind::fileStatus);
             if (!view)
                 return false;
             GitWorkspaceViewModel &model = session.workspace();
             // The commit message is set on the model, so the commit field shows it.
             model.setCommitMessage(QStringLiteral("打印问候语"));
             // Selects the first staged change only when there is one, so the diff pane has
             // content.
             if (!model.snapshot().stagedChanges.isEmpty())
                 model.selectChange(model.snapshot().stagedChanges.first());
             session.settle();
             return session.save(view, QStringLiteral("workbench"));
         }},
        {QStringLiteral("workbench-loading"),
         [](ScreenshotSession &session, const QString &repository) {
             // The list as it shows before its line counts, with the sidebar still loading: on a
             // big working tree the counts come well after the list. Also reports the longest
             // time the GUI thread did not answer while the repository opened.
             QElapsedTimer clock;
             // Started before opening, so every reported time is in milliseconds since this point.
             clock.start();
             qint64 last = 0;
             qint64 longest = 0;
             // A 5 ms timer. Each tick measures the time since the previous tick, so a long gap
             // means the GUI thread did not run the timer for that long.
             QTimer ticks;
             ticks.setInterval(5);
             qint64 longestEnded = 0;
             QString stalls;
             QObject::connect(&ticks, &QTimer::timeout, [&] {
                 // Gaps of 20 ms or more are appended as length@end. A 35 ms gap that ends at 412
                 // ms adds " 35@412".
                 if (clock.elapsed() - last >= 20)
                     stalls += QStringLiteral(" %1@%2").arg(clock.elapsed() - last).arg(clock.elapsed());
                 // Keeps the longest gap and the time it ended, for the summary line.
                 if (clock.elapsed() - last > longest) {
                     longest = clock.elapsed() - last;
                     longestEnded = clock.elapsed();
                 }
                 last = clock.elapsed();
             });
             ticks.start();
             // If nothing is open yet the repository is opened without waiting; otherwise a full
             // refresh is started. Either way a load is in progress.
             const bool fresh = !session.workspace().repositoryPath();
             QFuture<void> opening;
             if (fresh)
                 opening = session.startOpening(repository);
             else
                 opening = session.workspace().refresh(WorkspaceRefreshScope::full);
             // The file status view is selected right away, so the list is on screen while line
             // counts are still pending.
             session.content()->setSelectedView(SidebarItem::Kind::fileStatus);
             const GitWorkspaceViewModel &model = session.workspace();
             // A change list counts as half loaded while any entry still waits for its line
             // counts.
             const auto pending = [](const QList<WorkingTreeChange> &changes) {
                 return std::any_of(changes.cbegin(), changes.cend(),
                                    [](const WorkingTreeChange &c) { return c.lineCountsPending; });
             };
             const auto halfLoaded = [&] {
                 return pending(model.snapshot().stagedChanges) || pending(model.snapshot().unstagedChanges);
             };
             // Waits as the program's own event loop does: QTest's waits sleep between their
             // rounds, which would show up here as gaps of the program's.
             const auto runUntil = [&clock](const std::function<bool()> &condition, qint64 limitMs) {
                 const qint64 end = clock.elapsed() + limitMs;
                 while (!condition() && clock.elapsed() < end)
                     QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
                 return condition();
             };
             // Opening ends once the repository is open; its first load goes on after that.
             const auto loadEnded = [&] { return opening.isFinished() && !model.isLoading(); };
             // A small repository can be loaded whole before the half-loaded list is caught.
             if (!runUntil([&] { return halfLoaded() || loadEnded(); }, 30000))
                 return false;
             const qint64 listedAt = clock.elapsed();
             // Runs events for 20 ms with a condition that never holds, so the list can paint
             // before the grab.
             runUntil([] { return false; }, 20);
             // The screen is fetched again after the events ran. If it is not a GitWorkspaceView
             // nothing is saved.
             auto *view = qobject_cast<GitWorkspaceView *>(session.content()->currentScreen());
             const bool saved = view && session.save(view, QStringLiteral("workbench-loading"));
             last = clock.elapsed(); // the picture's own time is not a stall
             // Waits up to 30 seconds more for the opening future to finish and the model to stop
             // loading.
             const bool finished = runUntil(loadEnded, 30000);
             const qint64 finishedAt = clock.elapsed();
             // A little after the end, for what the whole snapshot left queued.
             runUntil([] { return false; }, 100);
             ticks.stop();
             // settle runs only when the load finished, and its result joins the shot's result.
             const bool loaded = finished && session.settle();
             // The report goes to stderr whether or not the shot succeeded.
             std::fprintf(
                 stderr,
                 "workbench-loading: list at %lld ms, all at %lld ms, longest GUI gap %lld ms (ended at %lld ms);"
                 " gaps of 20 ms or more (length@end):%s\n",
                 (long long)listedAt, (long long)finishedAt, (long long)longest, (long long)longestEnded,
                 qPrintable(stalls));
             // The shot succeeds only with the picture saved and the load ended and settled.
             return saved && loaded;
         }},
        {QStringLiteral("stashes"),
         [](ScreenshotSession &session, const QString &repository) {
             auto *view = showDestination<GitStashView>(session, repository, SidebarItem::Kind::stashes);
             // The stash view as it lists the demo repository's stashes.
             return view && session.save(view, QStringLiteral("stashes"));
         }},
        {QStringLiteral("stashes-empty"),
         [](ScreenshotSession &session, const QString &repository) {
             // A fresh repository with one commit and no stash, for the empty list.
             TestRepo repo;
             repo.commitFile(QStringLiteral("README.md"), "# 演示\n", QStringLiteral("初始提交"));
             return onRepository(session, repo, repository, [&] {
                 session.content()->setSelectedView(SidebarItem::Kind::stashes);
                 session.settle();
                 // Saves the whole window, so the sidebar shows around the empty state.
                 return session.save(session.window(), QStringLiteral("stashes-empty"));
             });
         }},
        {QStringLiteral("stash-create-sheet"),
         [](ScreenshotSession &session, const QString &repository) {
             auto *view = showDestination<GitStashView>(session, repository, SidebarItem::Kind::stashes);
             if (!view)
                 return false;
             view->requestCreate();
             return saveSheet(session, view->createSheet(), QStringLiteral("stash-create-sheet"));
         }},
        {QStringLiteral("stash-restore-sheet"),
         [](ScreenshotSession &session, const QString &repository) {
             auto *view = showDestination<GitStashView>(session, repository, SidebarItem::Kind::stashes);
             if (!view)
                 return false;
             // The sheet restores the first listed stash in pop mode.
             view->requestRestore(stashAt(session, 0), StashRestoreMode::pop);
             return saveSheet(session, view->restoreSheet(), QStringLiteral("stash-restore-sheet"));
         }},
        {QStringLiteral("stash-branch-sheet"),
         [](ScreenshotSession &session, const QString &repository) {
             auto *view = showDestination<GitStashView>(session, repository, SidebarItem::Kind::stashes);
             if (!view)
                 return false;
             // The branch sheet uses the second listed stash.
             view->requestBranch(stashAt(session, 1));
             return saveSheet(session, view->branchSheet(), QStringLiteral("stash-branch-sheet"));
         }},
        {QStringLiteral("stash-drop-confirmation"),
         [](ScreenshotSession &session, const QString &repository) {
             auto *view = showDestination<GitStashView>(session, repository, SidebarItem::Kind::stashes);
             if (!view)
                 return false;
             view->requestDrop(stashAt(session, 0));
             return saveSheet(session, view->dropConfirmation(), QStringLiteral("stash-drop-confirmation"));
         }},
        {QStringLiteral("branches"),
         [](ScreenshotSession &session, const QString &repository) {
             auto *view = showDestination<BranchOverviewView>(session, repository, SidebarItem::Kind::branches);
             return view && session.save(view, QStringLiteral("branches"));
         }},
        {QStringLiteral("branches-other"),
         [](ScreenshotSession &session, const QString &repository) {
             auto *view = showDestination<BranchOverviewView>(session, repository, SidebarItem::Kind::branches);
             if (!view)
                 return false;
             // The longest name, to see it cut in the list and the header.
             QString longest;
             // Picks the longest local branch by character count. On a tie the earlier one is
             // kept, since only a strictly longer name replaces it.
             for (const Branch &branch : session.workspace().snapshot().localBranches) {
                 if (branch.name.size() > longest.size())
                     longest = branch.name;
             }
             view->setSelectedKey(longest);
             session.settle();
             return session.save(view, QStringLiteral("branches-other"));
         }},
        {QStringLiteral("branch-create-sheet"),
         [](ScreenshotSession &session, const QString &repository) {
             auto *view = showDestination<BranchOverviewView>(session, repository, SidebarItem::Kind::branches);
             if (!view)
                 return false;
             view->requestCreateBranch();
             // The name is typed only if a sheet opened. saveSheet fails the shot on null.
             if (view->createSheet())
                 view->createSheet()->nameField()->setText(QStringLiteral("feature/设置页面"));
             return saveSheet(session, view->createSheet(), QStringLiteral("branch-create-sheet"));
         }},
        // A name git's check refuses, submitted with Return: the refusal under the field.
        {QStringLiteral("branch-create-refused-sheet"),
         [](ScreenshotSession &session, const QString &repository) {
             auto *view = showDestination<BranchOverviewView>(session, repository, SidebarItem::Kind::branches);
             if (!view)
                 return false;
             view->requestCreateBranch();
             WorkspaceCreateBranchSheet *sheet = view->createSheet();
             if (!sheet)
                 return false;
             // git refuses ref names containing "..", so the check rejects this one.
             sheet->nameField()->setText(QStringLiteral("feature/坏..名称"));
             QTest::keyClick(sheet->nameField(), Qt::Key_Return);
             // The wait result is ignored, so the sheet is saved even if the refusal never shows.
             ScreenshotSession::waitFor([sheet] { return sheet->isRefusalShown(); });
             return saveSheet(session, sheet, QStringLiteral("branch-create-refused-sheet"));
         }},
        {QStringLiteral("branch-rename-sheet"),
         [](ScreenshotSession &session, const QString &repository) {
             auto *view = showDestination<BranchOverviewView>(session, repository, SidebarItem::Kind::branches);
             if (!view)
                 return false;
             // requestRename takes no name, so this selection decides which branch the sheet
             // renames.
             view->setSelectedKey(QStringLiteral("fix/crash-on-open"));
             view->requestRename();
             return saveSheet(session, view->renameSheet(), QStringLiteral("branch-rename-sheet"));
         }},
        {QStringLiteral("branch-delete-confirmation"),
         [](ScreenshotSession &session, const QString &repository) {
             auto *view = showDestination<BranchOverviewView>(session, repository, SidebarItem::Kind::branches);
             if (!view)
                 return false;
             view->requestDelete(QStringLiteral("fix/crash-on-open"));
             return saveSheet(session, view->deleteConfirmation(), QStringLiteral("branch-delete-confirmation"));
         }},
        {QStringLiteral("remotes"),
         [](ScreenshotSession &session, const QString &repository) {
             auto *view = showDestination<RemoteOverviewView>(session, repository, SidebarItem::Kind::remotes);
             if (!view)
                 return false;
             // Selects the first remote branch if there is one. Otherwise the view is saved with
             // nothing selected.
             const QList<Branch> branches = view->remoteBranches();
             if (!branches.isEmpty())
                 view->setSelectedRemoteBranchName(branches.first().name);
             session.settle();
             return session.save(view, QStringLiteral("remotes"));
         }},
        {QStringLiteral("remote-checkout-sheet"),
         [](ScreenshotSession &session, const QString &repository) {
             auto *view = showDestination<RemoteOverviewView>(session, repository, SidebarItem::Kind::remotes);
             if (!view)
                 return false;
             // The longest remote branch, to see the sheet with a long name.
             std::optional<Branch> longest;
             for (const Branch &branch : view->remoteBranches()) {
                 // The first branch fills the empty optional, and after that only a strictly
                 // longer name replaces it.
                 if (!longest || branch.name.size() > longest->name.size())
                     longest = branch;
             }
             // With no remote branches there is nothing to check out, so the shot fails.
             if (!longest)
                 return false;
             view->requestCheckout(*longest);
             return saveSheet(session, view->checkoutSheet(), QStringLiteral("remote-checkout-sheet"));
         }},
        {QStringLiteral("tags"),
         [](ScreenshotSession &session, const QString &repository) {
             auto *view = showDestination<TagListView>(session, repository, SidebarItem::Kind::tags);
             if (!view)
                 return false;
             // Selects a tag by name before saving.
             view->setSelectedKey(QStringLiteral("v0.9.0"));
             session.settle();
             return session.save(view, QStringLiteral("tags"));
         }},
        {QStringLiteral("tag-create-sheet"),
         [](ScreenshotSession &session, const QString &repository) {
             auto *view = showDestination<TagListView>(session, repository, SidebarItem::Kind::tags);
             if (!view)
                 return false;
             view->requestCreateTag();
             return saveSheet(session, view->createSheet(), QStringLiteral("tag-create-sheet"));
         }},
        {QStringLiteral("tag-delete-confirmation"),
         [](ScreenshotSession &session, const QString &repository) {
             auto *view = showDestination<TagListView>(session, repository, SidebarItem::Kind::tags);
             if (!view)
                 return false;
             // Asks to delete a tag by name, which opens the confirmation.
             view->requestDelete(QStringLiteral("v1.1.0"));
             return saveSheet(session, view->deleteConfirmation(), QStringLiteral("tag-delete-confirmation"));
         }},
        {QStringLiteral("worktrees"),
         [](ScreenshotSession &session, const QString &repository) {
             auto *view = showDestination<WorktreeListView>(session, repository, SidebarItem::Kind::worktrees);
             if (!view)
                 return false;
             // The linked worktree with the longest folder name.
             QString longest;
             // Scans every worktree in the snapshot and keeps the longest path.
             for (const GitWorktreeInfo &worktree : session.workspace().snapshot().worktrees) {
                 if (worktree.path.size() > longest.size())
                     longest = worktree.path;
             }
             view->setSelectedKey(longest);
             session.settle();
             return session.save(view, QStringLiteral("worktrees"));
         }},
        {QStringLiteral("worktrees-inside-repository"),
         [](ScreenshotSession &session, const QString &repository) {
             auto *view = showDestination<WorktreeListView>(session, repository, SidebarItem::Kind::worktrees);
             if (!view)
                 return false;
             // The in-repository folder with its warning.
             return withWorktreeParent(session, WorktreeParentPreset::claudeCode, [&] {
                 session.settle();
                 return session.save(view, QStringLiteral("worktrees-inside-repository"));
             });
         }},
        {QStringLiteral("worktree-parent-menu"),
         [](ScreenshotSession &session, const QString &repository) {
             auto *view = showDestination<WorktreeListView>(session, repository, SidebarItem::Kind::worktrees);
             if (!view)
                 return false;
             // Two entries, so the removal item shows too.
             return withWorktreeParent(session, WorktreeParentPreset::codex, [&] {
                 QToolButton *button = view->parentControls()->menuButton();
                 QMenu *menu = view->parentControls()->menu();
                 // The menu pops up at the button's bottom-left corner in global coordinates.
                 menu->popup(button->mapToGlobal(QPoint(0, button->height())));
                 session.settle();
                 // Only the menu widget is saved. It is closed afterwards, before the preset is
                 // removed.
                 const bool saved = session.save(menu, QStringLiteral("worktree-parent-menu"));
                 menu->close();
                 return saved;
             });
         }},
        {QStringLiteral("worktree-create-sheet"),
         [](ScreenshotSession &session, const QString &repository) {
             auto *view = showDestination<WorktreeListView>(session, repository, SidebarItem::Kind::worktrees);
             if (!view)
                 return false;
             // The source branch is set after the sheet opens, so its preview uses the long name.
             view->requestCreateWorktree();
             // The longest branch as source, to see a long path in the preview.
             QString longest;
             // Finds the longest local branch, as in branches-other.
             for (const Branch &branch : session.workspace().snapshot().localBranches) {
                 if (branch.name.size() > longest.size())
                     longest = branch.name;
             }
             if (view->createSheet())
                 view->createSheet()->setSourceBranch(longest);
             return saveSheet(session, view->createSheet(), QStringLiteral("worktree-create-sheet"));
         }},
        {QStringLiteral("worktree-remove-confirmation"),
         [](ScreenshotSession &session, const QString &repository) {
             auto *view = showDestination<WorktreeListView>(session, repository, SidebarItem::Kind::worktrees);
             // Needs at least two worktrees and asks to remove the last listed one.
             if (!view || session.workspace().snapshot().worktrees.size() < 2)
                 return false;
             view->requestRemove(session.workspace().snapshot().worktrees.last().path);
             return saveSheet(session, view->removeConfirmation(), QStringLiteral("worktree-remove-confirmation"));
         }},
        {QStringLiteral("branch-list"),
         [](ScreenshotSession &session, const QString &repository) {
             // A plain window of the project window's size over the demo repository, with its own
             // GitManager.
             BranchListWindow window(session, repository);
             if (!window.loaded())
                 return false;
             session.settle();
             // The first picture's result is kept, and the shot goes on even if saving it failed.
             bool saved = session.save(&window.host, QStringLiteral("branch-list"));
             // The older create sheet with git's refusal of a name.
             window.view->requestCreateBranch();
             CreateBranchSheet *sheet = window.view->createSheet();
             if (!sheet)
                 return false;
             sheet->nameField()->setText(QStringLiteral("feature/坏..名称"));
             // Submits with the primary button rather than Return.
             sheet->primaryButton()->click();
             // Waits for the error label. The result is ignored.
             ScreenshotSession::waitFor([sheet] { return sheet->errorLabel()->isVisible(); });
             // saveSheet is called first, so the sheet is saved and closed even when the earlier
             // picture failed.
             return saveSheet(session, sheet, QStringLiteral("branch-list-create-sheet")) && saved;
         }},
        // The merge from the older branch list on a repository of its own: the wizard, its
        // error, the conflicts, the list during the merge, everything resolved.
        {QStringLiteral("merge-flow"),
         [](ScreenshotSession &session, const QString &) {
             // Its own conflict repository, freed when the shot returns.
             const std::unique_ptr<TestRepo> repo = conflictRepository();
             BranchListWindow window(session, repo->path());
             if (!window.loaded())
                 return false;
             BranchListView *view = window.view;
             view->requestMerge(QStringLiteral("feature/搜索改进"));
             MergeWizardView *wizard = view->mergeWizard();
             if (!wizard)
                 return false;
             session.settle();
             // Each picture's result is combined into `saved`, and the later steps still run after
             // a failure.
             bool saved = session.save(wizard, QStringLiteral("merge-wizard"));

             // Fast-forward only cannot merge diverged branches: the alert.
             wizard->strategyPicker()->setCurrentIndex(2);
             emit wizard->strategyPicker()->activated(2);
             wizard->mergeButton()->click();
             if (!ScreenshotSession::waitFor([wizard] { return wizard->errorAlert() != nullptr; }))
                 return false;
             session.settle();
             saved = session.save(wizard->errorAlert(), QStringLiteral("merge-wizard-error")) && saved;
             // accept closes the alert so the wizard can be used again.
             wizard->errorAlert()->accept();

             // Back to the first strategy and merge again. This time the merge stops on the
             // conflicts.
             wizard->strategyPicker()->setCurrentIndex(0);
             emit wizard->strategyPicker()->activated(0);
             wizard->mergeButton()->click();
             MergeViewModel *vm = view->mergeViewModel();
             // Waits for both the conflict sheet to appear and the merge to stop running.
             if (!ScreenshotSession::waitFor([&] { return view->conflictSheet() && !vm->isMerging(); }))
                 return false;
             ConflictResolutionView *sheet = view->conflictSheet();
             session.settle();
             saved = session.save(sheet, QStringLiteral("conflict-sheet")) && saved;

             // Put aside, the list offers to abort the merge.
             sheet->reject();
             // Waits for the sheet to be gone and the list to finish reloading.
             if (!ScreenshotSession::waitFor([&] { return !view->conflictSheet() && !view->isLoading(); }))
                 return false;
             session.settle();
             saved = session.save(&window.host, QStringLiteral("branch-list-merging")) && saved;

             // A new conflict view on the same view model, parented to the list view, replaces the
             // one rejected above.
             auto *again = new ConflictResolutionView(vm, view);
             again->open();
             // One after the other, as a user would: each takes the index.
             for (const QString &file : vm->conflictFiles()) {
                 // Each resolve is awaited before the next file starts.
                 const QFuture<void> resolving = vm->resolveWithOurs(file);
                 ScreenshotSession::waitFor([&] { return resolving.isFinished(); });
             }
             // Every conflict must be gone before the resolved picture is taken.
             if (!ScreenshotSession::waitFor([&] { return vm->conflictFiles().isEmpty(); }))
                 return false;
             session.settle();
             saved = session.save(again, QStringLiteral("conflict-sheet-resolved")) && saved;
             // Aborts the merge and waits for the result to clear. The abort's outcome does not
             // change the return value.
             again->abortButton()->click();
             ScreenshotSession::waitFor([&] { return vm->mergeResult() == std::nullopt; });
             session.settle();
             return saved;
         }},
        {QStringLiteral("history"),
         [](ScreenshotSession &session, const QString &repository) {
             auto *view = showDestination<CommitHistoryView>(session, repository, SidebarItem::Kind::commits);
             // Fails unless the history finishes loading with at least one commit.
             if (!view || !ScreenshotSession::waitFor([view] { return !view->isLoading() && view->commitCount() > 0; }))
                 return false;
             // The merge commit with its files, the second file's diff on the right.
             const GitHistoryTableContent &content = view->content();
             // Selects the first row with more than one parent, as mergeCommit does on its own
             // store.
             for (int row = 0; row < content.rowCount(); ++row) {
                 if (content.store->parentCount(row) > 1) {
                     view->setSelectedHash(content.store->hash(row));
                     break;
                 }
             }
             CommitChangesSplitView *split = view->commitPanel()->splitView();
             // The second file is chosen only when the split view exists, has finished loading
             // files and lists at least two.
             if (split && ScreenshotSession::waitFor([split] { return !split->isLoadingFiles(); })
                 && split->changedFiles().size() > 1)
                 split->setSelectedPath(split->changedFiles().at(1).path);
             // The search text is set after the selection and cleared after the save, so later
             // shots see the unfiltered history.
             view->setSearchText(QStringLiteral("登录"));
             session.settle();
             // The null check covers a commit panel without a split view.
             ScreenshotSession::waitFor([split] { return !split || !split->isLoadingDiff(); });
             session.settle();
             const bool saved = session.save(view, QStringLiteral("history"));
             view->setSearchText(QString());
             return saved;
         }},
        {QStringLiteral("branch-graph"),
         [](ScreenshotSession &session, const QString &repository) {
             if (!session.workspace().repositoryPath() && !session.open(repository))
                 return false;
             // The graph view is built directly over the session's workspace, outside the window,
             // at a fixed 1000×660.
             BranchGraphView view(&session.workspace());
             view.resize(1000, 660);
             view.show();
             if (!ScreenshotSession::waitFor(
                     [&view] { return !view.history()->isLoading() && view.history()->commitCount() > 0; }))
                 return false;
             session.settle();
             return session.save(&view, QStringLiteral("branch-graph"));
         }},
        {QStringLiteral("commit-detail"),
         [](ScreenshotSession &session, const QString &repository) {
             // Built on the merge commit from mergeCommit, outside the window, at 720×640.
             CommitDetailView view(mergeCommit(repository), repository);
             view.resize(720, 640);
             view.show();
             session.settle();
             return session.save(&view, QStringLiteral("commit-detail"));
         }},
        {QStringLiteral("commit-diff"),
         [](ScreenshotSession &session, const QString &repository) {
             CommitDetailView view(mergeCommit(repository), repository);
             view.resize(720, 640);
             view.show();
             // showDiff opens a sheet. The DiffView is then found among the sheet's children.
             view.showDiff();
             QDialog *sheet = view.diffSheet();
             DiffView *diff = sheet ? sheet->findChild<DiffView *>() : nullptr;
             // Fails unless the split view ends up with a selected diff.
             if (!diff || !ScreenshotSession::waitFor([diff] { return diff->splitView()->selectedDiff().has_value(); }))
                 return false;
             return saveSheet(session, sheet, QStringLiteral("commit-diff"));
         }},
        {QStringLiteral("revert-wizard"),
         [](ScreenshotSession &session, const QString &repository) {
             const Commit commit = mergeCommit(repository);
             // A revert wizard for the merge commit's hash and message, parented to the project
             // window.
             auto *wizard = new RevertWizardView(commit.hash, commit.message, repository, std::nullopt, std::nullopt,
                                                 session.window());
             wizard->open();
             return saveSheet(session, wizard, QStringLiteral("revert-wizard"));
         }},
        {QStringLiteral("force-push"),
         [](ScreenshotSession &session, const QString &repository) {
             auto *view =
                 new ForcePushView(QStringLiteral("main"), repository, std::nullopt, std::nullopt, session.window());
             view->open();
             // A wrong confirmation shows the error row; nothing is pushed.
             view->confirmationField()->setText(QStringLiteral("force"));
             view->pushButton()->click();
             return saveSheet(session, view, QStringLiteral("force-push"));
         }},
        {QStringLiteral("history-merge-confirmation"),
         [](ScreenshotSession &session, const QString &repository) {
             auto *view = showDestination<CommitHistoryView>(session, repository, SidebarItem::Kind::commits);
             // Needs more than one commit.
             if (!view || !ScreenshotSession::waitFor([view] { return !view->isLoading() && view->commitCount() > 1; }))
                 return false;
             const GitHistoryTableContent &content = view->content();
             // The row index is rowCount() − 1, the table's last row, so with 30 rows it is row
             // 29.
             view->requestOperation(GitHistoryOperation::merge, content.store->commit(content.rowCount() - 1));
             return saveSheet(session, view->confirmation(), QStringLiteral("history-merge-confirmation"));
         }},
        {QStringLiteral("pull-sheet"),
         [](ScreenshotSession &session, const QString &repository) {
             if (!session.workspace().repositoryPath() && !session.open(repository))
                 return false;
             // The pull sheet is opened over the session's workspace and closed by saveSheet.
             auto *sheet = new GitPullSheet(&session.workspace(), session.window());
             sheet->open();
             return saveSheet(session, sheet, QStringLiteral("pull-sheet"));
         }},
        {QStringLiteral("pull-progress"),
         [](ScreenshotSession &session, const QString &repository) {
             // A real pull from a remote one commit ahead; the window is taken while it runs.
             auto remote = TestRepo::bare();
             TestRepo repo;
             repo.commitFile(QStringLiteral("README.md"), "# 演示\n", QStringLiteral("初始提交"))
                 .addRemote(QStringLiteral("origin"), remote->path())
                 .pushUpstream(QStringLiteral("origin"), QStringLiteral("main"));
             TestRepo other(false);
             // A second repository fills its own folder by cloning the remote into ".".
             other.git({QStringLiteral("clone"), QStringLiteral("-q"), remote->path(), QStringLiteral(".")});
             // Large enough to be received over a while, so git reports how far it got.
             QByteArray noise(48 * 1024 * 1024, Qt::Uninitialized);
             quint32 state = 2463534242u;
             for (char &byte : noise) {
                 // xorshift steps give pseudo-random bytes that compress poorly, so the transfer
                 // really carries the full size.
                 state ^= state << 13, state ^= state >> 17, state ^= state << 5;
                 byte = char(state);
             }
             other.write(QStringLiteral("assets/archive.bin"), noise);
             other.commitFile(QStringLiteral("notes.txt"), "远端的新提交\n", QStringLiteral("远端提交"));
             other.git(
                 {QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("origin"), QStringLiteral("main")});
             return onRepository(session, repo, repository, [&] {
                 session.content()->setSelectedView(SidebarItem::Kind::fileStatus);
                 session.settle();
                 // The banner is looked up before the pull starts. If none exists the wait ends at
                 // once and nothing is saved.
                 auto *banner = session.window()->findChild<GitRemoteProgressBanner *>();
                 auto *sheet = new GitPullSheet(&session.workspace(), session.window());
                 sheet->open();
                 // The primary button starts the pull.
                 sheet->primaryButton()->click();
                 // Once git has reported a share, or as soon as the pull started when it never does.
                 ScreenshotSession::waitFor(
                     [banner] {
                         // Waits up to 20 seconds. The wait also ends when the banner is missing
                         // or hidden, so a finished pull does not hold it up.
                         return !banner || !banner->isVisible()
                             || GitRemoteProgressBanner::progressFraction(banner->accessibleValue()).has_value();
                     },
                     20000);
                 // A banner that is gone or hidden at this point fails the shot.
                 const bool saved =
                     banner && banner->isVisible() && session.save(session.window(), QStringLiteral("pull-progress"));
                 session.settle();
                 return saved;
             });
         }},
        {QStringLiteral("conflict-banner"),
         [](ScreenshotSession &session, const QString &repository) {
             TestRepo repo;
             // Builds the three-file stopped merge.
             conflictedMerge(repo);
             return onRepository(session, repo, repository, [&] {
                 session.content()->setSelectedView(SidebarItem::Kind::fileStatus);
                 session.settle();
                 // Looks up the window's operation banner; a missing banner or failed save fails
                 // the shot.
                 auto *banner = session.window()->findChild<GitOperationBanner *>();
                 if (!banner || !session.save(session.window(), QStringLiteral("conflict-banner")))
                     return false;
                 // showResolver opens the sheet. The wait below needs it to show a non-empty path.
                 banner->showResolver();
                 GitConflictResolverSheet *sheet = banner->resolver();
                 if (!sheet || !ScreenshotSession::waitFor([sheet] {
                         return sheet->shownPath().has_value() && !sheet->shownPath()->isEmpty();
                     }))
                     return false;
                 session.settle();
                 if (!session.save(sheet, QStringLiteral("conflict-resolver")))
                     return false;
                 // The incoming deletion.
                 sheet->selectPath(QStringLiteral("docs/旧说明.md"));
                 // Waits for the deleted file to be shown. The result is ignored.
                 ScreenshotSession::waitFor([sheet] { return sheet->shownPath() == QStringLiteral("docs/旧说明.md"); });
                 return saveSheet(session, sheet, QStringLiteral("conflict-resolver-deleted"));
             });
         }},
        {QStringLiteral("conflicted-diff"),
         [](ScreenshotSession &session, const QString &repository) {
             TestRepo repo;
             conflictedMerge(repo);
             return onRepository(session, repo, repository, [&] {
                 session.content()->setSelectedView(SidebarItem::Kind::fileStatus);
                 session.settle();
                 GitWorkspaceViewModel &model = session.workspace();
                 // Selects README.md wherever it appears among all changes. If it appears more
                 // than once, the last match stays selected.
                 for (const WorkingTreeChange &change : model.snapshot().allChanges()) {
                     if (change.path == QStringLiteral("README.md"))
                         model.selectChange(change);
                 }
                 session.settle();
                 return session.save(session.window(), QStringLiteral("conflicted-diff"));
             });
         }},
        {QStringLiteral("rebase-banner"),
         [](ScreenshotSession &session, const QString &repository) {
             // A rebase of three commits that stopped on the second.
             TestRepo repo;
             // topic has three commits, and the second one edits c.txt, which main also edits.
             // Rebasing topic onto main replays the first commit and stops on the second.
             repo.commitFile(QStringLiteral("c.txt"), "base\n", QStringLiteral("base"))
                 .checkoutNew(QStringLiteral("topic"))
                 .commitFile(QStringLiteral("one.txt"), "1\n", QStringLiteral("第一步"))
                 .commitFile(QStringLiteral("c.txt"), "topic\n", QStringLiteral("第二步"))
                 .commitFile(QStringLiteral("three.txt"), "3\n", QStringLiteral("第三步"))
                 .checkout(QStringLiteral("main"))
                 .commitFile(QStringLiteral("c.txt"), "main\n", QStringLiteral("主分支"))
                 .checkout(QStringLiteral("topic"));
             // Runs the rebase that stops partway, leaving the repository mid-rebase.
             repo.gitStatus({QStringLiteral("rebase"), QStringLiteral("main")});
             return onRepository(session, repo, repository, [&] {
                 session.content()->setSelectedView(SidebarItem::Kind::commits);
                 session.settle();
                 return session.save(session.window(), QStringLiteral("rebase-banner"));
             });
         }},
        {QStringLiteral("gitflow-setup"),
         [](ScreenshotSession &session, const QString &repository) {
             // Shows the git flow screen on the demo repository as it is.
             auto *view = showDestination<GitFlowWorkspaceView>(session, repository, SidebarItem::Kind::gitFlow);
             return view && session.save(view, QStringLiteral("gitflow-setup"));
         }},
        {QStringLiteral("gitflow"),
         [](ScreenshotSession &session, const QString &repository) {
             TestRepo repo;
             repo.commitFile(QStringLiteral("README.md"), "# 演示\n", QStringLiteral("初始提交"))
                 .branch(QStringLiteral("develop"));
             // As the panel's own initialisation writes it.
             const std::pair<const char *, const char *> keys[] = {{"gitflow.branch.master", "main"},
                                                                   {"gitflow.branch.develop", "develop"},
                                                                   {"gitflow.prefix.feature", "feature/"},
                                                                   {"gitflow.prefix.release", "release/"},
                                                                   {"gitflow.prefix.hotfix", "hotfix/"}};
             for (const auto &[key, value] : keys)
                 repo.git({QStringLiteral("config"), QString::fromLatin1(key), QString::fromLatin1(value)});
             // Adds two feature branches (one with a long name), a release branch and a hotfix
             // branch.
             for (const char *name :
                  {"feature/登录页面", "feature/一个相当长的功能分支名称用来检查行在窄窗口里如何截断", "release/1.2",
                   "hotfix/1.1.1"})
                 repo.branch(QString::fromUtf8(name));
             return onRepository(session, repo, repository, [&] {
                 session.content()->setSelectedView(SidebarItem::Kind::gitFlow);
                 session.settle();
                 return session.save(session.window(), QStringLiteral("gitflow"));
             });
         }},
        {QStringLiteral("submodules"),
         [](ScreenshotSession &session, const QString &repository) {
             // Alive for the whole shot, so the submodule commands below run while it is in
             // effect.
             AllowFileTransport fileTransport;
             // Four one-commit repositories used as the submodules' sources.
             TestRepo libraries[4];
             for (TestRepo &library : libraries)
                 library.commitFile(QStringLiteral("lib.txt"), "lib\n", QStringLiteral("lib"));
             TestRepo repo;
             repo.commitFile(QStringLiteral("README.md"), "# 演示\n", QStringLiteral("初始提交"));
             // Three submodules are added normally.
             repo.addSubmodule(libraries[0], QStringLiteral("Vendor/networking"))
                 .addSubmodule(libraries[1], QStringLiteral("Vendor/一个名称很长的子模块目录/用来检查路径如何截断"))
                 .addSubmodule(libraries[2], QStringLiteral("Vendor/moved"));
             // Afterwards one submodule is deinitialised, one has its checkout moved, and a fourth
             // is left in conflict.
             repo.deinitSubmodule(QStringLiteral("Vendor/一个名称很长的子模块目录/用来检查路径如何截断"))
                 .moveSubmoduleCheckout(libraries[2], QStringLiteral("Vendor/moved"))
                 .makeSubmoduleConflict(libraries[3], QStringLiteral("Vendor/conflict"));
             return onRepository(session, repo, repository, [&] {
                 session.content()->setSelectedView(SidebarItem::Kind::submodules);
                 session.settle();
                 // Keyboard focus on one row: its button is the one the space bar presses.
                 if (auto *view = qobject_cast<GitSubmoduleWorkspaceView *>(session.content()->currentScreen())) {
                     // Activates the project window so the focus set below takes effect.
                     QApplication::setActiveWindow(session.window());
                     // As after the Tab key brought the focus to the list.
                     session.window()->setAttribute(Qt::WA_KeyboardFocusChange);
                     view->list()->setFocus(Qt::TabFocusReason);
                     // Starts on Vendor/moved, and Down then moves the current row to the one
                     // after it.
                     view->list()->setCurrentIndex(view->model()->indexOfKey(QStringLiteral("Vendor/moved")));
                     QTest::keyClick(view->list(), Qt::Key_Down);
                     session.settle();
                 }
                 return session.save(session.window(), QStringLiteral("submodules"));
             });
         }},
        {QStringLiteral("request-page"),
         [](ScreenshotSession &session, const QString &) {
             // A rendered HTML page with headings, a code span, links, a list, a code block, a
             // table and a quote. The second argument is an empty body.
             return saveRequestPage(
                 session,
                 QStringLiteral(
                     "<h2>登录页面：支持一次性验证码与记住设备，一个相当长的标题用来检查窄窗口里的换行</h2>\n"
                     "<p>这个变更把登录流程拆成两步，并加入 <code>OneTimeCodeVerifier</code>。详见 "
                     "<a href=\"https://github.com/ravidiv/app/issues/128\">#128</a> 与 "
                     "<a href=\"docs/login.md\">设计说明</a>。</p>\n"
                     "<ul>\n<li>新增验证码输入框</li>\n<li>记住设备 30 天</li>\n"
                     "<li>分支 feature/login-with-one-time-code-and-remembered-devices-for-thirty-days-2024 "
                     "合并前需要重新基于 main</li>\n</ul>\n"
                     "<pre><code>func verify(code: String) -&gt; Bool {\n    return "
                     "verifier.check(code)\n}</code></pre>\n"
                     "<table>\n<thead><tr><th>场景</th><th>结果</th></tr></thead>\n<tbody>\n"
                     "<tr><td>正确验证码</td><td>通过</td></tr>\n<tr><td>过期验证码</td><td>提示重新发送</td></tr>\n"
                     "</tbody>\n</table>\n"
                     "<blockquote>\n<p>注意：旧版客户端仍使用密码登录。</p>\n</blockquote>\n"
                     "<h3>测试</h3>\n<p>在 <a href=\"https://ci.example.com/runs/123456\">CI</a> 上全部通过。</p>"),
                 QString(), QStringLiteral("request-page"));
         }},
        {QStringLiteral("request-page-plain"),
         [](ScreenshotSession &session, const QString &) {
             // No rendering: the description as typed, escaped, its line breaks kept.
             return saveRequestPage(
                 session, std::nullopt,
                 QStringLiteral("修复：打开仓库时崩溃\n\n复现步骤：\n1. 打开一个名为 \"a < b && c > d\" 的仓库\n"
                                "2. 切换到 fix/crash-on-open-when-the-repository-name-holds-angle-brackets-and-quotes\n"
                                "3. 观察日志里的 <1 秒 的卡顿 & 'quoted' 文本"),
                 QStringLiteral("request-page-plain"));
         }},
        {QStringLiteral("ai-assistant"),
         [](ScreenshotSession &session, const QString &repository) {
             auto *view = showDestination<AIAssistantView>(session, repository, SidebarItem::Kind::aiAssistant);
             // Fails unless the assistant finishes refreshing its context.
             if (!view || !ScreenshotSession::waitFor([&] { return !view->viewModel()->isRefreshingContext(); }))
                 return false;
             session.settle();
             return session.save(view, QStringLiteral("ai-assistant"));
         }},
        {QStringLiteral("ai-assistant-answer"),
         [](ScreenshotSession &session, const QString &repository) {
             // A long answer from a loopback service, after a question about a long branch name.
             LoopbackHttpServer server;
             // Every request to the loopback server gets the canned answer.
             server.setDefaultResponse(LoopbackAIService::answer(aiAnswer()));
             WindowHost &host = session.content()->host();
             // Points the custom AI service at the server's base url plus /v1, through the host's
             // store and keychain.
             LoopbackAIService::configure(host.store(), host.keychain(), AIServiceType::custom,
                                          server.baseUrl() + QStringLiteral("/v1"));
             auto *view = showDestination<AIAssistantView>(session, repository, SidebarItem::Kind::aiAssistant);
             if (!view)
                 return false;
             view->inputEditor()->setPlainText(QStringLiteral(
                 "feature/一个相当长的分支名称用来检查列表和详情在窄窗口里如何截断-2024 这个分支可以合并吗？"));
             // Submits the question and waits for the answer. A second question is then typed but
             // not sent, so the input shows text.
             view->submit();
             if (!ScreenshotSession::waitFor([&] { return !view->viewModel()->isLoading(); }))
                 return false;
             view->inputEditor()->setPlainText(QStringLiteral("还有哪些提交需要先看？"));
             session.settle();
             return session.save(view, QStringLiteral("ai-assistant-answer"));
         }},
        {QStringLiteral("ai-assistant-no-repository"),
         [](ScreenshotSession &session, const QString &) {
             WindowHost &host = session.content()->host();
             // Built with no repository model, so the view has no repository.
             auto *view = new AIAssistantView({&host.gitManager(), &host.store(), &host.keychain()}, nullptr);
             ScreenHost window(view);
             window.resize(session.window()->size());
             window.show();
             session.settle();
             return session.save(&window, QStringLiteral("ai-assistant-no-repository"));
         }},
        {QStringLiteral("ai-assistant-read-error"),
         [](ScreenshotSession &session, const QString &) {
             // A folder that only looks like a repository (an empty ".git"): git cannot read it.
             QTemporaryDir folder;
             const QString path =
                 folder.filePath(QStringLiteral("一个名字相当长的仓库目录用来检查路径在卡片里如何从中间截断/project"));
             // Creates the folder chain ending in an empty .git. If mkpath fails, the shot fails.
             if (!QDir().mkpath(path + QStringLiteral("/.git")))
                 return false;
             WindowHost &host = session.content()->host();
             // A repository view model over the host's git manager and store, with this record
             // selected.
             RepositoryViewModel repositories(RepositoryViewModel::over(host.gitManager(), host.store()));
             Repository record;
             record.path = path;
             record.name = QStringLiteral("一个名字相当长的仓库用来检查卡片里如何截断-2024");
             repositories.selectRepository(record);
             auto *view = new AIAssistantView({&host.gitManager(), &host.store(), &host.keychain()}, &repositories);
             ScreenHost window(view);
             window.resize(session.window()->size());
             window.show();
             // Waits until the view model reports a context error.
             if (!ScreenshotSession::waitFor([&] { return view->viewModel()->contextError().has_value(); }))
                 return false;
             session.settle();
             return session.save(&window, QStringLiteral("ai-assistant-read-error"));
         }},
        {QStringLiteral("review-create-sheet"),
         [](ScreenshotSession &session, const QString &repository) {
             return saveCreateReviewSheet(session, repository, false, QStringLiteral("review-create-sheet"));
         }},
        {QStringLiteral("review-create-sheet-error"),
         [](ScreenshotSession &session, const QString &repository) {
             return saveCreateReviewSheet(session, repository, true, QStringLiteral("review-create-sheet-error"));
         }},
        {QStringLiteral("review-detail"),
         [](ScreenshotSession &session, const QString &) {
             // The GitHub detail, saved as loaded.
             return saveReviewDetail(session, HostingPlatform::github, [&](ReviewDetailView &view, auto &) {
                 session.settle();
                 return session.save(&view, QStringLiteral("review-detail"));
             });
         }},
        {QStringLiteral("review-detail-checks"),
         [](ScreenshotSession &session, const QString &) {
             return saveReviewDetail(session, HostingPlatform::github, [&](ReviewDetailView &view, auto &) {
                 view.commentEditor()->setPlainText(QStringLiteral("验证码的过期时间能否做成可配置？"));
                 // Types a comment, then scrolls the sections so the comment button is in view.
                 view.sections()->ensureWidgetVisible(view.commentButton(), 0, 0);
                 session.settle();
                 return session.save(&view, QStringLiteral("review-detail-checks"));
             });
         }},
        {QStringLiteral("review-detail-diff"),
         [](ScreenshotSession &session, const QString &) {
             return saveReviewDetail(session, HostingPlatform::github, [&](ReviewDetailView &view, auto &) {
                 view.diffButton()->click();
                 // Opens the diff and waits until the view has more than one line.
                 if (!ScreenshotSession::waitFor([&] { return view.diffView()->lineCount() > 1; }))
                     return false;
                 session.settle();
                 // Scrolls only after a settle, so the diff's height is known.
                 view.sections()->ensureWidgetVisible(view.diffView(), 0, 0);
                 session.settle();
                 return session.save(&view, QStringLiteral("review-detail-diff"));
             });
         }},
        {QStringLiteral("review-detail-blocked"),
         [](ScreenshotSession &session, const QString &) {
             HostingWorkspaceFixture hosting;
             // 2048 changed files, no checks and no body.
             ChangeRequest large = screenshotRequest(HostingPlatform::github);
             large.changedFiles = 2048;
             large.checks.clear();
             large.body.reset();
             auto fake = std::make_shared<FakeChangeRequestProvider>();
             // Only the request itself is answered here.
             fake->answerAtOnce(QStringLiteral("changeRequest"), [large](const auto &) { return large; });
             hosting.githubReady(QStringLiteral("github.com"), QStringLiteral("monalisa"));
             const QFuture<void> loaded = hosting.model->load(hosting.repository(
                 QStringLiteral("git@github.com:") + large.id.repositoryPath + QStringLiteral(".git")));
             ScreenshotSession::waitFor([&] { return loaded.isFinished(); });
             ChangeRequestViewModel viewModel{{[fake](const HostingRepositoryContext &) { return fake; }}};
             ReviewDetailView view(large, viewModel, *hosting.model);
             view.resize(session.window()->size());
             view.show();
             ScreenshotSession::waitFor([&] { return !viewModel.isLoadingDetail(); });
             session.settle();
             // Scrolls the sections to the diff button.
             view.sections()->ensureWidgetVisible(view.diffButton(), 0, 0);
             session.settle();
             return session.save(&view, QStringLiteral("review-detail-blocked"));
         }},
        {QStringLiteral("review-detail-gitlab"),
         [](ScreenshotSession &session, const QString &) {
             return saveReviewDetail(session, HostingPlatform::gitlab, [&](ReviewDetailView &view, auto &) {
                 session.settle();
                 return session.save(&view, QStringLiteral("review-detail-gitlab"));
             });
         }},
        {QStringLiteral("hosting-banner"),
         [](ScreenshotSession &session, const QString &) { return saveHostingBanners(session); }},
        {QStringLiteral("review-list"),
         [](ScreenshotSession &session, const QString &repository) {
             // 24 requests with the first one selected, so both the list and the detail show.
             return saveLoadedReviewList(session, repository, QStringLiteral("review-list"), 24, true);
         }},
        {QStringLiteral("review-list-unselected"),
         [](ScreenshotSession &session, const QString &repository) {
             // Six requests with nothing selected.
             return saveLoadedReviewList(session, repository, QStringLiteral("review-list-unselected"), 6, false);
         }},
        {QStringLiteral("review-list-empty"),
         [](ScreenshotSession &session, const QString &repository) {
             return saveReviewList(
                 session, repository, HostingPlatform::github, QStringLiteral("ravidiv/empty"),
                 [](FakeCli &gh) {
                     // The list call gets an empty array.
                     gh.onPrefix({QStringLiteral("pr"), QStringLiteral("list"), QStringLiteral("--repo"),
                                  QStringLiteral("ravidiv/empty")},
                                 FakeCli::output("[]"));
                 },
                 saveReviewListIn(session, ReviewListView::ListState::empty, QStringLiteral("review-list-empty")));
         }},
        {QStringLiteral("review-list-error"),
         [](ScreenshotSession &session, const QString &repository) {
             return saveReviewList(
                 session, repository, HostingPlatform::github, QStringLiteral("ravidiv/unreachable"),
                 [](FakeCli &gh) {
                     // The list call fails with an HTTP 502 message.
                     gh.onPrefix({QStringLiteral("pr"), QStringLiteral("list"), QStringLiteral("--repo"),
                                  QStringLiteral("ravidiv/unreachable")},
                                 FakeCli::failure("HTTP 502: Server Error (https://api.github.com/graphql)\n"));
                 },
                 saveReviewListIn(session, ReviewListView::ListState::error, QStringLiteral("review-list-error")));
         }},
        {QStringLiteral("review-list-loading"),
         [](ScreenshotSession &session, const QString &repository) {
             return saveReviewList(
                 session, repository, HostingPlatform::github, QStringLiteral("ravidiv/slow"),
                 [](FakeCli &gh) {
                     // The empty answer is delayed by 20 through slow, so the list is still
                     // loading when the picture is taken.
                     gh.onPrefix({QStringLiteral("pr"), QStringLiteral("list"), QStringLiteral("--repo"),
                                  QStringLiteral("ravidiv/slow")},
                                 HostingWorkspaceFixture::slow(FakeCli::output("[]"), 20));
                 },
                 saveReviewListIn(session, ReviewListView::ListState::loading, QStringLiteral("review-list-loading")));
         }},
        {QStringLiteral("review-list-gitlab"),
         [](ScreenshotSession &session, const QString &repository) {
             return saveReviewList(
                 session, repository, HostingPlatform::gitlab,
                 QStringLiteral("ravidiv/desktop/ravidiv-desktop-client-with-a-rather-long-name"),
                 [](FakeCli &glab) {
                     QJsonArray list;
                     // States cycle opened, merged, closed, opened.
                     const char *states[] = {"opened", "merged", "closed", "opened"};
                     // Eight merge requests with iid 310 down to 303. Odd i get the long title,
                     // only i = 3 is a draft, and each was updated 5400·(i + 1) seconds ago, so i
                     // = 0 was 90 minutes ago.
                     for (int i = 0; i < 8; ++i) {
                         QJsonObject request{
                             {"id", 1200 + i},
                             {"iid", 310 - i},
                             {"title",
                              i % 2 ? QStringLiteral("合并请求：把推送进度写进操作横幅，并在网络断开时给出中文提示")
                                    : QStringLiteral("Update CI image")},
                             {"description", "Body"},
                             {"state", states[i % 4]},
                             {"labels", QJsonArray()},
                             {"created_at", "2024-05-01T08:30:00Z"},
                             {"updated_at",
                              QDateTime::currentDateTimeUtc().addSecs(-5400 * (i + 1)).toString(Qt::ISODate)},
                             {"source_branch", QStringLiteral("feature/push-progress-%1").arg(i)},
                             {"target_branch", "main"},
                             {"author", QJsonObject{{"id", 12}, {"username", "bob"}}},
                             {"reviewers", QJsonArray()},
                             {"merge_status", "can_be_merged"},
                             {"changes_count", "2"},
                             {"head_pipeline", QJsonValue()},
                             {"draft", i == 3},
                             {"web_url",
                              QStringLiteral("https://gitlab.com/ravidiv/desktop/app/-/merge_requests/%1")
                                  .arg(310 - i)}};
                         list.append(request);
                     }
                     // Any glab api call gets the same list.
                     glab.onPrefix({QStringLiteral("api")},
                                   FakeCli::output(QJsonDocument(list).toJson(QJsonDocument::Compact)));
                 },
                 saveReviewListIn(session, ReviewListView::ListState::list, QStringLiteral("review-list-gitlab")));
         }},
        {QStringLiteral("review-request-changes-sheet"),
         [](ScreenshotSession &session, const QString &) {
             return saveReviewDetail(session, HostingPlatform::github, [&](ReviewDetailView &view, auto &) {
                 view.requestChangesButton()->click();
                 // A QPointer, so the save and the reject below can check whether the sheet still
                 // exists.
                 QPointer<RequestChangesSheet> sheet = view.requestChangesSheet();
                 if (!sheet)
                     return false;
                 sheet->editor()->setPlainText(QStringLiteral(
                     "验证码输入框在窄窗口里会被截断；请把“记住设备”的默认值改回关闭，并补上过期后的提示。"));
                 session.settle();
                 const bool saved = session.save(sheet, QStringLiteral("review-request-changes-sheet"));
                 if (sheet)
                     sheet->reject();
                 session.settle();
                 return saved;
             });
         }},
        {QStringLiteral("issue-create-sheet"), IssueSheetShots::createSheet},
        {QStringLiteral("issue-create-sheet-error"), IssueSheetShots::createSheetError},
        {QStringLiteral("issue-detail-sheet"), IssueSheetShots::detailSheet},
        {QStringLiteral("issue-detail-sheet-error"), IssueSheetShots::detailSheetError},
        {QStringLiteral("settings-source-control"),
         [](ScreenshotSession &session, const QString &repository) {
             // The window's own context: the generated repository's remote is a local folder.
             auto *view = showDestination<SettingsView>(session, repository, SidebarItem::Kind::settings);
             return view && session.save(view, QStringLiteral("settings-source-control"));
         }},
        {QStringLiteral("settings-no-repository"),
         [](ScreenshotSession &session, const QString &) {
             // The hosting model is never loaded, so the tab has no repository.
             SettingsHosting hosting(session);
             return saveSettings(session, *hosting.model, SettingsView::Tab::sourceControl,
                                 QStringLiteral("settings-no-repository"));
         }},
        {QStringLiteral("settings-cli-ready"),
         [](ScreenshotSession &session, const QString &) {
             SettingsHosting hosting(session);
             // The user query answers with a long login, so the signed-in row has to truncate it.
             hosting.gh.on({QStringLiteral("api"), QStringLiteral("user"), QStringLiteral("--hostname"),
                            QStringLiteral("github.com")},
                           FakeCli::output(R"({"login":"a-rather-long-login-name-for-checking-rows-2024"})"));
             if (!hosting.load(QStringLiteral("https://github.com/a-rather-long-organisation-name/"
                                              "a-repository-with-a-rather-long-name-2024.git")))
                 return false;
             return saveSettings(session, *hosting.model, SettingsView::Tab::sourceControl,
                                 QStringLiteral("settings-cli-ready"));
         }},
        {QStringLiteral("settings-cli-checking"),
         [](ScreenshotSession &session, const QString &) {
             // gh takes 30 seconds to report its version, and the load is not awaited, so the
             // check is still running.
             SettingsHosting hosting(session, true, 30);
             hosting.load(QStringLiteral("https://github.com/octo/app.git"), false);
             return saveSettings(session, *hosting.model, SettingsView::Tab::sourceControl,
                                 QStringLiteral("settings-cli-checking"));
         }},
        {QStringLiteral("settings-cli-missing"),
         [](ScreenshotSession &session, const QString &) {
             // gh cannot be found. The load still has to finish.
             SettingsHosting hosting(session, false);
             if (!hosting.load(QStringLiteral("https://github.com/octo/app.git")))
                 return false;
             return saveSettings(session, *hosting.model, SettingsView::Tab::sourceControl,
                                 QStringLiteral("settings-cli-missing"), [](SettingsView &view) {
                                     // Copied: the button says so.
                                     for (QPushButton *button : view.findChildren<QPushButton *>()) {
                                         // The copy button is found by its label text, and any
                                         // button with that text is clicked.
                                         if (button->text() == QStringLiteral("复制命令"))
                                             button->click();
                                     }
                                     // The shot succeeds only if the tab recorded a copied
                                     // command.
                                     return view.sourceControlTab()->copiedCommand().has_value();
                                 });
         }},
        {QStringLiteral("settings-cli-logged-out"),
         [](ScreenshotSession &session, const QString &) {
             SettingsHosting hosting(session);
             // The glab user query for this host fails with an unauthorized message.
             hosting.glab.on({QStringLiteral("api"), QStringLiteral("user"), QStringLiteral("--hostname"),
                              QStringLiteral("git.corp.example")},
                             FakeCli::failure("glab: 401 Unauthorized: 当前主机 git.corp.example 没有有效的登录凭据，"
                                              "请先登录后再重新检测。\n"));
             if (!hosting.load(QStringLiteral("git@git.corp.example:platform/tools/deploy.git")))
                 return false;
             // The platform is set to GitLab by override, and the shot waits for the future that
             // call returns.
             const QFuture<void> chosen = hosting.model->setPlatformOverride(HostingPlatform::gitlab);
             if (!ScreenshotSession::waitFor([&] { return chosen.isFinished(); }))
                 return false;
             return saveSettings(session, *hosting.model, SettingsView::Tab::sourceControl,
                                 QStringLiteral("settings-cli-logged-out"));
         }},
        {QStringLiteral("settings-cli-unknown-host"),
         [](ScreenshotSession &session, const QString &) {
             SettingsHosting hosting(session);
             // A host of neither platform, loaded without an override.
             if (!hosting.load(QStringLiteral("git@code.example.com:team/app.git")))
                 return false;
             return saveSettings(session, *hosting.model, SettingsView::Tab::sourceControl,
                                 QStringLiteral("settings-cli-unknown-host"));
         }},
        {QStringLiteral("settings-ai"),
         [](ScreenshotSession &session, const QString &) {
             SettingsHosting hosting(session);
             WindowHost &host = session.content()->host();
             // Stores a key in the keychain under custom_api_key.
             host.keychain().save(QStringLiteral("sk-shown-only-as-dots"), QStringLiteral("custom_api_key"));
             return saveSettings(session, *hosting.model, SettingsView::Tab::aiService, QStringLiteral("settings-ai"),
                                 [](SettingsView &view) {
                                     view.serviceButton(true)->click();
                                     view.aiSettings()->setBaseURL(QStringLiteral("https://llm.internal.example/v1"));
                                     view.aiSettings()->setModel(QStringLiteral("qwen2.5-coder-32b-instruct"));
                                     // Waits for the key field to fill.
                                     return ScreenshotSession::waitFor(
                                         [&] { return !view.keyField()->text().isEmpty(); });
                                 });
         }},
        {QStringLiteral("settings-appearance"),
         [](ScreenshotSession &session, const QString &) {
             SettingsHosting hosting(session);
             return saveSettings(session, *hosting.model, SettingsView::Tab::appearance,
                                 QStringLiteral("settings-appearance"));
         }},
        {QStringLiteral("statistics"),
         [](ScreenshotSession &session, const QString &) {
             // A StatisticsView with its own view model. The shot waits for an overview.
             auto *view = new StatisticsView;
             ScreenHost window(view);
             window.resize(session.window()->size());
             window.show();
             if (!ScreenshotSession::waitFor([&] { return view->viewModel()->overview().has_value(); }))
                 return false;
             session.settle();
             return session.save(&window, QStringLiteral("statistics"));
         }},
        {QStringLiteral("statistics-loading"),
         [](ScreenshotSession &session, const QString &) {
             auto *view = new StatisticsView;
             ScreenHost window(view);
             window.resize(session.window()->size());
             window.show();
             // After 100 ms the view must still be loading. If loading already finished, no
             // picture is saved and the shot fails.
             QTest::qWait(100);
             return view->viewModel()->isLoading() && session.save(&window, QStringLiteral("statistics-loading"));
         }},
        {QStringLiteral("issue-list-board"), IssueSheetShots::listBoard},
        {QStringLiteral("issue-list-rows"), IssueSheetShots::listRows},
        {QStringLiteral("issue-list-empty"), IssueSheetShots::listEmpty},
        {QStringLiteral("issue-list-error"), IssueSheetShots::listError},
        {QStringLiteral("todo-inbox"),
         [](ScreenshotSession &session, const QString &) {
             TodoInboxWindow window(session);
             const QList<TodoInboxAction> actions = window.actions();
             // The full action list plus three error strings.
             if (!window.load(TodoInboxSnapshot{
                     actions,
                     QDateTime::currentDateTime(),
                     {QStringLiteral("解析器 · Issues：gh 未登录 github.com，请先运行 gh auth login"),
                      QStringLiteral("GitLab · gitlab.example.com：连接超时"), QStringLiteral("旧仓库：没有远端")}}))
                 return false;
             // Selects the first action so its detail shows.
             window.viewModel->select(actions.first());
             session.settle();
             return session.save(window.board.get(), QStringLiteral("todo-inbox"));
         }},
        {QStringLiteral("todo-inbox-empty"),
         [](ScreenshotSession &session, const QString &) {
             TodoInboxWindow window(session);
             // An empty snapshot with no errors.
             if (!window.load(TodoInboxSnapshot{{}, QDateTime::currentDateTime(), {}}))
                 return false;
             session.settle();
             return session.save(window.board.get(), QStringLiteral("todo-inbox-empty"));
         }},
        {QStringLiteral("todo-inbox-loading"),
         [](ScreenshotSession &session, const QString &) {
             TodoInboxWindow window(session);
             // Leaves the load unanswered while saving.
             QFuture<void> refreshed = window.refresh();
             if (!ScreenshotSession::waitFor([&] { return !window.service->loads.isEmpty(); }))
                 return false;
             session.settle();
             const bool saved = session.save(window.board.get(), QStringLiteral("todo-inbox-loading"));
             // Then answers load 0 with an empty snapshot and waits, so the refresh finishes
             // before the window goes.
             window.service->finishLoad(0, TodoInboxSnapshot());
             ScreenshotSession::waitFor([&] { return refreshed.isFinished(); });
             return saved;
         }},
        {QStringLiteral("notifications"), NotificationShots::list},
        {QStringLiteral("notifications-unread"), NotificationShots::unreadFilter},
        {QStringLiteral("notifications-empty"), NotificationShots::empty},
        {QStringLiteral("notifications-error"), NotificationShots::error},
    };
}
