// What an operation or load started for one repository may do once the window has moved
// on to another: nothing. Real repositories; git itself is held at a hook or at the remote
// end until the test lets it go.
#include "ViewModels/GitWorkspaceViewModel.h"

#include "Services/Git/GitError.h"
#include "Services/Git/GitWorkspaceService.h"
#include "WorkspaceViewModelFixture.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>

#include <atomic>
#include <functional>

namespace {

// A shell script that marks "started", then waits for "release" (printing `waitingLine` to
// standard error while it waits, when given) and ends with `exitCode`.
QByteArray holdingScript(const QString &folder, int exitCode, const QString &waitingLine = QString())
{
    const QString started = folder + QStringLiteral("/started");
    const QString release = folder + QStringLiteral("/release");
    QString script = QStringLiteral("#!/bin/sh\ntouch '%1'\nwhile [ ! -e '%2' ]; do\n").arg(started, release);
    if (!waitingLine.isEmpty())
        script += QStringLiteral("  echo '%1' >&2\n").arg(waitingLine);
    script += QStringLiteral("  sleep 0.05\ndone\n");
    if (exitCode != 0)
        script += QStringLiteral("echo 'fatal: held and refused' >&2\n");
    script += QStringLiteral("exit %1\n").arg(exitCode);
    return script.toUtf8();
}

void writeExecutable(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

class GitWorkspaceViewModelRepositorySwitchTest : public WorkspaceViewModelFixture
{
};

} // namespace

// A's load fails after the switch (its repository is gone by then): B shows no error of A's.
TEST_F(GitWorkspaceViewModelRepositorySwitchTest, AFailedLoadOfTheOldRepositoryLeavesTheNewOneAlone)
{
    TestRepo a, b;
    a.commitFile("a.txt", "a\n", "first");
    b.commitFile("b.txt", "b\n", "first");
    auto gate = std::make_shared<QSemaphore>(0);
    auto d = dependencies();
    d.loadSnapshot = [gate, held = a.path()](const QString &path, const GitWorkspaceService::ChangesListed &listed) {
        if (path == held)
            gate->acquire();
        return GitWorkspaceService::loadSnapshot(path, listed);
    };
    auto model = makeModel(d);
    const QFuture<void> loadingA = model->setRepository(a.path());
    const QFuture<void> switching = model->setRepository(b.path());
    ASSERT_TRUE(QDir(a.filePath(".git")).removeRecursively());
    gate->release();
    ASSERT_TRUE(awaitFuture(loadingA));
    ASSERT_TRUE(awaitFuture(switching));
    ASSERT_TRUE(waitUntil([&] { return model->snapshot().headCommitHash == b.head() && !model->isLoading(); }));
    EXPECT_EQ(notice(*model), "<none>");
}

// A commit that succeeds or fails, and a fetch that streams progress and then fails, all
// held in git while the window switches from A to B. B's running flag is its own (B's
// action runs), and nothing of A's (banner, detail, notice, revision) shows in B.
TEST_F(GitWorkspaceViewModelRepositorySwitchTest, AnOperationOfTheOldRepositoryNeverReachesTheNewOne)
{
    struct Case
    {
        const char *name;
        // Prepares A to hold in git (files go to `holdFolder`) and starts the operation.
        std::function<QFuture<void>(TestRepo &a, const QString &holdFolder, GitWorkspaceViewModel &model)> start;
        // What A looks like once the operation has ended there.
        std::function<void(TestRepo &a)> check;
    };
    const QList<Case> cases = {
        {"commit that succeeds",
         [](TestRepo &a, const QString &hold, GitWorkspaceViewModel &model) {
             writeExecutable(a.filePath(".git/hooks/pre-commit"), holdingScript(hold, 0));
             a.write("a.txt", "changed\n").add("a.txt");
             EXPECT_TRUE(awaitFuture(model.refresh(WorkspaceRefreshScope::full)));
             model.setCommitMessage("held commit");
             return model.commit();
         },
         [](TestRepo &a) {
             EXPECT_EQ(a.git({"log", "-1", "--format=%s"}).trimmed(), "held commit");
         }},
        {"commit that fails",
         [](TestRepo &a, const QString &hold, GitWorkspaceViewModel &model) {
             writeExecutable(a.filePath(".git/hooks/pre-commit"), holdingScript(hold, 1));
             a.write("a.txt", "changed\n").add("a.txt");
             EXPECT_TRUE(awaitFuture(model.refresh(WorkspaceRefreshScope::full)));
             model.setCommitMessage("refused commit");
             return model.commit();
         },
         [](TestRepo &a) {
             EXPECT_EQ(a.git({"log", "-1", "--format=%s"}).trimmed(), "first");
         }},
        {"fetch with progress that fails",
         [](TestRepo &a, const QString &hold, GitWorkspaceViewModel &model) {
             writeExecutable(hold + "/upload-pack", holdingScript(hold, 1, "waiting for the pack"));
             a.git({"config", "remote.origin.uploadpack", hold + "/upload-pack"});
             return model.fetch(QStringLiteral("origin"));
         },
         [](TestRepo &) {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir hold;
        auto remote = TestRepo::bare();
        TestRepo a, b;
        a.commitFile("a.txt", "a\n", "first").addRemote("origin", remote->path()).pushUpstream("origin", "main");
        b.commitFile("b.txt", "b\n", "first");
        auto model = open(a.path());

        const QFuture<void> operationA = c.start(a, hold.path(), *model);
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(hold.filePath("started")); }));
        ASSERT_TRUE(model->isRunningOperation());

        ASSERT_TRUE(awaitFuture(model->setRepository(b.path())));
        EXPECT_FALSE(model->isRunningOperation());
        EXPECT_FALSE(model->operationProgress().has_value());

        // From here on B must see only what B does.
        QStringList seen;
        QObject::connect(model.get(), &GitWorkspaceViewModel::noticeMessageChanged, model.get(),
                         [&] { seen << "notice:" + notice(*model); });
        QObject::connect(model.get(), &GitWorkspaceViewModel::operationProgressChanged, model.get(), [&] {
            if (model->operationProgress())
                seen << "progress:" + model->operationProgress()->title + "|"
                        + model->operationProgress()->detail.value_or("");
        });
        QObject::connect(model.get(), &GitWorkspaceViewModel::isRunningOperationChanged, model.get(),
                         [&] { seen << (model->isRunningOperation() ? "running" : "idle"); });

        // B's own action runs although A's operation is still held.
        ASSERT_TRUE(awaitFuture(model->createTag("b-tag", QString())));
        EXPECT_EQ(b.git({"tag", "--list"}).trimmed(), "b-tag");
        const QStringList ownAction = {"running", "notice:标签 b-tag 已创建", "idle"};
        EXPECT_EQ(seen, ownAction);
        const int revision = model->referenceRevision();

        touch(hold.filePath("release"));
        ASSERT_TRUE(awaitFuture(operationA));
        QTest::qWait(150); // progress lines posted late, if any
        EXPECT_EQ(seen, ownAction);
        EXPECT_EQ(notice(*model), "标签 b-tag 已创建");
        EXPECT_FALSE(model->isRunningOperation());
        EXPECT_FALSE(model->operationProgress().has_value());
        EXPECT_EQ(model->referenceRevision(), revision);
        c.check(a);
    }
}

