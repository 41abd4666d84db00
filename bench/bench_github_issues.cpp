// Cost of reading what "gh issue list --json" prints: 5,000 issues in gh's shape decoded into
// the provider's records and mapped to work items, against QJsonDocument alone parsing the
// same bytes. The ratio is what the checks, dates and mapping add to the parse.
#include "Services/Hosting/GitHubRecords.h"
#include "Services/Hosting/HostingJSON.h"

#include "RatioReporter.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Every benchmark expects exactly this many issues back, and a shorter list makes it skip with an
// error instead of reporting a time.
constexpr int kIssues = 5000;

// One identity is built outside the timed loops and passed to toWorkItem for every issue.
const RemoteRepositoryIdentity kIdentity { HostingPlatform::github, "github.com", "octo", "app", "origin" };

QByteArray ghOutput()
{
    // The text is built on the first call only, so both benchmarks and the size printed by main
    // read the same bytes. For example, i = 0 gives issue 1 by user0, closed, with a closedAt date
    // and a milestone, while i = 1 gives issue 2 by user1, open, with nulls. Of the 5,000 issues,
    // 1,000 are closed and 1,250 have a milestone.
    static const QByteArray text = [] {
        QByteArray out = "[";
        for (int i = 0; i < kIssues; ++i) {
            const QByteArray n = QByteArray::number(i + 1);
            const QByteArray user = "user" + QByteArray::number(i % 40);
            // The comma goes only between elements, so the output stays a valid JSON array.
            if (i > 0)
                out += ',';
            out += R"({"assignees":[{"id":"MDQ6VXNlcj)" + n + R"(","login":")" + user + R"(","name":"User Name"}],)"
                   R"("author":{"id":"MDQ6VXNlcjE=","is_bot":false,"login":")" + user + R"(","name":"User Name"},)"
                   R"("body":"Steps to reproduce:\n1. open the window\n2. it crashes\n",)"
                   R"("closedAt":)" + (i % 5 == 0 ? QByteArray(R"("2024-03-01T10:00:00Z")") : QByteArray("null")) + ","
                   R"("createdAt":"2024-01-01T08:30:00Z","labels":[)"
                   R"({"id":"LA_1","name":"bug","description":"Something isn't working","color":"d73a4a"},)"
                   R"({"id":"LA_2","name":"status:in-progress","description":"","color":"fbca04"},)"
                   R"({"id":"LA_3","name":"priority:p1","description":"","color":"d93f0b"}],)"
                   R"("milestone":)" + (i % 4 == 0 ? QByteArray(R"({"number":3,"title":"v1.0","description":"","dueOn":null})") : QByteArray("null")) + ","
                   R"("number":)" + n + R"(,"state":")" + (i % 5 == 0 ? "CLOSED" : "OPEN") + R"(",)"
                   R"("title":"启动时崩溃 #)" + n + R"( when the window opens","updatedAt":"2024-02-01T09:00:00.123Z",)"
                   R"("url":"https://github.com/octo/app/issues/)" + n + R"("})";
        }
        return out + "]";
    }();
    return text;
}

void recordsAndMapping(benchmark::State &state)
{
    // The text is converted once outside the loop, so only decoding and mapping are timed.
    const QString text = QString::fromUtf8(ghOutput());
    for (auto _ : state) {
        const QList<GitHubIssueDTO> issues = HostingJSON::decode(HostingPlatform::github, text, [](const JsonValueReader &list) {
            return list.list(GitHubIssueDTO::read);
        });
        QList<WorkItem> items;
        items.reserve(issues.size());
        for (const GitHubIssueDTO &issue : issues)
            items.append(issue.toWorkItem(kIdentity));
        // Besides the count, the last item must carry a priority, and each generated issue has the
        // label priority:p1.
        if (items.size() != kIssues || !items.constLast().priority)
            state.SkipWithError("issues were lost");
        // Keeps the mapped list in use so the work cannot be dropped.
        benchmark::DoNotOptimize(items.data());
    }
}

void documentParse(benchmark::State &state)
{
    const QString text = QString::fromUtf8(ghOutput());
    for (auto _ : state) {
        // The same start: the provider gets gh's output as text.
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
        // The conversion back to UTF-8 is inside the loop, so it counts in this time.
        if (document.array().size() != kIssues)
            state.SkipWithError("document lost issues");
        benchmark::DoNotOptimize(document.array().size());
    }
}

// Each benchmark runs five repetitions, timed in wall-clock milliseconds.
BENCHMARK(recordsAndMapping)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(documentParse)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    RatioReporter reporter;
    runBenchmarks(argc, argv, reporter);
    std::printf("%d issues, %lld bytes of gh output\n", kIssues, static_cast<long long>(ghOutput().size()));
    // The label reads decoded-and-mapped over parse, and the two benchmark names follow in that
    // same order.
    reporter.printRatio("gh issues decoded and mapped/QJsonDocument", "recordsAndMapping", "documentParse");
    return 0;
}
