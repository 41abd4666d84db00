#pragma once

// What the widget benchmarks share: the longest stall of the GUI thread (a 1 ms heartbeat
// timer, and the longest single event in the thread's CPU time), the first paint of a widget,
// medians and percentiles, and the start of a benchmark program that can also open a demo
// window (`--demo [--dark]`) for looking at the screen it measures.

#include "Views/Shell/ThemeManager.h"

#include <QApplication>
#include <QEventLoop>
#include <QHash>
#include <QStringList>
#include <QStyleFactory>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace BenchGuiTiming {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Runs the event loop until `condition` holds.
template<typename Condition> void spinUntil(Condition condition)
{
    while (!condition())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

// Runs the event loop for `ms` milliseconds.
inline void spinFor(double ms)
{
    const auto t0 = Clock::now();
    spinUntil([&] { return msSince(t0) >= ms; });
}

// Waits for the first paint of a widget after it is armed. Watching the application instead
// takes the first paint of any widget that `counts` accepts (a widget the window makes later).
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *widget) { widget->installEventFilter(this); }
    PaintWatch(QCoreApplication *application, std::function<bool(QWidget *)> counts)
        : m_counts(std::move(counts))
    {
        application->installEventFilter(this);
    }
    void arm() { m_painted.reset(); }
    const std::optional<Clock::time_point> &painted() const { return m_painted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted
            && (!m_counts || (watched->isWidgetType() && m_counts(static_cast<QWidget *>(watched)))))
            m_painted = Clock::now();
        return false;
    }

private:
    std::function<bool(QWidget *)> m_counts;
    std::optional<Clock::time_point> m_painted;
};

// The value below which a share `p` (0..1) of the values lie.
inline double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

inline double median(std::vector<double> values)
{
    return percentile(std::move(values), 0.5);
}

// The longest gap between ticks of a timer on the GUI thread while it runs (1 ms unless
// asked otherwise; a 16 ms one stands for a screen that paints every frame).
class Heartbeat
{
public:
    explicit Heartbeat(int intervalMs = 1)
    {
        m_timer.setInterval(intervalMs);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, msSince(m_last));
            m_last = Clock::now();
        });
    }
    void start()
    {
        m_longest = 0;
        m_last = Clock::now();
        m_timer.start();
    }
    double stop()
    {
        m_timer.stop();
        return std::max(m_longest, msSince(m_last));
    }

private:
    QTimer m_timer;
    Clock::time_point m_last;
    double m_longest = 0;
    QString m_longestWhat;
};

inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The application of a benchmark: it times every event the GUI thread handles in that
// thread's CPU time, so the longest one can be reported apart from what a busy machine
// adds to the heartbeat's wall-clock gaps.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        if (m_depth++ > 0) {
            // Inside another event: summed by receiver class, event type and depth, so the
            // longest event can be told apart into the widgets' own paints and the like.
            const char *receiverClass = receiver->metaObject()->className();
            const QEvent::Type type = event->type();
            const int depth = m_depth - 1;
            const double t0 = threadCpuMs();
            const bool handled = QApplication::notify(receiver, event);
            Part &part = m_parts[QStringLiteral("%1%2 type %3")
                                     .arg(QString(2 * depth, u' '), QString::fromLatin1(receiverClass))
                                     .arg(int(type))];
            part.ms += threadCpuMs() - t0;
            ++part.count;
            --m_depth;
            return handled;
        }
        m_parts.clear();
        // The receiver may be gone once the event is handled: what it was is taken before.
        const char *receiverClass = receiver->metaObject()->className();
        const QEvent::Type type = event->type();
        const double t0 = threadCpuMs();
        const bool handled = QApplication::notify(receiver, event);
        if (const double spent = threadCpuMs() - t0; spent > m_longest) {
            m_longest = spent;
            m_longestWhat =
                QString::fromLatin1(receiverClass) + QStringLiteral(", event type ") + QString::number(type);
            m_longestParts.clear();
            for (auto it = m_parts.cbegin(); it != m_parts.cend(); ++it)
                if (it->ms >= 1.0)
                    m_longestParts.append(
                        QStringLiteral("%1: %2 ms in %3").arg(it.key()).arg(it->ms, 0, 'f', 1).arg(it->count));
            m_longestParts.sort();
        }
        --m_depth;
        return handled;
    }

    static TimedApplication *instance() { return static_cast<TimedApplication *>(QCoreApplication::instance()); }
    // The longest event since the last reset, in CPU milliseconds of the GUI thread.
    double longestEvent() const { return m_longest; }
    // Its receiver's class and the event's type.
    QString longestEventWhat() const { return m_longestWhat; }
    // The events handled inside the longest one, summed by receiver class, type and depth
    // (indented by it), those of a millisecond or more.
    QStringList longestEventParts() const { return m_longestParts; }
    void resetLongestEvent()
    {
        m_longest = 0;
        m_longestWhat.clear();
        m_longestParts.clear();
    }

private:
    thread_local static inline int m_depth = 0;
    double m_longest = 0;
    QString m_longestWhat;
    struct Part
    {
        double ms = 0;
        int count = 0;
    };
    QHash<QString, Part> m_parts;
    QStringList m_longestParts;
};

// Runs the benchmark, or with --demo [--dark] the demo window in the program's own look.
inline int runBenchOrDemo(int argc, char **argv, const std::function<int()> &bench, const std::function<int()> &demo)
{
    const bool showDemo = argc > 1 && QByteArray(argv[1]) == "--demo";
    if (!showDemo && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    if (!showDemo)
        return bench();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (argc > 2 && QByteArray(argv[2]) == "--dark")
        QApplication::setPalette(*ThemeManager::appearance(ThemeManager::AppTheme::dark));
    return demo();
}

} // namespace BenchGuiTiming
