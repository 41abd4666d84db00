// Cost of the in-app diff limits on a diff just under them: 2 MiB of text, 20,000 lines in
// five file patches, which validateDiff must read to the end and allow. The baseline is
// std::count of the same text's line feeds, the least any line check can do.
#include "Services/Hosting/ChangeRequestDiffPolicy.h"

#include "RatioReporter.h"

#include <algorithm>

namespace {

const QString &largestAllowedDiff()
{
    static const QString text = [] {
        QString diff;
        const int files = 5;
        const int linesPerFile = 4000;
        for (int file = 0; file < files; ++file) {
            diff += QStringLiteral("diff --git a/src/module%1.cpp b/src/module%1.cpp\n").arg(file);
            for (int line = 1; line < linesPerFile; ++line)
                diff += QStringLiteral("+    const QString value%1 = QStringLiteral(\"第 %1 行：some changed text to "
                                       "fill the line\");")
                            .arg(line, 5, 10, QLatin1Char('0'))
                    + u'\n';
        }
        diff.chop(1);
        return diff;
    }();
    return text;
}

void validateDiff(benchmark::State &state)
{
    const QString &diff = largestAllowedDiff();
    for (auto _ : state) {
        const std::optional<QString> refusal = ChangeRequestDiffPolicy::validateDiff(diff);
        if (refusal)
            state.SkipWithError(refusal->toStdString().c_str());
        benchmark::DoNotOptimize(refusal);
    }
}

void countLineFeeds(benchmark::State &state)
{
    const QString &diff = largestAllowedDiff();
    for (auto _ : state) {
        const auto lineFeeds = std::count(diff.begin(), diff.end(), u'\n');
        benchmark::DoNotOptimize(lineFeeds);
    }
}

BENCHMARK(validateDiff)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(countLineFeeds)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    RatioReporter reporter;
    runBenchmarks(argc, argv, reporter);
    const QString &diff = largestAllowedDiff();
    std::printf("diff: %lld UTF-8 bytes, %lld lines\n", static_cast<long long>(diff.toUtf8().size()),
                static_cast<long long>(std::count(diff.begin(), diff.end(), u'\n') + 1));
    reporter.printRatio("validateDiff/std::count", "validateDiff", "countLineFeeds");
    return 0;
}
