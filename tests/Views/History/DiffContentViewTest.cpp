/*
 * Exercises the diff view widget with GoogleTest and QTest. Each test builds a FileDiff from
 * numbered lines and shows a DiffContentView at a fixed size. It then checks the per-row text
 * accessors, the scroll bar ranges, the empty-state message, the painted row backgrounds and
 * keyboard scrolling. Calls to grab() force a paint, so the drawing code runs on the same data the
 * assertions read.
 */
#include "Views/History/DiffContentView.h"
#include "Utilities/ColorPalette.h"
#include "Views/Common/EmptyStateView.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// Builds one DiffLine; passing {} for a number leaves that side without a line number, as hunk
// headers and pure additions or removals have.
DiffLine numberedLine(DiffLineType type, std::optional<qint64> oldNumber, std::optional<qint64> newNumber,
                      const QString &content)
{
    DiffLine value;
    value.type = type;
    value.oldLineNumber = oldNumber;
    value.newLineNumber = newNumber;
    value.content = content;
    return value;
}

} // namespace

TEST(DiffContentViewTest, RowsShowNumbersSignsAndStoredText)
{
    FileDiff diff;
    diff.path = "README.md";
    // The rows cover every line type plus a tab, non-ASCII text and an empty string, so each
    // accessor is checked against a distinct case.
    diff.lines = {numberedLine(DiffLineType::context, {}, {}, "@@ -1,2 +1,2 @@"),
                  numberedLine(DiffLineType::unchanged, 1, 1, "# Ravidiv"),
                  numberedLine(DiffLineType::removed, 2, {}, "old\tlast line"),
                  numberedLine(DiffLineType::context, {}, {}, "\\ No newline at end of file"),
                  numberedLine(DiffLineType::added, {}, 2, "新的最后一行"),
                  numberedLine(DiffLineType::added, {}, 3, "")};
    DiffContentView view(diff);
    view.resize(500, 300);
    view.show();

    struct Expected
    {
        QString oldNumber, newNumber, prefix, text;
    };
    // Removed rows are expected to show U+2212 as their sign rather than an ASCII hyphen, so the
    // expectations are built from that character.
    const QString minus(QChar(0x2212));
    const Expected expected[] = {
        {"", "", " ", "@@ -1,2 +1,2 @@"},   {"1", "1", " ", "# Ravidiv"},
        {"2", "", minus, "old\tlast line"}, {"", "", " ", "\\ No newline at end of file"},
        {"", "2", "+", "新的最后一行"},     {"", "3", "+", " "}, // an empty line keeps its height with one blank
    };
    ASSERT_EQ(view.rowCount(), 6);
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(view.oldNumberText(row), expected[row].oldNumber);
        EXPECT_EQ(view.newNumberText(row), expected[row].newNumber);
        EXPECT_EQ(view.prefixText(row), expected[row].prefix);
        EXPECT_EQ(view.rowText(row), expected[row].text);
    }
    EXPECT_FALSE(view.emptyMessage()->isVisible());
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0); // short diff: starts at the top-left, no scrolling
    view.grab(); // paints without trouble
}

// A conflicted file's combined diff shows git's marker column per side, not one sign.
TEST(DiffContentViewTest, ACombinedDiffShowsItsMarkerColumns)
{
    FileDiff diff;
    diff.lines = {
        numberedLine(DiffLineType::unchanged, 1, 1, "same"), numberedLine(DiffLineType::added, {}, 2, "<<<<<<< HEAD"),
        numberedLine(DiffLineType::added, 2, 3, "ours"), numberedLine(DiffLineType::removed, {}, {}, "theirs")};
    // Markers hold one column per parent and are assigned by index, so this list must have exactly
    // as many entries as diff.lines (four here).
    const QStringList markers{"  ", "++", " +", " -"};
    for (int i = 0; i < markers.size(); ++i)
        diff.lines[i].combinedMarkers = markers[i];
    DiffContentView view(diff);
    view.resize(500, 200);
    view.show();
    ASSERT_EQ(view.rowCount(), 4);
    EXPECT_EQ(view.prefixText(1), "++");
    EXPECT_EQ(view.prefixText(2), " +");
    // In a combined diff only the '-' marker is expected to become U+2212; spaces and '+' pass
    // through unchanged, so " -" reads back as a space followed by the minus sign.
    EXPECT_EQ(view.prefixText(3), " " + QString(QChar(0x2212)));
    EXPECT_EQ(view.oldNumberText(2), "2");
    EXPECT_EQ(view.newNumberText(2), "3");
    EXPECT_EQ(view.rowText(1), "<<<<<<< HEAD");
    view.grab();
}

