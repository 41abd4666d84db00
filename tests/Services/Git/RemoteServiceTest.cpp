#include "Services/Git/RemoteService.h"

#include "Services/Git/GitError.h"
#include "Support/TestRepo.h"

#include <gtest/gtest.h>

namespace {

// A clone of `remote` with origin set up, made by git so its fixture identity applies.
std::unique_ptr<TestRepo> cloneOf(const TestRepo &remote)
{
    auto repo = std::make_unique<TestRepo>();
    repo->addRemote(QStringLiteral("origin"), remote.path());
    repo->git({QStringLiteral("fetch"), QStringLiteral("-q"), QStringLiteral("origin")});
    repo->git({QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard"), QStringLiteral("origin/main")});
    repo->git({QStringLiteral("branch"), QStringLiteral("-q"), QStringLiteral("--set-upstream-to=origin/main")});
    return repo;
}

class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name)
        , m_old(qgetenv(name))
        , m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};

} // namespace

TEST(RemoteServiceTest, ForceWithLeasePushToBareRemote)
{
    auto remote = TestRepo::bare();
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("first"));
    repo.addRemote(QStringLiteral("origin"), remote->path())
        .pushUpstream(QStringLiteral("origin"), QStringLiteral("main"));
    repo.commitFile(QStringLiteral("a"), "2\n", QStringLiteral("second"));

    RemoteService service;
    service.push(repo.path(), QStringLiteral("main"), QStringLiteral("origin"), false);
    EXPECT_EQ(remote->git({QStringLiteral("rev-parse"), QStringLiteral("main")}).trimmed(), repo.head());

    // Rewritten history: a plain push is refused, the lease push goes through.
    repo.git({QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard"), QStringLiteral("HEAD~1")});
    repo.commitFile(QStringLiteral("a"), "rewritten\n", QStringLiteral("rewritten"));
    EXPECT_THROW(service.push(repo.path(), QStringLiteral("main"), QStringLiteral("origin"), false), GitError);
    service.push(repo.path(), QStringLiteral("main"), QStringLiteral("origin"), true);
    EXPECT_EQ(remote->git({QStringLiteral("rev-parse"), QStringLiteral("main")}).trimmed(), repo.head());

    // Someone else pushed since our last fetch: the lease protects their work.
    auto other = cloneOf(*remote);
    other->commitFile(QStringLiteral("b"), "theirs\n", QStringLiteral("their work"));
    other->git({QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("origin"), QStringLiteral("main")});
    repo.commitFile(QStringLiteral("a"), "mine\n", QStringLiteral("mine"));
    EXPECT_THROW(service.push(repo.path(), QStringLiteral("main"), QStringLiteral("origin"), true), GitError);
    EXPECT_EQ(remote->git({QStringLiteral("rev-parse"), QStringLiteral("main")}).trimmed(), other->head());
}

TEST(RemoteServiceTest, PullConflictIsReadFromTheRepositoryUnderAChineseLocale)
{
    ScopedEnv language("LANGUAGE", "zh_CN");
    const struct
    {
        const char *name;
        const char *pullRebase; // nullptr: not configured
        bool conflict;
    } cases[] = {
        {"merge", "false", true},
        {"rebase", "true", true},
        {"divergent without a choice", nullptr, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto remote = TestRepo::bare();
        TestRepo repo;
        repo.commitFile(QStringLiteral("f.txt"), "base\n", QStringLiteral("base"));
        repo.addRemote(QStringLiteral("origin"), remote->path())
            .pushUpstream(QStringLiteral("origin"), QStringLiteral("main"));
        auto other = cloneOf(*remote);
        other->commitFile(QStringLiteral("f.txt"), "theirs\n", QStringLiteral("theirs"));
        other->git({QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("origin"), QStringLiteral("main")});
        repo.commitFile(QStringLiteral("f.txt"), "ours\n", QStringLiteral("ours"));
        if (c.pullRebase)
            repo.git({QStringLiteral("config"), QStringLiteral("pull.rebase"), QString::fromLatin1(c.pullRebase)});

        RemoteService service;
        try {
            service.pull(repo.path(), QStringLiteral("origin"), QStringLiteral("main"));
            FAIL() << "expected the pull to fail";
        } catch (const GitError &e) {
            EXPECT_EQ(e.kind(), c.conflict ? GitError::Kind::mergeConflict : GitError::Kind::gitCommandFailed)
                << e.localizedDescription().toStdString();
            // The output really is translated, so its wording could not have decided this.
            if (!c.conflict)
                EXPECT_FALSE(e.message().contains(QStringLiteral("fatal:"))) << e.message().toStdString();
        }
    }
}

TEST(RemoteServiceTest, FailuresCarryGitsOutputWithoutCredentials)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("first"));
    repo.addRemote(QStringLiteral("secret"), QStringLiteral("https://alice:hunter2@127.0.0.1:1/r.git"));
    RemoteService service;
    const std::function<void()> calls[] = {
        [&] { service.fetch(repo.path(), QStringLiteral("secret")); },
        [&] { service.pull(repo.path(), QStringLiteral("secret"), std::nullopt); },
        [&] { service.push(repo.path(), std::nullopt, QStringLiteral("secret"), false); },
        [&] { service.fetch(repo.path(), QStringLiteral("https://bob:pw123@127.0.0.1:1/x.git")); },
    };
    for (const auto &call : calls) {
        try {
            call();
            ADD_FAILURE() << "expected a failure";
        } catch (const GitError &e) {
            EXPECT_EQ(e.kind(), GitError::Kind::gitCommandFailed);
            EXPECT_FALSE(e.message().isEmpty());
            EXPECT_FALSE(e.message().contains(QStringLiteral("hunter2"))) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(QStringLiteral("pw123"))) << e.message().toStdString();
        }
    }
    // Options are never passed on as a remote or a branch.
    EXPECT_THROW(service.fetch(repo.path(), QStringLiteral("--upload-pack=touch /tmp/x")), GitError);
    EXPECT_THROW(service.push(repo.path(), QStringLiteral("--delete"), QStringLiteral("secret"), false), GitError);
    EXPECT_THROW(service.pull(repo.path(), QStringLiteral("-q"), std::nullopt), GitError);
}

TEST(RemoteServiceTest, FetchWithoutRemoteUsesTheDefault)
{
    auto remote = TestRepo::bare();
    TestRepo seed;
    seed.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("first"));
    seed.addRemote(QStringLiteral("origin"), remote->path())
        .pushUpstream(QStringLiteral("origin"), QStringLiteral("main"));
    auto repo = cloneOf(*remote);
    seed.commitFile(QStringLiteral("a"), "2\n", QStringLiteral("second"));
    seed.git({QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("origin"), QStringLiteral("main")});
    RemoteService service;
    service.fetch(repo->path(), std::nullopt);
    EXPECT_EQ(repo->git({QStringLiteral("rev-parse"), QStringLiteral("origin/main")}).trimmed(), seed.head());
}
