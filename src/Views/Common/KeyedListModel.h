#pragma once

#include "Views/Common/KeyedRowSync.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>

// A flat list model of prepared rows, each with a key (`QString key() const`) and a
// defaulted `operator==`. setRows() brings the list to new rows with removals, moves,
// insertions and dataChanged of the rows whose content changed, so selection, scroll
// position and persistent indexes survive a refresh; resetRows() starts anew (another
// repository). Delegates read the typed row (rowAt) that was prepared here, never a record
// packed into a QVariant role:
//
//   struct StashRow { QString reference; …; QString key() const { return reference; }
//                     bool operator==(const StashRow &) const = default; };
//   class StashListModel : public KeyedListModel<StashRow> { … };
// What a keyed list answers whatever its row type: a screen that selects by key (a
// list-and-detail screen) reads its rows through this.
class KeyedRowsModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // The key of the row at `row`, or empty outside the list.
    virtual QString keyOfRow(int row) const = 0;
    QString keyAt(const QModelIndex &index) const
    {
        return index.isValid() && index.model() == this ? keyOfRow(index.row()) : QString();
    }
    QModelIndex indexOfKey(const QString &key) const
    {
        for (int i = 0, count = rowCount(); i < count; ++i) {
            if (keyOfRow(i) == key)
                return index(i);
        }
        return {};
    }
    QStringList keys() const
    {
        QStringList all;
        for (int i = 0, count = rowCount(); i < count; ++i)
            all.append(keyOfRow(i));
        return all;
    }
};

template<typename RowType> class KeyedListModel : public KeyedRowsModel
{
public:
    using Row = RowType;

    explicit KeyedListModel(QObject *parent = nullptr)
        : KeyedRowsModel(parent)
    {
    }

    void setRows(QList<Row> fresh)
    {
        QList<QString> freshKeys;
        freshKeys.reserve(fresh.size());
        for (const Row &row : std::as_const(fresh))
            freshKeys.append(row.key());
        Sync ops{*this, fresh};
        syncKeyedRows(ops, freshKeys);
    }

    void resetRows(QList<Row> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }

    const QList<Row> &rows() const { return m_rows; }
    const Row *rowAt(int row) const { return row >= 0 && row < m_rows.size() ? &m_rows[row] : nullptr; }
    const Row *rowAt(const QModelIndex &index) const
    {
        return index.isValid() && index.model() == this ? rowAt(index.row()) : nullptr;
    }
    QString keyOfRow(int row) const override { return row >= 0 && row < m_rows.size() ? m_rows[row].key() : QString(); }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    // Display and tool-tip texts for accessibility and tool tips; painting reads rowAt().
    QVariant data(const QModelIndex &index, int role) const override
    {
        const Row *row = rowAt(index);
        return row ? rowData(*row, role) : QVariant();
    }

protected:
    virtual QVariant rowData(const Row &row, int role) const = 0;

private:
    struct Sync
    {
        KeyedListModel &model;
        QList<Row> &fresh;
        int size() const { return int(model.m_rows.size()); }
        QString idAt(int i) const { return model.m_rows[i].key(); }
        void remove(int first, int last)
        {
            model.beginRemoveRows({}, first, last);
            model.m_rows.remove(first, last - first + 1);
            model.endRemoveRows();
        }
        void insert(int at, int freshFirst, int freshLast)
        {
            model.beginInsertRows({}, at, at + freshLast - freshFirst);
            for (int k = freshFirst; k <= freshLast; ++k)
                model.m_rows.insert(at + k - freshFirst, fresh[k]);
            model.endInsertRows();
        }
        void move(int from, int to)
        {
            model.beginMoveRows({}, from, from, {}, to);
            model.m_rows.move(from, to);
            model.endMoveRows();
        }
        void update(int at, int freshAt)
        {
            if (model.m_rows[at] == fresh[freshAt])
                return;
            model.m_rows[at] = fresh[freshAt];
            const QModelIndex changed = model.index(at);
            emit model.dataChanged(changed, changed);
        }
    };

    QList<Row> m_rows;
};
