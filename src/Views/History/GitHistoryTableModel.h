#pragma once

#include "Models/GitHistory.h"
#include "Models/GitRecords.h"
#include "Services/Git/GitGraphLayout.h"
#include "Services/Git/HistoryStore.h"
#include "Views/History/GitGraphCanvas.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// A loaded history ready for the table: the compact store, its lane layout and the
// references of the few rows that have any, in the loader's order and in badge order.
// Prepared once per load, off the GUI thread; rows are read from the store by number.
struct GitHistoryTableContent
{
    std::shared_ptr<const HistoryStore> store;
    std::shared_ptr<const GitGraphLayout> layout;
    QHash<int, QList<GitReference>> references;
    QHash<int, QList<GitReference>> sortedReferences;
    // The commit a current reference points at (the first met), or none.
    std::optional<QString> currentCommitHash;

    static GitHistoryTableContent prepare(std::shared_ptr<const HistoryStore> store,
                                          std::shared_ptr<const GitGraphLayout> layout);

    int rowCount() const { return store ? store->size() : 0; }
};

// The rows of the history table. Nothing is built per row: the delegates read each field
// of a painted row straight from the store, and the graph's line pieces are built for the
// band of rows being painted.
class GitHistoryTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit GitHistoryTableModel(QObject *parent = nullptr);

    void setContent(GitHistoryTableContent content);
    const GitHistoryTableContent &content() const { return m_content; }

    // Rows not matching are dimmed; matching is decided when a row is painted.
    void setSearchText(const QString &text);
    const QString &searchText() const { return m_searchText; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // ---- Row fields, by row number ----------------------------------------------------
    QString hash(int row) const { return m_content.store->hash(row); }
    QString shortHash(int row) const { return m_content.store->shortHash(row); }
    QString message(int row) const { return m_content.store->message(row); }
    QString author(int row) const { return m_content.store->author(row); }
    QString authorEmail(int row) const { return m_content.store->authorEmail(row); }
    // The numeric date with a short time, in the user's locale and time zone.
    QString dateText(int row) const;
    // The row's references in the loader's order (the checkout order) and in badge order.
    QList<GitReference> references(int row) const { return m_content.references.value(row); }
    QList<GitReference> sortedReferences(int row) const { return m_content.sortedReferences.value(row); }
    bool hasCurrentReference(int row) const;
    bool matchesSearch(int row) const;
    // Built on demand, for the one row a callback hands on.
    Commit commit(int row) const { return m_content.store->commit(row); }
    std::optional<int> rowOf(const QString &hash) const;

    GitGraphCanvas::Node node(int row) const;
    int maximumLaneCount() const { return m_content.layout ? m_content.layout->maximumLaneCount() : 1; }
    // The graph pieces of a row; rows of the last prepared band come from memory.
    QList<GitGraphLayout::Segment> segments(int row) const;
    // Builds the pieces of the rows about to be painted (with a margin each way) in one pass.
    void prepareBand(int first, int count) const;

private:
    GitHistoryTableContent m_content;
    QString m_searchText;
    mutable int m_bandFirst = 0;
    mutable std::vector<QList<GitGraphLayout::Segment>> m_band;
};
