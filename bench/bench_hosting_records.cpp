// Cost of the hosting records' stored form: 5,000 issues read from their stored JSON text into
// records and written back to text, against QJsonDocument alone parsing and serialising the
// same bytes. The ratio is what the records' reading, checking and building add.
#include "Models/JsonCoding.h"
#include "Models/WorkItem.h"

#include "RatioReporter.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// storedList builds the stored text once, and both benchmarks reuse it, so only parsing and
// writing back are timed. Each benchmark checks its result and skips with an error when the item
// count differs; the records benchmark also requires the written text to have the same byte length
// as the stored text. Both run five repetitions, timed on the wall clock in milliseconds. After
// the runs, main prints the text's size and the ratio between the two benchmarks.
constexpr int kItems = 5000;

QByteArray storedList()
{
    // The static lambda runs on the first call only; later calls, including main's after the runs,
    // return the same bytes, so building the list never falls inside a timed loop.
    static const QByteArray text = [] {
        const QDateTime start(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
        QList<WorkItem> items;
        for (int i = 0; i < kItems; ++i) {
            WorkItem item;
            item.id = {HostingPlatform::gitlab, "gitlab.example.com", "group/sub/app", i + 1};
            item.title = QStringLiteral("启动时崩溃 #%1 when the window opens").arg(i);
            // The moduli mix the optional fields: item 0 has a body, a priority and a milestone
            // and is closed, while item 1 has none of these and is open.
            if (i % 2 == 0)
                item.body = QStringLiteral("Steps to reproduce:\n1. open\n2. crash\n").repeated(3);
            item.lifecycleState = i % 5 == 0 ? WorkItemLifecycleState::closed : WorkItemLifecycleState::opened;
            item.workflowStatus =
                WorkItemWorkflowStatus{"status:in-progress", "status:in-progress", WorkItemStatusCategory::inProgress};
            if (i % 3 == 0)
                item.priority = WorkItemPriorityValue{"priority:p1", "priority:P1", WorkItemPriorityCategory::p1};
            item.author =
                PlatformUser{QStringLiteral("user%1").arg(i % 40), QStringLiteral("User %1").arg(i % 40),
                             QUrl(QStringLiteral("https://gitlab.example.com/uploads/avatar/%1.png").arg(i % 40)),
                             QUrl(QStringLiteral("https://gitlab.example.com/user%1").arg(i % 40))};
            item.assignees = {*item.author};
            item.labels = {PlatformLabel{"status:in-progress", QString("fbca04")}, PlatformLabel{"bug"}};
            if (i % 4 == 0)
                item.milestone = QStringLiteral("v%1.0").arg(i % 7);
            item.webURL = QUrl(QStringLiteral("https://gitlab.example.com/group/sub/app/-/issues/%1").arg(i + 1));
            // Items are 600 s apart, each updated 300 s after creation; a closed item takes its
            // update time as its closing time.
            item.createdAt = start.addSecs(i * 600);
            item.updatedAt = start.addSecs(i * 600 + 300);
            if (item.lifecycleState == WorkItemLifecycleState::closed)
                item.closedAt = item.updatedAt;
            items.append(item);
        }
        return JsonCoding::compact(JsonCoding::array(items, &WorkItem::toJson));
    }();
    return text;
}

void recordsRoundTrip(benchmark::State &state)
{
    const QByteArray text = storedList();
    for (auto _ : state) {
        const QList<WorkItem> items =
            JsonCoding::decode(text, [](const JsonValueReader &list) { return list.list(WorkItem::read); });
        const QByteArray back = JsonCoding::compact(JsonCoding::array(items, &WorkItem::toJson));
        // Written-back text of the same byte length as the stored text is taken as the list
        // surviving the round trip.
        if (items.size() != kItems || back.size() != text.size())
            state.SkipWithError("round trip changed the list");
        // Keeps the result live so the round trip is not optimised away.
        benchmark::DoNotOptimize(back.size());
    }
}

void documentRoundTrip(benchmark::State &state)
{
    const QByteArray text = storedList();
    for (auto _ : state) {
        const QJsonDocument document = QJsonDocument::fromJson(text);
        const QByteArray back = document.toJson(QJsonDocument::Compact);
        if (document.array().size() != kItems)
            state.SkipWithError("document lost items");
        benchmark::DoNotOptimize(back.size());
    }
}

BENCHMARK(recordsRoundTrip)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(documentRoundTrip)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The reporter collects both benchmarks' results during the run, then printRatio compares them
    // by name.
    RatioReporter reporter;
    runBenchmarks(argc, argv, reporter);
    std::printf("%d issues, %lld bytes of stored JSON\n", kItems, static_cast<long long>(storedList().size()));
    reporter.printRatio("records/QJsonDocument", "recordsRoundTrip", "documentRoundTrip");
    return 0;
}
