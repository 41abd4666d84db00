// The reference screens over a repository of 5,000 local branches, 10,000 remote branches
// and 5,000 tags: how long a screen takes to take in a new snapshot (rows brought up to
// date, detail refreshed, list painted) against `git for-each-ref` of the same references
// in the same run, and the longest stall of the GUI thread while the snapshot arrives.
//
//   build/bench/bench_references                  (the repository is built once under /tmp)
//   build/bench/bench_references --demo [--dark]  the branch screen over that repository
//   RAVIDIV_BENCH_VERBOSE=1 build/bench/bench_references   prints every run

#include "BenchGuiTiming.h"
#include "BenchSupport.h"
#include "Platform/UserDefaults.h"
#include "Services/Git/GitWorkspaceService.h"
#include "ViewModels/GitWorkspaceViewModel.h"
#include "Views/References/BranchOverviewView.h"
#include "Views/References/ReferenceListPane.h"
#include "Views/References/RemoteOverviewView.h"
#include "Views/References/TagListView.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace BenchGuiTiming;

const QString kRepository = QStringLiteral("/tmp/ravidiv-bench-references-v2");
constexpr int kCommits = 200;
constexpr int kLocalBranches = 5000;
constexpr int kRemoteBranches = 10000;
constexpr int kTags = 5000;