TEST(DiffContentViewTest, WideLinesScrollSidewaysAndEmptyDiffShowsMessage)
{
    FileDiff wide;
    wide.lines = {numberedLine(DiffLineType::added, {}, 1, QString(2000, u'x')),
                  numberedLine(DiffLineType::unchanged, 1, 2, "y")};
    DiffContentView view(wide);
    view.resize(400, 200);
    view.show();
    // The bound expects each of the 2000 characters to add more than five pixels of scrollable
    // width.
    EXPECT_GT(view.horizontalScrollBar()->maximum(), 2000 * 5);
    // Scrolling fully right before grabbing paints the clipped tail of the long row.
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    view.grab();

    // The FileDiff is aggregate-initialised with a path, a status and no lines. Reusing the same
    // view checks that setDiff drops the old rows and resets the horizontal range to zero.
    view.setDiff(FileDiff{"image.png", FileStatus::modified, {}});
    EXPECT_EQ(view.rowCount(), 0);
    EXPECT_TRUE(view.emptyMessage()->isVisible());
    EXPECT_EQ(view.emptyMessage()->title(), "没有可显示的文本差异");
    EXPECT_EQ(view.emptyMessage()->detail(), "文件可能只发生了权限、路径或二进制内容变化。");
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);

    // A later setEmptyMessage replaces the default detail text on the same view; the third
    // argument names the icon to show.
    view.setEmptyMessage("没有可显示的文本差异", "文件可能是二进制、只修改了权限，或差异内容为空。",
                         "doc.text.magnifyingglass");
    EXPECT_EQ(view.emptyMessage()->detail(), "文件可能是二进制、只修改了权限，或差异内容为空。");
}

TEST(DiffContentViewTest, RowBackgroundsFollowLineTypeInLightAndDark)
{
    FileDiff diff;
    diff.lines = {numberedLine(DiffLineType::context, {}, {}, "@@ -1 +1 @@"),
                  numberedLine(DiffLineType::unchanged, 1, 1, "a"), numberedLine(DiffLineType::removed, 2, {}, "b"),
                  numberedLine(DiffLineType::added, {}, 2, "c")};
    DiffContentView view(diff);
    view.resize(600, 200);
    view.show();

    // The dark palette changes only these four roles. Expected colours are resolved from
    // view.palette() inside the loop, so each pass compares against the palette actually in force.
    QPalette dark = view.palette();
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(20, 20, 20));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    for (const bool isDark : {false, true}) {
        SCOPED_TRACE(isDark ? "dark" : "light");
        if (isDark)
            view.setPalette(dark);
        const QPalette palette = view.palette();
        const QImage image = view.viewport()->grab().toImage();
        // Right of the text, inside each row.
        auto pixel = [&](int row) { return image.pixelColor(500, row * DiffContentView::rowHeight + 10).rgb(); };
        EXPECT_EQ(pixel(0), ColorPalette::surfaceNeutral().resolve(palette).rgb());
        EXPECT_EQ(pixel(1), palette.color(QPalette::Base).rgb());
        EXPECT_EQ(pixel(2), ColorPalette::surfaceWarm().resolve(palette).rgb());
        EXPECT_EQ(pixel(3), ColorPalette::surfaceCool().resolve(palette).rgb());
        // There is no fifth line, so the area below the last row must be plain Base, not a row
        // colour.
        EXPECT_EQ(image.pixelColor(500, 4 * DiffContentView::rowHeight + 10).rgb(),
                  palette.color(QPalette::Base).rgb());
    }
}

TEST(DiffContentViewTest, AClickTakesTheFocusAndKeysMoveThroughTheDiff)
{
    FileDiff diff;
    diff.path = "long.txt";
    for (int i = 1; i <= 2000; ++i)
        diff.lines.append(
            numberedLine(DiffLineType::added, {}, i, i == 7 ? QString(400, u'x') : QStringLiteral("line %1").arg(i)));
    DiffContentView view(diff);
    view.resize(400, 300);
    view.show();
    // The window must be active for the click to hand over focus and for the later key clicks to
    // reach the view.
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    // Clearing focus first means hasFocus() afterwards can only be true because of the click.
    view.clearFocus();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_TRUE(view.hasFocus());

    QScrollBar *rows = view.verticalScrollBar();
    QScrollBar *columns = view.horizontalScrollBar();
    ASSERT_GT(rows->maximum(), 0);
    ASSERT_GT(columns->maximum(), 0);
    struct Press
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row;
    };
    // Starting each press from the middle leaves room for Down and Page Down to move by a full
    // step without being clamped at either end.
    const int middle = rows->maximum() / 2;
    const Press presses[] = {
        {"End", Qt::Key_End, Qt::NoModifier, rows->maximum()},
        {"Home", Qt::Key_Home, Qt::NoModifier, 0},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, rows->maximum()},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 0},
        {"Down", Qt::Key_Down, Qt::NoModifier, middle + rows->singleStep()},
        {"Page Down", Qt::Key_PageDown, Qt::NoModifier, middle + rows->pageStep()},
    };
    for (const Press &press : presses) {
        SCOPED_TRACE(press.name);
        // Both bars are reset before every press, so each expectation is independent of the
        // previous key.
        rows->setValue(middle);
        columns->setValue(columns->maximum() / 2);
        QTest::keyClick(&view, press.key, press.modifiers);
        EXPECT_EQ(rows->value(), press.row);
        // Home and End go to the start of the line; the others leave the columns alone.
        const bool homeOrEnd = press.key == Qt::Key_Home || press.key == Qt::Key_End;
        EXPECT_EQ(columns->value(), homeOrEnd ? 0 : columns->maximum() / 2);
    }
}
