// Cost of reading what glab api prints: recorded GitLab replies decoded into the provider's
// records and mapped to the program's records, against QJsonDocument alone parsing the same
// bytes. The ratio is what the checking readers and the mapping add to a bare parse.
#include "Services/Hosting/GitLabRecords.h"
#include "Services/Hosting/HostingJSON.h"

#include "RatioReporter.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The generators produce these counts, and each benchmark skips with an error when its list comes
// back shorter.
constexpr int kIssues = 5000;
constexpr int kMergeRequests = 2000;

// Used for every mapping; its group/sub and app match the paths in the generated web_url values.
const RemoteRepositoryIdentity kIdentity{HostingPlatform::gitlab, "gitlab.example.com", "group/sub", "app", "origin"};

// The placeholder %1 appears five times, and a single arg fills all of them. For example, n = 7
// gives id 7, username user7, name User 7, and user7 in both URLs.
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
    // Chained arg calls fill the lowest remaining placeholder first, so the nine values go to %1
    // through %9 in order, and %8 is filled with the same user in assignees, author and assignee.
    // Tracing i = 12 gives id 100012, iid 12, a description (even i), state opened, a null
    // closed_at, an extra priority:P1 label (divisible by 3), milestone id 5 titled v5.0
    // (divisible by 4, and 12 % 7 = 5), user 12, and a due_date (divisible by 6).
    static const QByteArray text = [] {
        QStringList items;
        for (int i = 1; i <= kIssues; ++i) {
            // Every fifth issue is closed, 1,000 of the 5,000, and only those get a closed_at
            // date.
            const bool closed = i % 5 == 0;
            items
                << QStringLiteral(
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
                       .arg(i % 2 == 0 ? QStringLiteral(R"("Steps to reproduce:\n1. open\n2. crash\n")")
                                       : QStringLiteral("null"))
                       .arg(closed ? "closed" : "opened")
                       .arg(closed ? QStringLiteral(R"("2024-01-03T10:00:00Z")") : QStringLiteral("null"))
                       .arg(i % 3 == 0 ? QStringLiteral(R"(,"priority:P1")") : QString())
                       .arg(i % 4 == 0
                                ? QStringLiteral(R"({"id":%1,"iid":1,"title":"v%1.0","state":"active"})").arg(i % 7)
                                : QStringLiteral("null"))
                       .arg(user(i % 40))
                       .arg(i % 6 == 0 ? QStringLiteral(R"("2024-05-31")") : QStringLiteral("null"));
        }
        // The items are joined as text and encoded once, so the stored bytes are UTF-8, including
        // the non-ASCII title characters.
        return (QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']')).toUtf8();
    }();
    return text;
}

QByteArray recordedMergeRequests()
{
    // There are eleven placeholders, and chained arg still goes lowest first, reading %10 and %11
    // as single placeholders that take the tenth and eleventh values. Tracing i = 36 gives id
    // 200036, a "Draft: " title and draft true (divisible by 9), state merged with a merged_at
    // date (divisible by 4), ci_must_pass (divisible by 3), changes_count "7", author user 36,
    // reviewer user 3 ((36 + 7) % 40), and a head_pipeline with id 480036 (even).
    static const QByteArray text = [] {
        QStringList items;
        // Every fiftieth request, for example i = 50, gets changes_count "1000+" instead of a
        // plain number string; the rest run from "1" to "30".
        for (int i = 1; i <= kMergeRequests; ++i) {
            items
                << QStringLiteral(
                       R"({"id":%1,"iid":%2,"project_id":42,"title":"%3Fix login when the token expires #%2",)"
                       R"("description":"Closes #%2\n\nThe session is refreshed before it runs out.","state":"%4",)"
                       R"("created_at":"2024-01-01T08:00:00.000Z","updated_at":"2024-01-02T09:30:00.123+08:00",)"
                       R"("merged_by":null,"merge_user":null,"merged_at":%5,"closed_by":null,"closed_at":null,)"
                       R"("target_branch":"main","source_branch":"fix/login-%2","user_notes_count":2,"upvotes":0,"downvotes":0,)"
                       R"("author":%6,"assignees":[%6],"assignee":%6,"reviewers":[%7],"source_project_id":42,)"
                       R"("target_project_id":42,"labels":["bug","priority:p2"],"draft":%8,"work_in_progress":%8,)"
                       R"("milestone":null,"merge_when_pipeline_succeeds":false,"merge_status":"can_be_merged",)"
                       R"("detailed_merge_status":"%9","sha":"0123456789abcdef0123456789abcdef01234567",)"
                       R"("squash":false,"discussion_locked":null,"changes_count":"%10","head_pipeline":%11,)"
                       R"("web_url":"https://gitlab.example.com/group/sub/app/-/merge_requests/%2",)"
                       R"("time_stats":{"time_estimate":0,"total_time_spent":0},"has_conflicts":false,"blocking_discussions_resolved":true})")
                       .arg(200000 + i)
                       .arg(i)
                       .arg(i % 9 == 0 ? QStringLiteral("Draft: ") : QString())
                       .arg(i % 4 == 0 ? "merged" : "opened")
                       .arg(i % 4 == 0 ? QStringLiteral(R"("2024-01-03T10:00:00Z")") : QStringLiteral("null"))
                       .arg(user(i % 40))
                       .arg(user((i + 7) % 40))
                       .arg(i % 9 == 0 ? "true" : "false")
                       .arg(i % 3 == 0 ? "ci_must_pass" : "mergeable")
                       .arg(i % 50 == 0 ? QStringLiteral("1000+") : QString::number(i % 30 + 1))
                       .arg(
                           i % 2 == 0
                               ? QStringLiteral(
                                     R"({"id":%1,"iid":%1,"sha":"abc","ref":"fix/login","status":"success",)"
                                     R"("source":"push","web_url":"https://gitlab.example.com/group/sub/app/-/pipelines/%1"})")
                                     .arg(480000 + i)
                               : QStringLiteral("null"));
        }
        return (QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']')).toUtf8();
    }();
    return text;
}

