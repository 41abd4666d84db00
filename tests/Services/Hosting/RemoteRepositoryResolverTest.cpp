#include "Services/Hosting/RemoteRepositoryResolver.h"

#include <gtest/gtest.h>

namespace {

// The identity, or the error text.
QString outcome(const std::function<RemoteRepositoryIdentity()> &resolve)
{
    try {
        const RemoteRepositoryIdentity identity = resolve();
        return rawValue(identity.platform) + u' ' + identity.host + u' ' + identity.namespaceName + u' ' + identity.name
            + u' ' + identity.remoteName;
    } catch (const RemoteRepositoryResolutionError &error) {
        return error.localizedDescription();
    }
}

} // namespace

TEST(RemoteRepositoryResolverTest, RemotesToIdentities)
{
    const RemoteRepositoryResolver resolver;
    struct Case
    {
        const char *name;
        GitRemote remote;
        std::optional<HostingPlatform> preferred;
        QString expected;
    };
    const Case cases[] = {
        {"https with slashes and .git", GitRemote("origin", "https://GitHub.com/Owner/Repo.git/"), std::nullopt,
         "github github.com Owner Repo origin"},
        {"ssh with user and port", GitRemote("up", "ssh://git@gitlab.example.com:2222/group/sub/repo.git"),
         std::nullopt, "gitlab gitlab.example.com group/sub repo up"},
        {"scp with upper-case host", GitRemote("origin", "git@GitLab.COM:Group/Repo.git"), std::nullopt,
         "gitlab gitlab.com Group Repo origin"},
        {"scp with two @", GitRemote("origin", "a@b@github.com:o/r"), std::nullopt, "github github.com o r origin"},
        {"scp without user", GitRemote("origin", "github.com:o/r.git"), std::nullopt,
         "无法解析远端地址：github.com:o/r.git"},
        {"local path", GitRemote("origin", "/srv/repo.git"), std::nullopt, "无法解析远端地址：/srv/repo.git"},
        {"one-part path", GitRemote("origin", "https://github.com/owner"), std::nullopt,
         "无法解析远端地址：https://github.com/owner"},
        {"unknown host", GitRemote("origin", "https://git.example.com/o/r.git"), std::nullopt,
         "无法自动判断 git.example.com 使用 GitHub 还是 GitLab"},
        {"unknown host with preference", GitRemote("origin", "https://git.example.com/o/r.git"),
         HostingPlatform::gitlab, "gitlab git.example.com o r origin"},
        {"preference beats the host", GitRemote("origin", "https://github.com/o/r"), HostingPlatform::gitlab,
         "gitlab github.com o r origin"},
        {"both words: GitHub", GitRemote("origin", "https://github.gitlab.example/o/r"), std::nullopt,
         "github github.gitlab.example o r origin"},
        {"upper-case suffix stays", GitRemote("origin", "https://github.com/o/Repo.GIT"), std::nullopt,
         "github github.com o Repo.GIT origin"},
        {"doubled suffix loses one", GitRemote("origin", "https://github.com/o/repo.git.git"), std::nullopt,
         "github github.com o repo.git origin"},
        {"percent escapes decoded", GitRemote("origin", "https://gitlab.com/my%20group/app"), std::nullopt,
         "gitlab gitlab.com my group app origin"},
        {"doubled slashes", GitRemote("origin", "https://gitlab.com//g//sub//app/"), std::nullopt,
         "gitlab gitlab.com g/sub app origin"},
        {"push URL wins", GitRemote("origin", "https://gitlab.com/f/one", QString("git@github.com:p/two.git")),
         std::nullopt, "github github.com p two origin"},
        {"empty push URL", GitRemote("origin", "https://gitlab.com/f/one", QString("")), std::nullopt,
         "gitlab gitlab.com f one origin"},
        {"scp host with a command", GitRemote("origin", "git@x;touch y:a/b"), std::nullopt,
         "无法解析远端地址：git@x;touch y:a/b"},
        {"scp host like an option", GitRemote("origin", "git@-oProxyCommand=x:a/b"), HostingPlatform::github,
         "无法解析远端地址：git@-oProxyCommand=x:a/b"},
        {"scp host with a slash", GitRemote("origin", "git@github.com/evil:a/b"), std::nullopt,
         "无法解析远端地址：git@github.com/evil:a/b"},
        {"scp host with a blank", GitRemote("origin", "git@github.com x:a/b"), std::nullopt,
         "无法解析远端地址：git@github.com x:a/b"},
        {"url host with a semicolon", GitRemote("origin", "ssh://git@gitlab.com;x/a/b"), std::nullopt,
         "无法解析远端地址：ssh://***@gitlab.com;x/a/b"},
        {"url host with an underscore", GitRemote("origin", "https://git_hub.example.com/a/b"), HostingPlatform::github,
         "无法解析远端地址：https://git_hub.example.com/a/b"},
        {"token masked in a refused host", GitRemote("origin", "https://octo:ghp_secret@github.com;x/a/b"),
         std::nullopt, "无法解析远端地址：https://***@github.com;x/a/b"},
        {"international host in ASCII", GitRemote("origin", "https://gitlab.bücher.example/a/b"), std::nullopt,
         "gitlab gitlab.xn--bcher-kva.example a b origin"},
        {"push URL of blanks counts", GitRemote("origin", "https://gitlab.com/f/one", QString("   ")), std::nullopt,
         "无法解析远端地址：   "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcome([&] { return resolver.resolve(c.remote, c.preferred); }), c.expected);
        EXPECT_EQ(outcome([&] { return resolver.resolveWithOverride(c.remote, c.preferred); }), c.expected);
    }
}

