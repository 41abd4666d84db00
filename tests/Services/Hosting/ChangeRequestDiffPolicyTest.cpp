/*
 * Tests the size limits that decide whether a change request's diff is shown in the app. sizeCheck
 * judges the request's reported file and line counts. validateDiff judges the diff text against
 * whole-diff and per-patch limits in bytes and lines. splitPatches finds the "diff --git " markers
 * that start each patch. Each check returns a user message, or nullopt when the input is within
 * the limits.
 */
#include "Services/Hosting/ChangeRequestDiffPolicy.h"

#include <gtest/gtest.h>

namespace {

ChangeRequest withCounts(std::optional<qint64> files, std::optional<qint64> additions, std::optional<qint64> deletions)
{
    ChangeRequest request;
    request.changedFiles = files;
    request.additions = additions;
    request.deletions = deletions;
    return request;
}

// A patch whose every line, its "diff --git " header included, ends in `eol`: it holds
// `lineFeeds` line feeds and so counts as lineFeeds + 1 lines.
QString patch(int lineFeeds, const QString &eol = QStringLiteral("\n"))
{
    QString text = QStringLiteral("diff --git a/f b/f") + eol;
    for (int i = 1; i < lineFeeds; ++i)
        text += QStringLiteral("+x") + eol;
    return text;
}

// Expected messages for the four diff limits: whole diff over 2 MiB, whole diff over 20000 lines,
// a single patch over 512 KiB, and a single patch over 5000 lines.
const QString wholeBytes = QStringLiteral("完整 Diff 大小超过 2 MiB，为避免界面卡顿，不在应用内展示。");
const QString wholeLines = QStringLiteral("完整 Diff 超过 20000 行，为避免界面卡顿，不在应用内展示。");
const QString patchBytes = QStringLiteral("Diff 中存在超过 512 KiB 的单文件补丁，不在应用内展示。");
const QString patchLines = QStringLiteral("Diff 中存在超过 5000 行的单文件补丁，不在应用内展示。");

} // namespace

TEST(ChangeRequestDiffPolicyTest, SizeCheckFromTheRequestsCounts)
{
    const qint64 most = std::numeric_limits<qint64>::max();
    struct Case
    {
        const char *name;
        ChangeRequest request;
        std::optional<QString> expected;
    };
    // The limits are inclusive: 100 files and 10000 + 10000 = 20000 lines pass. The line check
    // needs both additions and deletions; if either is unknown, only the file count is judged. In
    // the last case the message shows the exact sum 2 × 9223372036854775807 =
    // 18446744073709551614, so the sum must not wrap around in qint64.
    const Case cases[] = {
        {"at both limits", withCounts(100, 10000, 10000), std::nullopt},
        {"101 files", withCounts(101, 1, 1),
         QStringLiteral("该变更包含 101 个文件，超过应用内 Diff 上限（100 个文件）。")},
        {"20001 lines", withCounts(3, 12000, 8001),
         QStringLiteral("该变更约有 20001 行修改，超过应用内 Diff 上限（20000 行）。")},
        {"files checked first", withCounts(500, 90000, 0),
         QStringLiteral("该变更包含 500 个文件，超过应用内 Diff 上限（100 个文件）。")},
        {"unknown additions", withCounts(5, std::nullopt, 999999), std::nullopt},
        {"unknown deletions", withCounts(std::nullopt, 999999, std::nullopt), std::nullopt},
        {"nothing known", withCounts(std::nullopt, std::nullopt, std::nullopt), std::nullopt},
        {"sum past 64 bits", withCounts(1, most, most),
         QStringLiteral("该变更约有 18446744073709551614 行修改，超过应用内 Diff 上限（20000 行）。")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChangeRequestDiffPolicy::sizeCheck(c.request), c.expected);
    }
}

TEST(ChangeRequestDiffPolicyTest, ValidateDiffAtEveryBoundary)
{
    // 11 marker characters plus 524277 others make 524288 bytes, exactly 512 KiB of ASCII; four
    // copies make exactly 2 MiB.
    const QString fullPatch = QStringLiteral("diff --git ") + QString(524288 - 11, u'y');
    struct Case
    {
        const char *name;
        QString diff;
        std::optional<QString> expected;
    };
    // A line count is the number of line feeds plus one. patch(4999) four times plus patch(3)
    // gives 19999 line feeds, so 20000 lines, and one more line feed goes over. The CRLF case,
    // with no marker, would also break the per-patch line limit. Its expected message is the
    // whole-diff one, so whole-diff limits are judged before per-patch limits.
    const Case cases[] = {
        {"empty", QString(), std::nullopt},
        {"20000 lines (19999 LF)", patch(4999).repeated(4) + patch(3), std::nullopt},
        {"20001 lines", patch(4999).repeated(4) + patch(3) + u'\n', wholeLines},
        {"CRLF counted like LF", QStringLiteral("\r\n").repeated(20000), wholeLines},
        {"4 patches of 5000 lines", patch(4999).repeated(4), std::nullopt},
        {"5001-line patch in a small diff", patch(4000) + patch(5000) + patch(3), patchLines},
        {"5001-line CRLF patch", patch(5000, QStringLiteral("\r\n")), patchLines},
        {"patch of 524288 bytes", QStringLiteral("diff --git ") + QString(524288 - 11, u'x'), std::nullopt},
        {"patch of 524289 bytes", QStringLiteral("diff --git ") + QString(524289 - 11, u'x'), patchBytes},
        {"multi-byte text counts in UTF-8", QStringLiteral("diff --git ") + QStringLiteral("中").repeated(174760),
         patchBytes},
        {"2 MiB exactly, four full patches", fullPatch.repeated(4), std::nullopt},
        {"over 2 MiB checked first", QString(2097153, u'\n'), wholeBytes},
        {"preamble is not a patch", QString(600000, u'p') + patch(2), std::nullopt},
        {"no marker: the whole text is one patch", QString(5000, u'\n'), patchLines},
        {"no marker and small", QStringLiteral("just text\n"), std::nullopt},
    };
    // In the UTF-8 case, 174760 copies of a three-byte character give 524280 bytes, plus the
    // 11-byte marker makes 524291, which is over 512 KiB, although the text has only 174771 UTF-16
    // units. A 600000-character preamble before the first marker is larger than a patch may be,
    // yet it passes. Text with no marker at all is judged as one patch.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChangeRequestDiffPolicy::validateDiff(c.diff), c.expected);
    }
}

TEST(ChangeRequestDiffPolicyTest, SplitPatchesFindsEveryMarker)
{
    // The marker is matched case-sensitively and must include its trailing space, but it may sit
    // anywhere: after a "+" mid-line and at the very end of the text both count, which gives three
    // matches.
    const QString diff = QStringLiteral("pre\ndiff --git a b\n+diff --git x\ndiff --gitx\nDIFF --GIT y\ndiff --git ");
    const QList<std::pair<qsizetype, qsizetype>> found = ChangeRequestDiffPolicy::splitPatches(diff);
    QList<std::pair<qsizetype, qsizetype>> expected;
    // Reference scan: every occurrence of the 11-character marker, recorded as its start and the
    // index just past it.
    for (qsizetype from = 0, at; (at = diff.indexOf(QStringLiteral("diff --git "), from)) >= 0; from = at + 11)
        expected.append({at, at + 11});
    EXPECT_EQ(found, expected);
    EXPECT_EQ(found.size(), 3);
    EXPECT_TRUE(ChangeRequestDiffPolicy::splitPatches(QStringLiteral("no markers")).isEmpty());
}
