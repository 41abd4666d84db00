#pragma once

#include "Models/ChangeRequest.h"
#include "Models/Hosting.h"
#include "Models/WorkItem.h"
#include "Platform/Async.h"
#include "Services/Hosting/CLICommandRunner.h"
#include "Services/Hosting/CLIExecutableLocator.h"
#include "Services/Hosting/HostingJSON.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

// How a hosting provider runs its platform's tool (gh, glab): the one place that locates
// it, runs it through the command runner and reads what it printed. A copyable value; the
// runner must outlive every copy.
class HostingCLITool
{
public:
    static constexpr double kDefaultTimeoutSeconds = 60;

    HostingCLITool(HostingPlatform platform, CLICommandRunning &runner, CLIExecutableLocator locator = {},
                   double timeoutSeconds = kDefaultTimeoutSeconds);

    HostingPlatform platform() const { return m_platform; }
    CLICommandRunning &runner() const { return *m_runner; }
    const CLIExecutableLocator &locator() const { return m_locator; }
    double timeoutSeconds() const { return m_timeoutSeconds; }
    void setTimeoutSeconds(double seconds) { m_timeoutSeconds = seconds; }

    // The tool's absolute path, looked up again on every call (the user may install it while
    // the program runs). Throws HostingProviderError::executableMissing when it is nowhere.
    QString executable() const;

    // Locates the tool and runs it with `arguments` in `workingDirectory` (empty: the
    // runner's choice), the environment unchanged, exit status 0 only. Returns standard
    // output; the runner's CLICommandError passes unchanged.
    QString run(const QStringList &arguments, const QString &workingDirectory,
                const Async::CancellationToken &cancellation = {}) const;
    // The same with an executable already located.
    QString runExecutable(const QString &executable, const QStringList &arguments, const QString &workingDirectory,
                          const Async::CancellationToken &cancellation = {}) const;

    // The texts of a request, checked before anything runs. The tool gets them as arguments,
    // which end at U+0000, so a text holding one would reach the host cut short: refused as
    // HostingProviderError::invalidText naming the field. The branches of a new request are
    // also held to git's branch-name rules (GitNameValidation, so "-x" never reaches gh).
    void requireText(const QString &field, const QString &text) const;
    void requireText(const QString &field, const std::optional<QString> &text) const;
    void requireTexts(const QString &field, const QList<QString> &texts) const;
    void requireFields(const WorkItemQuery &query) const;
    void requireFields(const ChangeRequestQuery &query) const;
    void requireFields(const CreateWorkItemInput &input) const;
    void requireFields(const CreateChangeRequestInput &input, const QString &repositoryFolder) const;

    // Reads what the tool printed with `read`; a failure is the platform's decodingFailed.
    template<typename F> auto decode(const QString &output, F &&read) const
    {
        return HostingJSON::decode(m_platform, output, std::forward<F>(read));
    }

    // The availability check both tools share. A missing tool is executableMissing with no
    // path. Otherwise "--version" runs without a working directory (the version is its first
    // non-empty line, else the tool's name), then `account` names the signed-in user of the
    // host: ready with `capabilities`. A CLICommandError on the way is unauthenticated with
    // its text, any other failure failed; both keep the path and list no capability.
    ProviderStatus status(const QString &host, const QSet<ProviderCapability> &capabilities,
                          const std::function<PlatformUser(const QString &executable)> &account,
                          const Async::CancellationToken &cancellation = {}) const;

private:
    HostingPlatform m_platform;
    CLICommandRunning *m_runner;
    CLIExecutableLocator m_locator;
    double m_timeoutSeconds;
};
