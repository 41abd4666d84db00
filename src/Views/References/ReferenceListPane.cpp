/*
 * Builds the pane's model and row delegate from the style, and replaces rows inside the base
 * pane's changeRows so the selection stays on its key.
 */
#include "Views/References/ReferenceListPane.h"

#include <QListView>

ReferenceListPane::ReferenceListPane(int minimumWidth, int idealWidth, int maximumWidth,
                                     ReferenceRowDelegate::Style style, QWidget *parent)
    : KeyedListPane(minimumWidth, idealWidth, maximumWidth, parent)
    , m_model(new ReferenceListModel(this))
{
    // The delegate reads rows from the same model it paints and is owned by the list view.
    setModel(m_model, new ReferenceRowDelegate(m_model, style, listView()));
    listView()->setAlternatingRowColors(style.alternatingRows);
}

void ReferenceListPane::setRows(QList<ReferenceRow> rows)
{
    // Rows are moved into the model inside changeRows.
    changeRows([&] { m_model->setRows(std::move(rows)); });
}
