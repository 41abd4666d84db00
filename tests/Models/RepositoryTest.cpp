#include "Models/Repository.h"
#include "Models/StoredJson.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QJsonObject parseObject(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

GitRemote gitRemote(const char *name, const char *fetch, const char *push = nullptr)
{
    return push ? GitRemote(QString::fromUtf8(name), QString::fromUtf8(fetch), QString::fromUtf8(push))
                : GitRemote(QString::fromUtf8(name), QString::fromUtf8(fetch));
}

// A temporary HOME with real folders and links, so normalisation meets the file system.
class NormalizePathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = QDir(dir.path()).canonicalPath();
        ASSERT_TRUE(QDir().mkpath(root + "/home/src/app"));
        ASSERT_TRUE(QDir().mkpath(root + "/real/repo"));
        ASSERT_TRUE(QFile::link(root + "/real/repo", root + "/home/link-to-repo"));
        ASSERT_TRUE(QFile::link(root + "/real", root + "/home/link-to-real"));
        savedHome = qgetenv("HOME");
        qputenv("HOME", (root + "/home").toLocal8Bit());
    }
    void TearDown() override { qputenv("HOME", savedHome); }

    QTemporaryDir dir;
    QString root;
    QByteArray savedHome;
};

} // namespace

TEST_F(NormalizePathTest, TableOfPaths)
{
    struct Case
    {
        const char *name;
        QString input;
        QString expected;
    };
    const QString home = root + "/home";
    const Case cases[] = {
        {"tilde alone", "~", home},
        {"tilde and dot-dot", "~/src/../src/app", home + "/src/app"},
        {"dot segments", root + "/home/./src/app/.", home + "/src/app"},
        {"trailing slash", home + "/src/app/", home + "/src/app"},
        {"symlink resolves to target", home + "/link-to-repo", root + "/real/repo"},
        {"target unchanged", root + "/real/repo", root + "/real/repo"},
        {"dot-dot after a link leaves the target", home + "/link-to-repo/..", root + "/real"},
        {"missing folder kept lexically", home + "/gone/x/../y/", home + "/gone/y"},
        {"missing folder under a link", home + "/link-to-real/gone", root + "/real/gone"},
        {"missing under tilde", "~/nope", home + "/nope"},
        {"root", "/", "/"},
        {"dot-dot above the root", "/../..", "/"},
        {"tilde of unknown user left as is", "~no-such-user-ravidiv/x",
         QDir::currentPath() + "/~no-such-user-ravidiv/x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Repository::normalizePath(c.input), c.expected);
    }
}

TEST_F(NormalizePathTest, MissingFoldersStayDistinctAndLinkMatchesTarget)
{
    const QString home = root + "/home";
    EXPECT_NE(Repository::normalizePath(home + "/missing-a"), Repository::normalizePath(home + "/missing-b"));
    EXPECT_FALSE(Repository::normalizePath(home + "/missing-a").isEmpty());

    Repository viaLink{.path = home + "/link-to-repo/"};
    Repository direct{.path = root + "/real/repo"};
    EXPECT_NE(viaLink.id, direct.id);
    EXPECT_TRUE(viaLink.isSameRepository(direct));
    EXPECT_FALSE(Repository{.path = home + "/missing-a"}.isSameRepository(Repository{.path = home + "/missing-b"}));
}

TEST(RepositoryTest, PreferredRemote)
{
    struct Case
    {
        const char *name;
        QList<GitRemote> remotes;
        std::optional<QString> upstream;
        std::optional<QString> expected;
    };
    const GitRemote origin = gitRemote("origin", "https://h/o.git");
    const GitRemote upstream = gitRemote("upstream", "https://h/u.git");
    const GitRemote fork = gitRemote("fork", "https://h/f.git");
    const Case cases[] = {
        {"upstream name wins", {origin, upstream}, QString("upstream"), QString("upstream")},
        {"upstream match is case-sensitive", {fork, origin, upstream}, QString("Upstream"), QString("origin")},
        {"unknown upstream falls back to origin", {fork, origin}, QString("nope"), QString("origin")},
        {"origin without upstream", {fork, origin}, std::nullopt, QString("origin")},
        {"first when no origin", {fork, upstream}, QString("nope"), QString("fork")},
        {"none without remotes", {}, QString("origin"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Repository repository{.path = "/r", .name = "r", .remotes = c.remotes, .upstreamRemoteName = c.upstream};
        const std::optional<GitRemote> chosen = repository.preferredRemote();
        ASSERT_EQ(chosen.has_value(), c.expected.has_value());
        if (chosen) {
            EXPECT_EQ(chosen->name, *c.expected);
        }
    }
}

TEST(RepositoryTest, RemoteWithoutPushURLPushesWhereItFetches)
{
    const GitRemote r("origin", "git@h:o/r.git");
    EXPECT_EQ(r.pushURL, "git@h:o/r.git");
    EXPECT_EQ(GitRemote("origin", "a", QString("b")).pushURL, "b");
}

TEST(RepositoryTest, StoredFormRoundTripsWithExactMembers)
{
    const QUuid id = QUuid::fromString(QStringLiteral("6f1c2a4e-0b3d-4c5e-9f7a-1b2c3d4e5f60"));
    Repository repository{
        .id = id,
        .path = "/home/u/src/app",
        .name = "app",
        .currentBranch = QString("main"),
        .remotes = {gitRemote("origin", "https://h/b.git", "git@h:b.git"), gitRemote("mirror", "https://h/b.git")},
        .upstreamRemoteName = QString("origin"),
        .lastAccessed = StoredJson::dateFromSecondsSinceReferenceDate(700000000.25),
    };
    const QJsonObject json = repository.toJson();
    EXPECT_EQ(json.value("id").toString(), "6F1C2A4E-0B3D-4C5E-9F7A-1B2C3D4E5F60");
    EXPECT_DOUBLE_EQ(json.value("lastAccessed").toDouble(), 700000000.25);
    // Distinct URLs once each, in code-point order ("g" < "h").
    EXPECT_EQ(json.value("remoteURLs").toArray(), QJsonArray({"git@h:b.git", "https://h/b.git"}));
    EXPECT_EQ(json.keys(),
              QStringList({"currentBranch", "id", "lastAccessed", "name", "path", "remoteURLs", "remotes",
                           "upstreamRemoteName"}));

    const QByteArray text = Repository::encodeList({repository});
    EXPECT_FALSE(text.contains('\n'));
    const QList<Repository> back = Repository::decodeList(text);
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].id, id);
    EXPECT_EQ(back[0].path, repository.path);
    EXPECT_EQ(back[0].name, "app");
    EXPECT_EQ(back[0].currentBranch, QString("main"));
    EXPECT_EQ(back[0].remotes, repository.remotes);
    EXPECT_EQ(back[0].upstreamRemoteName, QString("origin"));
    EXPECT_EQ(back[0].lastAccessed, repository.lastAccessed);
}

TEST(RepositoryTest, AbsentOptionalsAreLeftOutAndEmptyRemotesWritten)
{
    const QJsonObject json =
        Repository{.path = "/r", .name = "r", .lastAccessed = QDateTime::currentDateTimeUtc()}.toJson();
    EXPECT_FALSE(json.contains("currentBranch"));
    EXPECT_FALSE(json.contains("upstreamRemoteName"));
    EXPECT_EQ(json.value("remotes").toArray(), QJsonArray());
    EXPECT_EQ(json.value("remoteURLs").toArray(), QJsonArray());
}

TEST(RepositoryTest, ReadsOlderAndMixedRemoteForms)
{
    struct Case
    {
        const char *name;
        const char *members;
        QList<GitRemote> expected;
    };
    const Case cases[] = {
        {"older URL list",
         R"("remoteURLs":["https://h/a.git","git@h:b.git","https://h/c.git"])",
         {gitRemote("origin", "https://h/a.git"), gitRemote("remote-1", "git@h:b.git"),
          gitRemote("remote-2", "https://h/c.git")}},
        {"remotes win over URLs",
         R"("remotes":[{"name":"up","fetchURL":"f","pushURL":"p"}],"remoteURLs":["x"])",
         {gitRemote("up", "f", "p")}},
        {"empty remotes still win", R"("remotes":[],"remoteURLs":["x"])", {}},
        {"null remotes fall back to URLs", R"("remotes":null,"remoteURLs":["x"])", {gitRemote("origin", "x")}},
        {"neither", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray text = R"({"id":"6f1c2a4e-0b3d-4c5e-9f7a-1b2c3d4e5f60","path":"/r","name":"r","lastAccessed":1.5)";
        if (*c.members)
            text += QByteArray(",") + c.members;
        text += "}";
        const std::optional<Repository> repository = Repository::fromJson(QJsonDocument::fromJson(text).object());
        ASSERT_TRUE(repository.has_value());
        EXPECT_EQ(repository->remotes, c.expected);
        EXPECT_FALSE(repository->upstreamRemoteName.has_value());
    }
}

TEST(RepositoryTest, UnreadableObjects)
{
    const char *cases[] = {
        R"({"path":"/r","name":"r","lastAccessed":1})",
        R"({"id":"not-a-uuid","path":"/r","name":"r","lastAccessed":1})",
        R"({"id":"{6f1c2a4e-0b3d-4c5e-9f7a-1b2c3d4e5f60}","path":"/r","name":"r","lastAccessed":1})",
        R"({"id":"6f1c2a4e-0b3d-4c5e-9f7a-1b2c3d4e5f60","path":"/r","name":"r","lastAccessed":"yesterday"})",
        R"({"id":"6f1c2a4e-0b3d-4c5e-9f7a-1b2c3d4e5f60","path":"/r","name":null,"lastAccessed":1})",
        R"({"id":"6f1c2a4e-0b3d-4c5e-9f7a-1b2c3d4e5f60","path":"/r","name":"r","lastAccessed":1,"currentBranch":3})",
        R"({"id":"6f1c2a4e-0b3d-4c5e-9f7a-1b2c3d4e5f60","path":"/r","name":"r","lastAccessed":1,"remotes":[{"name":"o","fetchURL":"f"}]})",
    };
    for (const char *json : cases) {
        SCOPED_TRACE(json);
        QString error;
        EXPECT_FALSE(Repository::fromJson(parseObject(json), &error).has_value());
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(RepositoryTest, OneDamagedEntryCostsOnlyItself)
{
    const QByteArray text = R"([
        {"id":"6f1c2a4e-0b3d-4c5e-9f7a-1b2c3d4e5f60","path":"/a","name":"a","lastAccessed":1},
        {"id":"bad","path":"/b","name":"b","lastAccessed":2},
        "not an object",
        {"id":"7F1C2A4E-0B3D-4C5E-9F7A-1B2C3D4E5F60","path":"/c","name":"c","lastAccessed":3}
    ])";
    int skipped = -1;
    const QList<Repository> list = Repository::decodeList(text, &skipped);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].path, "/a");
    EXPECT_EQ(list[1].path, "/c");
    EXPECT_EQ(skipped, 2);
    EXPECT_TRUE(Repository::decodeList("{not json").isEmpty());
    EXPECT_TRUE(Repository::decodeList(R"({"id":"x"})").isEmpty());
}

