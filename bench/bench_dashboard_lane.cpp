// A home-board lane of 2,000 cards: the GUI thread's time to fill it (cards set, first paint) and the
// longest frame while scrolling it page by page, then a merge that brings 50 cards above the
// chosen one; each against a bare QListView over a QStringListModel of the same count.
// With --demo it opens the lane instead.
#include "BenchGuiTiming.h"
#include "Views/Dashboard/DashboardLaneColumn.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace BenchGuiTiming;

// Large enough that the lane holds many pages to scroll through.
constexpr int kCards = 2000;

// Card ids are numbered from `from`, so cards(50, 2000) gives ids 2000..2049, none of which clash
// with the first 2,000. Repository names cycle through 200 values via i % 200. Every third card (i
// % 3 == 0) gets a long title, so the rows vary in text length.
QList<RepositoryDashboardItem> cards(int count, int from = 0)
{
    QList<RepositoryDashboardItem> items;
    items.reserve(count);
    for (int i = from; i < from + count; ++i) {
        RepositoryDashboardItem item;
        item.id = QStringLiteral("repo-%1:issue:%2").arg(i % 200).arg(i);
        item.repositoryName = QStringLiteral("repository-%1").arg(i % 200);
        item.lane = RepositoryDashboardLane::pending;
        item.kind = RepositoryDashboardItemKind::workItem;
        item.title = i % 3 == 0
            ? QStringLiteral("首页在窄窗口里把仓库名截断得太早，应该优先保留名字的开头和结尾 #%1").arg(i)
            : QStringLiteral("Issue %1 的标题").arg(i);
        item.subtitle = QStringLiteral("#%1 · alice").arg(i);
        item.detail = QStringLiteral("GitHub");
        item.status = QStringLiteral("打开");
        item.tone = RepositoryDashboardTone::accent;
        item.systemImage = QStringLiteral("exclamationmark.circle");
        items.append(item);
    }
    return items;
}

// The bare list shows only titles, one string per card, so both subjects hold the same count.
QStringList texts(const QList<RepositoryDashboardItem> &items)
{
    QStringList list;
    list.reserve(items.size());
    for (const RepositoryDashboardItem &item : items)
        list.append(item.title);
    return list;
}

struct Figures
{
    double fill = 0; // median GUI-thread CPU ms from setting the cards to the first paint done
    double frame = 0; // longest heartbeat gap while scrolling, ms
    double longestCpu = 0; // longest single event while scrolling, GUI-thread CPU ms
    double merge = 0; // GUI-thread CPU ms for the merge of 50 more cards above, painted
};

// Three hooks let measure() drive the lane and the bare list the same way. make builds the widget,
// list finds its QListView, and fill hands it the cards.
struct Subject
{
    std::function<QWidget *()> make;
    std::function<QListView *(QWidget *)> list;
    std::function<void(QWidget *, const QList<RepositoryDashboardItem> &)> fill;
};

// Five runs feed the fill median. Only run 0 also scrolls and merges, so frame, longestCpu and
// merge are single samples.
Figures measure(const Subject &subject)
{
    const QList<RepositoryDashboardItem> first = cards(kCards);
    // The 50 new cards come first and the original 2,000 follow, so the merge puts 2,050 rows with
    // the new ones above.
    const QList<RepositoryDashboardItem> merged = cards(50, kCards) + first;
    std::vector<double> fills;
    Figures figures;
    for (int run = 0; run < 5; ++run) {
        QWidget *widget = subject.make();
        widget->resize(320, 720);
        widget->show();
        // Waiting for visibility and draining events keeps show()'s layout and first paint out of
        // the fill time.
        spinUntil([&] { return widget->isVisible(); });
        QApplication::processEvents();
        QListView *list = subject.list(widget);
        // GUI-thread CPU time, not wall time, so time spent waiting on other threads or the system
        // is not counted.
        const double t0 = threadCpuMs();
        subject.fill(widget, first);
        list->viewport()->repaint();
        QApplication::processEvents();
        fills.push_back(threadCpuMs() - t0);
        if (run == 0) {
            // Samples every 16 ms. The widest gap between beats is the longest frame, and the
            // longest-event record is cleared just before scrolling starts.
            Heartbeat heartbeat(16);
            TimedApplication::instance()->resetLongestEvent();
            heartbeat.start();
            QScrollBar *bar = list->verticalScrollBar();
            // One page step at a time until the bar reaches its maximum, each step painted and its
            // events run. If the rows fit on one page, the loop does not run at all.
            while (bar->value() < bar->maximum()) {
                bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
                list->viewport()->repaint();
                QApplication::processEvents();
            }
            figures.frame = heartbeat.stop();
            figures.longestCpu = TimedApplication::instance()->longestEvent();
            const double m0 = threadCpuMs();
            // The merge goes into the same widget, still scrolled to the bottom from the loop
            // above.
            subject.fill(widget, merged);
            list->viewport()->repaint();
            QApplication::processEvents();
            figures.merge = threadCpuMs() - m0;
        }
        // Each run starts from a new widget, so no rows or scroll position carry over.
        delete widget;
    }
    figures.fill = median(fills);
    return figures;
}

