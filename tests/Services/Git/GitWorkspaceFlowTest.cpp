/*
 * Runs GitWorkspaceService's git-flow commands (init, start and finish) and its submodule commands
 * against temporary repositories, then checks the branches, merge commits and local config they
 * leave. The helpers read state straight from git: gitflowConfig lists the local gitflow.* keys,
 * rev resolves a name to a hash, and branchExists asks show-ref. Many cases expect a refusal,
 * either before git is run (with missingRepository) or as a GitError from git itself, and then
 * confirm that nothing was written.
 */
#include "Services/Git/GitWorkspaceService.h"

#include "WorkspaceOperationsTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace WorkspaceOperationsTest;

namespace {

QString gitflowConfig(const TestRepo &repo)
{
    QString out;
    // gitStatus is used because config --get-regexp exits non-zero when no key matches, and that
    // case must give an empty string and not an error.
    repo.gitStatus({QStringLiteral("config"), QStringLiteral("--local"), QStringLiteral("--get-regexp"),
                    QStringLiteral("^gitflow\\.")},
                   &out);
    return out;
}

QString rev(const TestRepo &repo, const QString &name)
{
    return repo.git({QStringLiteral("rev-parse"), name}).trimmed();
}

bool branchExists(const TestRepo &repo, const QString &name)
{
    // show-ref --verify --quiet prints nothing and answers only through its exit status, which is
    // 0 when refs/heads/<name> exists.
    return repo.gitStatus({QStringLiteral("show-ref"), QStringLiteral("--verify"), QStringLiteral("--quiet"),
                           QStringLiteral("refs/heads/") + name})
        == 0;
}

} // namespace

TEST(GitWorkspaceFlowTest, InitRefusesMissingProductionBranchAndWritesNothing)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    GitFlowConfiguration configuration;
    configuration.productionBranch = QStringLiteral("trunk");
    // trunk was never created, so init must refuse. It must also leave no gitflow keys and no
    // develop branch behind.
    EXPECT_EQ(refusal([&] { GitWorkspaceService::gitFlowInit(configuration, repo.path()); }),
              QStringLiteral("生产分支 trunk 不存在"));
    EXPECT_TRUE(gitflowConfig(repo).isEmpty());
    EXPECT_FALSE(branchExists(repo, QStringLiteral("develop")));
}

TEST(GitWorkspaceFlowTest, InitCreatesDevelopmentBranchAndWritesSettings)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    // With the default configuration, develop is created at main's commit. The config shows that
    // the production setting is stored under gitflow.branch.master.
    GitWorkspaceService::gitFlowInit(GitFlowConfiguration(), repo.path());
    EXPECT_EQ(rev(repo, QStringLiteral("develop")), rev(repo, QStringLiteral("main")));
    // The keys are expected in exactly this order, with these default prefixes.
    EXPECT_EQ(gitflowConfig(repo),
              QStringLiteral("gitflow.branch.master main\ngitflow.branch.develop develop\n"
                             "gitflow.prefix.feature feature/\ngitflow.prefix.release release/\n"
                             "gitflow.prefix.hotfix hotfix/\n"));
    // With develop present the branch is left where it is.
    repo.checkout(QStringLiteral("develop")).commitFile(QStringLiteral("d"), "d\n", QStringLiteral("dev work"));
    const QString developTip = repo.head();
    // A second init on a repository where develop already exists must leave develop at its newer
    // commit.
    GitWorkspaceService::gitFlowInit(GitFlowConfiguration(), repo.path());
    EXPECT_EQ(rev(repo, QStringLiteral("develop")), developTip);
}

TEST(GitWorkspaceFlowTest, StartBranchesFromTheirBase)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    GitWorkspaceService::gitFlowInit(GitFlowConfiguration(), repo.path());
    repo.checkout(QStringLiteral("develop")).commitFile(QStringLiteral("d"), "d\n", QStringLiteral("dev work"));
    repo.checkout(QStringLiteral("main"));

    struct Row
    {
        GitFlowBranchKind kind;
        const char *name;
        const char *branch;
        const char *base;
    };
    // Names are trimmed, so " 1.2 " becomes release/1.2. Release and feature start from develop,
    // which holds one extra commit, and hotfix starts from main, so the head check tells the two
    // bases apart.
    for (const Row &row : {Row{GitFlowBranchKind::release, " 1.2 ", "release/1.2", "develop"},
                           Row{GitFlowBranchKind::feature, "report", "feature/report", "develop"},
                           Row{GitFlowBranchKind::hotfix, "1.2.1", "hotfix/1.2.1", "main"}}) {
        SCOPED_TRACE(row.branch);
        // Each start checks out the new branch. HEAD moves, but the base names resolve to fixed
        // commits, so the order of the rows does not matter.
        GitWorkspaceService::gitFlowStart(row.kind, QString::fromUtf8(row.name), GitFlowConfiguration(), repo.path());
        EXPECT_EQ(repo.currentBranch(), QString::fromUtf8(row.branch));
        EXPECT_EQ(repo.head(), rev(repo, QString::fromUtf8(row.base)));
    }
    // A name made only of whitespace is refused before any repository is needed.
    EXPECT_EQ(refusal([&] {
                  GitWorkspaceService::gitFlowStart(GitFlowBranchKind::feature, QStringLiteral(" \n"),
                                                    GitFlowConfiguration(), missingRepository());
              }),
              QStringLiteral("分支名称不能为空"));
}

