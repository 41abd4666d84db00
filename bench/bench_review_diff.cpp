// A request's diff at the in-app limits (20,000 lines, 2 MiB) in the review detail's diff
// view: the time to show it (text set, first paint) and the longest GUI-thread stall while
// scrolling it page by page, each against a QPlainTextEdit filled with the same text.
// With --demo it opens the view on that diff instead.
#include "BenchGuiTiming.h"
#include "Views/Reviews/ReviewDiffView.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace BenchGuiTiming;

// 20,000 lines and just under 2 MiB: file headers, hunks, context, additions and removals.
QString makeDiff()
{
    QString diff;
    diff.reserve(2100000);
    int line = 0;
    for (int file = 0; line < 20000; ++file) {
        const QString path = QStringLiteral("src/module%1/part/file%1.cpp").arg(file);
        diff += QStringLiteral("diff --git a/%1 b/%1\n--- a/%1\n+++ b/%1\n").arg(path);
        line += 3;
        for (int hunk = 0; hunk < 8 && line < 20000; ++hunk) {
            diff += QStringLiteral("@@ -%1,24 +%1,24 @@ void Part::update()\n").arg(hunk * 40 + 1);
            ++line;
            for (int i = 0; i < 24 && line < 20000; ++i, ++line) {
                const QChar sign = i % 6 == 0 ? u'-' : i % 6 == 1 ? u'+' : u' ';
                diff += sign
                    + QStringLiteral("    value%1 = compute(value%1, offset + %2); // a comment that keeps the "
                                     "line about a hundred bytes")
                          .arg(i)
                          .arg(line)
                    + u'\n';
            }
        }
    }
    return diff;
}

struct Figures
{
    double show = 0; // median ms from setting the text to the first paint done
    double stall = 0; // longest heartbeat gap while scrolling, ms
    double longestCpu = 0; // longest single event while scrolling, GUI-thread CPU ms
};

// `fill` sets the text on a fresh widget; `bar` is the widget's vertical scroll bar.
Figures measure(const std::function<QAbstractScrollArea *()> &make, const std::function<void(QWidget *)> &fill)
{
    std::vector<double> shows;
    Figures figures;
    for (int run = 0; run < 5; ++run) {
        QAbstractScrollArea *widget = make();
        widget->resize(900, 520);
        widget->show();
        spinUntil([&] { return widget->isVisible(); });
        QApplication::processEvents();
        const Clock::time_point t0 = Clock::now();
        fill(widget);
        widget->viewport()->repaint();
        QApplication::processEvents();
        shows.push_back(msSince(t0));
        if (run == 0) {
            Heartbeat heartbeat;
            TimedApplication::instance()->resetLongestEvent();
            heartbeat.start();
            QScrollBar *bar = widget->verticalScrollBar();
            while (bar->value() < bar->maximum()) {
                bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
                widget->viewport()->repaint();
                QApplication::processEvents();
            }
            figures.stall = heartbeat.stop();
            figures.longestCpu = TimedApplication::instance()->longestEvent();
        }
        delete widget;
    }
    figures.show = median(shows);
    return figures;
}

int bench()
{
    const QString diff = makeDiff();
    std::printf("diff: %lld lines, %.2f MiB\n", qlonglong(diff.count(u'\n')), diff.toUtf8().size() / 1048576.0);
    const Figures view = measure([] { return new ReviewDiffView; },
                                 [&](QWidget *widget) { static_cast<ReviewDiffView *>(widget)->setText(diff); });
    const Figures plain = measure(
        [] {
            auto *edit = new QPlainTextEdit;
            edit->setReadOnly(true);
            edit->setLineWrapMode(QPlainTextEdit::NoWrap);
            return edit;
        },
        [&](QWidget *widget) { static_cast<QPlainTextEdit *>(widget)->setPlainText(diff); });
    std::printf("review diff view: show %.1f ms, scroll stall %.1f ms (longest event %.1f ms CPU)\n", view.show,
                view.stall, view.longestCpu);
    std::printf("QPlainTextEdit:   show %.1f ms, scroll stall %.1f ms (longest event %.1f ms CPU)\n", plain.show,
                plain.stall, plain.longestCpu);
    std::printf("ratio show: %.2f\nratio scroll stall: %.2f\n", view.show / plain.show, view.stall / plain.stall);
    return 0;
}

int demo()
{
    ReviewDiffView view;
    view.setText(makeDiff());
    view.resize(900, 520);
    view.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    return runBenchOrDemo(argc, argv, bench, demo);
}
