#pragma once

#include <QWidget>

#include <optional>

class KeyedRowsModel;
class QAbstractItemDelegate;
class QListView;

// The list side of a list-and-detail screen: a single-selection list of keyed rows (any row
// type of a KeyedListModel, painted by its RowDelegate) whose selection is a key held by the
// screen. The screen sets the key; a click or an arrow key reports the key the user chose.
// Rows that come and go keep the selection on its key. A context menu is asked for at the
// row under the pointer, or from the keyboard at the selected row (RowMenuRequests).
class KeyedListPane : public QWidget
{
    Q_OBJECT

public:
    // Between `minimumWidth` and `maximumWidth`; `idealWidth` is where the split starts.
    KeyedListPane(int minimumWidth, int idealWidth, int maximumWidth, QWidget *parent = nullptr);

    QListView *listView() const { return m_list; }
    KeyedRowsModel *rowsModel() const { return m_rows; }
    int idealWidth() const { return m_idealWidth; }

    // Shows the row of `key` as selected, or no row when no row has it; emits nothing.
    void setSelectedKey(const std::optional<QString> &key);
    // The key of the row selected in the list, if any.
    std::optional<QString> selectedRowKey() const;

    // Runs `change`, which gives the model new rows: rows moving or leaving shift the list's
    // current row, while the selection stays the screen's key.
    template<typename Change> void changeRows(Change change)
    {
        m_syncing = true;
        change();
        m_syncing = false;
        setSelectedKey(m_key);
    }

signals:
    void rowChosen(const QString &key);
    // A context menu asked for at a row, at a global position.
    void rowMenuRequested(const QString &key, const QPoint &globalPosition);

protected:
    // Once, from the subclass's constructor: the rows and what paints them (owned by the list).
    void setModel(KeyedRowsModel *rows, QAbstractItemDelegate *delegate);

private:
    QListView *m_list;
    KeyedRowsModel *m_rows = nullptr;
    int m_idealWidth;
    std::optional<QString> m_key;
    bool m_syncing = false;
};
