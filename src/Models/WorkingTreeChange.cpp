/*
 * Gives the working-tree area its stored string, hashes a change over every field its defaulted
 * equality compares, and shortens progress detail text by counting graphemes.
 */
#include "Models/WorkingTreeChange.h"

#include <QHashFunctions>
#include <QTextBoundaryFinder>

QString rawValue(WorkingTreeArea area)
{
    switch (area) {
    case WorkingTreeArea::staged: return QStringLiteral("staged");
    case WorkingTreeArea::unstaged: return QStringLiteral("unstaged");
    }
    return {};
}

size_t qHash(const WorkingTreeChange &change, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, change.path);
    // Mixing in presence first keeps an absent old path apart from a present one before its text
    // is added.
    seed = combine(seed, change.oldPath.has_value());
    if (change.oldPath)
        seed = combine(seed, *change.oldPath);
    seed = combine(seed, int(change.status));
    seed = combine(seed, int(change.area));
    // An absent count mixes in as -1.
    seed = combine(seed, change.additions.value_or(-1));
    seed = combine(seed, change.deletions.value_or(-1));
    seed = combine(seed, change.lineCountsPending);
    return seed;
}

QString WorkspaceOperationProgress::limitedDetail(const QString &text)
{
    // Cheap exit: a text no longer than the limit in UTF-16 units is never longer in graphemes.
    if (text.size() <= maximumDetailLength)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype cut = -1;
    int count = 0;
    while (finder.toNextBoundary() >= 0) {
        ++count;
        // With the limit 90, cut marks the end of the 89th grapheme; reaching a 91st boundary
        // proves the text too long, so 89 graphemes plus the ellipsis come back, while exactly 90
        // graphemes return whole.
        if (count == maximumDetailLength - 1)
            cut = finder.position();
        if (count > maximumDetailLength)
            return text.left(cut) + QChar(0x2026);
    }
    return text;
}