// Closing leaves nothing behind: a load still running when the window closed the repository
// publishes nothing, not even once the same repository is opened again.
TEST_F(GitWorkspaceViewModelRepositorySwitchTest, ALoadOnItsWayAtTheCloseShowsNothingAfterReopening)
{
    TestRepo a;
    a.commitFile("a.txt", "a\n", "first");
    auto gate = std::make_shared<QSemaphore>(0);
    auto hold = std::make_shared<std::atomic_bool>(false);
    auto d = dependencies();
    d.loadSnapshot = [gate, hold](const QString &path, const GitWorkspaceService::ChangesListed &listed) {
        if (hold->exchange(false)) {
            gate->acquire();
            throw GitError::gitCommandFailed(QStringLiteral("fatal: bad config line 6 in file .gitmodules"));
        }
        return GitWorkspaceService::loadSnapshot(path, listed);
    };
    auto model = open(a, d);
    model->setNoticeMessage(QStringLiteral("an older notice"));
    hold->store(true);
    const QFuture<void> held = model->refresh(WorkspaceRefreshScope::full);

    model->closeRepository();
    EXPECT_FALSE(model->repositoryPath().has_value());
    EXPECT_TRUE(model->snapshot().currentBranch.isEmpty());
    EXPECT_TRUE(model->snapshot().localBranches.isEmpty());
    EXPECT_FALSE(model->selectedChangeID().has_value());
    EXPECT_EQ(notice(*model), "<none>");

    // Reopened while the old load still runs: its failure is of the closed repository.
    QStringList notices;
    QObject::connect(model.get(), &GitWorkspaceViewModel::noticeMessageChanged, model.get(),
                     [&] { notices << notice(*model); });
    const QFuture<void> reopening = model->setRepository(a.path());
    gate->release();
    ASSERT_TRUE(awaitFuture(held));
    ASSERT_TRUE(awaitFuture(reopening));
    ASSERT_TRUE(waitUntil([&] { return model->snapshot().headCommitHash == a.head() && !model->isLoading(); }));
    EXPECT_TRUE(notices.isEmpty()) << notices.join(" | ").toStdString();
}

// As a user saw it: a bad line in ".gitmodules" read while the repository was open, the
// repository closed, the line removed outside the program, the repository opened again.
TEST_F(GitWorkspaceViewModelRepositorySwitchTest, ReopeningAfterAnOutsideFixShowsNoOlderError)
{
    TestRepo a;
    a.commitFile("a.txt", "a\n", "first");
    auto d = dependencies();
    d.fileEventDebounce = 0.05;
    auto model = open(a, d);
    a.write(".gitmodules", "[submodule \"x\"]\n\tpath = x\n\turl = ../x\nthis line is bad\n");
    ASSERT_TRUE(waitUntil([&] { return notice(*model).contains(".gitmodules"); })) << notice(*model).toStdString();

    model->closeRepository();
    a.write(".gitmodules", "[submodule \"x\"]\n\tpath = x\n\turl = ../x\n");
    ASSERT_TRUE(awaitFuture(model->setRepository(a.path())));
    ASSERT_TRUE(settle(*model));
    EXPECT_EQ(notice(*model), "<none>");
    EXPECT_EQ(model->snapshot().currentBranch, "main");
}
