// Built with the undefined-behaviour sanitizer (tests/CMakeLists.txt, label "ubsan"): the sheet
// filters see the events a sheet and its window get while they are destroyed, and must not
// reach a part of them that is already gone.
#include "Views/Common/SheetPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A sheet as the program makes one: rows and buttons in a layout, every placement filter on it.
QDialog *sheetOver(QWidget *window)
{
    auto *sheet = new QDialog(window);
    auto *layout = new QVBoxLayout(sheet);
    auto *row = new QPushButton(QStringLiteral("行"), sheet);
    auto *cancel = new QPushButton(QStringLiteral("取消"), sheet);
    layout->addWidget(row);
    layout->addWidget(cancel);
    SheetPlacement::makeSheet(sheet);
    SheetPlacement::keepCentred(sheet);
    SheetPlacement::openOnFirstRow(sheet, {cancel});
    return sheet;
}

TEST(SheetPlacementLifetimeTest, ASheetAndItsWindowAreDestroyedWithTheirFiltersInPlace)
{
    for (const bool shown : {false, true}) {
        auto *window = new QWidget;
        window->resize(400, 300);
        QDialog *closed = sheetOver(window);
        QPointer<QDialog> open = sheetOver(window);
        if (shown) {
            window->show();
            open->open();
            QCoreApplication::processEvents();
        }
        // The first goes alone (its layout and rows leave it after its QDialog part), the
        // second with its window, as when a project window closes over an open sheet.
        delete closed;
        delete window;
        EXPECT_TRUE(open.isNull());
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
