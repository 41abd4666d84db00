/*
 * Checks which page a diff pane shows for each mix of diff, loading flag and omitted size. It also
 * checks how the header renders the path and line counts, and that a leading symbol goes into the
 * pane's window without opening one of its own. Each case shows a pane, feeds it through showDiff
 * or showMessage, and reads page(), the spinner and the content view.
 */
#include "Views/Common/DiffPane.h"

#include "Views/Common/EmptyStateView.h"
#include "Views/Common/Spinner.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Common/ViewPalette.h"
#include "Views/History/DiffContentView.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds a diff line with only type and content set.
DiffLine paneLine(DiffLineType type, const QString &content)
{
    DiffLine l;
    l.type = type;
    l.content = content;
    return l;
}

// Path and status are fixed, so cases differ only in their lines.
FileDiff diffOf(const QList<DiffLine> &lines)
{
    FileDiff diff;
    diff.path = "a.txt";
    diff.status = FileStatus::modified;
    diff.lines = lines;
    return diff;
}

} // namespace

TEST(DiffPaneTest, BodyShowsTheFirstStateThatApplies)
{
    const FileDiff text =
        diffOf({paneLine(DiffLineType::context, "@@ -1 +1 @@"), paneLine(DiffLineType::added, "new")});
    const FileDiff binary = diffOf({paneLine(DiffLineType::context, "Binary files a/x and b/x differ")});
    // A text diff shows its rows even while another load runs, with the spinner on. A binary diff
    // has no text rows and shows the empty state, or the loading page while loading. No diff shows
    // the loading page while loading, and the empty diff view once the load has failed.
    const struct
    {
        const char *name;
        std::optional<FileDiff> diff;
        bool loading;
        DiffPane::Page page;
        int rows; // rows of the diff view
        bool emptyShown; // the "no text" state of the diff view
        bool spinner;
    } cases[] = {
        {"text", text, false, DiffPane::Page::diff, 2, false, false},
        {"text while another loads", text, true, DiffPane::Page::diff, 2, false, true},
        {"loading", std::nullopt, true, DiffPane::Page::loading, 0, true, true},
        {"binary", binary, false, DiffPane::Page::diff, 0, true, false},
        {"binary still loading", binary, true, DiffPane::Page::loading, 0, true, true},
        {"failed load", std::nullopt, false, DiffPane::Page::diff, 0, true, false},
    };
    // A fresh pane per case keeps one case's state from leaking into the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DiffPane pane(38, "正在读取…");
        pane.setEmptyMessage("没有可显示的文本差异", "二进制", "doc.text.magnifyingglass");
        pane.resize(600, 400);
        pane.show();
        pane.showDiff(c.diff, c.loading, "a.txt", FileStatus::modified);
        EXPECT_EQ(pane.page(), c.page);
        EXPECT_EQ(pane.spinner()->isVisible(), c.spinner);
        // Rows and the empty state exist only on the diff page; the title set by setEmptyMessage
        // holds in every such case.
        if (c.page == DiffPane::Page::diff) {
            EXPECT_EQ(pane.contentView()->rowCount(), c.rows);
            EXPECT_EQ(pane.contentView()->emptyMessage()->isVisible(), c.emptyShown);
            EXPECT_EQ(pane.contentView()->emptyMessage()->title(), "没有可显示的文本差异");
        }
    }
}

// A diff left out for its size says so, with the file's size, once it is no longer loading.
TEST(DiffPaneTest, ADiffTooLargeToShowSaysSoWithTheFileSize)
{
    FileDiff large = diffOf({});
    // 200 MiB plus 512 KiB. While loading, the loading page wins; afterwards the message page
    // gives the size as 200.5 MB.
    large.omittedFileSize = 200 * 1024 * 1024 + 512 * 1024;
    DiffPane pane(38, "正在读取…");
    pane.show();
    pane.showDiff(large, true, "a.txt", FileStatus::untracked);
    EXPECT_EQ(pane.page(), DiffPane::Page::loading);
    pane.showDiff(large, false, "a.txt", FileStatus::untracked);
    EXPECT_EQ(pane.page(), DiffPane::Page::message);
    EXPECT_FALSE(pane.spinner()->isVisible());
    EXPECT_EQ(pane.messageView()->title(), "差异过大，无法显示");
    EXPECT_EQ(pane.messageView()->detail(), "文件大小为 200.5 MB，超出了可显示的范围。");

    // 1023 stays in bytes, 1536 / 1024 is 1.5 KB, and from KB up the sizes step by 1024 with one
    // decimal.
    const struct
    {
        qint64 bytes;
        const char *text;
    } sizes[] = {
        {0, "0 字节"},
        {1023, "1023 字节"},
        {1536, "1.5 KB"},
        {17 * 1024 * 1024, "17.0 MB"},
        {qint64(3) << 30, "3.0 GB"},
    };
    for (const auto &size : sizes)
        EXPECT_EQ(DiffPane::fileSizeText(size.bytes), size.text);
}

