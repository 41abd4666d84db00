// A user's branch name handed to push or pull is a refspec to git; "+main" alone reads as
// "force main". Every entry point must reach exactly the ref of that name.
#include "Services/Git/GitWorkspaceService.h"
#include "Services/Git/RemoteService.h"

#include "WorkspaceOperationsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace WorkspaceOperationsTest;

namespace {

const QString plusMain = QStringLiteral("+main");

QString tipOf(const TestRepo &repo, const QString &ref)
{
    QString out;
    return repo.gitStatus({QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("--quiet"), ref},
                          &out)
            == 0
        ? out.trimmed()
        : QString();
}

// origin's main holds two commits; `local` has a branch "+main" on a history of its own.
struct PlusBranchSetup : RemoteSetup
{
    QString originMain;

    PlusBranchSetup()
    {
        other.commitFile(QStringLiteral("keep.txt"), "their work\n", QStringLiteral("their work"));
        other.git({QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("origin"), QStringLiteral("main")});
        originMain = tipOf(*origin, QStringLiteral("refs/heads/main"));
        local.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("--orphan"), plusMain});
        local.commitFile(QStringLiteral("unrelated.txt"), "unrelated\n", QStringLiteral("unrelated history"));
    }
};

} // namespace

TEST(PlusNamedReferenceTest, PushingAPlusBranchLeavesTheRemotesMainAlone)
{
    struct Row
    {
        const char *name;
        std::function<void(const QString &repository)> push;
    };
    const Row rows[] = {
        {"workspace push of the current branch",
         [](const QString &repository) {
             GitWorkspaceService::push(QStringLiteral("origin"), plusMain, repository, {});
         }},
        {"remote service push",
         [](const QString &repository) {
             RemoteService().push(repository, plusMain, QStringLiteral("origin"), false);
         }},
        {"remote service push with lease",
         [](const QString &repository) { RemoteService().push(repository, plusMain, QStringLiteral("origin"), true); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PlusBranchSetup setup;
        row.push(setup.local.path());
        EXPECT_EQ(str(tipOf(*setup.origin, QStringLiteral("refs/heads/main"))), str(setup.originMain));
        EXPECT_EQ(str(tipOf(*setup.origin, QStringLiteral("refs/heads/+main"))), str(setup.local.head()));
    }
}

TEST(PlusNamedReferenceTest, PullingAPlusBranchTakesThatBranch)
{
    PlusBranchSetup setup;
    GitWorkspaceService::push(QStringLiteral("origin"), plusMain, setup.local.path(), {});
    const QString pushed = setup.local.head();
    // Someone else adds to "+main" on the remote.
    setup.other.git({QStringLiteral("fetch"), QStringLiteral("-q"), QStringLiteral("origin")});
    setup.other.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), plusMain,
                     QStringLiteral("origin/+main")});
    setup.other.commitFile(QStringLiteral("more.txt"), "more\n", QStringLiteral("more on +main"));
    setup.other.git({QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("origin"),
                     QStringLiteral("refs/heads/+main:refs/heads/+main")});
    const QString theirs = setup.other.head();

    GitWorkspaceService::pull(QStringLiteral("origin"), plusMain, GitPullStrategy::fastForwardOnly, setup.local.path(),
                              {});
    EXPECT_EQ(setup.local.head(), theirs);
    EXPECT_NE(setup.local.head(), pushed);
    EXPECT_NE(setup.local.gitStatus({QStringLiteral("merge-base"), QStringLiteral("--is-ancestor"), setup.originMain,
                                     QStringLiteral("HEAD")}),
              0)
        << "the remote's main was merged in";
}

TEST(PlusNamedReferenceTest, PushingAPlusTagPushesThatTag)
{
    RemoteSetup setup;
    setup.local.tag(QStringLiteral("+v1"));
    GitWorkspaceService::pushTag(QStringLiteral("+v1"), QStringLiteral("origin"), setup.local.path(), {});
    EXPECT_EQ(setup.origin->git({QStringLiteral("tag")}), QStringLiteral("+v1\n"));
}
