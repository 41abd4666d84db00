// Cost of reading what glab api prints: recorded GitLab replies decoded into the provider's
// records and mapped to the program's records, against QJsonDocument alone parsing the same
// bytes. The ratio is what the checking readers and the mapping add to a bare parse.
#include "Services/Hosting/GitLabRecords.h"
#include "Services/Hosting/HostingJSON.h"

#include "RatioReporter.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

constexpr int kIssues = 5000;

const RemoteRepositoryIdentity kIdentity { HostingPlatform::gitlab, "gitlab.example.com", "group/sub", "app", "origin" };

QString user(int n)
{
    return QStringLiteral(R"({"id":%1,"username":"user%1","name":"User %1","state":"active","locked":false,)"
                          R"("avatar_url":"https://gitlab.example.com/uploads/-/system/user/avatar/%1/avatar.png",)"
                          R"("web_url":"https://gitlab.example.com/user%1"})")
        .arg(n);
}

// Issues in the shape GitLab's REST API gives them, with the many keys the provider ignores.
QByteArray recordedIssues()
{
    static const QByteArray text = [] {
        QStringList items;
        for (int i = 1; i <= kIssues; ++i) {
            const bool closed = i % 5 == 0;
            items << QStringLiteral(
                         R"({"id":%1,"iid":%2,"project_id":42,"title":"启动时崩溃 #%2 when the window opens",)"
                         R"("description":%3,"state":"%4","created_at":"2024-01-01T08:00:00.000Z",)"
                         R"("updated_at":"2024-01-02T09:30:00.123+08:00","closed_at":%5,"closed_by":null,)"
                         R"("labels":["status:in-progress","bug"%6],"milestone":%7,"assignees":[%8],"author":%8,)"
                         R"("type":"ISSUE","assignee":%8,"user_notes_count":3,"merge_requests_count":0,"upvotes":1,)"
                         R"("downvotes":0,"due_date":%9,"confidential":false,"discussion_locked":null,"issue_type":"issue",)"
                         R"("web_url":"https://gitlab.example.com/group/sub/app/-/issues/%2",)"
                         R"("time_stats":{"time_estimate":0,"total_time_spent":0},"task_completion_status":{"count":0,"completed_count":0}})")
                         .arg(100000 + i)
                         .arg(i)
                         .arg(i % 2 == 0 ? QStringLiteral(R"("Steps to reproduce:\n1. open\n2. crash\n")") : QStringLiteral("null"))
                         .arg(closed ? "closed" : "opened")
                         .arg(closed ? QStringLiteral(R"("2024-01-03T10:00:00Z")") : QStringLiteral("null"))
                         .arg(i % 3 == 0 ? QStringLiteral(R"(,"priority:P1")") : QString())
                         .arg(i % 4 == 0 ? QStringLiteral(R"({"id":%1,"iid":1,"title":"v%1.0","state":"active"})").arg(i % 7)
                                         : QStringLiteral("null"))
                         .arg(user(i % 40))
                         .arg(i % 6 == 0 ? QStringLiteral(R"("2024-05-31")") : QStringLiteral("null"));
        }
        return (QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']')).toUtf8();
    }();
    return text;
}

void issuesDecodedAndMapped(benchmark::State &state)
{
    const QString output = QString::fromUtf8(recordedIssues());
    for (auto _ : state) {
        const QList<GitLabIssueDTO> issues = HostingJSON::decode(HostingPlatform::gitlab, output, [](const JsonValueReader &v) {
            return v.list(GitLabIssueDTO::read);
        });
        QList<WorkItem> items;
        items.reserve(issues.size());
        for (const GitLabIssueDTO &issue : issues)
            items.append(issue.toWorkItem(kIdentity));
        if (items.size() != kIssues)
            state.SkipWithError("issues lost");
        benchmark::DoNotOptimize(items.data());
    }
}

void issuesParsedByQJsonDocument(benchmark::State &state)
{
    const QString output = QString::fromUtf8(recordedIssues());
    for (auto _ : state) {
        // The same start from the tool's text as the provider's path.
        const QJsonDocument document = QJsonDocument::fromJson(output.toUtf8());
        if (document.array().size() != kIssues)
            state.SkipWithError("document lost issues");
        benchmark::DoNotOptimize(document);
    }
}

BENCHMARK(issuesDecodedAndMapped)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(issuesParsedByQJsonDocument)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    RatioReporter reporter;
    runBenchmarks(argc, argv, reporter);
    std::printf("%d issues, %lld bytes of recorded JSON\n", kIssues, static_cast<long long>(recordedIssues().size()));
    reporter.printRatio("GitLab issues decoded and mapped/QJsonDocument", "issuesDecodedAndMapped", "issuesParsedByQJsonDocument");
    return 0;
}