TEST(RepositoryTest, CredentialsNeverStored)
{
    struct Case
    {
        const char *input;
        const char *expected;
    };
    const Case cases[] = {
        {"https://user:token@github.com/o/r.git", "https://github.com/o/r.git"},
        {"https://ghp_secret@github.com/o/r.git", "https://github.com/o/r.git"},
        {"HTTP://u:p@host:8080/r?x=a@b", "HTTP://host:8080/r?x=a@b"},
        {"ssh://git:pw@host/r.git", "ssh://git@host/r.git"},
        {"ssh://git@host/r.git", "ssh://git@host/r.git"},
        {"git@github.com:o/r.git", "git@github.com:o/r.git"},
        {"https://github.com/o/r@v1.git", "https://github.com/o/r@v1.git"},
        {"/srv/git/r.git", "/srv/git/r.git"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(remoteURLWithoutCredentials(c.input), c.expected);
    }

    Repository repository{.path = "/r", .name = "r", .remotes = {gitRemote("origin", "https://u:tok@h/r.git")}};
    const QByteArray stored = Repository::encodeList({repository});
    EXPECT_FALSE(stored.contains("tok"));
    const QByteArray older =
        R"([{"id":"6f1c2a4e-0b3d-4c5e-9f7a-1b2c3d4e5f60","path":"/r","name":"r","lastAccessed":1,"remoteURLs":["https://u:tok@h/r.git"]}])";
    EXPECT_EQ(Repository::decodeList(older).value(0).remotes.value(0).fetchURL, "https://h/r.git");
}

TEST(StoredJsonTest, DatesAndIdentifiers)
{
    EXPECT_EQ(StoredJson::dateFromSecondsSinceReferenceDate(0).toString(Qt::ISODate), "2001-01-01T00:00:00Z");
    EXPECT_DOUBLE_EQ(StoredJson::secondsSinceReferenceDate(QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC)),
                     -978307200.0);
    EXPECT_TRUE(StoredJson::uuidFromText("6f1c2a4e-0b3d-4c5e-9f7a-1B2C3D4E5F60").has_value());
    EXPECT_FALSE(StoredJson::uuidFromText("6f1c2a4e0b3d4c5e9f7a1b2c3d4e5f60").has_value());
    EXPECT_FALSE(StoredJson::uuidFromText("6f1c2a4e-0b3d-4c5e-9f7a-1b2c3d4e5fzz").has_value());
}
