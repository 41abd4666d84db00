/*
 * Runs git blame over a line range of one file at one revision and parses each output line into a
 * BlameLine. attributeHunk uses the last blamed line of each side of a conflict hunk to name that
 * side's author, reaching blame and resolveAuthors through virtual calls so a subclass can replace
 * either. attributeHunkAsync needs the object to be owned by a shared_ptr, as shared() provides,
 * because it keeps itself alive through shared_from_this while the pool runs the work.
 */
#include "Services/Git/ConflictAttributionService.h"

#include "Platform/Async.h"
#include "Platform/Process.h"
#include "Services/Git/GitNameValidation.h"
#include "Services/Git/GitServiceRunner.h"

#include <QRegularExpression>

namespace {

// Strips only spaces and tabs from both ends and leaves other whitespace in place; an empty or
// all-blank text gives an empty string.
QString trimSpacesAndTabs(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [&](qsizetype i) { return text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t'); };
    while (start < end && blank(start))
        ++start;
    while (end > start && blank(end - 1))
        --end;
    return text.mid(start, end - start);
}

// Keeps the wall-clock fields git printed and fixes them at the zone's offset. For "+0530" the
// sign is +1, hours 5 and minutes 30, so the offset is 19800 seconds. An unreadable date or time,
// hours above 23 or minutes above 59 give no date.
std::optional<QDateTime> parseBlameDate(const QString &date, const QString &time, const QString &zone)
{
    QDateTime local = QDateTime::fromString(date + QLatin1Char(' ') + time, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!local.isValid())
        return std::nullopt;
    const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
    const int hours = zone.mid(1, 2).toInt();
    const int minutes = zone.mid(3, 2).toInt();
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    local.setTimeSpec(Qt::OffsetFromUTC);
    local.setOffsetFromUtc(sign * (hours * 3600 + minutes * 60));
    return local;
}

} // namespace

const std::shared_ptr<ConflictAttributionService> &ConflictAttributionService::shared()
{
    static const std::shared_ptr<ConflictAttributionService> instance = std::make_shared<ConflictAttributionService>();
    return instance;
}

// For file a.c, revision HEAD and range {3, 7} this gives blame -l -L 3,7 HEAD -- a.c; -l asks for
// full hashes, and "--" makes git read the name as a path.
QStringList ConflictAttributionService::blameArguments(const QString &filePath, const QString &revision,
                                                       const std::optional<LineRange> &lineRange)
{
    QStringList args{QStringLiteral("blame"), QStringLiteral("-l")};
    if (lineRange)
        args << QStringLiteral("-L") << QStringLiteral("%1,%2").arg(lineRange->first).arg(lineRange->second);
    args << revision << QStringLiteral("--") << filePath;
    return args;
}

QList<BlameLine> ConflictAttributionService::blame(const QString &filePath, const QString &revision,
                                                   const std::optional<LineRange> &lineRange,
                                                   const QString &repositoryPath)
{
    // blame takes no "--end-of-options"; a revision that looks like an option is refused instead.
    GitNameValidation::refuseOptionLike(revision, QStringLiteral("修订"));
    // Each line decoded on its own terms: a Latin-1 line reads with U+FFFD, the others as written.
    return parseBlame(
        Process::decodeLossy(GitServiceRunner::runRaw(blameArguments(filePath, revision, lineRange), repositoryPath)));
}

QList<BlameLine> ConflictAttributionService::parseBlame(const QString &output)
{
    // Built once; it captures hash, author text, date, time, zone, final line number and content,
    // and an author text containing ')' cannot match.
    static const QRegularExpression pattern(
        QStringLiteral("^([a-f0-9]+)\\s+\\(([^)]+)\\s+(\\d{4}-\\d{2}-\\d{2})\\s+(\\d{2}:\\d{2}:\\d{2})\\s+([+-]\\d{4})"
                       "\\s+(\\d+)\\)\\s+(.*)$"));
    QList<BlameLine> lines;
    qint64 position = 0;
    qsizetype begin = 0;
    // Running up to i == size flushes a last line with no trailing break; both \n and \r end a
    // line, and every piece, empty ones included, advances position.
    for (qsizetype i = 0; i <= output.size(); ++i) {
        if (i < output.size() && output.at(i) != QLatin1Char('\n') && output.at(i) != QLatin1Char('\r'))
            continue;
        const QString line = output.mid(begin, i - begin);
        begin = i + 1;
        ++position;
        if (line.isEmpty())
            continue;
        const auto match = pattern.match(line);
        if (!match.hasMatch())
            continue;
        BlameLine blame;
        blame.commitHash = match.captured(1);
        bool ok = false;
        blame.lineNumber = match.captured(6).toLongLong(&ok);
        if (!ok)
            blame.lineNumber = position;
        const QStringList author = match.captured(2).split(QStringLiteral(" <"));
        blame.authorName = trimSpacesAndTabs(author.value(0));
        if (author.size() >= 2) {
            // Padding after the address would otherwise cost its last letter, not the bracket.
            const QString email = trimSpacesAndTabs(author.at(1));
            blame.authorEmail = email.endsWith(QLatin1Char('>')) ? email.chopped(1) : email;
        }
        blame.commitDate = parseBlameDate(match.captured(3), match.captured(4), match.captured(5));
        lines << blame;
    }
    return lines;
}

// Maps each identity one to one in the same order, duplicates kept: the name doubles as nickname,
// confidence is fixed at 100, and no user ID or display name is set.
QList<ResolvedAuthor> ConflictAttributionService::resolveAuthors(const QList<Identity> &identities)
{
    QList<ResolvedAuthor> authors;
    for (const auto &[name, email] : identities)
        authors << ResolvedAuthor{name, email, std::nullopt, name, std::nullopt, 100};
    return authors;
}

std::pair<std::optional<ResolvedAuthor>, std::optional<ResolvedAuthor>> ConflictAttributionService::attributeHunk(
    const ConflictHunk &hunk, const QString &oursRevision, const QString &theirsRevision, const QString &repositoryPath)
{
    // Blames just this side's lines and lets the last line's author stand for the side; any
    // AppError, such as a failing git or a refused revision, leaves the side without an author.
    auto lastIdentity = [&](const QString &revision, int start, int end) -> std::optional<Identity> {
        // A side without lines has no valid range, so nothing to blame.
        if (start < 1 || end < start)
            return std::nullopt;
        try {
            const auto lines = blame(hunk.filePath, revision, LineRange{start, end}, repositoryPath);
            if (lines.isEmpty())
                return std::nullopt;
            return Identity{lines.last().authorName, lines.last().authorEmail};
        } catch (const AppError &) {
            return std::nullopt;
        }
    };
    const auto ours = lastIdentity(oursRevision, hunk.oursStart, hunk.oursEnd);
    const auto theirs = lastIdentity(theirsRevision, hunk.theirsStart, hunk.theirsEnd);

    QList<Identity> identities;
    if (ours)
        identities << *ours;
    if (theirs)
        identities << *theirs;
    const QList<ResolvedAuthor> resolved = resolveAuthors(identities);
    std::optional<ResolvedAuthor> oursAuthor;
    std::optional<ResolvedAuthor> theirsAuthor;
    qsizetype next = 0;
    // The resolved entries are read in the order the identities were pushed, so theirs takes the
    // first entry when ours is missing; the size checks stop an override that returns fewer
    // entries from being read past its end.
    if (ours && next < resolved.size())
        oursAuthor = resolved.at(next++);
    if (theirs && next < resolved.size())
        theirsAuthor = resolved.at(next++);
    return {oursAuthor, theirsAuthor};
}

QFuture<std::pair<std::optional<ResolvedAuthor>, std::optional<ResolvedAuthor>>> ConflictAttributionService::
    attributeHunkAsync(const ConflictHunk &hunk, const QString &oursRevision, const QString &theirsRevision,
                       const QString &repositoryPath)
{
    // The hunk and the strings are captured by value, so the pool thread does not depend on the
    // caller's objects.
    return Async::run([self = shared_from_this(), hunk, oursRevision, theirsRevision, repositoryPath] {
        return self->attributeHunk(hunk, oursRevision, theirsRevision, repositoryPath);
    });
}