// Commits on main, then every reference made by fast-import in one stream: local branches
// and remote branches spread over the commits, every other tag annotated.
void ensureRepository()
{
    if (!BenchSupport::startRepository(kRepository))
        return;
    const auto when = [](int i) { return QByteArray::number(1700000000 + qint64(i) * 60) + " +0000"; };
    QByteArray out = BenchSupport::linearHistory(
        kCommits, [](int i) { return "Change number " + QByteArray::number(i) + " of the reference screens"; },
        "M 644 inline README\ndata 6\nhello\n");
    const auto mark = [](int i) { return ":" + QByteArray::number(1 + i % kCommits); };
    for (int i = 0; i < kLocalBranches; ++i)
        out += "reset refs/heads/feature/topic-" + QByteArray::number(i) + "\nfrom " + mark(i) + "\n\n";
    for (int i = 0; i < kRemoteBranches; ++i)
        out += "reset refs/remotes/origin/work/item-" + QByteArray::number(i) + "\nfrom " + mark(i * 7) + "\n\n";
    for (int i = 0; i < kTags; ++i) {
        const QByteArray name = "v1." + QByteArray::number(i / 100) + "." + QByteArray::number(i % 100);
        if (i % 2) {
            out += "reset refs/tags/" + name + "\nfrom " + mark(i * 3) + "\n\n";
        } else {
            const QByteArray message = "Release " + name;
            out += "tag " + name + "\nfrom " + mark(i * 3) + "\ntagger Bench <bench@example.com> " + when(i) + "\n";
            out += "data " + QByteArray::number(message.size()) + "\n" + message + "\n";
        }
    }
    BenchSupport::fastImportOrDie(kRepository, out);
    BenchSupport::runGitOrDie(kRepository, {QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard")});
    BenchSupport::runGitOrDie(kRepository,
                              {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
                               QStringLiteral("https://example.com/bench/references.git")});
    BenchSupport::runGitOrDie(kRepository,
                              {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("backup"),
                               QStringLiteral("https://example.com/bench/backup.git")});
    // As a clone or a gc leaves them: the references in one packed file.
    BenchSupport::runGitOrDie(kRepository, {QStringLiteral("pack-refs"), QStringLiteral("--all")});
    BenchSupport::markReady(kRepository);
}

double forEachRefMs(const QString &pattern)
{
    return BenchSupport::millisecondsOf([&] {
        BenchSupport::runGitOrDie(kRepository, {QStringLiteral("for-each-ref"), pattern});
    });
}

// The loaded snapshot and a changed one: one reference of each kind added at the front and
// the first branch with a new subject, as a commit or a fetch would leave them.
struct Snapshots
{
    GitWorkspaceSnapshot before;
    GitWorkspaceSnapshot after;
};

Snapshots makeSnapshots()
{
    Snapshots s;
    s.before = GitWorkspaceService::loadSnapshot(kRepository);
    s.after = s.before;
    Branch local = s.after.localBranches.value(1);
    local.name = QStringLiteral("feature/just-made");
    s.after.localBranches.prepend(local);
    if (!s.after.localBranches.isEmpty())
        s.after.localBranches[1].commitMessage = QStringLiteral("Amended subject");
    Branch remote = s.after.remoteBranches.value(0);
    remote.name = QStringLiteral("origin/work/just-fetched");
    s.after.remoteBranches.prepend(remote);
    GitTagInfo tag = s.after.tags.value(0);
    tag.name = QStringLiteral("v9.9.9");
    s.after.tags.prepend(tag);
    return s;
}

struct ScreenFigures
{
    std::vector<double> gitMs, updateMs, ratios, stalls;
};

// Alternates the two snapshots through the view model and times the screen's share of each
// change: from the change signal to the end of the screen's own handler, then one paint.
// `started` is set by a connection made before the screen's own, this one runs after it.
ScreenFigures measure(GitWorkspaceViewModel &model, ScreenPage &screen, QListView *list, const QString &pattern,
                      bool &useAfter, const Clock::time_point &started)
{
    ScreenFigures f;
    double handled = 0;
    QMetaObject::Connection end =
        QObject::connect(&model, &GitWorkspaceViewModel::snapshotChanged, [&] { handled = msSince(started); });
    Heartbeat heartbeat;
    for (int run = 0; run < 9; ++run) {
        f.gitMs.push_back(forEachRefMs(pattern));
        useAfter = !useAfter;
        heartbeat.start();
        bool done = false;
        model.refresh(WorkspaceRefreshScope::full).then(&model, [&done] { done = true; });
        spinUntil([&] { return done; });
        const auto p0 = Clock::now();
        list->viewport()->repaint();
        screen.repaint();
        const double paint = msSince(p0);
        f.stalls.push_back(heartbeat.stop());
        f.updateMs.push_back(handled + paint);
        f.ratios.push_back(f.updateMs.back() / f.gitMs.back());
        // RAVIDIV_BENCH_VERBOSE=1 prints each run.
        if (qEnvironmentVariableIsSet("RAVIDIV_BENCH_VERBOSE"))
            std::printf("  run %d: git %.2f ms, handler %.2f ms, paint %.2f ms, stall %.2f ms\n", run, f.gitMs.back(),
                        handled, paint, f.stalls.back());
    }
    QObject::disconnect(end);
    return f;
}

void print(const char *title, const char *baseline, const ScreenFigures &f)
{
    std::printf("%s\n", title);
    std::printf("  %-44s %8.2f ms median\n", baseline, median(f.gitMs));
    std::printf("  %-44s %8.2f ms median\n", "screen update after a snapshot change", median(f.updateMs));
    std::printf("  %-44s %8.3f median of back-to-back pairs\n", "ratio update / git for-each-ref", median(f.ratios));
    std::printf("  %-44s %8.2f ms worst of %zu\n", "longest GUI-thread stall while it arrives",
                *std::max_element(f.stalls.begin(), f.stalls.end()), f.stalls.size());
}

int runBench()
{
    ensureRepository();
    QTemporaryDir settings;
    UserDefaults defaults(settings.filePath(QStringLiteral("bench.ini")));
    const Snapshots snapshots = makeSnapshots();
    bool useAfter = false;
    GitWorkspaceViewModel::Dependencies dependencies;
    dependencies.defaults = &defaults;
    dependencies.loadSnapshot = [&](const QString &, const GitWorkspaceService::ChangesListed &) {
        return useAfter ? snapshots.after : snapshots.before;
    };
    dependencies.fileEventDebounce = 600;
    GitWorkspaceViewModel model(dependencies);
    {
        bool opened = false;
        model.setRepository(kRepository).then(&model, [&opened] { opened = true; });
        spinUntil([&] { return opened; });
    }
    std::printf("\nReference screens over %lld local branches, %lld remote branches, %lld tags (%s)\n",
                qlonglong(snapshots.before.localBranches.size()), qlonglong(snapshots.before.remoteBranches.size()),
                qlonglong(snapshots.before.tags.size()), qPrintable(kRepository));

    Clock::time_point started;
    QObject::connect(&model, &GitWorkspaceViewModel::snapshotChanged, [&started] { started = Clock::now(); });
    {
        BranchOverviewView view(&model, std::nullopt);
        view.resize(1100, 720);
        view.show();
        QApplication::processEvents();
        print("Local branches", "git for-each-ref refs/heads",
              measure(model, view, view.listPane()->listView(), QStringLiteral("refs/heads"), useAfter, started));
    }
    {
        RemoteOverviewView view(&model, std::nullopt);
        view.resize(1100, 720);
        view.show();
        QApplication::processEvents();
        print(
            "Remote branches (origin selected)", "git for-each-ref refs/remotes",
            measure(model, view, view.branchListPane()->listView(), QStringLiteral("refs/remotes"), useAfter, started));
    }
    {
        TagListView view(&model, std::nullopt);
        view.resize(1100, 720);
        view.show();
        QApplication::processEvents();
        print("Tags", "git for-each-ref refs/tags",
              measure(model, view, view.listPane()->listView(), QStringLiteral("refs/tags"), useAfter, started));
    }
    return 0;
}

int runDemo()
{
    ensureRepository();
    static QTemporaryDir settings;
    static UserDefaults defaults(settings.filePath(QStringLiteral("demo.ini")));
    GitWorkspaceViewModel::Dependencies dependencies;
    dependencies.defaults = &defaults;
    auto *model = new GitWorkspaceViewModel(dependencies);
    auto *view = new BranchOverviewView(model, std::nullopt);
    view->resize(1100, 720);
    model->setRepository(kRepository).then(view, [view] { view->show(); });
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    return BenchGuiTiming::runBenchOrDemo(argc, argv, runBench, runDemo);
}
