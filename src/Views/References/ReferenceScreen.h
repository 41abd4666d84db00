#pragma once

#include "Views/References/ReferenceListPane.h"
#include "Views/Shell/ListDetailScreen.h"

#include <functional>

// A reference screen (branches, remotes, tags, worktrees): the list-and-detail frame over a
// ReferenceListPane of ReferenceRows made from the screen's items.
template<typename Item> class ReferenceScreen : public ListDetailScreen<Item>
{
public:
    ReferenceListPane *listPane() const { return static_cast<ReferenceListPane *>(this->keyedList()); }

protected:
    using ListDetailScreen<Item>::ListDetailScreen;

    // The items as the list's rows, each made by `row`; the selection is held and followed.
    void showItems(const std::function<ReferenceRow(const Item &item)> &row)
    {
        this->showRows(listPane()->model(), referenceRows(this->items(), row));
    }
};
