#include "Services/Git/UnifiedDiffParser.h"

#include <QRegularExpression>

#include <cstring>
#include <optional>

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

} // namespace

FileDiff UnifiedDiffParser::parse(QByteArrayView text, const QString &path, FileStatus status)
{
    static const QRegularExpression hunkHeader(QStringLiteral(R"(@@ -(\d+)(?:,(\d+))? \+(\d+)(?:,(\d+))? @@)"));

    FileDiff diff;
    diff.path = path;
    diff.status = status;

    qint64 oldNo = 0;
    qint64 newNo = 0;
    // Lines the current hunk still expects of each side; unknown after an odd header.
    std::optional<qint64> oldLeft;
    std::optional<qint64> newLeft;
    bool inHunk = false;

    qsizetype start = 0;
    while (start < text.size()) {
        const void *nl = std::memchr(text.data() + start, '\n', size_t(text.size() - start));
        const qsizetype end = nl ? static_cast<const char *>(nl) - text.data() : text.size();
        QByteArrayView line = text.sliced(start, end - start);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);

        if (line.startsWith("@@")) {
            const QString header = QString::fromUtf8(line);
            const auto m = hunkHeader.match(header);
            oldLeft.reset();
            newLeft.reset();
            if (m.hasMatch()) {
                bool okOld = false;
                bool okNew = false;
                const qint64 o = m.captured(1).toLongLong(&okOld);
                const qint64 n = m.captured(3).toLongLong(&okNew);
                if (okOld && okNew) {
                    oldNo = o;
                    newNo = n;
                    bool okOc = true;
                    bool okNc = true;
                    const qint64 oc = m.capturedLength(2) ? m.captured(2).toLongLong(&okOc) : 1;
                    const qint64 nc = m.capturedLength(4) ? m.captured(4).toLongLong(&okNc) : 1;
                    if (okOc && okNc) {
                        oldLeft = oc;
                        newLeft = nc;
                    }
                }
            }
            diff.lines.append(makeLine(DiffLineType::context, header));
            inHunk = true;
            continue;
        }

        if (!inHunk) {
            for (const char *notice : kHeaderNotices) {
                if (startsWith(line, notice)) {
                    diff.lines.append(makeLine(DiffLineType::context, QString::fromUtf8(line)));
                    break;
                }
            }
            continue;
        }

        if (line.startsWith("+++") || line.startsWith("---")) {
            const bool expected = line[0] == '+' ? (newLeft && *newLeft > 0) : (oldLeft && *oldLeft > 0);
            if (!expected)
                continue; // the header of a further file section
        }
        if (line.isEmpty())
            continue;
        switch (line[0]) {
        case '+':
            diff.lines.append(makeLine(DiffLineType::added, QString::fromUtf8(line.sliced(1)), std::nullopt, newNo++));
            if (newLeft && *newLeft > 0)
                --*newLeft;
            break;
        case '-':
            diff.lines.append(makeLine(DiffLineType::removed, QString::fromUtf8(line.sliced(1)), oldNo++));
            if (oldLeft && *oldLeft > 0)
                --*oldLeft;
            break;
        case ' ':
            diff.lines.append(makeLine(DiffLineType::unchanged, QString::fromUtf8(line.sliced(1)), oldNo++, newNo++));
            if (oldLeft && *oldLeft > 0)
                --*oldLeft;
            if (newLeft && *newLeft > 0)
                --*newLeft;
            break;
        case '\\': diff.lines.append(makeLine(DiffLineType::context, QString::fromUtf8(line))); break;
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
