#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

// Whether the suite runs in CI (CI=true), where everything the README's test command
// installs (gh, dbus, gnome-keyring, sshd…) must be there.
inline bool runningInCI()
{
    const QByteArray ci = qgetenv("CI");
    return ci == "true" || ci == "1";
}

// Skips a test that lacks a service or tool, except in CI, where the test fails instead:
// coverage never vanishes without a red line there.
#define SKIP_OR_FAIL_IN_CI(reason)                                                                                     \
    do {                                                                                                               \
        if (runningInCI())                                                                                             \
            FAIL() << "Required in CI: " << (reason);                                                                  \
        else                                                                                                           \
            GTEST_SKIP() << (reason);                                                                                  \
    } while (false)
