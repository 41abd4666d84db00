// Cost of one to-do inbox load's own work: 5,000 actions from 50 repositories, a fifth of
// them a second report of an item already seen (a notification about an assigned issue or a
// review request), merged and ordered; then the merged snapshot encoded and read back as the
// inbox cache does. Baselines in the same run: a plain stable sort of the same list by
// urgency and date (the floor of any ordering), and QJsonDocument alone parsing and writing
// the same bytes.
#include "Models/JsonCoding.h"
#include "Models/TodoInbox.h"
#include "Services/TodoInbox/TodoInboxActionMerger.h"

#include "RatioReporter.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <algorithm>

namespace {

constexpr int kRepositories = 50;
constexpr int kActions = 5000;
constexpr int kDuplicateEvery = 5;

QList<TodoInboxAction> collected()
{
    static const QList<TodoInboxAction> actions = [] {
        QList<TodoInboxAction> list;
        const QDateTime start(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC);
        QList<QUuid> ids;
        for (int r = 0; r < kRepositories; ++r)
            ids.append(QUuid::createUuid());
        int distinct = 0;
        for (int i = 0; i < kActions; ++i) {
            const bool duplicate = i % kDuplicateEvery == kDuplicateEvery - 1;
            // A duplicate is a notification about an item already listed.
            const int item = duplicate ? (i * 7919) % distinct : distinct++;
            const int r = item % kRepositories;
            const QString path = QStringLiteral("team/project-%1").arg(r);
            TodoInboxAction action{
                .id = QStringLiteral("entity:github:github.com:%1:issue:%2").arg(path).arg(item),
                .repositoryID = ids.at(r),
                .repositoryName = QStringLiteral("project-%1").arg(r),
                .repositoryPath = path,
                .platform = HostingPlatform::github,
                .host = QStringLiteral("github.com"),
                .kind = duplicate ? TodoInboxActionKind::notification : TodoInboxActionKind::issue,
                .lane = duplicate ? TodoInboxLane::mentioned : TodoInboxLane::assigned,
                .title = QStringLiteral("启动时崩溃：窗口打开后 %1 秒无响应").arg(item),
                .number = duplicate ? std::nullopt : std::optional<qint64>(item),
                .reason = duplicate ? QStringLiteral("提及你") : QStringLiteral("分配给你"),
                .labels = {{QStringLiteral("bug"), QStringLiteral("d73a4a")}},
                .webURL = QUrl(QStringLiteral("https://github.com/%1/issues/%2").arg(path).arg(item)),
                .updatedAt = start.addSecs(i * 37 % 86400),
                .urgency = TodoInboxUrgency(i % 3),
                .sources = {duplicate ? TodoInboxActionSource::providerNotification
                                      : TodoInboxActionSource::assignedIssue},
                .notificationIDs = duplicate ? QList<QString>{QString::number(i)} : QList<QString>{},
                .isUnread = true,
            };
            if (!duplicate)
                action.body = QStringLiteral("复现步骤：打开仓库 %1，然后切换分支。").arg(r);
            list.append(action);
        }
        return list;
    }();
    return actions;
}

const TodoInboxSnapshot &snapshot()
{
    static const TodoInboxSnapshot value{
        TodoInboxActionMerger::merge(collected()),
        QDateTime(QDate(2025, 1, 2), QTime(9, 0), Qt::UTC),
        {QStringLiteral("corp：无法自动判断 git.example.org 使用 GitHub 还是 GitLab")}};
    return value;
}

void mergeActions(benchmark::State &state)
{
    const QList<TodoInboxAction> input = collected();
    for (auto _ : state) {
        const QList<TodoInboxAction> merged = TodoInboxActionMerger::merge(input);
        benchmark::DoNotOptimize(merged.size());
    }
    state.counters["in"] = double(input.size());
    state.counters["out"] = double(snapshot().actions.size());
}

// The floor: the same list copied and stably sorted by urgency and date, no folding.
void sortBaseline(benchmark::State &state)
{
    const QList<TodoInboxAction> input = collected();
    for (auto _ : state) {
        QList<TodoInboxAction> sorted = input;
        std::stable_sort(sorted.begin(), sorted.end(), [](const TodoInboxAction &a, const TodoInboxAction &b) {
            if (a.urgency != b.urgency)
                return rank(a.urgency) < rank(b.urgency);
            return a.updatedAt > b.updatedAt;
        });
        benchmark::DoNotOptimize(sorted.size());
    }
}

void encodeSnapshot(benchmark::State &state)
{
    for (auto _ : state) {
        const QByteArray text = JsonCoding::compact(snapshot().toJson());
        benchmark::DoNotOptimize(text.size());
    }
    state.counters["bytes"] = double(JsonCoding::compact(snapshot().toJson()).size());
}

void decodeSnapshot(benchmark::State &state)
{
    const QByteArray text = JsonCoding::compact(snapshot().toJson());
    for (auto _ : state) {
        const TodoInboxSnapshot back = JsonCoding::decode(text, TodoInboxSnapshot::read);
        if (back.actions.size() != snapshot().actions.size())
            state.SkipWithError("the snapshot did not come back");
    }
}

// The same bytes through QJsonDocument alone: parsed and written compact.
void documentRoundTrip(benchmark::State &state)
{
    const QByteArray text = JsonCoding::compact(snapshot().toJson());
    for (auto _ : state) {
        const QByteArray back = QJsonDocument::fromJson(text).toJson(QJsonDocument::Compact);
        if (back.size() != text.size())
            state.SkipWithError("document changed the text");
    }
}

BENCHMARK(mergeActions)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(sortBaseline)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(encodeSnapshot)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(decodeSnapshot)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(documentRoundTrip)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RatioReporter reporter;
    runBenchmarks(argc, argv, reporter);
    reporter.printRatio("merge and order / stable sort alone", "mergeActions", "sortBaseline");
    reporter.printRatio("encode / QJsonDocument round trip", "encodeSnapshot", "documentRoundTrip");
    reporter.printRatio("decode / QJsonDocument round trip", "decodeSnapshot", "documentRoundTrip");
    return 0;
}
