#pragma once

#include "Views/References/ReferenceListModel.h"
#include "Views/References/ReferenceRowDelegate.h"

#include <QWidget>

#include <optional>

class QListView;

// The list side of a reference screen: a single-selection list of prepared rows whose
// selection is a key (a name or a path) held by the screen. The screen sets the key; a
// click or an arrow key reports the key the user chose. Rows that come and go with a
// snapshot keep the selection on its key.
class ReferenceListPane : public QWidget
{
    Q_OBJECT

public:
    // Between `minimumWidth` and `maximumWidth`; `idealWidth` is where the split starts.
    ReferenceListPane(int minimumWidth, int idealWidth, int maximumWidth, ReferenceRowDelegate::Style style,
                      QWidget *parent = nullptr);

    QListView *listView() const { return m_list; }
    ReferenceListModel *model() const { return m_model; }
    int idealWidth() const { return m_idealWidth; }

    void setRows(QList<ReferenceRow> rows);
    // Shows the row of `key` as selected, or no row when no row has it; emits nothing.
    void setSelectedKey(const std::optional<QString> &key);
    // The key of the row selected in the list, if any.
    std::optional<QString> selectedRowKey() const;

signals:
    void rowChosen(const QString &key);
    // A context menu asked for at a row, at a global position.
    void rowMenuRequested(const QString &key, const QPoint &globalPosition);

private:
    ReferenceListModel *m_model;
    QListView *m_list;
    int m_idealWidth;
    std::optional<QString> m_key;
    bool m_syncing = false;
};
