#pragma once

#include "Services/Git/GitError.h"
#include "Support/TestRepo.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace WorkspaceOperationsTest {

// A working folder that does not exist: any git the operation started would fail to
// launch (ProcessLaunchError), so a GitError refusal here proves no git ran.
inline QString missingRepository()
{
    return QStringLiteral("/nonexistent/ravidiv-workspace-ops");
}

// The GitError message an operation throws, "<no error>" or "<other: ...>" otherwise.
template<typename F> QString refusal(F &&operation)
{
    try {
        operation();
    } catch (const GitError &e) {
        return e.message();
    } catch (const AppError &e) {
        return QStringLiteral("<other: ") + e.localizedDescription() + QLatin1Char('>');
    }
    return QStringLiteral("<no error>");
}

inline std::string str(const QString &text)
{
    return text.toStdString();
}

// A bare "origin" with main pushed from `local`, and a second clone `other` of it.
struct RemoteSetup
{
    std::unique_ptr<TestRepo> origin = TestRepo::bare();
    TestRepo local;
    TestRepo other;

    RemoteSetup()
    {
        local.commitFile(QStringLiteral("base.txt"), "base\n", QStringLiteral("base"));
        local.addRemote(QStringLiteral("origin"), origin->path())
            .pushUpstream(QStringLiteral("origin"), QStringLiteral("main"));
        other.addRemote(QStringLiteral("origin"), origin->path());
        other.git({QStringLiteral("fetch"), QStringLiteral("-q"), QStringLiteral("origin")});
        other.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-B"), QStringLiteral("main"),
                   QStringLiteral("origin/main")});
    }
};

} // namespace WorkspaceOperationsTest