void issuesDecodedAndMapped(benchmark::State &state)
{
    // The text is converted once outside the loop, so only decoding and mapping are timed.
    const QString output = QString::fromUtf8(recordedIssues());
    for (auto _ : state) {
        const QList<GitLabIssueDTO> issues = HostingJSON::decode(
            HostingPlatform::gitlab, output, [](const JsonValueReader &v) { return v.list(GitLabIssueDTO::read); });
        QList<WorkItem> items;
        items.reserve(issues.size());
        for (const GitLabIssueDTO &issue : issues)
            items.append(issue.toWorkItem(kIdentity));
        // Only the count is checked, and a shorter list skips the run with an error.
        if (items.size() != kIssues)
            state.SkipWithError("issues lost");
        benchmark::DoNotOptimize(items.data());
    }
}

// Provides the baseline for issues: QJsonDocument parses the same bytes and the array is counted,
// with no records built.
void issuesParsedByQJsonDocument(benchmark::State &state)
{
    const QString output = QString::fromUtf8(recordedIssues());
    for (auto _ : state) {
        // The same start from the tool's text as the provider's path.
        const QJsonDocument document = QJsonDocument::fromJson(output.toUtf8());
        // The UTF-8 conversion above is inside the loop, so it counts in this time.
        if (document.array().size() != kIssues)
            state.SkipWithError("document lost issues");
        // Keeps the parsed document in use so the parse cannot be dropped.
        benchmark::DoNotOptimize(document);
    }
}

void mergeRequestsDecodedAndMapped(benchmark::State &state)
{
    const QString output = QString::fromUtf8(recordedMergeRequests());
    for (auto _ : state) {
        // Follows the same path as for issues, using GitLabChangeRequestDTO::read. toChangeRequest
        // takes a second argument, which is given no value here for every request.
        const QList<GitLabChangeRequestDTO> records =
            HostingJSON::decode(HostingPlatform::gitlab, output,
                                [](const JsonValueReader &v) { return v.list(GitLabChangeRequestDTO::read); });
        QList<ChangeRequest> requests;
        requests.reserve(records.size());
        for (const GitLabChangeRequestDTO &record : records)
            requests.append(record.toChangeRequest(kIdentity, std::nullopt));
        // A shorter list than kMergeRequests skips the run with an error.
        if (requests.size() != kMergeRequests)
            state.SkipWithError("merge requests lost");
        benchmark::DoNotOptimize(requests.data());
    }
}

void mergeRequestsParsedByQJsonDocument(benchmark::State &state)
{
    const QString output = QString::fromUtf8(recordedMergeRequests());
    for (auto _ : state) {
        // Starts from the same text as the decode path, with the UTF-8 conversion timed.
        const QJsonDocument document = QJsonDocument::fromJson(output.toUtf8());
        if (document.array().size() != kMergeRequests)
            state.SkipWithError("document lost merge requests");
        benchmark::DoNotOptimize(document);
    }
}

// Each benchmark runs five repetitions, timed in wall-clock milliseconds.
BENCHMARK(issuesDecodedAndMapped)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(issuesParsedByQJsonDocument)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(mergeRequestsDecodedAndMapped)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(mergeRequestsParsedByQJsonDocument)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    RatioReporter reporter;
    runBenchmarks(argc, argv, reporter);
    // The sizes are printed after the runs, from the bytes the generators built on their first
    // call.
    std::printf("%d issues, %lld bytes of recorded JSON\n", kIssues, static_cast<long long>(recordedIssues().size()));
    std::printf("%d merge requests, %lld bytes of recorded JSON\n", kMergeRequests,
                static_cast<long long>(recordedMergeRequests().size()));
    // Each ratio is given a label, then the decode-and-map benchmark as numerator, then the
    // QJsonDocument benchmark as denominator.
    reporter.printRatio("GitLab issues decoded and mapped/QJsonDocument", "issuesDecodedAndMapped",
                        "issuesParsedByQJsonDocument");
    reporter.printRatio("GitLab merge requests decoded and mapped/QJsonDocument", "mergeRequestsDecodedAndMapped",
                        "mergeRequestsParsedByQJsonDocument");
    return 0;
}
