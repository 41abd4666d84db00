#pragma once

#include "Views/Common/KeyedListPane.h"
#include "Views/References/ReferenceListModel.h"
#include "Views/References/ReferenceRowDelegate.h"

// The list side of a reference screen: a KeyedListPane of ReferenceRows painted by the
// ReferenceRowDelegate in the screen's style.
class ReferenceListPane : public KeyedListPane
{
    Q_OBJECT

public:
    // Between `minimumWidth` and `maximumWidth`; `idealWidth` is where the split starts.
    ReferenceListPane(int minimumWidth, int idealWidth, int maximumWidth, ReferenceRowDelegate::Style style,
                      QWidget *parent = nullptr);

    ReferenceListModel *model() const { return m_model; }
    // The rows of a list that is not a screen's own (a remote's branches): the selection stays
    // on its key.
    void setRows(QList<ReferenceRow> rows);

private:
    ReferenceListModel *m_model;
};
