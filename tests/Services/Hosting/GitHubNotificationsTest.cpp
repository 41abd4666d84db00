/*
 * Drives the GitHub provider's notification and Markdown calls against a fake gh and checks both
 * what comes back and the exact argv lists the fake recorded, so argument order and quoting are
 * pinned down as well as the results. Each test scripts the fake's answers for whole argument
 * lists, calls the provider, then compares returned values and recorded calls. Errors are compared
 * by the localized text the provider's exceptions produce.
 */
#include "Services/Hosting/GitHubProviderFixture.h"

namespace {

// The fake matches this argv element by element: unread threads only, not just participating ones,
// 100 per page, on the named host. Any change in order or query string means the fake no longer
// answers.
const QStringList kListCommand{"api", "notifications?all=false&participating=false&per_page=100", "--hostname",
                               "github.com"};

} // namespace

TEST_F(GitHubProviderTest, NotificationKindsAndAddresses)
{
    // Seven threads, one per kind rule: mention, a mixed-case "Assign", review_requested, a
    // subscribed Issue, ci_activity and state_change with no subject URL, and a Release in another
    // repository.
    const QByteArray threads = "["
        + notificationThreadJSON("1", "mention", "PullRequest", "https://api.github.com/repos/octo/app/pulls/7") + ","
        + notificationThreadJSON("2", "Assign", "Issue", "https://api.github.com/repos/octo/app/issues/3") + ","
        + notificationThreadJSON("3", "review_requested", "PullRequest",
                                 "https://api.github.com/repos/octo/app/pulls/8")
        + "," + notificationThreadJSON("4", "subscribed", "Issue", "https://api.github.com/repos/octo/app/issues/9")
        + "," + notificationThreadJSON("5", "ci_activity", "CheckSuite", nullptr) + ","
        + notificationThreadJSON("6", "subscribed", "Release", "https://api.github.com/repos/octo/app/releases/1",
                                 "Octo/Other")
        + "," + notificationThreadJSON("7", "state_change", "WorkflowRun", nullptr) + "]";
    gh.on(kListCommand, FakeCli::output(threads));

    const QList<ProviderNotification> notifications = provider().hostNotifications("github.com", folder());
    EXPECT_EQ(argvs(), QList<QStringList>({kListCommand}));
    // The command runs in the canonical form of the folder, whose name has a blank and Chinese
    // characters.
    EXPECT_EQ(gh.invocations().value(0).workingDirectory, QDir(folder()).canonicalPath());

    struct Row
    {
        const char *id;
        ProviderNotificationKind kind;
        const char *reason;
        const char *webURL;
    };
    using K = ProviderNotificationKind;
    // Web addresses come from the API subject URL, e.g. api.github.com/repos/octo/app/pulls/7
    // becomes github.com/octo/app/pull/7, while issues keep their segment. A subject with a null
    // URL falls back to the repository address, and the Release maps to the kind other.
    const Row expected[] = {
        {"1", K::mention, "mention", "https://github.com/octo/app/pull/7"},
        {"2", K::assignment, "Assign", "https://github.com/octo/app/issues/3"},
        {"3", K::changeRequest, "review_requested", "https://github.com/octo/app/pull/8"},
        {"4", K::issue, "subscribed", "https://github.com/octo/app/issues/9"},
        {"5", K::ci, "ci_activity", "https://github.com/octo/app"},
        {"6", K::other, "subscribed", "https://github.com/Octo/Other"},
        {"7", K::ci, "state_change", "https://github.com/octo/app"},
    };
    // ASSERT stops the test before the loop could index past the shorter of the two lists.
    ASSERT_EQ(notifications.size(), std::size(expected));
    for (qsizetype i = 0; i < notifications.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        const ProviderNotification &n = notifications[i];
        EXPECT_EQ(n.id, expected[i].id);
        EXPECT_EQ(n.kind, expected[i].kind);
        EXPECT_EQ(n.reason, expected[i].reason);
        EXPECT_EQ(n.webURL, QUrl(expected[i].webURL));
        EXPECT_EQ(n.platform, HostingPlatform::github);
        EXPECT_EQ(n.host, "github.com");
        EXPECT_EQ(n.title, QStringLiteral("Subject ") + expected[i].id);
        EXPECT_TRUE(n.isUnread);
    }

    // One repository's notifications: the host's list kept where the path matches in any case.
    gh.clearInvocations();
    // The identity names octo/other in lower case, while thread 6 is listed under Octo/Other, so
    // exactly that one thread is kept.
    const RemoteRepositoryIdentity other{HostingPlatform::github, "github.com", "octo", "other", "origin"};
    const QList<ProviderNotification> mine = provider().notifications(other, folder());
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine[0].id, "6");
}

