#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

// Records every git command started while it lives (git's own GIT_TRACE, inherited by the
// children the program starts), so a test can count the runs an operation needed.
class GitTrace
{
public:
    GitTrace()
        : m_file(m_dir.filePath(QStringLiteral("trace.txt")))
    {
        qputenv("GIT_TRACE", m_file.toLocal8Bit());
    }
    ~GitTrace() { qunsetenv("GIT_TRACE"); }
    GitTrace(const GitTrace &) = delete;
    GitTrace &operator=(const GitTrace &) = delete;

    // The built-in commands run so far, each as "add --pathspec-from-file=…" (global options
    // such as --literal-pathspecs are not part of it).
    QStringList commands() const
    {
        QFile file(m_file);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList result;
        const QByteArray marker("trace: built-in: git ");
        for (const QByteArray &line : file.readAll().split('\n')) {
            const qsizetype at = line.indexOf(marker);
            if (at >= 0)
                result << QString::fromUtf8(line.mid(at + marker.size()));
        }
        return result;
    }
    // How many runs of this subcommand ("add", "restore", …) were made.
    int count(const QString &subcommand) const
    {
        int n = 0;
        for (const QString &command : commands())
            n += command == subcommand || command.startsWith(subcommand + u' ') ? 1 : 0;
        return n;
    }

private:
    QTemporaryDir m_dir;
    QString m_file;
};
