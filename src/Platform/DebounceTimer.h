#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// The quiet-period timer of a debounce: every event restarts it, and it fires once nothing
// came for its interval. The real one is a single-shot QTimer; a test hands in one it
// fires itself, so it never waits out an interval to see that nothing happened.
class DebounceTimer
{
public:
    virtual ~DebounceTimer() = default;

    void setTimeout(std::function<void()> timeout) { m_timeout = std::move(timeout); }
    virtual void setInterval(int milliseconds) = 0;
    // Starts the quiet period again from now.
    virtual void restart() = 0;
    virtual void stop() = 0;
    virtual bool isPending() const = 0;

protected:
    void fire()
    {
        if (m_timeout)
            m_timeout();
    }

private:
    std::function<void()> m_timeout;
};

// A single-shot QTimer on the thread that makes it.
class QtDebounceTimer : public DebounceTimer
{
public:
    QtDebounceTimer()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { fire(); });
    }
    void setInterval(int milliseconds) override { m_timer.setInterval(milliseconds); }
    void restart() override { m_timer.start(); }
    void stop() override { m_timer.stop(); }
    bool isPending() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};
