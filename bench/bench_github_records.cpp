// Cost of reading what gh prints for "issue list --json" and "pr list --json": 5,000 issues
// and 2,000 pull requests (ten status checks each) in gh's shape, decoded into the provider's
// records and mapped to the shared ones, against QJsonDocument alone parsing the same bytes.
// The ratios are what the checks, dates and mapping add to the parse.
#include "Services/Hosting/GitHubRecords.h"
#include "Services/Hosting/HostingJSON.h"

#include "RatioReporter.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The generators produce these counts and the benchmarks check against them; kChecks is the number
// of entries in each pull request's statusCheckRollup.
constexpr int kIssues = 5000;
constexpr int kRequests = 2000;
constexpr int kChecks = 10;

// One identity is built outside the timed loops and passed to every mapping call.
const RemoteRepositoryIdentity kIdentity{HostingPlatform::github, "github.com", "octo", "app", "origin"};

QByteArray issuesOutput()
{
    // The text is built once on the first call. For example, i = 0 yields issue 1 by user0,
    // closed, with a closedAt date and a milestone, while i = 1 yields issue 2 by user1, open,
    // with nulls. Of the 5,000 issues, every fifth is closed (1,000) and every fourth has a
    // milestone (1,250).
    static const QByteArray text = [] {
        QByteArray out = "[";
        for (int i = 0; i < kIssues; ++i) {
            const QByteArray n = QByteArray::number(i + 1);
            const QByteArray user = "user" + QByteArray::number(i % 40);
            if (i > 0)
                out += ',';
            out += R"({"assignees":[{"id":"MDQ6VXNlcj)" + n + R"(","login":")" + user
                + R"(","name":"User Name"}],)"
                  R"("author":{"id":"MDQ6VXNlcjE=","is_bot":false,"login":")"
                + user
                + R"(","name":"User Name"},)"
                  R"("body":"Steps to reproduce:\n1. open the window\n2. it crashes\n",)"
                  R"("closedAt":)"
                + (i % 5 == 0 ? QByteArray(R"("2024-03-01T10:00:00Z")") : QByteArray("null"))
                + ","
                  R"("createdAt":"2024-01-01T08:30:00Z","labels":[)"
                  R"({"id":"LA_1","name":"bug","description":"Something isn't working","color":"d73a4a"},)"
                  R"({"id":"LA_2","name":"status:in-progress","description":"","color":"fbca04"},)"
                  R"({"id":"LA_3","name":"priority:p1","description":"","color":"d93f0b"}],)"
                  R"("milestone":)"
                + (i % 4 == 0 ? QByteArray(R"({"number":3,"title":"v1.0","description":"","dueOn":null})")
                              : QByteArray("null"))
                + ","
                  R"("number":)"
                + n + R"(,"state":")" + (i % 5 == 0 ? "CLOSED" : "OPEN")
                + R"(",)"
                  R"("title":"启动时崩溃 #)"
                + n
                + R"( when the window opens","updatedAt":"2024-02-01T09:00:00.123Z",)"
                  R"("url":"https://github.com/octo/app/issues/)"
                + n + R"("})";
        }
        return out + "]";
    }();
    return text;
}

// Builds one pull request's rollup of ten checks. job = request * kChecks + c gives each check a
// number that differs across all requests; for example, request 3, check 4 gives job 34.
QByteArray checkRollup(int request)
{
    QByteArray out = "[";
    for (int c = 0; c < kChecks; ++c) {
        if (c > 0)
            out += ',';
        const QByteArray job = QByteArray::number(request * kChecks + c);
        // Checks 2, 5 and 8 become StatusContext entries, and the other seven become CheckRun
        // entries.
        if (c % 3 == 2) {
            out += R"({"__typename":"StatusContext","context":"ci/external-)" + QByteArray::number(c)
                + R"(","startedAt":"2024-05-01T08:31:00Z","state":"SUCCESS","targetUrl":"https://ci.example.com/)" + job
                + R"("})";
        } else {
            // Among the CheckRuns, checks 1 and 9 are running: they get IN_PROGRESS, an empty
            // conclusion and a completedAt of 0001-01-01T00:00:00Z. The other five are COMPLETED
            // with SUCCESS.
            const bool running = c % 4 == 1;
            out += R"({"__typename":"CheckRun","completedAt":")"
                + QByteArray(running ? "0001-01-01T00:00:00Z" : "2024-05-01T08:40:00Z") + R"(","conclusion":")"
                + (running ? "" : "SUCCESS") + R"(","detailsUrl":"https://github.com/octo/app/actions/runs/)" + job
                + R"(/job/1","name":"build )" + QByteArray::number(c)
                + R"(","startedAt":"2024-05-01T08:31:00Z","status":")" + (running ? "IN_PROGRESS" : "COMPLETED")
                + R"(","workflowName":"CI"})";
        }
    }
    return out + "]";
}

