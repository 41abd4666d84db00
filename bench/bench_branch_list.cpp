// The older branch list over a repository of 1,000 local and 1,000 remote branches: a
// reload (branches read, in-progress query, rows built, list painted) against
// `git for-each-ref` of the same references with the same record format in the same run,
// and one search keystroke (rows filtered and rebuilt, list painted) as the name is typed.
//
//   build/bench/bench_branch_list                  (the repository is built once under /tmp)
//   build/bench/bench_branch_list --demo [--dark]  the list over that repository

#include "BenchGuiTiming.h"
#include "BenchSupport.h"
#include "Services/Git/GitManager.h"
#include "Services/Git/GitWorkspaceParsers.h"
#include "Views/References/BranchListView.h"

#include <QApplication>
#include <QEventLoop>
#include <QFuture>
#include <QListView>

#include <cstdio>
#include <vector>

namespace {

using namespace BenchGuiTiming;

// The repository lives at a fixed path, so later runs reuse it: ensureRepository skips the build
// when startRepository returns false.
const QString kRepository = QStringLiteral("/tmp/ravidiv-bench-branch-list-v1");
constexpr int kCommits = 100;
constexpr int kLocalBranches = 1000;
constexpr int kRemoteBranches = 1000;

// Builds one fast-import stream: a linear history, then one `reset` per branch pointing at a
// commit mark. Marks run 1..100 through `1 + i % kCommits`. Local branch 250 points at :51. Remote
// branch 15 uses 15 * 7 = 105, which gives :6.
void ensureRepository()
{
    if (!BenchSupport::startRepository(kRepository))
        return;
    QByteArray out = BenchSupport::linearHistory(
        kCommits, [](int i) { return "Change number " + QByteArray::number(i) + " of the branch list"; });
    const auto mark = [](int i) { return ":" + QByteArray::number(1 + i % kCommits); };
    // "main" is one of the local branches.
    for (int i = 1; i < kLocalBranches; ++i)
        out += "reset refs/heads/feature/topic-" + QByteArray::number(i) + "\nfrom " + mark(i) + "\n\n";
    for (int i = 0; i < kRemoteBranches; ++i)
        out += "reset refs/remotes/origin/work/item-" + QByteArray::number(i) + "\nfrom " + mark(i * 7) + "\n\n";
    BenchSupport::fastImportOrDie(kRepository, out);
    // fast-import writes only objects and references, so a hard reset brings the working tree and
    // index in line with HEAD.
    BenchSupport::runGitOrDie(kRepository, {QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard")});
    BenchSupport::runGitOrDie(kRepository,
                              {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
                               QStringLiteral("https://example.com/bench/branch-list.git")});
    // Puts all 2,000 references into the packed-refs file, so both git and the view read them from
    // one file rather than loose files.
    BenchSupport::runGitOrDie(kRepository, {QStringLiteral("pack-refs"), QStringLiteral("--all")});
    // Reached only after every step above has returned, so the marker follows a complete build.
    BenchSupport::markReady(kRepository);
}

// The baseline reads the same two namespaces with the record format the view's parser expects, so
// both sides produce the same data.
double forEachRefMs()
{
    return BenchSupport::millisecondsOf([] {
        BenchSupport::runGitOrDie(kRepository,
                                  {QStringLiteral("for-each-ref"), GitWorkspaceParsers::branchRecordFormat(),
                                   QStringLiteral("refs/heads"), QStringLiteral("refs/remotes")});
    });
}

// repaint() paints synchronously, so the returned time covers the whole paint of the visible rows.
double paintMs(BranchListView &view)
{
    const auto t0 = Clock::now();
    view.branchList()->viewport()->repaint();
    return msSince(t0);
}

int runBench()
{
    ensureRepository();
    GitManager manager;
    BranchListView view(manager, kRepository);
    view.resize(900, 640);
    view.show();
    // Waits for the view's own first load, so the first timed reload does not overlap it.
    spinUntil([&] { return !view.isLoading(); });
    std::printf("\nBranch list over %lld branches (%s)\n", qlonglong(view.branches().size()), qPrintable(kRepository));

    std::vector<double> gitMs, reloadMs, ratios;
    // Eleven pairs, each git run followed at once by a reload. Each ratio compares runs made under
    // the same machine load, and the median is the sixth value.
    for (int run = 0; run < 11; ++run) {
        gitMs.push_back(forEachRefMs());
        const auto t0 = Clock::now();
        // The reload runs asynchronously; the event loop is spun until its future finishes, then a
        // paint is added.
        QFuture<void> reload = view.reload();
        spinUntil([&] { return reload.isFinished(); });
        reloadMs.push_back(msSince(t0) + paintMs(view));
        ratios.push_back(reloadMs.back() / gitMs.back());
    }
    std::printf("  %-44s %8.2f ms median\n", "git for-each-ref refs/heads refs/remotes", median(gitMs));
    std::printf("  %-44s %8.2f ms median\n", "list reload (git, rows, paint)", median(reloadMs));
    std::printf("  %-44s %8.3f median of back-to-back pairs\n", "ratio reload / git for-each-ref", median(ratios));

    // Typing "topic-12" and erasing it again: every keystroke filters all branches.
    const QString typed = QStringLiteral("topic-12");
    // Each round types 8 prefixes (lengths 1..8) and erases back through lengths 7..0. That gives
    // 16 keystrokes per round and 80 samples over 5 rounds.
    std::vector<double> keystrokes;
    for (int round = 0; round < 5; ++round) {
        for (int length = 1; length <= typed.size(); ++length) {
            const auto t0 = Clock::now();
            view.setSearchText(typed.left(length));
            keystrokes.push_back(msSince(t0) + paintMs(view));
        }
        for (int length = typed.size() - 1; length >= 0; --length) {
            const auto t0 = Clock::now();
            view.setSearchText(typed.left(length));
            keystrokes.push_back(msSince(t0) + paintMs(view));
        }
    }
    std::printf("  %-44s %8.3f ms median, %.3f ms p95 of %zu\n", "search keystroke (filter, rows, paint)",
                median(keystrokes), percentile(keystrokes, 0.95), keystrokes.size());
    // Keystrokes and git runs are not paired, so this ratio divides one median by the other.
    std::printf("  %-44s %8.3f median keystroke / median git for-each-ref\n", "ratio keystroke / git for-each-ref",
                median(keystrokes) / median(gitMs));
    return 0;
}

int runDemo()
{
    ensureRepository();
    // The manager is static, so it outlives the heap view for as long as exec() runs.
    static GitManager manager;
    auto *view = new BranchListView(manager, kRepository);
    view->resize(900, 640);
    view->show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    return BenchGuiTiming::runBenchOrDemo(argc, argv, runBench, runDemo);
}
