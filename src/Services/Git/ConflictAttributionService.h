#pragma once

#include "Services/Git/MergeService.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

// One attributed line of "git blame" output.
struct BlameLine
{
    qint64 lineNumber = 0;
    QString commitHash;
    QString authorName;
    QString authorEmail;
    QString commitMessage; // blame output carries none
    std::optional<QDateTime> commitDate;
};

struct ResolvedAuthor
{
    QString name;
    QString email;
    std::optional<quint64> userID;
    std::optional<QString> displayName;
    std::optional<QString> nickname;
    int confidence = 0;
};

// Names the last author of each side of a conflict hunk from "git blame". Stateless; the
// synchronous members block.
class ConflictAttributionService : public std::enable_shared_from_this<ConflictAttributionService>
{
public:
    using Identity = std::pair<QString, QString>; // name, e-mail
    using LineRange = std::pair<int, int>; // first and last line, inclusive

    static const std::shared_ptr<ConflictAttributionService> &shared();
    virtual ~ConflictAttributionService() = default;

    virtual QList<BlameLine> blame(const QString &filePath, const QString &revision,
                                   const std::optional<LineRange> &lineRange, const QString &repositoryPath);
    virtual QList<ResolvedAuthor> resolveAuthors(const QList<Identity> &identities);
    // A side that cannot be blamed (no lines, git fails) has no author; never fails.
    virtual std::pair<std::optional<ResolvedAuthor>, std::optional<ResolvedAuthor>> attributeHunk(
        const ConflictHunk &hunk, const QString &oursRevision, const QString &theirsRevision,
        const QString &repositoryPath);

    QFuture<std::pair<std::optional<ResolvedAuthor>, std::optional<ResolvedAuthor>>> attributeHunkAsync(
        const ConflictHunk &hunk, const QString &oursRevision, const QString &theirsRevision,
        const QString &repositoryPath);

    // Lines that do not match the blame pattern (boundary commits among them) are skipped.
    static QList<BlameLine> parseBlame(const QString &output);
    static QStringList blameArguments(const QString &filePath, const QString &revision,
                                      const std::optional<LineRange> &lineRange);
};
