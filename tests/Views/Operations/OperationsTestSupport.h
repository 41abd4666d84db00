#pragma once

#include "Support/AwaitFuture.h"
#include "ViewModels/GitWorkspaceViewModel.h"

#include <QListView>
#include <QStyleOptionViewItem>
#include <QTest>

#include <functional>

// Clicks the button a row delegate paints in this row, where the delegate says it sits.
inline void clickRowButton(QListView *list, const QModelIndex &index,
                           const std::function<QRect(const QStyleOptionViewItem &option)> &buttonRect)
{
    ASSERT_TRUE(index.isValid());
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = list->visualRect(index);
    option.widget = list;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, buttonRect(option).center());
}

inline bool noticeIs(GitWorkspaceViewModel &model, const QString &text)
{
    return waitUntil([&] { return model.noticeMessage() == text; });
}