int bench()
{
    // setHasSnapshot(true) comes before setItems on every fill, matching a board that already has
    // a snapshot.
    const Figures lane = measure({[] { return new DashboardLaneColumn(RepositoryDashboardLane::pending); },
                                  [](QWidget *w) { return static_cast<DashboardLaneColumn *>(w)->listView(); },
                                  [](QWidget *w, const QList<RepositoryDashboardItem> &items) {
                                      auto *column = static_cast<DashboardLaneColumn *>(w);
                                      column->setHasSnapshot(true);
                                      column->setItems(items);
                                  }});
    // Per-pixel scrolling changes how far one page step moves the bare list.
    const Figures bare = measure({[] {
                                      auto *list = new QListView;
                                      list->setModel(new QStringListModel(list));
                                      list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
                                      return list;
                                  },
                                  [](QWidget *w) { return static_cast<QListView *>(w); },
                                  [](QWidget *w, const QList<RepositoryDashboardItem> &items) {
                                      // The model is found through the view. setStringList
                                      // replaces the whole list, which is why the bare side's
                                      // merge is printed as a reset.
                                      auto *model =
                                          static_cast<QStringListModel *>(static_cast<QListView *>(w)->model());
                                      model->setStringList(texts(items));
                                  }});
    std::printf("lane column: fill %.1f ms CPU, longest scroll frame %.1f ms (longest event %.1f ms CPU), merge of 50 "
                "above %.1f ms CPU\n",
                lane.fill, lane.frame, lane.longestCpu, lane.merge);
    std::printf(
        "bare QListView: fill %.1f ms CPU, longest scroll frame %.1f ms (longest event %.1f ms CPU), reset with "
        "50 more %.1f ms CPU\n",
        bare.fill, bare.frame, bare.longestCpu, bare.merge);
    // Each ratio is lane over bare, so a value above 1 means the lane took longer.
    std::printf("ratio fill: %.2f\nratio longest scroll frame: %.2f\nratio merge: %.2f\n", lane.fill / bare.fill,
                lane.frame / bare.frame, lane.merge / bare.merge);
    return 0;
}

int demo()
{
    DashboardLaneColumn column(RepositoryDashboardLane::pending);
    column.setHasSnapshot(true);
    column.setItems(cards(kCards));
    // What a board would hear, printed: choosing moves the tint, opening leaves it.
    QObject::connect(&column, &DashboardLaneColumn::itemSelected, &column, [&](const RepositoryDashboardItem &item) {
        std::printf("select %s\n", qPrintable(item.id));
        std::fflush(stdout);
        column.setSelectedItemID(item.id);
    });
    QObject::connect(&column, &DashboardLaneColumn::itemOpened, &column, [](const RepositoryDashboardItem &item) {
        std::printf("open %s\n", qPrintable(item.id));
        std::fflush(stdout);
    });
    column.resize(320, 720);
    column.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    return runBenchOrDemo(argc, argv, bench, demo);
}