TEST(DiffPaneTest, MessageAndHeader)
{
    DiffPane pane(36, "正在读取…");
    pane.show();
    // The path label is plain text, so markup in a file name shows literally.
    pane.setPath("src/<b>x</b>.c");
    EXPECT_EQ(pane.pathLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(pane.pathLabel()->text(), "src/<b>x</b>.c");

    // With deletions unknown, the additions label is hidden too. With both known, additions get a
    // plus and deletions the minus sign U+2212.
    pane.setLineCounts(3, std::nullopt);
    EXPECT_FALSE(pane.additionsLabel()->isVisible());
    pane.setLineCounts(3, 12);
    EXPECT_TRUE(pane.additionsLabel()->isVisible());
    EXPECT_EQ(pane.additionsLabel()->text(), "+3");
    EXPECT_EQ(pane.deletionsLabel()->text(), QString(QChar(0x2212)) + "12");

    pane.showDiff(std::nullopt, true, "a", FileStatus::added);
    // An explicit message replaces the loading page and hides the spinner.
    pane.showMessage("读取失败", "git 出错", "exclamationmark.triangle");
    EXPECT_EQ(pane.page(), DiffPane::Page::message);
    EXPECT_FALSE(pane.spinner()->isVisible());
    EXPECT_EQ(pane.messageView()->title(), "读取失败");
}

TEST(DiffPaneTest, ALongPathGivesWayInTheMiddleAndComesBackWhole)
{
    DiffPane pane(36, "正在读取…");
    pane.resize(300, 200);
    pane.show();
    const QString path = "docs/一个很长很长的中文文件名称用来测试截断效果的文档/子目录/最后的文件名.md";
    pane.setPath(path);
    ElidedLabel *label = pane.pathLabel();
    // At 300 pixels the path is elided in the middle: its start and end stay, an ellipsis replaces
    // the rest, and the text fits the contents width within one pixel. The tooltip is not empty.
    ASSERT_TRUE(label->isElided());
    const QString shown = label->text();
    EXPECT_TRUE(shown.startsWith("docs/"));
    EXPECT_TRUE(shown.endsWith(".md"));
    EXPECT_TRUE(shown.contains(u'…'));
    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(shown), label->contentsRect().width() + 1);
    EXPECT_FALSE(label->toolTip().isEmpty());

    pane.resize(1400, 200);
    // Widening the pane restores the whole path; the wait lets the resize be processed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return label->text() == path; }, 1000));
    EXPECT_FALSE(label->isElided());
}

// A symbol made before the pane that takes it must not open as a window of its own for a
// moment: that took the activation from the program's window.
TEST(DiffPaneTest, ALeadingSymbolMadeBeforeItsPaneNeverOpensAWindowOfItsOwn)
{
    QWidget window;
    auto *pane = new DiffPane(34, QStringLiteral("正在读取代码差异…"), &window);
    window.resize(500, 300);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Made without a parent, the labels are hidden and have no native window yet.
    auto *known = new SymbolLabel(QStringLiteral("doc.text"), ViewPalette::secondaryText, 12);
    auto *unknown = new SymbolLabel(QStringLiteral("no.such.symbol"), ViewPalette::secondaryText, 12);
    for (SymbolLabel *label : {known, unknown}) {
        EXPECT_FALSE(label->isVisible());
        EXPECT_FALSE(label->testAttribute(Qt::WA_WState_Created)) << "no window was made for it";
    }
    pane->setLeading(known);
    pane->setLeading(unknown);
    // After setLeading has reparented both labels, processing events must leave the main window
    // active, with the known symbol shown inside it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isActiveWindow());
    EXPECT_EQ(QApplication::topLevelWidgets().count(&window), 1);
    EXPECT_TRUE(known->isVisible());
    EXPECT_EQ(known->window(), &window);
    EXPECT_FALSE(unknown->isVisible()) << "a name without a symbol shows nothing";
    // Giving the label a known symbol later makes it visible.
    unknown->setSymbol(QStringLiteral("doc.text"), ViewPalette::secondaryText);
    EXPECT_TRUE(unknown->isVisible());
}
