#pragma once

#include "Services/Hosting/CLICommandRunner.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>

// The real runner, counting the children it has running at once and the most it ever had,
// so a test or benchmark can hold a fan-out to its bound.
class CountingCliRunner final : public CLICommandRunning
{
public:
    CLICommandResult run(const QString &executable, const QStringList &arguments, const QString &currentDirectory = {},
                         const QHash<QString, QString> &environment = {}, double timeout = 60,
                         const Async::CancellationToken &cancellation = {}) override
    {
        {
            QMutexLocker lock(&m_mutex);
            ++m_running;
            m_peak = std::max(m_peak, m_running);
        }
        struct Leave
        {
            CountingCliRunner *runner;
            ~Leave()
            {
                QMutexLocker lock(&runner->m_mutex);
                --runner->m_running;
            }
        } leave{this};
        return m_runner.run(executable, arguments, currentDirectory, environment, timeout, cancellation);
    }

    int running() const
    {
        QMutexLocker lock(&m_mutex);
        return m_running;
    }
    int peak() const
    {
        QMutexLocker lock(&m_mutex);
        return m_peak;
    }
    void resetPeak()
    {
        QMutexLocker lock(&m_mutex);
        m_peak = m_running;
    }

private:
    CLICommandRunner m_runner;
    mutable QMutex m_mutex;
    int m_running = 0;
    int m_peak = 0;
};