QByteArray pullRequestsOutput()
{
    // The text is built once, and its counts vary by index. For example, i = 0 gives additions 0,
    // changedFiles 0, deletions 0 and branch feature/1, while i = 537 gives 37, 27, 137 and
    // feature/538. Every request is OPEN, with one label, one user and one team review request,
    // and the rollup from checkRollup(i).
    static const QByteArray text = [] {
        QByteArray out = "[";
        for (int i = 0; i < kRequests; ++i) {
            const QByteArray n = QByteArray::number(i + 1);
            const QByteArray user = "user" + QByteArray::number(i % 40);
            if (i > 0)
                out += ',';
            out += R"({"additions":)" + QByteArray::number(i % 500) + R"(,"assignees":[{"id":"U_2","login":")" + user
                + R"(","name":"User Name"}],"author":{"id":"U_1","is_bot":false,"login":")" + user
                + R"(","name":"User Name"},"baseRefName":"main","body":"Fixes a crash when the window opens.\n\n- [x] tests",)"
                  R"("changedFiles":)"
                + QByteArray::number(i % 30) + R"(,"closedAt":null,"createdAt":"2024-05-01T08:30:00Z","deletions":)"
                + QByteArray::number(i % 200) + R"(,"headRefName":"feature/)" + n
                + R"(","isDraft":false,)"
                  R"("labels":[{"id":"LA_1","name":"bug","description":"","color":"d73a4a"}],"mergeStateStatus":"BLOCKED",)"
                  R"("mergeable":"MERGEABLE","mergedAt":null,"number":)"
                + n
                + R"(,"reviewDecision":"REVIEW_REQUIRED","reviewRequests":[{"__typename":"User","login":"monalisa"},)"
                  R"({"__typename":"Team","name":"Core","slug":"octo/core"}],"state":"OPEN","statusCheckRollup":)"
                + checkRollup(i) + R"(,"title":"修复启动时崩溃 #)" + n
                + R"(","updatedAt":"2024-05-01T09:00:00.123Z","url":"https://github.com/octo/app/pull/)" + n + R"("})";
        }
        return out + "]";
    }();
    return text;
}

// Holds the shared body for both record kinds: decode the text into Record values with
// Record::read, then call the given member function on each with kIdentity. Mapped is deduced from
// that member pointer's return type, such as WorkItem for toWorkItem.
template<typename Record, typename Mapped>
void recordsAndMapping(benchmark::State &state, const QByteArray &output,
                       Mapped (Record::*map)(const RemoteRepositoryIdentity &) const, int expected)
{
    // The text is converted once outside the loop, so only decoding and mapping are timed.
    const QString text = QString::fromUtf8(output);
    for (auto _ : state) {
        const QList<Record> records = HostingJSON::decode(
            HostingPlatform::github, text, [](const JsonValueReader &list) { return list.list(Record::read); });
        QList<Mapped> mapped;
        mapped.reserve(records.size());
        for (const Record &record : records)
            mapped.append((record.*map)(kIdentity));
        // Only the count is checked, and a shorter list skips the run with an error.
        if (mapped.size() != expected)
            state.SkipWithError("records were lost");
        benchmark::DoNotOptimize(mapped.data());
    }
}

// Provides the baseline for either output: QJsonDocument parses the bytes and the top-level array
// is counted, with no records built.
void documentParse(benchmark::State &state, const QByteArray &output, int expected)
{
    const QString text = QString::fromUtf8(output);
    for (auto _ : state) {
        // The same start: the provider gets gh's output as text.
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
        // The UTF-8 conversion above is inside the loop, so it counts in this time.
        if (document.array().size() != expected)
            state.SkipWithError("document lost records");
        benchmark::DoNotOptimize(document.array().size());
    }
}

// Each wrapper fixes one output, one member function and one expected count, so it can be
// registered as a plain benchmark.
void issuesRecords(benchmark::State &state)
{
    recordsAndMapping(state, issuesOutput(), &GitHubIssueDTO::toWorkItem, kIssues);
}
void issuesDocument(benchmark::State &state)
{
    documentParse(state, issuesOutput(), kIssues);
}
void pullRequestsRecords(benchmark::State &state)
{
    recordsAndMapping(state, pullRequestsOutput(), &GitHubChangeRequestDTO::toChangeRequest, kRequests);
}
void pullRequestsDocument(benchmark::State &state)
{
    documentParse(state, pullRequestsOutput(), kRequests);
}

// Each benchmark runs five repetitions, timed in wall-clock milliseconds.
BENCHMARK(issuesRecords)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(issuesDocument)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(pullRequestsRecords)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(pullRequestsDocument)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    RatioReporter reporter;
    runBenchmarks(argc, argv, reporter);
    // The generators are called after the runs and return the bytes they built on their first
    // call.
    std::printf("%d issues, %lld bytes; %d pull requests with %d checks each, %lld bytes of gh output\n", kIssues,
                static_cast<long long>(issuesOutput().size()), kRequests, kChecks,
                static_cast<long long>(pullRequestsOutput().size()));
    // Each ratio is given a label, then the records benchmark as numerator, then the document
    // benchmark as denominator.
    reporter.printRatio("gh issues decoded and mapped/QJsonDocument", "issuesRecords", "issuesDocument");
    reporter.printRatio("gh pull requests decoded and mapped/QJsonDocument", "pullRequestsRecords",
                        "pullRequestsDocument");
    return 0;
}