TEST_F(GitHubProviderTest, NotificationListFailures)
{
    // onEach hands out these four answers to successive calls in order: an empty array, HTML, an
    // array whose second thread lacks reason, and exit status 1.
    gh.onEach(kListCommand,
              {FakeCli::output("[]"), FakeCli::output("<html>rate limited</html>"),
               FakeCli::output("[" + notificationThreadJSON("1", "mention", "Issue", nullptr) + R"(,{"id":"2"}])"),
               FakeCli::failure("HTTP 401: Bad credentials "
                                "(https://api.github.com/notifications?all=false&participating=false&per_page=100)\n",
                                1)});
    // An empty array is a valid empty result, not an error.
    EXPECT_TRUE(provider().hostNotifications("github.com", folder()).isEmpty());
    QStringList texts;
    // Each of the remaining three answers throws. A missing field is reported by its path
    // [1].reason, so one bad element fails the whole list. The exit failure shows the command, the
    // code and gh's stderr without its trailing newline.
    for (int i = 0; i < 3; ++i)
        texts << failureText([&] { provider().hostNotifications("github.com", folder()); });
    EXPECT_EQ(texts,
              QStringList(
                  {"无法解析 GitHub 返回的数据：不是有效的 JSON", "无法解析 GitHub 返回的数据：缺少字段 [1].reason",
                   "命令 gh api notifications?all=false&participating=false&per_page=100 执行失败（1）：HTTP 401: Bad "
                   "credentials (https://api.github.com/notifications?all=false&participating=false&per_page=100)"}));
}

TEST_F(GitHubProviderTest, MarkingReadTakesOnlyANumericThreadId)
{
    // The fallback answers any argv, so only the recorded arguments are checked.
    gh.setFallback(FakeCli::output("ignored"));
    provider().markNotificationRead("123", enterpriseIdentity(), folder());
    EXPECT_EQ(argvs(),
              QList<QStringList>(
                  {{"api", "notifications/threads/123", "--hostname", "ghe.example.com", "--method", "PATCH"}}));

    gh.clearInvocations();
    // Braces, path traversal, empty, a trailing letter, a sign, a leading space and non-ASCII
    // digits are all rejected; only plain ASCII digits pass.
    for (const char *id : {"{owner}", "../../user", "", "12a", "-1", " 12", "١٢"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(failureText(
                      [&] { provider().markNotificationRead(QString::fromUtf8(id), enterpriseIdentity(), folder()); }),
                  QStringLiteral("命令 gh api notifications 返回了无法解析的数据：通知 ID 无效"));
    }
    // Validation happens before gh is started, so none of the bad IDs reached the fake.
    EXPECT_TRUE(gh.invocations().isEmpty());

    gh.on({"api", "notifications/threads/999", "--hostname", "ghe.example.com", "--method", "PATCH"},
          FakeCli::failure("gh: Not Found (HTTP 404)\n"));
    // The failure text names the full thread path and exit code 1, then gh's stderr.
    EXPECT_EQ(failureText([&] { provider().markNotificationRead("999", enterpriseIdentity(), folder()); }),
              QStringLiteral("命令 gh api notifications/threads/999 执行失败（1）：gh: Not Found (HTTP 404)"));
}

TEST_F(GitHubProviderTest, MarkdownGoesInOneArgumentAndComesBackUntouched)
{
    // Quotes, shell characters, braces and a leading @ must all reach gh as one literal
    // --raw-field value.
    const QString markdown =
        QStringLiteral("# 标题\n\n- \"quoted\" and 'single'\n- a=b; `rm -rf ~` {owner}\n@README.md\n");
    const QByteArray html = "<h1>标题</h1>\n<ul>\n<li>&quot;quoted&quot;</li>\n</ul>\n";
    gh.on({"api", "markdown", "--hostname", "ghe.example.com", "--method", "POST", "--raw-field", "text=" + markdown,
           "--raw-field", "mode=gfm", "--raw-field", "context=team/tool"},
          FakeCli::output(html));
    // The HTML comes back byte for byte as gh printed it.
    EXPECT_EQ(provider().renderMarkdown(markdown, enterpriseIdentity(), folder()), QString::fromUtf8(html));
    EXPECT_EQ(
        argvs(),
        QList<QStringList>({{"api", "markdown", "--hostname", "ghe.example.com", "--method", "POST", "--raw-field",
                             "text=" + markdown, "--raw-field", "mode=gfm", "--raw-field", "context=team/tool"}}));

    gh.clearInvocations();
    // Empty Markdown still makes a call with "text=", and the context is owner/repo from the
    // dot-com identity.
    gh.on({"api", "markdown", "--hostname", "github.com", "--method", "POST", "--raw-field", "text=", "--raw-field",
           "mode=gfm", "--raw-field", "context=octo/app"},
          FakeCli::output(""));
    EXPECT_EQ(provider().renderMarkdown(QString(), dotComIdentity(), folder()), QString());
}
