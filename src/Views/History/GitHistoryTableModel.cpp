/*
 * Holds one prepared history load and answers the table's queries row by row from the shared store
 * and graph layout. prepare runs once per load: it indexes references by row number, both as
 * loaded and in badge order, and records the first commit met that has a current reference.
 * setContent swaps the prepared content in with a model reset and drops the cached band. The graph
 * segments of a contiguous band of rows are built by prepareBand before painting and served by
 * segments. The band fields are mutable so const paint paths can fill them. Search text only
 * triggers a repaint; each row's match is decided when it is asked for.
 */
#include "Views/History/GitHistoryTableModel.h"

#include "Views/History/GitHistoryColumnLayout.h"
#include "Views/History/GitHistoryTableRow.h"

#include <QLocale>

#include <algorithm>

GitHistoryTableContent GitHistoryTableContent::prepare(std::shared_ptr<const HistoryStore> store,
                                                       std::shared_ptr<const GitGraphLayout> layout)
{
    GitHistoryTableContent content;
    content.store = std::move(store);
    content.layout = std::move(layout);
    // A null store yields empty content, whose rowCount is 0.
    if (!content.store)
        return content;
    const auto &map = content.store->referencesByHash();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!content.currentCommitHash
            && std::any_of(it.value().begin(), it.value().end(), [](const GitReference &r) { return r.isCurrent; }))
            content.currentCommitHash = it.key();
        if (it.value().isEmpty())
            continue;
        const std::optional<int> row = content.store->indexOf(it.key());
        // References to hashes the store does not hold are left out.
        if (!row)
            continue;
        content.references.insert(*row, it.value());
        // Sorting happens once here rather than on every paint.
        content.sortedReferences.insert(*row, GitHistoryTableRow::sortedReferences(it.value()));
    }
    return content;
}

GitHistoryTableModel::GitHistoryTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void GitHistoryTableModel::setContent(GitHistoryTableContent content)
{
    beginResetModel();
    m_content = std::move(content);
    // The cached band belongs to the old layout, so it is dropped along with the old content.
    m_band.clear();
    m_bandFirst = 0;
    endResetModel();
}

void GitHistoryTableModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    // One signal over everything: a view only repaints what it shows.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

int GitHistoryTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: any valid parent has no children.
    return parent.isValid() ? 0 : m_content.rowCount();
}

int GitHistoryTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : GitHistoryColumnLayout::columnCount;
}

QVariant GitHistoryTableModel::data(const QModelIndex &index, int role) const
{
    // Only the row needs checking here; an unknown column falls to the switch's default.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    if (role == Qt::AccessibleTextRole)
        return GitHistoryTableRow::accessibleText(message(row), author(row), shortHash(row));
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case GitHistoryColumnLayout::description: return message(row);
    case GitHistoryColumnLayout::author: return author(row);
    case GitHistoryColumnLayout::date: return dateText(row);
    case GitHistoryColumnLayout::hash: return shortHash(row);
    // The graph column has no display data.
    default: return {};
    }
}

QVariant GitHistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < GitHistoryColumnLayout::columnCount)
        return GitHistoryColumnLayout::title(GitHistoryColumnLayout::Column(section));
    return {};
}

QString GitHistoryTableModel::dateText(int row) const
{
    // The store's date is converted to the local time zone and formatted in the current locale's
    // short format.
    return QLocale().toString(m_content.store->date(row).toLocalTime(), QLocale::ShortFormat);
}

bool GitHistoryTableModel::hasCurrentReference(int row) const
{
    // Rows with no references have no entry in the hash.
    const auto it = m_content.references.constFind(row);
    if (it == m_content.references.cend())
        return false;
    return std::any_of(it->begin(), it->end(), [](const GitReference &r) { return r.isCurrent; });
}

bool GitHistoryTableModel::matchesSearch(int row) const
{
    if (m_searchText.isEmpty())
        return true;
    return GitHistoryTableRow::matchesSearch(m_searchText, message(row), author(row), authorEmail(row), hash(row),
                                             m_content.references.value(row));
}

std::optional<int> GitHistoryTableModel::rowOf(const QString &hash) const
{
    // Returns nullopt when there is no loaded store or the hash is empty.
    if (!m_content.store || hash.isEmpty())
        return std::nullopt;
    return m_content.store->indexOf(hash);
}

GitGraphCanvas::Node GitHistoryTableModel::node(int row) const
{
    const GitGraphLayout &layout = *m_content.layout;
    // A row with more than one parent is flagged as a merge.
    return {layout.nodeLane(row), layout.nodeColorIndex(row), m_content.store->parentCount(row) > 1, layout.isTip(row)};
}

QList<GitGraphLayout::Segment> GitHistoryTableModel::segments(int row) const
{
    // Rows inside the last band come from the cache. Any other row is built from the layout on
    // every call.
    if (row >= m_bandFirst && row < m_bandFirst + int(m_band.size()))
        return m_band[size_t(row - m_bandFirst)];
    return m_content.layout->segments(row);
}

void GitHistoryTableModel::prepareBand(int first, int count) const
{
    if (!m_content.layout || count <= 0)
        return;
    // A request that lies entirely within the current band reuses it.
    if (first >= m_bandFirst && first + count <= m_bandFirst + int(m_band.size()))
        return;
    // A margin of one band each way lets small scrolls reuse what was built.
    const int start = std::max(0, first - count);
    // For example, first 100 with count 20 builds rows 80 to 139. A later request for 110 to 129
    // is then served from memory. Near the start, a first of 5 clamps the start to 0, and the end
    // is clamped to the row count.
    const int end = std::min(rowCount(), first + 2 * count);
    m_bandFirst = start;
    m_band = m_content.layout->segments(start, end - start);
}
