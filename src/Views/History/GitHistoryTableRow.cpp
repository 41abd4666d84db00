#include "Views/History/GitHistoryTableRow.h"

#include "Utilities/ColorPalette.h"
#include "Utilities/StringUtils.h"
#include "Views/History/GitReferenceBadge.h"
#include "Views/History/HistoryPainting.h"

#include <QPainter>

#include <algorithm>
#include <numeric>
#include <vector>

QList<GitReference> GitHistoryTableRow::sortedReferences(const QList<GitReference> &references)
{
    if (references.size() < 2)
        return references;
    const QCollator collator = StringUtils::standardCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(references.size()));
    for (const GitReference &reference : references)
        keys.push_back(collator.sortKey(reference.displayName));
    std::vector<int> order(size_t(references.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const GitReference &x = references[a];
        const GitReference &y = references[b];
        if (x.isCurrent != y.isCurrent)
            return x.isCurrent;
        const bool xRemote = x.kind == GitReference::Kind::remoteBranch;
        const bool yRemote = y.kind == GitReference::Kind::remoteBranch;
        if (xRemote != yRemote)
            return xRemote;
        return keys[size_t(a)].compare(keys[size_t(b)]) < 0;
    });
    QList<GitReference> out;
    out.reserve(references.size());
    for (int i : order)
        out.append(references[i]);
    return out;
}

bool GitHistoryTableRow::matchesSearch(const QString &search, const QString &message, const QString &author,
                                       const QString &authorEmail, const QString &hash,
                                       const QList<GitReference> &references)
{
    if (search.isEmpty())
        return true;
    const auto has = [&](const QString &text) { return text.contains(search, Qt::CaseInsensitive); };
    if (has(message) || has(author) || has(authorEmail) || has(hash))
        return true;
    return std::any_of(references.begin(), references.end(),
                       [&](const GitReference &reference) { return has(reference.displayName); });
}

GitHistoryTableRow::BadgeLayout GitHistoryTableRow::badgeLayout(const QList<GitReference> &sortedReferences,
                                                                const QRectF &cell)
{
    BadgeLayout layout;
    double x = cell.left() + descriptionInset;
    const int shown = int(std::min<qsizetype>(sortedReferences.size(), inlineBadgeLimit));
    for (int i = 0; i < shown; ++i) {
        const QSizeF size = GitReferenceBadge::size(sortedReferences[i]);
        layout.badges.append(QRectF(QPointF(x, cell.center().y() - size.height() / 2), size));
        x += size.width() + spacing;
    }
    if (sortedReferences.size() > inlineBadgeLimit) {
        layout.overflowTitle = GitReferenceOverflowBadge::title(int(sortedReferences.size()) - inlineBadgeLimit);
        const QSizeF size = GitReferenceOverflowBadge::size(layout.overflowTitle);
        layout.overflow = QRectF(QPointF(x, cell.center().y() - size.height() / 2), size);
        x += size.width() + spacing;
    }
    layout.messageLeft = x;
    return layout;
}

QString GitHistoryTableRow::accessibleText(const QString &message, const QString &author, const QString &shortHash)
{
    return message + QStringLiteral("，") + author + QStringLiteral("，") + shortHash;
}

void GitHistoryTableRow::paintBackground(QPainter *painter, const QRectF &rect, bool selected, bool alternate,
                                         const QPalette &palette)
{
    if (selected)
        painter->fillRect(rect, ColorPalette::surfaceSlate().resolve(palette));
    else if (alternate)
        painter->fillRect(rect, HistoryPainting::withOpacity(HistoryPainting::secondaryColor(palette), alternateOpacity));
}

void GitHistoryTableRow::paintDivider(QPainter *painter, const QRectF &rect, const QPalette &palette)
{
    painter->save();
    painter->setOpacity(dividerOpacity);
    painter->fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1), HistoryPainting::separatorColor(palette));
    painter->restore();
}