TEST(GitWorkspaceFlowTest, FinishReleaseMergesIntoMainThenDevelop)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    GitWorkspaceService::gitFlowInit(GitFlowConfiguration(), repo.path());
    // start leaves release/2.0 checked out, so the bump commit lands on it, and releaseTip records
    // that commit.
    GitWorkspaceService::gitFlowStart(GitFlowBranchKind::release, QStringLiteral("2.0"), GitFlowConfiguration(),
                                      repo.path());
    repo.commitFile(QStringLiteral("version"), "2.0\n", QStringLiteral("bump"));
    const QString releaseTip = repo.head();

    GitWorkspaceService::gitFlowFinish(GitFlowBranchKind::release, QStringLiteral("release/2.0"),
                                       GitFlowConfiguration(), repo.path());
    // Finish ends with develop checked out and deletes the release branch.
    EXPECT_EQ(repo.currentBranch(), QStringLiteral("develop"));
    EXPECT_FALSE(branchExists(repo, QStringLiteral("release/2.0")));
    // ^2 is each target's second parent, so both targets must now be merge commits whose merged
    // side is the release tip.
    for (const QString target : {QStringLiteral("main"), QStringLiteral("develop")}) {
        SCOPED_TRACE(str(target));
        // A merge commit even where a fast-forward was possible.
        EXPECT_EQ(rev(repo, target + QStringLiteral("^2")), releaseTip);
    }
    // With the default configuration, finishing a release is expected to create no tag.
    EXPECT_TRUE(repo.git({QStringLiteral("tag")}).isEmpty());
}

TEST(GitWorkspaceFlowTest, FinishStoppedByConflictKeepsTheBranch)
{
    TestRepo repo;
    // The feature branch and develop both change c from the same base line, so merging feature/x
    // into develop must conflict.
    repo.commitFile(QStringLiteral("c"), "base\n", QStringLiteral("base"));
    GitWorkspaceService::gitFlowInit(GitFlowConfiguration(), repo.path());
    GitWorkspaceService::gitFlowStart(GitFlowBranchKind::feature, QStringLiteral("x"), GitFlowConfiguration(),
                                      repo.path());
    repo.commitFile(QStringLiteral("c"), "feature\n", QStringLiteral("feature"));
    repo.checkout(QStringLiteral("develop")).commitFile(QStringLiteral("c"), "develop\n", QStringLiteral("develop"));

    // The conflict surfaces as a GitError. The feature branch must survive, and MERGE_HEAD shows
    // the merge was left open in the repository.
    EXPECT_THROW(GitWorkspaceService::gitFlowFinish(GitFlowBranchKind::feature, QStringLiteral("feature/x"),
                                                    GitFlowConfiguration(), repo.path()),
                 GitError);
    EXPECT_TRUE(branchExists(repo, QStringLiteral("feature/x")));
    EXPECT_TRUE(QFile::exists(repo.filePath(QStringLiteral(".git/MERGE_HEAD"))));
}

