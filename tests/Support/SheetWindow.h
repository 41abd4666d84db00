#pragma once

#include <QDialog>
#include <QTest>
#include <gtest/gtest.h>

// A sheet is no window to minimise or maximise; one the window manager minimises anyway (its
// window would stay blocked with nothing in sight) comes straight back.
inline void expectSheetWindow(QDialog *sheet)
{
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(sheet->windowFlags() & Qt::WindowCloseButtonHint);
    sheet->setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet->isMinimized(); }, 2000));
    EXPECT_TRUE(sheet->isVisible());
}
