/*
 * Splits one file's unified or combined diff into DiffLine records, numbering each line from
 * counters that the latest hunk header sets. Before the first hunk, only the lines listed in
 * kHeaderNotices are kept. Each hunk header is kept as a context line and resets the counters.
 * Two-way and combined hunks take separate branches, and both spend the per-side counts of
 * expected lines. That way, a "+++" or "---" line, or any line after a spent combined hunk, can be
 * recognised as the start of another file section. The QString overload re-encodes to UTF-8 and
 * delegates.
 */
#include "Services/Git/UnifiedDiffParser.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace {

// File-section lines before the first hunk that are worth showing.
constexpr const char *kHeaderNotices[] = {
    "old mode ",    "new mode ",  "deleted file mode ", "new file mode ",   "similarity index ",
    "rename from ", "rename to ", "Binary files ",      "GIT binary patch",
};

bool startsWith(QByteArrayView line, const char *prefix)
{
    return line.startsWith(QByteArrayView(prefix, qsizetype(std::strlen(prefix))));
}

DiffLine makeLine(DiffLineType type, QString content, std::optional<qint64> oldNo = std::nullopt,
                  std::optional<qint64> newNo = std::nullopt)
{
    DiffLine line;
    line.type = type;
    line.content = std::move(content);
    line.oldLineNumber = oldNo;
    line.newLineNumber = newNo;
    return line;
}

// A hunk header: "@@ -a,b +c,d @@", or for a combined diff of n sides n + 1 "@" and n old
// ranges ("@@@ -a,b -c,d +e,f @@@"). The ranges, the working file last, are absent when
// the header cannot be read.
struct HunkHeader
{
    int sides = 1;
    std::optional<std::vector<std::pair<qint64, qint64>>> ranges;
};

// Example: "@@ -3,2 +3,4 @@" has ats 2 and sides 1, reads (3,2) and then (3,4), and its closing
// "@@" matches. "@@@ -1,5 -1,5 +1,9 @@@" gives sides 2 and three ranges.
HunkHeader readHunkHeader(QByteArrayView line)
{
    HunkHeader header;
    qsizetype at = 0;
    while (at < line.size() && line[at] == '@')
        ++at;
    const qsizetype ats = at;
    // A lone "@" or "@@" still counts as one side.
    header.sides = int(qMax<qsizetype>(1, ats - 1));
    const auto number = [&](qint64 &value) {
        const qsizetype begin = at;
        value = 0;
        // The 18-digit cap keeps value * 10 inside qint64; a longer number leaves a digit where '
        // ' or ',' is required, so the header reads as unreadable.
        while (at < line.size() && line[at] >= '0' && line[at] <= '9' && at - begin < 18)
            value = value * 10 + (line[at++] - '0');
        return at > begin;
    };
    std::vector<std::pair<qint64, qint64>> ranges;
    for (int i = 0; i <= header.sides; ++i) {
        const char sign = i < header.sides ? '-' : '+';
        if (at + 1 >= line.size() || line[at] != ' ' || line[at + 1] != sign)
            return header;
        at += 2;
        qint64 start = 0;
        // A range with no count, as in "@@ -5 +5 @@", counts one line.
        qint64 count = 1;
        if (!number(start))
            return header;
        if (at < line.size() && line[at] == ',') {
            ++at;
            if (!number(count))
                return header;
        }
        ranges.emplace_back(start, count);
    }
    // The closing marker must be a space followed by the same run of "@" that opened the line;
    // otherwise ranges stay absent.
    if (at >= line.size() || line[at] != ' ' || !line.sliced(at + 1).startsWith(line.first(ats)))
        return header;
    header.ranges = std::move(ranges);
    return header;
}

} // namespace

