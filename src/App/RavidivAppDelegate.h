#pragma once

#include <QObject>

// Watches the application for a quit request. Once quitting has begun, closing windows
// must not open or reveal a picker window, so the close policy reads isTerminating().
class RavidivAppDelegate : public QObject
{
    Q_OBJECT
public:
    explicit RavidivAppDelegate(QObject *parent = nullptr);

    static bool isTerminating();

    // The answer to a quit request: marks the application as terminating and always lets
    // it proceed.
    bool applicationShouldTerminate();

    // Tests run many "applications" in one process.
    static void resetForTesting();

protected:
    // A Quit event reaches the application before it closes its windows (the session
    // manager and QCoreApplication::quit both send one).
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static bool s_isTerminating;
};