TEST(RemoteRepositoryResolverTest, RepositoryUsesItsPreferredRemote)
{
    const RemoteRepositoryResolver resolver;
    const GitRemote origin("origin", "https://github.com/o/origin");
    const GitRemote upstream("upstream", "https://github.com/o/upstream");
    const GitRemote fork("fork", "https://github.com/o/fork");
    struct Case
    {
        const char *name;
        QList<GitRemote> remotes;
        std::optional<QString> upstreamName;
        QString expected;
    };
    const Case cases[] = {
        {"upstream's remote", {origin, upstream}, QString("upstream"), "github github.com o upstream upstream"},
        {"origin", {fork, origin}, std::nullopt, "github github.com o origin origin"},
        {"first", {fork, upstream}, std::nullopt, "github github.com o fork fork"},
        {"no remotes", {}, QString("origin"), "当前仓库没有可用远端"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Repository repository{
            .path = "/r", .name = "r", .remotes = c.remotes, .upstreamRemoteName = c.upstreamName};
        EXPECT_EQ(outcome([&] { return resolver.resolve(repository, std::nullopt); }), c.expected);
    }
}

TEST(RemoteRepositoryResolverTest, HostOfAnyParsableRemote)
{
    const RemoteRepositoryResolver resolver;
    EXPECT_EQ(resolver.host(GitRemote("o", "https://user:pw@Git.Example.com:8443/a/b")), "git.example.com");
    EXPECT_EQ(resolver.parse("ssh://git@host/a/b/c.git"), (ParsedRemoteURL{"host", "a/b", "c"}));
    EXPECT_THROW(resolver.host(GitRemote("o", "nothing")), RemoteRepositoryResolutionError);
    try {
        resolver.host(GitRemote("o", "https://h/x"));
        FAIL();
    } catch (const RemoteRepositoryResolutionError &error) {
        EXPECT_EQ(error, RemoteRepositoryResolutionError::invalidRemoteURL("https://h/x"));
        EXPECT_NE(error, RemoteRepositoryResolutionError::invalidRemoteURL("https://h/y"));
    }
}

TEST(RemoteRepositoryResolverTest, ATokenInTheURLIsNeverShown)
{
    const RemoteRepositoryResolver resolver;
    for (const char *url : {"https://user:ghp_SECRET@github.com/owner", "https://ghp_SECRET@gitlab.com/x"}) {
        SCOPED_TRACE(url);
        try {
            resolver.resolve(GitRemote("origin", url), std::nullopt);
            FAIL();
        } catch (const RemoteRepositoryResolutionError &error) {
            EXPECT_FALSE(error.localizedDescription().contains("ghp_SECRET"));
            EXPECT_TRUE(error.localizedDescription().startsWith("无法解析远端地址：https://"));
            EXPECT_FALSE(QString::fromUtf8(error.what()).contains("ghp_SECRET"));
        }
    }
}