FileDiff UnifiedDiffParser::parse(QByteArrayView text, const QString &path, FileStatus status)
{
    FileDiff diff;
    diff.path = path;
    diff.status = status;

    // Per hunk: its sides (1 in a two-way diff), then for each side and the working file
    // (last) the next line number and the lines the hunk still expects; unknown after an
    // odd header.
    int sides = 1;
    // In a two-way diff, index 0 is the old file and index 1 the new one; a combined diff adds one
    // index per side.
    std::vector<qint64> next{0, 0};
    std::vector<std::optional<qint64>> left{std::nullopt, std::nullopt};
    // Only a known, positive count is lowered, so an unknown count stays unknown and zero never
    // goes negative.
    const auto take = [&left](size_t i) {
        if (left[i] && *left[i] > 0)
            --*left[i];
    };
    bool inHunk = false;

    qsizetype start = 0;
    while (start < text.size()) {
        // Text that ends in "\n" yields no trailing empty line, because start then equals the size
        // and the loop ends.
        const void *nl = std::memchr(text.data() + start, '\n', size_t(text.size() - start));
        const qsizetype end = nl ? static_cast<const char *>(nl) - text.data() : text.size();
        QByteArrayView line = text.sliced(start, end - start);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);

        if (line.startsWith("@@")) {
            const HunkHeader header = readHunkHeader(line);
            sides = header.sides;
            // resize keeps the old values of existing entries. After an unreadable header the
            // numbers carry on from the last hunk, while every count becomes unknown.
            next.resize(size_t(sides) + 1, 0);
            left.assign(size_t(sides) + 1, std::nullopt);
            if (header.ranges) {
                for (size_t i = 0; i < header.ranges->size(); ++i) {
                    next[i] = (*header.ranges)[i].first;
                    left[i] = (*header.ranges)[i].second;
                }
            }
            diff.lines.append(makeLine(DiffLineType::context, QString::fromUtf8(line)));
            inHunk = true;
            continue;
        }

        // File headers such as "diff --git", "index", "---" and "+++" are dropped here.
        if (!inHunk) {
            for (const char *notice : kHeaderNotices) {
                if (startsWith(line, notice)) {
                    diff.lines.append(makeLine(DiffLineType::context, QString::fromUtf8(line)));
                    break;
                }
            }
            continue;
        }

        if (sides > 1) {
            if (line.startsWith('\\')) {
                diff.lines.append(makeLine(DiffLineType::context, QString::fromUtf8(line)));
                continue;
            }
            // Once every count of the hunk is spent, what follows heads the next file section.
            if (std::all_of(left.begin(), left.end(), [](const auto &n) { return n && *n == 0; }))
                continue;
            // The first `sides` characters are the marker columns. A shorter line, or one with any
            // other character (such as a further section's header), is skipped.
            const QByteArrayView markers = line.first(qMin<qsizetype>(sides, line.size()));
            if (markers.size() < sides
                || std::any_of(markers.begin(), markers.end(), [](char c) { return c != ' ' && c != '+' && c != '-'; }))
                continue;
            DiffLine entry;
            entry.content = QString::fromUtf8(line.sliced(sides));
            entry.combinedMarkers = QString::fromLatin1(markers);
            // Example with sides 2: "- x" takes old number next[0] and advances only next[0]. "
            // +x" takes old number next[0] and new number next[2], advancing next[0] and next[2]
            // but not next[1].
            if (markers.contains('-')) {
                // On the sides marked "-", gone from the working file.
                entry.type = DiffLineType::removed;
                if (markers[0] == '-')
                    entry.oldLineNumber = next[0];
                for (int i = 0; i < sides; ++i) {
                    if (markers[i] == '-') {
                        ++next[size_t(i)];
                        take(size_t(i));
                    }
                }
            } else {
                // In the working file, and on the sides marked " ".
                entry.type = markers.contains('+') ? DiffLineType::added : DiffLineType::unchanged;
                if (markers[0] == ' ')
                    entry.oldLineNumber = next[0];
                entry.newLineNumber = next[size_t(sides)]++;
                take(size_t(sides));
                for (int i = 0; i < sides; ++i) {
                    if (markers[i] == ' ') {
                        ++next[size_t(i)];
                        take(size_t(i));
                    }
                }
            }
            diff.lines.append(std::move(entry));
            continue;
        }

        if (line.startsWith("+++") || line.startsWith("---")) {
            // Example: in "@@ -1 +1 @@" with left[0] still 1, "---x" is the removed line "--x".
            const bool expected = line[0] == '+' ? (left[1] && *left[1] > 0) : (left[0] && *left[0] > 0);
            if (!expected)
                continue; // the header of a further file section
        }
        // An empty line takes no number and spends no count.
        if (line.isEmpty())
            continue;
        switch (line[0]) {
        case '+':
            diff.lines.append(
                makeLine(DiffLineType::added, QString::fromUtf8(line.sliced(1)), std::nullopt, next[1]++));
            take(1);
            break;
        case '-':
            diff.lines.append(makeLine(DiffLineType::removed, QString::fromUtf8(line.sliced(1)), next[0]++));
            take(0);
            break;
        case ' ':
            diff.lines.append(
                makeLine(DiffLineType::unchanged, QString::fromUtf8(line.sliced(1)), next[0]++, next[1]++));
            take(0);
            take(1);
            break;
        case '\\': diff.lines.append(makeLine(DiffLineType::context, QString::fromUtf8(line))); break;
        // Any other leading character adds nothing.
        default: break;
        }
    }
    return diff;
}

FileDiff UnifiedDiffParser::parse(const QString &text, const QString &path, FileStatus status)
{
    const QByteArray bytes = text.toUtf8();
    return parse(QByteArrayView(bytes), path, status);
}
