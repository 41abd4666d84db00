/*
 * Applies the limits in two stages: sizeCheck uses the counts the host reports before any diff is
 * fetched, and validateDiff measures the fetched text as a whole and then per file patch. The
 * patches are cut at each "diff --git " marker that splitPatches finds. Each check returns the
 * first refusal reason it meets, or nothing when the diff may be shown.
 */
#include "Services/Hosting/ChangeRequestDiffPolicy.h"

#include <algorithm>

namespace ChangeRequestDiffPolicy {

namespace {

const QString marker = QStringLiteral("diff --git ");

// UTF-8 size of UTF-16 text, stopping once past `limit`; a lone surrogate counts as the
// three bytes of its replacement character.
qint64 utf8Size(QStringView text, qint64 limit)
{
    qint64 bytes = 0;
    const char16_t *data = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = data[i];
        if (unit < 0x80) {
            bytes += 1;
        } else if (unit < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(data[i + 1])) {
            bytes += 4;
            ++i;
        } else {
            bytes += 3;
        }
        // Returning as soon as the count passes the limit keeps a huge diff from being scanned to
        // its end; callers only compare the result against the same limit.
        if (bytes > limit)
            return bytes;
    }
    return bytes;
}

qint64 lineCount(QStringView text)
{
    // Empty text still counts as one line, which is why callers skip empty text; a trailing line
    // feed adds a line, so "a\n" counts 2.
    return 1 + qint64(std::count(text.begin(), text.end(), u'\n'));
}

} // namespace

std::optional<QString> sizeCheck(const ChangeRequest &request)
{
    if (request.changedFiles && *request.changedFiles > maximumChangedFiles)
        return QStringLiteral("该变更包含 %1 个文件，超过应用内 Diff 上限（%2 个文件）。")
            .arg(*request.changedFiles)
            .arg(maximumChangedFiles);
    if (!request.additions || !request.deletions)
        return std::nullopt;
    // Host figures are outside data: a sum past the 64-bit range counts as over the limit.
    qint64 total = 0;
    // On overflow the figure in the message is instead computed in unsigned 64-bit arithmetic.
    const bool overflow = __builtin_add_overflow(*request.additions, *request.deletions, &total);
    if (overflow || total > maximumChangedLines)
        return QStringLiteral("该变更约有 %1 行修改，超过应用内 Diff 上限（%2 行）。")
            .arg(overflow ? QString::number(quint64(*request.additions) + quint64(*request.deletions))
                          : QString::number(total))
            .arg(maximumChangedLines);
    return std::nullopt;
}

QList<std::pair<qsizetype, qsizetype>> splitPatches(QStringView diff)
{
    QList<std::pair<qsizetype, qsizetype>> ranges;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = diff.indexOf(marker, from);
        if (at < 0)
            break;
        // Each range covers only the marker itself, not the patch that follows it.
        ranges.append({at, at + marker.size()});
        // Searching resumes after the whole marker, so matches never overlap.
        from = at + marker.size();
    }
    return ranges;
}

std::optional<QString> validateDiff(QStringView diff)
{
    if (utf8Size(diff, maximumDiffBytes) > maximumDiffBytes)
        return QStringLiteral("完整 Diff 大小超过 2 MiB，为避免界面卡顿，不在应用内展示。");
    if (!diff.isEmpty() && lineCount(diff) > maximumDiffLines)
        return QStringLiteral("完整 Diff 超过 %1 行，为避免界面卡顿，不在应用内展示。").arg(maximumDiffLines);

    const QList<std::pair<qsizetype, qsizetype>> markers = splitPatches(diff);
    QList<QStringView> patches;
    // Text without any marker is measured as a single patch.
    if (markers.isEmpty()) {
        patches.append(diff);
    } else {
        for (qsizetype k = 0; k < markers.size(); ++k) {
            const qsizetype start = markers.at(k).first;
            // Each patch runs from its marker to the next marker or to the end; text before the
            // first marker belongs to no patch and is measured only by the whole-diff checks.
            const qsizetype end = k + 1 < markers.size() ? markers.at(k + 1).first : diff.size();
            patches.append(diff.sliced(start, end - start));
        }
    }
    for (QStringView patch : patches) {
        if (utf8Size(patch, maximumPatchBytes) > maximumPatchBytes)
            return QStringLiteral("Diff 中存在超过 512 KiB 的单文件补丁，不在应用内展示。");
        if (!patch.isEmpty() && lineCount(patch) > maximumPatchLines)
            return QStringLiteral("Diff 中存在超过 %1 行的单文件补丁，不在应用内展示。").arg(maximumPatchLines);
    }
    return std::nullopt;
}

} // namespace ChangeRequestDiffPolicy