TEST(GitWorkspaceFlowTest, OptionLikeNamesAreRefusedWithoutGit)
{
    const QString repo = missingRepository();
    // Builds a default configuration and applies one change to it, so each row differs from the
    // defaults in a single field.
    auto with = [](std::function<void(GitFlowConfiguration &)> change) {
        GitFlowConfiguration c;
        change(c);
        return c;
    };
    struct Row
    {
        const char *name;
        std::function<void()> call;
        QString message;
    };
    // Every row runs against missingRepository, so each refusal must come from checking names
    // before git starts. Each expected message ends with the offending value.
    const Row rows[] = {
        {"development -D",
         [&] {
             GitWorkspaceService::gitFlowInit(with([](auto &c) { c.developmentBranch = QStringLiteral("-D"); }), repo);
         },
         QStringLiteral("开发分支名称不能以“-”开头：-D")},
        {"production",
         [&] {
             GitWorkspaceService::gitFlowInit(with([](auto &c) { c.productionBranch = QStringLiteral("--list"); }),
                                              repo);
         },
         QStringLiteral("生产分支名称不能以“-”开头：--list")},
        {"start name",
         [&] {
             // " -f" is trimmed before the check, so a leading space does not hide the dash.
             GitWorkspaceService::gitFlowStart(GitFlowBranchKind::feature, QStringLiteral(" -f"),
                                               GitFlowConfiguration(), repo);
         },
         QStringLiteral("分支名称不能以“-”开头：-f")},
        {"start base",
         [&] {
             // A hotfix starts from the production branch, so its configured name is checked even
             // on start.
             GitWorkspaceService::gitFlowStart(GitFlowBranchKind::hotfix, QStringLiteral("x"),
                                               with([](auto &c) { c.productionBranch = QStringLiteral("--orphan"); }),
                                               repo);
         },
         QStringLiteral("生产分支名称不能以“-”开头：--orphan")},
        {"finish branch",
         [&] {
             GitWorkspaceService::gitFlowFinish(GitFlowBranchKind::feature, QStringLiteral("-D"),
                                                GitFlowConfiguration(), repo);
         },
         QStringLiteral("分支名称不能以“-”开头：-D")},
        {"finish target",
         [&] {
             // Finishing a feature merges into the development branch, so that name is checked as
             // well as the branch being finished.
             GitWorkspaceService::gitFlowFinish(GitFlowBranchKind::feature, QStringLiteral("feature/x"),
                                                with([](auto &c) { c.developmentBranch = QStringLiteral("-c"); }),
                                                repo);
         },
         QStringLiteral("开发分支名称不能以“-”开头：-c")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(refusal(row.call), row.message);
    }
}

TEST(GitWorkspaceFlowTest, DevelopmentBranchNamedLikeAnOptionNeverDeletesMain)
{
    TestRepo repo;
    // checkoutNew leaves the repository on work, so main is not the checked-out branch.
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one")).checkoutNew(QStringLiteral("work"));
    GitFlowConfiguration configuration;
    configuration.developmentBranch = QStringLiteral("-D");
    // Against a real repository, -D as the development name is expected to fail with a GitError.
    // git branch reads -D as its delete option, so the test then checks that main still exists and
    // that no gitflow keys were written.
    EXPECT_THROW(GitWorkspaceService::gitFlowInit(configuration, repo.path()), GitError);
    EXPECT_TRUE(branchExists(repo, QStringLiteral("main")));
    EXPECT_TRUE(gitflowConfig(repo).isEmpty());
}

TEST(GitWorkspaceFlowTest, SubmoduleArguments)
{
    const QStringList base{QStringLiteral("submodule"), QStringLiteral("update"), QStringLiteral("--init"),
                           QStringLiteral("--recursive")};
    // With no paths, only the base command is expected.
    EXPECT_EQ(GitWorkspaceService::updateSubmodulesArguments({}), base);
    const QStringList paths{QStringLiteral("libs/a"), QStringLiteral("-odd")};
    // When paths are given, "--" comes before them, so a path such as -odd cannot be read as an
    // option.
    EXPECT_EQ(GitWorkspaceService::updateSubmodulesArguments(paths), base + QStringList{QStringLiteral("--")} + paths);
}

TEST(GitWorkspaceFlowTest, UpdateAndSyncSubmodules)
{
    // Local submodule clones need the file transport, which git turns off by default.
    struct FileTransport
    {
        // These three variables give every git run started by this process the setting
        // protocol.file.allow=always while the object lives. The destructor unsets them so later
        // tests run with git's default.
        FileTransport()
        {
            qputenv("GIT_CONFIG_COUNT", "1");
            qputenv("GIT_CONFIG_KEY_0", "protocol.file.allow");
            qputenv("GIT_CONFIG_VALUE_0", "always");
        }
        ~FileTransport()
        {
            qunsetenv("GIT_CONFIG_COUNT");
            qunsetenv("GIT_CONFIG_KEY_0");
            qunsetenv("GIT_CONFIG_VALUE_0");
        }
    } fileTransport;

    TestRepo library;
    library.commitFile(QStringLiteral("lib.txt"), "lib\n", QStringLiteral("lib"));
    TestRepo super;
    super.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    // submodule add clones library into mod inside super, and the next commit records it.
    super.git({QStringLiteral("submodule"), QStringLiteral("add"), QStringLiteral("-q"), library.path(),
               QStringLiteral("mod")});
    super.commitAll(QStringLiteral("add submodule"));
    // deinit -f empties mod, and the ASSERT confirms nothing is checked out before
    // updateSubmodules has to bring it back.
    super.git({QStringLiteral("submodule"), QStringLiteral("deinit"), QStringLiteral("-q"), QStringLiteral("-f"),
               QStringLiteral("mod")});
    ASSERT_FALSE(QFile::exists(super.filePath(QStringLiteral("mod/lib.txt"))));

    GitWorkspaceService::updateSubmodules({QStringLiteral("mod")}, super.path());
    EXPECT_TRUE(QFile::exists(super.filePath(QStringLiteral("mod/lib.txt"))));

    // The URL is changed only in .gitmodules. Sync must copy it into the repository's own config,
    // which is where "config submodule.mod.url" reads it.
    super.git({QStringLiteral("config"), QStringLiteral("-f"), QStringLiteral(".gitmodules"),
               QStringLiteral("submodule.mod.url"), QStringLiteral("/elsewhere/lib")});
    GitWorkspaceService::syncSubmodules(super.path());
    EXPECT_EQ(super.git({QStringLiteral("config"), QStringLiteral("submodule.mod.url")}).trimmed(),
              QStringLiteral("/elsewhere/lib"));
}
