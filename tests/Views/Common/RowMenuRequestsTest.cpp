#include "Views/Common/RowMenuRequests.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QListView>
#include <QStringListModel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Request
{
    int row = -1;
    QPoint position;
};

// A list of six rows with the second one selected and the pointer over the fifth.
class RowMenuRequestsTest : public ::testing::Test
{
protected:
    QStringListModel model{QStringList{"a", "b", "c", "d", "e", "f"}};
    QListView view;
    QList<Request> requests;

    void SetUp() override
    {
        view.setModel(&model);
        view.resize(300, 400);
        auto *menus = new RowMenuRequests(&view);
        QObject::connect(menus, &RowMenuRequests::requested, &view, [this](const QModelIndex &index, const QPoint &at) {
            requests.append({index.row(), at});
        });
        view.show();
        view.setCurrentIndex(model.index(1));
        QTest::mouseMove(view.viewport(), pointer());
    }
    QPoint pointer() const { return view.visualRect(model.index(4)).center(); }
    QRect globalRow(int row) const
    {
        const QRect rect = view.visualRect(model.index(row));
        return QRect(view.viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
};

} // namespace

// Asked for from the keyboard, the menu is the selected row's and opens at that row, however
// the request arrives: as the Menu key, Shift+F10, or the platform's keyboard request that
// carries the pointer's position.
TEST_F(RowMenuRequestsTest, TheKeyboardAsksForTheSelectedRowAtThatRow)
{
    const std::function<void()> asks[] = {
        [this] { QTest::keyClick(&view, Qt::Key_Menu); },
        [this] { QTest::keyClick(&view, Qt::Key_F10, Qt::ShiftModifier); },
        [this] {
            QContextMenuEvent event(QContextMenuEvent::Keyboard, view.viewport()->mapTo(&view, pointer()),
                                    view.viewport()->mapToGlobal(pointer()));
            QApplication::sendEvent(&view, &event);
        },
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        requests.clear();
        asks[i]();
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests.first().row, 1);
        EXPECT_TRUE(globalRow(1).contains(requests.first().position));
    }

    // A plain F10 is not a menu key; with no row selected the keyboard asks for nothing.
    requests.clear();
    QTest::keyClick(&view, Qt::Key_F10);
    view.selectionModel()->clear();
    QTest::keyClick(&view, Qt::Key_Menu);
    EXPECT_TRUE(requests.isEmpty());
}

// The mouse asks for the row under the pointer, at the pointer; off the rows, for nothing.
TEST_F(RowMenuRequestsTest, TheMouseAsksForTheRowUnderThePointer)
{
    QContextMenuEvent onRow(QContextMenuEvent::Mouse, pointer(), view.viewport()->mapToGlobal(pointer()));
    QApplication::sendEvent(view.viewport(), &onRow);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().row, 4);
    EXPECT_EQ(requests.first().position, view.viewport()->mapToGlobal(pointer()));

    const QPoint below(10, view.viewport()->height() - 2);
    QContextMenuEvent offRows(QContextMenuEvent::Mouse, below, view.viewport()->mapToGlobal(below));
    QApplication::sendEvent(view.viewport(), &offRows);
    EXPECT_EQ(requests.size(), 1);
}

// A selected row scrolled out of sight comes into view, and the menu opens on it.
TEST_F(RowMenuRequestsTest, ASelectedRowOutOfSightIsScrolledIntoViewFirst)
{
    view.resize(300, 60);
    view.setCurrentIndex(model.index(5));
    view.scrollToTop();
    QTest::keyClick(&view, Qt::Key_Menu);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().row, 5);
    EXPECT_TRUE(view.viewport()->rect().intersects(view.visualRect(model.index(5))));
    EXPECT_TRUE(globalRow(5).contains(requests.first().position));
}
